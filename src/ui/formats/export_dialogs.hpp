// The dialogs of the exchange files and the map program: the OziExplorer
// export (140) and its folder (166), the POI settings (164) and the map
// program (130), and the list view's commands that write POI files and show
// the list on the map.
#pragma once

#include "ui/platform/dialog_base.hpp"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tovik {

// Dialog 140: the title of the OziExplorer file, starting with the list's
// title. OK refuses an empty title (1017) and asks before replacing a file
// (1018); then the file is written and the dialog closes.
class ExportOziDialog : public DialogBase {
  Q_OBJECT
 public:
  ExportOziDialog();
  QLineEdit* title() const { return title_; }

 protected:
  bool accept_values() override;

 private:
  QLineEdit* title_;
};

// Dialog 166 (REG_OZIEXPLORER_DIRECTORY), 164 (REG_POI_DIRECTORY and the
// merge option), 130 (REG_GOOGLE_MAP_PATH with a "File" button), 165
// (REG_GPX_DIRECTORY).
class FolderSettingDialog : public DialogBase {
  Q_OBJECT
 public:
  enum class Kind { Ozi, Poi, MapProgram, Gpx };
  explicit FolderSettingDialog(Kind kind);
  QLineEdit* path() const { return path_; }
  QCheckBox* merge() const { return merge_; }
  QPushButton* file_button() const { return file_; }

 protected:
  bool accept_values() override;

 private:
  Kind kind_;
  QLineEdit* path_;
  QCheckBox* merge_ = nullptr;
  QPushButton* file_ = nullptr;
};

int export_ozi_dialog(DeviceFrame* frame);
int ozi_folder_dialog(DeviceFrame* frame);
int poi_settings_dialog(DeviceFrame* frame);
int map_app_dialog(DeviceFrame* frame);

// "Export POI" of the list view: the POI files under the wait cursor. Without
// a POI folder it asks for one first with the POI settings dialog, which keeps
// it; nothing is written when that is cancelled.
void export_poi(DeviceScreen* owner);

}  // namespace tovik

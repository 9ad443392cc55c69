/*
 * Puts up the dialogs for the OziExplorer export and for the folder and program settings, and runs
 * the POI export. They work on the shared settings and cache_list. FolderSettingDialog serves four
 * settings with one class: its kind picks the dialog number and the controls when it is built, and
 * the setting to store on OK. A new kind therefore needs a branch in the number choice and in both
 * switches.
 */
#include "ui/formats/export_dialogs.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formats/ozi_export.hpp"
#include "formats/poi_export.hpp"
#include "platform/fs.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/wait_cursor.hpp"

namespace tovik {

namespace {
QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

ExportOziDialog::ExportOziDialog() : DialogBase(140) {
  add_label(QStringLiteral("OziExplorer Waypoints"), "label_201");
  title_ = add_line_edit("title_1042", qs(cache_list.list_title), 256);
  add_stretch();
}

// Every refusal comes before the write: an empty title, a path that cannot be formed, or No to
// replacing an existing file returns false and leaves the disk as it was.
bool ExportOziDialog::accept_values() {
  std::u16string title = title_->text().toStdU16String();
  if (title.empty()) return fail(this, 1017, u"");
  auto chosen = report(this, ozi_file_path(title));
  if (!chosen) return false;
  const std::u16string& path = *chosen;
  if (path_is_file(path) && !ask(this, 1018, path)) return false;
  WaitCursor wait;
  // The outcome is shown but does not change the return value, so the dialog is accepted whether
  // or not the write succeeded.
  show_outcome(this, write_ozi(cache_list, path));
  return true;
}

// The base class needs its number before kind_ is set, so the choice reads the parameter.
// MapProgram is the last branch and gets 130.
FolderSettingDialog::FolderSettingDialog(Kind kind)
    : DialogBase(kind == Kind::Ozi   ? 166
                 : kind == Kind::Poi ? 164
                 : kind == Kind::Gpx ? 165
                                     : 130),
      kind_(kind) {
  switch (kind) {
    case Kind::Ozi:
      add_label(QStringLiteral("Export OziExplorer Folder"));
      path_ = add_line_edit("folder_1046", qs(settings.REG_OZIEXPLORER_DIRECTORY), 256);
      break;
    case Kind::Poi:
      add_label(QStringLiteral("Export POI Folder"));
      path_ = add_line_edit("folder_1046", qs(settings.REG_POI_DIRECTORY), 256);
      // Only this kind creates merge_; for the others it stays null, and accept_values touches it
      // under Poi alone. The box is ticked only for a stored 1, and is saved as 1 or 0.
      merge_ = add_check_box("merge_1062", QStringLiteral("Merge all caches into a POI."),
                             settings.REG_POI_MERGE_ALL_CACHE_IN_ONE == 1);
      break;
    case Kind::Gpx:
      add_label(QStringLiteral("Export GPX Folder"));
      path_ = add_line_edit("folder_1046", qs(settings.REG_GPX_DIRECTORY), 256);
      break;
    case Kind::MapProgram:
      add_label(QStringLiteral("Google Map"));
      path_ = add_line_edit("program_1056", qs(settings.REG_GOOGLE_MAP_PATH), 256);
      path_->setPlaceholderText(QStringLiteral("the desktop's map program"));
      file_ = new QPushButton(QStringLiteral("File"), form()->parentWidget());
      file_->setObjectName("file_1003");
      form()->addWidget(file_, 0, Qt::AlignRight);
      connect(file_, &QPushButton::clicked, this, [this] {
        // chosen goes in as the starting place and comes back as the picked file. The field
        // changes only when choose_file returns true, and the setting waits for OK.
        std::u16string chosen = path_->text().toStdU16String();
        if (chosen.empty()) chosen = u"/usr/bin/";
        if (choose_file(this, chosen, u"", program_file_filters())) path_->setText(qs(chosen));
      });
      break;
  }
  add_stretch();
}

bool FolderSettingDialog::accept_values() {
  // Text beyond the capacity is cut off without a message. Empty text is accepted and clears the
  // setting.
  std::u16string value = cut_to_capacity(path_->text().toStdU16String(), kSettingTextCapacity);
  switch (kind_) {
    case Kind::Ozi: settings.REG_OZIEXPLORER_DIRECTORY = value; break;
    case Kind::Poi:
      settings.REG_POI_DIRECTORY = value;
      settings.REG_POI_MERGE_ALL_CACHE_IN_ONE = merge_->isChecked() ? 1 : 0;
      break;
    case Kind::MapProgram: settings.REG_GOOGLE_MAP_PATH = value; break;
    case Kind::Gpx: settings.REG_GPX_DIRECTORY = value; break;
  }
  save_settings(false);
  return true;
}

int export_ozi_dialog(DeviceFrame* frame) { return (new ExportOziDialog)->exec(frame); }
int ozi_folder_dialog(DeviceFrame* frame) {
  return (new FolderSettingDialog(FolderSettingDialog::Kind::Ozi))->exec(frame);
}
int poi_settings_dialog(DeviceFrame* frame) {
  return (new FolderSettingDialog(FolderSettingDialog::Kind::Poi))->exec(frame);
}
int map_app_dialog(DeviceFrame* frame) {
  return (new FolderSettingDialog(FolderSettingDialog::Kind::MapProgram))->exec(frame);
}

void export_poi(DeviceScreen* owner) {
  if (settings.REG_POI_DIRECTORY.empty()) {
    DeviceFrame* frame = owner->frame();
    // Checks the folder again after OK, since the settings dialog also accepts an empty field.
    // Without a frame there is nowhere to ask, so the export ends.
    if (!frame || poi_settings_dialog(frame) != kDialogOk || settings.REG_POI_DIRECTORY.empty()) return;
  }
  Outcome outcome;
  {
    // The inner block ends the wait cursor before the outcome box appears.
    WaitCursor wait;
    outcome = write_poi(cache_list);
  }
  show_outcome(owner, outcome);
}

}  // namespace tovik

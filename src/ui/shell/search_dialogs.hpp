// The two settings dialogs of the search screen on the main menu: the search
// settings (dialog 133, command 32888) and the history manager (dialog 154,
// command 32898).
#pragma once

#include "ui/platform/dialog_base.hpp"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace tovik {

// "Remember last Search Mode" (disables "Default Mode" while checked),
// "Default Mode", "Exclude Premium Member Only caches.", "Exclude your owned
// or found items." (disables the per-mode list while checked, which keeps
// its checks) and the per-mode exclusions. OK stores every control, sets
// REG_SEARCH_MODE_LAST to the mode shown and saves the settings.
class SearchSettingsDialog : public DialogBase {
  Q_OBJECT
 public:
  explicit SearchSettingsDialog(int shown_mode);
  QCheckBox* remember_box() const { return remember_; }
  QComboBox* default_mode_box() const { return default_mode_; }
  QCheckBox* member_only_box() const { return member_only_; }
  QCheckBox* owned_box() const { return owned_; }
  QListWidget* exclude_list() const { return excludes_; }

 protected:
  bool accept_values() override;

 private:
  int shown_mode_;
  QCheckBox* remember_;
  QComboBox* default_mode_;
  QCheckBox* member_only_;
  QCheckBox* owned_;
  QListWidget* excludes_;
};

// The history of one mode at a time, with Add, Edit, Del, Up and Down; the
// changes apply at once. OK or Back closes it, saves the settings with the
// history and has the main window refill its history box.
class HistoryManagerDialog : public DialogBase {
  Q_OBJECT
 public:
  // lat_index and lon_index: the search screen's hemispheres, for new
  // coordinate entries.
  HistoryManagerDialog(int shown_mode, int lat_index, int lon_index, DeviceScreen* main_screen);
  QComboBox* mode_box() const { return mode_; }
  QListWidget* list() const { return list_; }
  QPushButton* button(const char* name) const;
  int mode() const;

  void add_entry();
  void edit_entry();
  void delete_entry();
  void move_entry(int delta);
  void on_back_key() override { accept(); }

 protected:
  bool accept_values() override;

 private:
  void refill(int select);
  int entry_count() const;
  bool ask_entry(bool coordinate, std::u16string& text);
  int lat_index_, lon_index_;
  QPointer<DeviceScreen> main_;
  QComboBox* mode_;
  QListWidget* list_;
};

// Open them over the frame's top view.
void run_search_settings_dialog(DeviceFrame* frame, int shown_mode);
void run_history_manager(DeviceFrame* frame, int shown_mode, int lat_index, int lon_index, DeviceScreen* main_screen);

}  // namespace tovik

// The geocoding settings (dialog 155): the URL template in use, whether the
// result list is always shown, and the list of five templates to choose from
// with Add, Edit, Del, Up and Down. Changes to the list apply to the stored
// list at once (Cancel keeps them); OK takes the selected template as the one
// in use and the check box, and saves the settings.
#pragma once

#include <vector>

#include "ui/platform/dialog_base.hpp"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tovik {

class GeocodingSettingsDialog : public DialogBase {
  Q_OBJECT
 public:
  GeocodingSettingsDialog();
  QTableWidget* list() const { return list_; }
  QLineEdit* in_use() const { return in_use_; }
  QCheckBox* always_show() const { return always_; }
  QPushButton* button(const char* name) const;
  // The slots of the rows shown, in order.
  const std::vector<int>& row_slots() const { return slots_; }

 protected:
  bool accept_values() override;

 private:
  void refill(int select_row);
  int selected_row() const;
  bool ask_template(std::u16string& text);
  void add_entry();
  void edit_entry();
  void delete_entry();
  void move_entry(int delta);

  QLineEdit* in_use_;
  QCheckBox* always_;
  QTableWidget* list_;
  std::vector<int> slots_;
  std::u16string current_;
};

int geocoding_settings_dialog(DeviceFrame* frame);

}  // namespace tovik

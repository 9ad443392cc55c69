// The cache log dialog (dialog 158): type, date, inventory actions, smileys
// and the comment. In posting mode (0) it offers the types of the cache's
// log form, fetched before it opens, and posts the log on OK; in field-note
// mode (1) it offers the four field-note types and leaves type, date and
// comment in the log form for the field notes to write.
#pragma once

#include <string>

#include "site/log_post.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/site/log_dialog_parts.hpp"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace tovik {

inline constexpr int kLogDialog = 158;
inline constexpr int kCommandInventory = 1035;

// Where the dialog starts from: a field note (its icon cell 21..24 picks the
// type's list position, its date, its text with "[br]" for line breaks) or
// nothing (today, no type).
struct LogDialogStart {
  bool from_note = false;
  int icon = 0;
  int year = 0, month = 0, day = 0;
  std::u16string comment;
};

class LogDialog : public LogDialogBase {
  Q_OBJECT
 public:
  explicit LogDialog(const LogDialogStart& start, QWidget* parent = nullptr);

  QComboBox* type_list() const { return type_; }
  const LogDateFields& date() const { return date_; }
  QPushButton* inventory_button() const { return inventory_; }

 protected:
  bool accept_values() override;

 private:
  QComboBox* type_ = nullptr;
  LogDateFields date_;
  QPushButton* inventory_ = nullptr;
  Outcome posted_;
};

// The types of the form (mode 1: the four field-note types) are set up, the
// form fetched in mode 0 (a failure ends here, its message shown), then the
// dialog runs. kDialogOk when it ended with OK (mode 0: the log was taken,
// or may have been).
int open_log_dialog(DeviceFrame* frame, int mode, int field_note, const LogDialogStart& start = {});

// The dialog that is open, or nullptr (tests drive it).
LogDialog* log_dialog();

}  // namespace tovik

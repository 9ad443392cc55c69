// What the log dialogs of caches and trackables share: the date as month,
// day and year lists (the year list holds a base year and the four before
// it, newest first), the comment edit that stretches to the bottom with the
// edit menu on tap-and-hold, the row of the dialog's buttons, and the dialog
// base: Cancel asks 2031 first, the Smiley button opens the smiley picker
// over the comment, and a log is posted only after 2030 was answered Yes.
#pragma once

#include <QString>

#include "ui/platform/dialog_base.hpp"

class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tovik {

inline constexpr int kCommandSmiley = 1055;

struct LogDateFields {
  QComboBox* month = nullptr;  // "Jan" … "Dec"
  QComboBox* day = nullptr;    // " 1" … "31"
  QComboBox* year = nullptr;   // base year, base - 1, … base - 4
  int base_year = 0;
  // The selected date (the year is the one shown at the year's position).
  void get(int& year_out, int& month_out, int& day_out) const;
};

// Adds the three lists in one row after the label, set to the date (its
// year is the base).
LogDateFields add_log_date_fields(DialogBase* dialog, const QString& label, int year, int month, int day);

// A row of the form: a label, then the widget taking the rest of the width.
void add_labelled_row(DialogBase* dialog, const QString& label, QWidget* widget);

// Adds the multi-line comment edit as the form's last, stretching row.
QPlainTextEdit* add_log_comment_edit(DialogBase* dialog, const QString& text);

// A button of the dialog in a row of buttons.
QPushButton* add_dialog_button(QHBoxLayout* row, const char* name, const QString& text);

// Carries out an edit menu command on the comment edit.
void comment_edit_command(QPlainTextEdit* edit, int command);

class LogDialogBase : public DialogBase {
  Q_OBJECT
 public:
  explicit LogDialogBase(int dialog_id, QWidget* parent = nullptr);
  QPlainTextEdit* comment_edit() const { return comment_; }
  QPushButton* smiley_button() const { return smiley_; }

 protected:
  // The Smiley button (command 1055) in a row of buttons.
  void add_smiley_button(QHBoxLayout* row, const char* name);
  // The comment edit, the form's last row.
  void add_comment(const QString& text);
  // 2030: true when the user wants the log posted.
  bool ask_to_post();

 private:
  QPushButton* smiley_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
};

}  // namespace tovik

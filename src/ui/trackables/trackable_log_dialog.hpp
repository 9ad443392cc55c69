// The trackable log dialog (dialog 159): type, date (month, day, year of the
// last five years), the tracking number printed on the item, smileys and the
// comment. OK checks the entry, asks before posting, and posts it for the
// current trackable; a refused entry or a failed post keeps the dialog open
// with what was typed. Cancel asks first.
#pragma once

#include "ui/site/log_dialog_parts.hpp"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tovik {

inline constexpr int kTrackableLogDialog = 159;

class TrackableLogDialog : public LogDialogBase {
  Q_OBJECT
 public:
  // The date lists start from this local date.
  TrackableLogDialog(int year, int month, int day, QWidget* parent = nullptr);

  QComboBox* type_box() const { return type_; }
  QComboBox* month_box() const { return date_.month; }
  QComboBox* day_box() const { return date_.day; }
  QComboBox* year_box() const { return date_.year; }
  QLineEdit* tracking_edit() const { return tracking_; }

 protected:
  bool accept_values() override;

 private:
  QComboBox* type_ = nullptr;
  LogDateFields date_;
  QLineEdit* tracking_ = nullptr;
};

// Runs the dialog over the frame for the current trackable, dated today; 1
// when a log was posted.
int run_trackable_log_dialog(DeviceFrame* frame);

}  // namespace tovik

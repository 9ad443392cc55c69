/*
 * Collects one trackable log entry in a form and posts it under current_trackable's guid.
 * run_trackable_log_dialog seeds the form with today's local date, and accept_values later turns
 * the widgets back into an entry, has it checked, asks for confirmation and posts it. The combo
 * boxes carry meaning by row number alone, so the order in which the constructor fills them must
 * match the arithmetic in accept_values.
 */
#include "trackables/ui/trackable_log_dialog.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "platform/ui/busy_soft_keys.hpp"
#include "platform/ui/tap_and_hold.hpp"
#include "platform/ui/wait_cursor.hpp"
#include "trackables/trackable_log.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {

namespace {

// The size is passed along because a string_view need not end in a null.
QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// The edit menu on the comment: copy, paste, cut, undo, select all.
void comment_command(QPlainTextEdit* edit, int command) {
  switch (command) {
    case kCommandEditCopy: edit->copy(); break;
    case kCommandEditPaste: edit->paste(); break;
    case kCommandEditCut: edit->cut(); break;
    case kCommandEditUndo: edit->undo(); break;
    case kCommandEditSelectAll: edit->selectAll(); break;
  }
}

}  // namespace

void open_trackable_smileys(DeviceFrame* frame, QPlainTextEdit* comment) {
  (void)frame;
  (void)comment;
  show_message(frame, 1192, BoxStyle::Information, u"[%s]", {u"Smiley"});
}

TrackableLogDialog::TrackableLogDialog(int year, int month, int day, QWidget* parent)
    : DialogBase(kTrackableLogDialog, parent), base_year_(year) {
  setObjectName("trackable_log_dialog");
  set_soft_key_menu(kTrackableLogDialog);
  QStringList types;
  // Rows follow the order of trackable_log_types(), because accept_values stores the bare row
  // number as type_index.
  for (const TrackableLogType& t : trackable_log_types()) types << qs(t.text);
  add_label(QStringLiteral("Type"));
  type_ = add_combo_box("type_1041", types, 0);

  add_label(QStringLiteral("Date"));
  auto* row = new QWidget(form()->parentWidget());
  auto* dates = new QHBoxLayout(row);
  dates->setContentsMargins(0, 0, 0, 0);
  month_ = new QComboBox(row);
  month_->setObjectName("month_1043");
  month_->addItems({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
  // Months count from 1 and rows from 0. Clamping first keeps a row selected for odd input: 0
  // gives Jan, 13 gives Dec.
  month_->setCurrentIndex(std::clamp(month, 1, 12) - 1);
  day_ = new QComboBox(row);
  day_->setObjectName("day_1042");
  // The list has 31 rows whatever the month, so row + 1 is the day.
  for (int d = 1; d <= 31; ++d) day_->addItem(QString::asprintf("%2d", d));
  day_->setCurrentIndex(std::clamp(day, 1, 31) - 1);
  year_ = new QComboBox(row);
  year_->setObjectName("year_1044");
  // Five years, newest first: 2024 gives 2024 down to 2020.
  for (int y = 0; y < 5; ++y) year_->addItem(QString::asprintf("%2d", year - y));
  dates->addWidget(month_, 1);
  dates->addWidget(day_, 1);
  dates->addWidget(year_, 1);
  form()->addWidget(row);

  add_label(QStringLiteral("Track"));
  tracking_ = add_line_edit("track_1046", QString(), static_cast<int>(kTrackableShortCapacity));

  smiley_ = new QPushButton(QStringLiteral("Smiley"), form()->parentWidget());
  smiley_->setObjectName("smiley_1055");
  connect(smiley_, &QPushButton::clicked, this, [this] { on_dialog_command(kTrackableLogSmiley); });
  form()->addWidget(smiley_);

  comment_ = new QPlainTextEdit(form()->parentWidget());
  comment_->setObjectName("comment_1045");
  comment_->setTabChangesFocus(true);
  install_tap_and_hold(comment_, kEditMenu, [edit = comment_](int command) { comment_command(edit, command); });
  form()->addWidget(comment_, 1);
}

// The question is put only while the dialog is open; a cancel at another time, and every other
// command, goes straight to the base class.
void TrackableLogDialog::on_command(int id) {
  // Cancel asks first; No keeps the dialog with what was typed.
  if (id == kCommandCancel && is_open() && show_message(this, 2031, BoxStyle::Question, u"%s", {u""}) != BoxResult::Yes)
    return;
  DialogBase::on_command(id);
}

void TrackableLogDialog::on_dialog_command(int id) {
  if (id == kTrackableLogSmiley) open_trackable_smileys(frame(), comment_);
}

bool TrackableLogDialog::accept_values() {
  TrackableLogEntry e;
  e.type_index = type_->currentIndex();
  // Undoes the constructor's year list: with a base of 2024, row 2 is 2022. Using base_year_ and
  // not the clock keeps this right when the dialog stays open over New Year.
  e.year = base_year_ - year_->currentIndex();
  e.month = month_->currentIndex() + 1;
  e.day = day_->currentIndex() + 1;
  e.tracking = tracking_->text().toStdU16String();
  // The text box gives line breaks as LF; the site takes CR LF.
  e.comment = comment_->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdU16String();
  // The check comes before the question, so the user confirms only an entry that has passed it.
  // Either refusal returns false with nothing posted.
  if (!check_trackable_log_entry(this, e)) return false;
  if (show_message(this, 2030, BoxStyle::Question, u"%s", {u""}) != BoxResult::Yes) return false;
  // Both guards start after the question has been answered and last until the function returns, so
  // they span the post.
  WaitCursor wait;
  BusySoftKeys busy(frame());
  return post_trackable_log(this, current_trackable.guid);
}

int run_trackable_log_dialog(DeviceFrame* frame) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  auto* dialog = new TrackableLogDialog(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return dialog->exec(frame);
}

}  // namespace tovik

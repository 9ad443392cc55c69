/*
 * Builds the pieces a log dialog is put together from and maps them back to values. The add_
 * functions that append to the dialog's form do so in call order, so the stretching comment edit
 * has to come last to end up at the bottom. List positions carry the date: add_log_date_fields
 * sets them, and LogDateFields::get reverses them with the stored base year. LogDialogBase ties
 * the Smiley button and its command to the comment edit that add_comment stores.
 */
#include "ui/site/log_dialog_parts.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/messages.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "ui/site/smiley_picker.hpp"

namespace tovik {

namespace {
constexpr int kCopy = 32879, kPaste = 32880, kCut = 32881, kUndo = 32882, kSelectAll = 32883;
}

// The year list runs backwards from base_year: with base 2012, position 2 gives 2010. Without a
// selection (-1) the year falls back to the base.
void LogDateFields::get(int& year_out, int& month_out, int& day_out) const {
  year_out = base_year - std::max(0, year->currentIndex());
  month_out = month->currentIndex() + 1;
  day_out = day->currentIndex() + 1;
}

namespace {
QLabel* row_label(DialogBase* dialog, const QString& text) {
  auto* label = new QLabel(text, dialog->form()->parentWidget());
  // The labels of all rows are as wide as the widest of them.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Date ")) + 2);
  return label;
}
}  // namespace

void add_labelled_row(DialogBase* dialog, const QString& label, QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  row->addWidget(row_label(dialog, label));
  row->addWidget(widget, 1);
  dialog->form()->addLayout(row);
}

LogDateFields add_log_date_fields(DialogBase* dialog, const QString& label, int year, int month, int day) {
  LogDateFields f;
  f.base_year = year;
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  row->addWidget(row_label(dialog, label));
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QWidget* body = dialog->form()->parentWidget();
  f.month = new QComboBox(body);
  f.month->setObjectName("log_month");
  for (const char* m : months) f.month->addItem(QString::fromLatin1(m));
  f.day = new QComboBox(body);
  f.day->setObjectName("log_day");
  // The day list has 31 entries whatever the month, so a pair such as Feb 31 can be selected; the
  // caller has to check the date that get returns.
  for (int d = 1; d <= 31; ++d) f.day->addItem(QString::asprintf("%2d", d));
  f.year = new QComboBox(body);
  f.year->setObjectName("log_year");
  for (int k = 0; k < 5; ++k) f.year->addItem(QString::asprintf("%2d", year - k));
  // Clamping keeps out-of-range input on a real position: month 0 becomes Jan, day 40 becomes 31.
  f.month->setCurrentIndex(std::clamp(month, 1, 12) - 1);
  f.day->setCurrentIndex(std::clamp(day, 1, 31) - 1);
  f.year->setCurrentIndex(0);
  row->addWidget(f.month, 1);
  row->addWidget(f.day, 1);
  row->addWidget(f.year, 1);
  dialog->form()->addLayout(row);
  return f;
}

void comment_edit_command(QPlainTextEdit* edit, int command) {
  switch (command) {
    case kCopy: edit->copy(); break;
    case kPaste: edit->paste(); break;
    case kCut: edit->cut(); break;
    case kUndo: edit->undo(); break;
    case kSelectAll: edit->selectAll(); break;
    default: break;
  }
}

QPlainTextEdit* add_log_comment_edit(DialogBase* dialog, const QString& text) {
  auto* edit = new QPlainTextEdit(dialog->form()->parentWidget());
  edit->setObjectName("log_comment");
  edit->setPlainText(text);
  // Turns off the edit's own context menu, leaving the tap-and-hold menu in its place.
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  edit->setMinimumHeight(edit->fontMetrics().height() * 3);
  // The viewport, not the edit itself, receives the mouse events of a scroll area.
  install_tap_and_hold(edit->viewport(), kEditMenu, [edit](int command) { comment_edit_command(edit, command); });
  dialog->form()->addWidget(edit, 1);
  return edit;
}

QPushButton* add_dialog_button(QHBoxLayout* row, const char* name, const QString& text) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  // A push button in a QDialog is auto-default unless told otherwise, so Enter could press it.
  b->setAutoDefault(false);
  row->addWidget(b, 1);
  return b;
}

LogDialogBase::LogDialogBase(int dialog_id, QWidget* parent) : DialogBase(dialog_id, parent) {
  // No keeps the dialog with what was typed.
  set_cancel_question(2031);
  // The handler looks at comment_ when it runs, so the command can be registered here, before
  // add_comment has created the edit.
  add_commands({{kCommandSmiley, {}, [this] {
                   if (frame() && comment_) open_smiley_picker(frame(), comment_);
                 }}});
}

void LogDialogBase::add_smiley_button(QHBoxLayout* row, const char* name) {
  smiley_ = add_dialog_button(row, name, QStringLiteral("Smiley"));
  connect(smiley_, &QPushButton::clicked, this, [this] { on_command(kCommandSmiley); });
}

void LogDialogBase::add_comment(const QString& text) { comment_ = add_log_comment_edit(this, text); }

// An answer other than Yes counts as a no.
bool LogDialogBase::ask_to_post() {
  return show_message(this, 2030, BoxStyle::Question, u"%s", {u""}) == BoxResult::Yes;
}

}  // namespace tovik

/*
 * Builds a scrolling form and runs it as a view of the device frame, either waited for in a nested
 * event loop or left to report through a signal. The soft keys reach accept() and cancel() through
 * command rows, and both end in done(), as reject() does. open_ is set on opening and cleared by
 * the first done(); while it is false, commands and further endings are ignored. Subclasses add
 * their controls through the add_ methods, which stack them in form_.
 */
#include "ui/platform/dialog_base.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/menus.hpp"
#include "shell/messages.hpp"
#include "shell/skin_layout.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/tap_and_hold.hpp"

namespace tovik {

DialogBase::DialogBase(int dialog_id, QWidget* parent) : DeviceScreen(parent), dialog_id_(dialog_id) {
  setObjectName(QStringLiteral("dialog_%1").arg(dialog_id));
  setFont(ui_font(kDialogFontUnits));
  set_soft_key_menu(kDialogSoftKeys);
  // kCommandOk has the same id as kCommandBack, 40000, so this row replaces the base row that
  // would close the view without going through done().
  add_commands({{kCommandOk, {}, [this] { accept(); }}, {kCommandCancel, {}, [this] { cancel(); }}});

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("dialog_scroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll_);
  body->setObjectName("dialog_body");
  form_ = new QVBoxLayout(body);
  int m = 4 * scale();
  form_->setContentsMargins(m, m, m, m);
  form_->setSpacing(2 * scale());
  scroll_->setWidget(body);
  outer->addWidget(scroll_);
}

DialogBase::~DialogBase() {
  // A dialog deleted while it is waited for ends as cancelled.
  if (loop_) loop_->quit();
}

void DialogBase::set_soft_key_menu(int menu_id) {
  soft_key_menu_ = menu_id;
  left_text_.clear();
  right_text_.clear();
  if (const MenuResource* res = menu_resource(menu_id)) {
    if (res->items.size() > 0) {
      left_command_ = res->items[0].command;
      left_text_ = QString::fromStdU16String(res->items[0].text);
    }
    if (res->items.size() > 1) {
      right_command_ = res->items[1].command;
      right_text_ = QString::fromStdU16String(res->items[1].text);
    }
  }
  soft_keys_changed();
}

void DialogBase::drop_right_soft_key() {
  // The Cancel row stays in the command table, so the Back key still cancels a dialog without text
  // boxes.
  right_command_ = 0;
  right_text_.clear();
  soft_keys_changed();
}

QString DialogBase::left_key_text() const { return left_text_; }
QString DialogBase::right_key_text() const { return right_text_; }

void DialogBase::cancel() {
  if (!open_) return;
  if (cancel_question_ != 0 && show_message(this, cancel_question_, BoxStyle::Question, u"%s", {u""}) != BoxResult::Yes)
    return;
  done(kDialogCancelled);
}

bool DialogBase::accept() {
  // Checked first because accept_values() may already store values, which must not happen after
  // the dialog has ended.
  if (!open_) return false;
  // A validation message leaves the dialog as it was, values as typed.
  if (!accept_values()) return false;
  done(kDialogOk);
  return true;
}

bool DialogBase::has_edit_fields() const {
  // The search is recursive and counts read-only boxes and the line edit inside an editable combo
  // box.
  return !findChildren<QLineEdit*>().isEmpty() || !findChildren<QPlainTextEdit*>().isEmpty();
}

void DialogBase::on_back_key() {
  if (!has_edit_fields()) {
    on_command(kCommandCancel);
    return;
  }
  QWidget* focus = QApplication::focusWidget();
  // With the focus outside the dialog, Back does nothing rather than cancel.
  if (!focus || !isAncestorOf(focus)) return;
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    if (!edit->isReadOnly()) edit->backspace();
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
    if (!text->isReadOnly()) text->textCursor().deletePreviousChar();
  }
}

void DialogBase::open(DeviceFrame* frame) {
  if (open_ || !frame) return;
  // Set before the view opens, since takes_commands() returns it.
  open_ = true;
  frame->open_view(this);
}

int DialogBase::exec(DeviceFrame* frame) {
  if (!frame) {
    deleteLater();
    return kDialogCancelled;
  }
  int result = kDialogCancelled;
  QEventLoop loop;
  // Both pointers refer to locals of this call, so they are set before opening, and done() clears
  // them before it quits the loop.
  loop_ = &loop;
  result_slot_ = &result;
  open(frame);
  loop.exec();
  // The dialog may be gone by now: only the locals are read.
  return result;
}

void DialogBase::done(int result) {
  if (!open_) return;
  // Cleared first, so a done() called again from cancelled() or a finished() slot returns at once.
  open_ = false;
  if (result != kDialogOk) cancelled();
  if (result_slot_) *result_slot_ = result;
  result_slot_ = nullptr;
  // The loop is kept in a local because the dialog may be gone after close_view(); no member is
  // read from there on.
  QEventLoop* loop = loop_;
  loop_ = nullptr;
  emit finished(result);
  close_view();
  if (loop) loop->quit();
}

void DialogBase::showEvent(QShowEvent* event) {
  DeviceScreen::showEvent(event);
  // Later shows, such as after a covering view closes, leave the focus alone.
  if (focused_once_) return;
  focused_once_ = true;
  // The first control that takes the focus gets it.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !qobject_cast<QScrollArea*>(w) &&
        w->objectName() != QLatin1String("dialog_body") && !w->inherits("QScrollBar")) {
      w->setFocus();
      break;
    }
  }
}

QLabel* DialogBase::add_label(const QString& text, const char* name) {
  auto* label = new QLabel(text, form_->parentWidget());
  label->setWordWrap(true);
  if (name) label->setObjectName(name);
  form_->addWidget(label);
  return label;
}

QLineEdit* DialogBase::add_line_edit(const char* name, const QString& text, int capacity) {
  auto* edit = new QLineEdit(form_->parentWidget());
  edit->setObjectName(name);
  // The limit is set before the text, so a longer initial text is cut as well: capacity 256 keeps
  // 255 units. A capacity of 1 or less leaves Qt's default limit.
  if (capacity > 1) edit->setMaxLength(capacity - 1);
  edit->setText(text);
  install_edit_menu(edit);
  form_->addWidget(edit);
  return edit;
}

QCheckBox* DialogBase::add_check_box(const char* name, const QString& text, bool checked) {
  auto* box = new QCheckBox(text, form_->parentWidget());
  box->setObjectName(name);
  box->setChecked(checked);
  form_->addWidget(box);
  return box;
}

QComboBox* DialogBase::add_combo_box(const char* name, const QStringList& items, int selected) {
  auto* combo = new QComboBox(form_->parentWidget());
  combo->setObjectName(name);
  combo->addItems(items);
  // An index out of range, such as -1 or 3 with three items, leaves Qt's own choice, the first
  // item.
  if (selected >= 0 && selected < combo->count()) combo->setCurrentIndex(selected);
  form_->addWidget(combo);
  return combo;
}

void DialogBase::add_stretch() { form_->addStretch(1); }

}  // namespace tovik

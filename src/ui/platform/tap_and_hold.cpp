/*
 * Turns a held left press or a right press on a widget into a pop-up menu, and carries out the
 * edit commands for text boxes. An event filter starts a timer on the press; moving too far or
 * releasing stops it, and its timeout opens the menu through popup_at. A chosen entry passes its
 * number to the stored handler, which for a text box ends in edit_menu_command. Paste first
 * consults one process-wide handler that a dialog can set.
 */
#include "ui/platform/tap_and_hold.hpp"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include "ui/platform/device_frame.hpp"
#include "shell/menus.hpp"

namespace tovik {

namespace {
EntryPasteHandler& entry_paste_handler() {
  static EntryPasteHandler handler;
  return handler;
}
}  // namespace

TapAndHold::TapAndHold(QWidget* widget, int menu_id, MenuCommandHandler handler)
    : QObject(widget), widget_(widget), menu_id_(menu_id), handler_(std::move(handler)) {
  // tap_and_hold_of finds the watcher by this name. If the two differed, installing again would
  // leave the old filter in place beside the new one.
  setObjectName("tap_and_hold");
  hold_ = new QTimer(this);
  hold_->setSingleShot(true);
  hold_->setInterval(kTapAndHoldMs);
  connect(hold_, &QTimer::timeout, this, [this] {
    // Set before the menu opens, so that the release ending the hold does not reach the widget as
    // a click.
    swallow_release_ = true;
    popup_at(press_at_);
  });
  // The gesture replaces the toolkit's own context menu.
  widget_->setContextMenuPolicy(Qt::NoContextMenu);
  widget_->installEventFilter(this);
}

// The guarded pointer makes a command do nothing once the screen is destroyed, as the watcher
// lives as long as its widget and may outlast it. With a null screen the entries also stay
// enabled.
TapAndHold::TapAndHold(QWidget* widget, int menu_id, DeviceScreen* screen)
    : TapAndHold(widget, menu_id, [guarded = QPointer<DeviceScreen>(screen)](int id) {
        if (guarded) guarded->on_command(id);
      }) {
  screen_ = screen;
}

void TapAndHold::popup_at(QPoint at) {
  const MenuResource* res = menu_resource(menu_id_);
  if (!res || res->items.empty()) return;
  // The first pop-up of the table is the menu.
  const MenuItem& first = res->items.front();
  // A first item with command 0 is taken as a pop-up and its children are shown; otherwise the
  // table itself is the list.
  const std::vector<MenuItem>& items = first.command == 0 ? first.children : res->items;
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(widget_);
  menu_->setObjectName("tap_and_hold_menu");
  menu_->setAttribute(Qt::WA_DeleteOnClose);
  keep_menu_in_screen(menu_);
  for (const MenuItem& item : items) {
    if (item.command == 0) continue;
    QAction* a = menu_->addAction(QString::fromStdU16String(item.text));
    a->setData(item.command);
    a->setObjectName(QStringLiteral("command_%1").arg(item.command));
    if (auto* screen = qobject_cast<DeviceScreen*>(screen_.data()))
      a->setEnabled(screen->command_state(item.command).enabled);
    // Copied into the lambda, which runs after this function has returned: popup() below does not
    // wait for a choice.
    int id = item.command;
    connect(a, &QAction::triggered, this, [this, id] {
      if (handler_) handler_(id);
    });
  }
  menu_->popup(widget_->mapToGlobal(at));
}

bool TapAndHold::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::RightButton) {
        popup_at(e->position().toPoint());
        return true;
      }
      if (e->button() == Qt::LeftButton) {
        press_at_ = e->position().toPoint();
        // Cleared on each left press, so a hold whose release never arrived here cannot swallow
        // the release of this one.
        swallow_release_ = false;
        hold_->start();
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      // The distance is the sum of both axes: with a drag distance of 10, a move of 6 across and 5
      // down counts as 11 and ends the hold.
      if (hold_->isActive() &&
          (e->position().toPoint() - press_at_).manhattanLength() > QApplication::startDragDistance())
        hold_->stop();
      break;
    }
    case QEvent::MouseButtonRelease:
      hold_->stop();
      if (swallow_release_) {
        swallow_release_ = false;
        return true;
      }
      break;
    // Consumed here because Qt::NoContextMenu alone would defer the event to the parent widget.
    case QEvent::ContextMenu: return true;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

TapAndHold* install_tap_and_hold(QWidget* widget, int menu_id, MenuCommandHandler handler) {
  // Deleted at once, which also removes its event filter, so a widget has one watcher from this
  // function at a time. The widget must not be null, since the constructor uses it directly.
  if (TapAndHold* old = tap_and_hold_of(widget)) delete old;
  return new TapAndHold(widget, menu_id, std::move(handler));
}

TapAndHold* install_tap_and_hold(QWidget* widget, int menu_id, DeviceScreen* screen) {
  if (TapAndHold* old = tap_and_hold_of(widget)) delete old;
  return new TapAndHold(widget, menu_id, screen);
}

TapAndHold* tap_and_hold_of(QWidget* widget) {
  return widget ? widget->findChild<TapAndHold*>("tap_and_hold", Qt::FindDirectChildrenOnly) : nullptr;
}

TapAndHold* install_edit_menu(QLineEdit* edit) {
  QPointer<QLineEdit> guarded(edit);
  return install_tap_and_hold(edit, kEditMenu, [guarded](int id) {
    if (guarded) edit_menu_command(guarded, id);
  });
}

// True means the command was recognised, even if nothing changed, as with a copy without a
// selection.
bool edit_menu_command(QLineEdit* edit, int command) {
  switch (command) {
    case kCommandEditCopy:
      // A masked box never gives its text away.
      if (edit->hasSelectedText() && edit->echoMode() == QLineEdit::Normal)
        set_clipboard_text(edit->selectedText().toStdU16String());
      return true;
    case kCommandEditPaste: {
      std::u16string text;
      // A coordinate entry is at most 255 units.
      if (entry_paste_handler() && get_clipboard_text(text, 256) && entry_paste_handler()(edit, text)) return true;
      // Reached when no handler took the text. The box reads the clipboard itself, so the 255-unit
      // cut does not apply to this paste.
      if (!edit->isReadOnly()) edit->paste();
      return true;
    }
    case kCommandEditCut:
      if (edit->hasSelectedText() && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal) {
        // Copied first, because del() removes the selection the text is read from.
        set_clipboard_text(edit->selectedText().toStdU16String());
        edit->del();
      }
      return true;
    case kCommandEditUndo: edit->undo(); return true;
    case kCommandEditSelectAll: edit->setSelection(0, static_cast<int>(edit->text().size())); return true;
  }
  return false;
}

bool get_clipboard_text(std::u16string& text, std::size_t capacity) {
  text.clear();
  const QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  const QMimeData* data = cb->mimeData();
  if (!data || !data->hasText()) return false;
  text = cb->text().toStdU16String();
  // Zero is handled apart because capacity - 1 would wrap to the largest size and cut nothing. A
  // capacity of 256 cuts 300 units to 255.
  if (capacity == 0)
    text.clear();
  else if (text.size() > capacity - 1)
    text.resize(capacity - 1);
  return true;
}

void set_clipboard_text(const std::u16string& text) {
  if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(QString::fromStdU16String(text));
}

void set_entry_paste_handler(EntryPasteHandler handler) { entry_paste_handler() = std::move(handler); }
// The mode is simply whether a handler is set, so setting an empty one ends it.
bool paste_entry_mode() { return static_cast<bool>(entry_paste_handler()); }

}  // namespace tovik

// Tap-and-hold: a press held still for a moment, or a press of the right
// mouse button, opens a pop-up menu at the point. The menu is the first
// pop-up of a menu table; its command goes to the handler, or for a view's
// pop-up through the view's command table, which also greys its entries.
//
// The edit menu (menu 133) on text boxes: "Copy (&C)" 32879, "Paste (&P)"
// 32880, "Cut (&X)" 32881, "Undo (&U)" 32882, "Select all (&A)" 32883.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <string>

class QLineEdit;
class QMenu;
class QTimer;
class QWidget;

namespace tovik {

class DeviceScreen;

inline constexpr int kEditMenu = 133;
inline constexpr int kCopyMenu = 137;
inline constexpr int kCommandEditCopy = 32879;
inline constexpr int kCommandEditPaste = 32880;
inline constexpr int kCommandEditCut = 32881;
inline constexpr int kCommandEditUndo = 32882;
inline constexpr int kCommandEditSelectAll = 32883;

// How long a press must be held to count as tap-and-hold.
inline constexpr int kTapAndHoldMs = 600;

using MenuCommandHandler = std::function<void(int command)>;

// Watches one widget for the gesture. Owned by the widget.
class TapAndHold : public QObject {
  Q_OBJECT
 public:
  TapAndHold(QWidget* widget, int menu_id, MenuCommandHandler handler);
  TapAndHold(QWidget* widget, int menu_id, DeviceScreen* screen);
  // The menu of the last gesture while it is open (tests pick its actions).
  QMenu* open_menu() const { return menu_; }
  // Opens the menu at a point of the widget, as the gesture does.
  void popup_at(QPoint widget_point);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* widget_;
  int menu_id_;
  MenuCommandHandler handler_;
  QPointer<QObject> screen_;  // the view whose table greys the entries
  QTimer* hold_ = nullptr;
  QPoint press_at_;
  bool swallow_release_ = false;
  QPointer<QMenu> menu_;
};

// Installs the gesture on a widget; returns the watcher (owned by the widget).
TapAndHold* install_tap_and_hold(QWidget* widget, int menu_id, MenuCommandHandler handler);
TapAndHold* install_tap_and_hold(QWidget* widget, int menu_id, DeviceScreen* screen);
// The watcher installed on a widget, or nullptr.
TapAndHold* tap_and_hold_of(QWidget* widget);

// The edit menu on a text box.
TapAndHold* install_edit_menu(QLineEdit* edit);
// Carries out an edit menu command on a text box; false for any other command.
bool edit_menu_command(QLineEdit* edit, int command);

// The clipboard's text, at most capacity - 1 units; false when it holds no text.
bool get_clipboard_text(std::u16string& text, std::size_t capacity);
void set_clipboard_text(const std::u16string& text);

// While set, "Paste" offers the clipboard text to this handler first; when it
// takes the text (a coordinate entry filling its dialog) nothing is pasted.
// The title-and-coordinate dialog sets it while it runs.
using EntryPasteHandler = std::function<bool(QLineEdit* edit, const std::u16string& clipboard)>;
void set_entry_paste_handler(EntryPasteHandler handler);
bool paste_entry_mode();

}  // namespace tovik

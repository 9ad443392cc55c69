// The device frame: one window showing one device screen. Views fill the
// screen above the soft-key bar; a view opens over the one that opened it and
// closing it shows its owner again. The bar's left key and its right key
// ("Menu") come from the top view, which gets every command as on_command(id)
// with the ids of the menu tables.
//
// Each view has one command table: a row for each command it knows, with when
// the command is enabled (and checked) and what it does. Its menus' greying
// and check marks and its command handling both come from that table, so a
// menu entry without a row is greyed and an id without a row does nothing.
//
// Keys of the device: F1 and F2 are the soft keys, Escape is the Back key
// (key code 27), and so are Alt+Left and Backspace outside a text box;
// Ctrl+Q is command 40000, arrows and Enter are the pad.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace tovik {

inline constexpr int kCommandBack = 40000;

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool checkable = false;
};

// The state of a command that is enabled when `on`, and of a choice that is
// checked when `on` (always enabled).
inline CommandState enabled_if(bool on) { return {on, false, false}; }
inline CommandState checked_if(bool on) { return {true, on, true}; }

// One row of a view's command table. An empty `state` is always enabled.
struct Command {
  int id;
  std::function<CommandState()> state;
  std::function<void()> run;
};

class DeviceFrame;

class DeviceScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DeviceScreen(QWidget* parent = nullptr);
  // The menu resource behind the right soft key, 0 for none.
  virtual int menu_resource_id() const { return 0; }
  // Text and command of the left soft key.
  virtual QString left_key_text() const;
  virtual int left_key_command() const { return kCommandBack; }
  // A right soft key with a command of its own (dialogs: "Cancel"); 0 = the
  // right key is "Menu" and opens menu_resource_id().
  virtual int right_key_command() const { return 0; }
  virtual QString right_key_text() const { return QString(); }
  // Runs the row of `id` when it is enabled.
  void on_command(int id);
  // The row's state; an id without a row is greyed.
  CommandState command_state(int id) const;
  bool has_command(int id) const { return find_command(id) != nullptr; }
  // The Back key (Escape). Views close themselves; the main screen decides.
  virtual void on_back_key() { on_command(kCommandBack); }
  // The view's name in the window title ("Tovik – Cache list"); empty keeps
  // the name of the view under it.
  virtual QString view_title() const { return QString(); }

  DeviceFrame* frame() const;
  // The control that has the keyboard in this view (the one it had last),
  // or the view itself.
  QWidget* focus_target() const;
  // Closes this view and shows its owner again.
  void close_view();
  // Asks the frame to refresh the soft keys (after a state change).
  void soft_keys_changed();

 protected:
  // Adds rows to the view's command table; a row replaces the one of its id
  // (the base's Back row closes the view).
  void add_commands(std::vector<Command> rows);
  // False while the view takes no commands (a dialog that has ended).
  virtual bool takes_commands() const { return true; }

 private:
  const Command* find_command(int id) const;
  std::vector<Command> commands_;
  friend class DeviceFrame;
  // The control that had the keyboard when a view opened over this one.
  QPointer<QWidget> focus_before_cover_;
};

class SoftKeyBar : public QWidget {
  Q_OBJECT
 public:
  explicit SoftKeyBar(QWidget* parent = nullptr);
  void set_screen(DeviceScreen* screen);
  void press_left();
  void press_right();
  QPushButton* left_button() const { return left_; }
  QPushButton* right_button() const { return right_; }
  // The menu of the right key, built from the screen's menu table (rebuilt each time).
  QMenu* menu() const { return menu_; }

 private:
  void rebuild_menu();
  QPushButton* left_ = nullptr;
  QPushButton* right_ = nullptr;
  QMenu* menu_ = nullptr;
  QPointer<DeviceScreen> screen_;
};

// Makes a pop-up menu (and the submenus it opens) follow the device screen of
// the frame it belongs to: the screen's text size, opened inside the screen
// above the soft-key bar, a submenu to the left of its parent when there is no
// room on the right. The first enabled item is highlighted when it opens.
void keep_menu_in_screen(QMenu* menu);

// The rectangle of the device screen that `widget` is on, in desktop
// pixels: the frame drawn at its zoom when the zoom window shows it. For a
// window of its own that stands over the whole screen (the file dialog).
QRect screen_rect_on_desktop(const QWidget* widget);
// Whether the frame of `widget` is drawn in the zoom window's scene.
bool drawn_in_zoom_window(const QWidget* widget);
// The window flags of a dialog over `parent` that is a window of its own on
// the desktop, also while the zoom window draws the screen (a message box
// wider than a small screen would be cut at its edges there).
Qt::WindowFlags own_window_flags(const QWidget* parent);
// Centres a dialog made with those flags over the drawn screen of `parent`.
void centre_over_screen(QWidget* dialog, const QWidget* parent);

// Gives the keyboard back to the window that shows the screen of `widget`
// (after a window of its own, such as the file dialog, closed).
void activate_screen_window(QWidget* widget);

// Where a menu of `size` opens inside `screen` (global coordinates): at
// `wanted` moved in just enough, and for a submenu (`parent` not empty) to the
// right of its parent, or to its left when the right has no room.
QPoint menu_position_in_screen(const QRect& screen, QSize size, QPoint wanted, const QRect& parent = QRect());

// Fills a menu from a menu resource: each action carries its command id as
// data and in its object name ("command_<id>"); greying and checks come from
// `screen`.
void fill_menu(QMenu* menu, int menu_resource_id, DeviceScreen* screen);

class DeviceFrame : public QWidget {
  Q_OBJECT
 public:
  explicit DeviceFrame(QSize screen, QWidget* parent = nullptr);
  QSize screen_size() const { return screen_; }
  // The area views fill (the screen less the soft-key bar).
  QRect view_rect() const;
  int soft_key_height() const;
  SoftKeyBar* soft_keys() const { return bar_; }

  // The first view is the main screen; later ones open over the top view.
  void open_view(DeviceScreen* view);
  void close_view(DeviceScreen* view);
  DeviceScreen* top_view() const;
  const std::vector<QPointer<DeviceScreen>>& views() const { return views_; }
  // Brings the window to the front (a second start asks for it).
  void bring_to_front();
  // "Tovik", or "Tovik – " and the name of the top view that has one.
  QString title_for_views() const;
  // Sets the window title and icon again (after a view opened or closed).
  void update_title();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 signals:
  void closing();

 private:
  bool handle_device_key(QKeyEvent* event, QWidget* receiver);
  // Gives the keyboard back to the top view once nothing of its own (a
  // pop-up, a modal box) holds it any more.
  void refocus_top_view();
  bool refocus_queued_ = false;
  QSize screen_;
  SoftKeyBar* bar_ = nullptr;
  std::vector<QPointer<DeviceScreen>> views_;
};

}  // namespace tovik

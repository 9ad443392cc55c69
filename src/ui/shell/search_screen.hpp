// The search screen: the picture of the main window (logo, mode header, body,
// mode arrows, GPS status icon and satellite bars) drawn from the skin, and
// its controls laid out from the skin's layout file: one text box per mode,
// the coordinate boxes, the type filter, the history box with its add and
// switch buttons, the GPS button and the search button.
//
// The screen fills the main screen (MainScreen), which owns the timers and the
// main menu and asks this screen to repaint and to refill its history box.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <array>
#include <functional>
#include <vector>

#include "shell/messages.hpp"
#include "shell/skin_layout.hpp"

class QComboBox;
class QLineEdit;

namespace tovik {

class DeviceFrame;

inline constexpr int kCommandRefillHistory = 39000;

// An owner-drawn button of the search screen: a filled rectangle with a
// one-pixel black border, a second inner border (a third at scale 2) while it
// has the focus, and its text centred on one line.
class SearchButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit SearchButton(QWidget* parent = nullptr);
  // Colours chosen by the screen for the mode and offline state.
  QColor fill = QColor(220, 220, 220);
  bool black_when_pressed = true;
  bool grey_text = false;
  // The fill and text colours the button is drawn with now.
  QColor fill_now() const;
  QColor text_now() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
};

// Opens the view of the search results (the cache list view).
using ResultsOpener = std::function<void(DeviceFrame* frame)>;
void set_results_opener(ResultsOpener opener);
// Installs the program's opener: the cache list view of the current list.
void install_results_opener();

// The skin images the screen's picture is drawn from.
std::vector<SkinRole> search_screen_images();

class SearchScreen : public QWidget {
  Q_OBJECT
 public:
  // Controls named by the focus rules.
  enum class Control {
    None,
    Text,
    LatBox,
    LatText,
    LonBox,
    LonText,
    SearchButton,
    AddButton,
    SwitchButton,
    GpsButton,
    TypeBox,
    HistoryBox
  };

  explicit SearchScreen(QWidget* parent = nullptr);

  int search_mode() const { return mode_; }
  // Applies the mode rules (wrapping into 0..8), refills the history box,
  // takes the focus away from the inputs and repaints.
  void set_search_mode(int mode);
  bool history_shown() const { return history_shown_; }
  void set_history_shown(bool shown);
  void set_blink(bool on);
  // Redraws the buttons and the picture after a settings change (offline
  // mode, GPS on or off).
  void settings_changed();
  bool blink() const { return blink_; }

  // Lays the controls out again for the current size and orientation.
  void relayout_search_controls();
  void fill_history_box();
  // The search button's action (also the GPS button's).
  void start_search();
  // The add-to-history button's action.
  void add_to_history();
  // Applies history box item `index` (1 = the first entry).
  void choose_history(int index);
  // A pen-down outside the controls at a point of the screen.
  void press_at(QPoint at);
  void release_press();
  int arrow_pressed() const { return arrow_pressed_; }

  // Copies what is typed into the settings (texts, hemispheres, type filter).
  void store_inputs();

  // ---- parts for the tests and the main screen
  QLineEdit* mode_edit(int mode) const { return edits_[static_cast<std::size_t>(mode)]; }
  QLineEdit* latitude_edit() const { return lat_text_; }
  QLineEdit* longitude_edit() const { return lon_text_; }
  QComboBox* latitude_box() const { return lat_box_; }
  QComboBox* longitude_box() const { return lon_box_; }
  QComboBox* type_box() const { return type_box_; }
  QComboBox* history_box() const { return history_box_; }
  SearchButton* search_button() const { return search_btn_; }
  SearchButton* add_button() const { return add_btn_; }
  SearchButton* switch_button() const { return switch_btn_; }
  SearchButton* gps_button() const { return gps_btn_; }
  QWidget* control(Control c) const;
  Control control_of(const QWidget* w) const;
  // Where the arrows and the status icon are drawn now.
  QRect left_arrow_rect() const { return left_arrow_; }
  QRect right_arrow_rect() const { return right_arrow_; }
  QRect status_icon_rect() const { return status_; }
  // The status icon's frame: 0 GPS off, 1 on, 2 on with logging in its blink phase.
  int status_frame() const;
  int paint_count() const { return paints_; }
  // Draws the whole screen (picture and controls' backgrounds) into an image.
  void paint_picture(QImage& buffer);

  // Asks the main screen to carry out a menu command (the status icon's GPS
  // switch goes there).
  std::function<void(int command)> send_command;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent*) override;

 private:
  void create_search_controls();
  void apply_button_styles();
  void compute_picture_rects();
  Control mode_input() const;
  // The focus rules: where an arrow key in a control goes; None = the key
  // stays with the control.
  bool handle_control_key(Control from, QWidget* w, int key);
  void focus_control(Control c);
  void step_mode(int delta);
  void open_edit_menu_at_top(QLineEdit* edit);
  bool run_search();
  DeviceFrame* device_frame() const;
  // The search around geocoded place `index`, picked in the result list.
  void search_from_place(DeviceFrame* frame, int index);

  int mode_ = 0;
  bool history_shown_ = false;
  int arrow_pressed_ = 0;
  bool blink_ = false;
  int paints_ = 0;
  std::array<QLineEdit*, 9> edits_{};
  QLineEdit* lat_text_ = nullptr;
  QLineEdit* lon_text_ = nullptr;
  QComboBox* lat_box_ = nullptr;
  QComboBox* lon_box_ = nullptr;
  QComboBox* type_box_ = nullptr;
  QComboBox* history_box_ = nullptr;
  SearchButton* search_btn_ = nullptr;
  SearchButton* add_btn_ = nullptr;
  SearchButton* switch_btn_ = nullptr;
  SearchButton* gps_btn_ = nullptr;
  QRect logo_, header_, body_, left_arrow_, right_arrow_, status_, mode_text_;
};

}  // namespace tovik

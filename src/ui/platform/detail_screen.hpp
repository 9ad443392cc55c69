// The base of the detail screens (a cache, a trackable): a drawn header over
// a grid of big picture buttons. The view says where each button stands and
// whether it works; the base paints the screen off screen and copies it in one
// step, draws the buttons (pressed while the pen holds them, greyed when they
// do not work, framed when focused) and sends a released button's command.
#pragma once

#include <QImage>
#include <span>

#include "ui/platform/device_frame.hpp"

namespace tovik {

struct DetailButton {
  int focus;    // its place in the focus order
  int pressed;  // its number while the pen holds it (never 0)
  int command;  // what it sends
  int cell;     // its picture in the skin's button strip
};

class DetailScreen : public DeviceScreen {
  Q_OBJECT
 public:
  // -1 none, else the focus index of the framed button.
  int focus_index() const { return focus_index_; }
  // 0 none, else the `pressed` number of the button the pen holds.
  int pressed_button() const { return pressed_button_; }
  // Where the button of a focus index stands (before scrolling), and whether it works.
  virtual QRect button_rect(int focus) const = 0;
  virtual bool button_enabled(int focus) const = 0;
  // How far the view is scrolled.
  int scroll() const { return scroll_; }
  // The whole screen as it is painted.
  QImage render() const;

 protected:
  DetailScreen(std::span<const DetailButton> buttons, QWidget* parent);
  // Everything but the buttons, drawn at the scroll.
  virtual void paint_header(QPainter& p) const = 0;
  // Whether the pen shows a button pressed (it does for every working one).
  virtual bool shows_pressed(int focus) const { return button_enabled(focus); }
  // A working button the pen let go of: its command.
  virtual void release_button(int focus) { send_button(focus); }
  // Sends the command of a button that works.
  void send_button(int focus);
  const DetailButton& button(int focus) const { return buttons_[static_cast<std::size_t>(focus)]; }
  int button_count() const { return static_cast<int>(buttons_.size()); }

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  int focus_index_ = -1;
  int pressed_button_ = 0;
  int scroll_ = 0;

 private:
  std::span<const DetailButton> buttons_;
};

}  // namespace tovik

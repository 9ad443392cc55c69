/*
 * Paints the screen into an image and turns pen presses into commands. mousePressEvent stores the
 * focused and the held button, render draws from those two fields, and mouseReleaseEvent clears
 * the held one and calls release_button.
 */
#include "ui/platform/detail_screen.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "ui/platform/skin.hpp"

namespace tovik {

DetailScreen::DetailScreen(std::span<const DetailButton> buttons, QWidget* parent)
    : DeviceScreen(parent), buttons_(buttons) {
  setFocusPolicy(Qt::StrongFocus);
}

QImage DetailScreen::render() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.fillRect(rect(), Qt::white);
  p.translate(0, -scroll_);
  paint_header(p);
  for (const DetailButton& b : buttons_) {
    // 1 is held, 2 disabled, 0 plain; held is tested first.
    int state = b.pressed == pressed_button_ ? 1 : !button_enabled(b.focus) ? 2 : 0;
    draw_detail_button(p, button_rect(b.focus), b.cell, state, b.focus == focus_index_);
  }
  return image;
}

void DetailScreen::paintEvent(QPaintEvent*) {
  QImage image = render();
  QPainter p(this);
  p.drawImage(0, 0, image);
}

void DetailScreen::send_button(int focus) {
  if (focus >= 0 && focus < button_count() && button_enabled(focus)) on_command(button(focus).command);
}

void DetailScreen::mousePressEvent(QMouseEvent* event) {
  // Button rectangles are unscrolled: with scroll_ at 40, a press at y 10 is looked up at y 50.
  const QPoint at = event->position().toPoint() + QPoint(0, scroll_);
  for (const DetailButton& b : buttons_)
    if (button_rect(b.focus).contains(at)) {
      focus_index_ = b.focus;
      pressed_button_ = shows_pressed(b.focus) ? b.pressed : 0;
      update();
      return;
    }
}

void DetailScreen::mouseReleaseEvent(QMouseEvent*) {
  int focus = -1;
  for (const DetailButton& b : buttons_)
    if (pressed_button_ != 0 && b.pressed == pressed_button_) focus = b.focus;
  // Cleared before release_button, so the command already finds no button held.
  pressed_button_ = 0;
  update();
  if (focus >= 0 && button_enabled(focus)) release_button(focus);
}

}  // namespace tovik

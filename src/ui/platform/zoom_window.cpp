/*
 * Shows the device frame inside a graphics scene and scales the view, so the frame keeps its own
 * pixel size at every zoom. Zoom and window size drive each other: set_zoom resizes the window,
 * while a resize by hand recomputes the zoom. The sizing_ flag tells the two apart. Closing either
 * the window or the frame closes the other.
 */
#include "ui/platform/zoom_window.hpp"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QShortcut>
#include <algorithm>
#include <cmath>

namespace tovik {

namespace {
constexpr double kSteps[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};
}

// Anything not finite or not positive gives 1, so infinity does not become 4; a small positive
// value such as 0.2 is raised to 0.5. NaN has to be caught first, as std::clamp would pass it
// through.
double clamp_zoom(double zoom) {
  if (!std::isfinite(zoom) || zoom <= 0) return 1.0;
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

// From 1.1 the next step is 1.25 upwards and 1.0 downwards. The tolerance keeps a zoom that is a
// rounding error away from a step from returning that same step. A direction of 0 counts as down.
double next_zoom_step(double zoom, int direction) {
  zoom = clamp_zoom(zoom);
  if (direction > 0) {
    for (double s : kSteps)
      if (s > zoom + 1e-6) return s;
    return kMaxZoom;
  }
  for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
    if (*it < zoom - 1e-6) return *it;
  return kMinZoom;
}

ZoomWindow::ZoomWindow(DeviceFrame* frame, double zoom) : frame_(frame), zoom_(clamp_zoom(zoom)) {
  setObjectName("zoom_window");
  auto* scene = new QGraphicsScene(this);
  proxy_ = scene->addWidget(frame);
  scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(frame->size())));
  setScene(scene);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAlignment(Qt::AlignCenter);
  setBackgroundBrush(QColor(48, 48, 48));
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setWindowTitle(frame->windowTitle());
  setWindowIcon(frame->windowIcon());
  connect(frame, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
  connect(frame, &QWidget::windowIconChanged, this, &QWidget::setWindowIcon);
  // closeEvent does the reverse. Each side checks that the other is still visible, which keeps
  // them from closing each other in a circle.
  connect(frame, &DeviceFrame::closing, this, [this] {
    if (isVisible()) close();
  });
  auto add_key = [this](const QKeySequence& keys, auto action) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::ApplicationShortcut);
    connect(s, &QShortcut::activated, this, action);
  };
  add_key(QKeySequence::ZoomIn, [this] { set_zoom(next_zoom_step(zoom_, 1)); });
  // On many keyboards plus is the shifted equals key, so this lets Ctrl work without Shift.
  add_key(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { set_zoom(next_zoom_step(zoom_, 1)); });
  add_key(QKeySequence::ZoomOut, [this] { set_zoom(next_zoom_step(zoom_, -1)); });
  add_key(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { set_zoom(1.0); });
  setMinimumSize(window_size_for(kMinZoom));
  apply_transform();
  resize(window_size_for(zoom_));
}

void ZoomWindow::showEvent(QShowEvent* event) {
  QGraphicsView::showEvent(event);
  // The keyboard goes to the screen from the start, without a tap: to the
  // frame in the scene and there to the control of the top view.
  if (!proxy_ || !frame_) return;
  proxy_->setFocus();
  if (DeviceScreen* top = frame_->top_view()) top->focus_target()->setFocus();
}

ZoomWindow::~ZoomWindow() {
  // The frame belongs to the caller: take it back out of the scene.
  if (proxy_ && frame_) proxy_->setWidget(nullptr);
}

QSize ZoomWindow::window_size_for(double zoom) const {
  QSize s = frame_ ? frame_->size() : QSize(240, 320);
  return QSize(static_cast<int>(std::lround(s.width() * zoom)), static_cast<int>(std::lround(s.height() * zoom)));
}

void ZoomWindow::apply_transform() {
  setTransform(QTransform::fromScale(zoom_, zoom_));
  centerOn(proxy_);
}

void ZoomWindow::set_zoom(double zoom) {
  zoom = clamp_zoom(zoom);
  bool changed = std::abs(zoom - zoom_) > 1e-9;
  zoom_ = zoom;
  // resize() can call resizeEvent before it returns. Without the flag that would derive the zoom
  // again from the rounded window size and replace the one asked for.
  sizing_ = true;
  apply_transform();
  resize(window_size_for(zoom_));
  sizing_ = false;
  if (changed) emit zoom_changed(zoom_);
}

void ZoomWindow::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (sizing_ || !frame_) {
    apply_transform();
    return;
  }
  // A window resized by hand fits the screen into it, keeping its shape.
  QSize s = frame_->size();
  // The smaller ratio wins so the whole screen fits: a 240 x 320 frame in a 600 x 480 window gives
  // 2.5 and 1.5, so the zoom is 1.5 and background fills the sides.
  double fit = std::min(static_cast<double>(event->size().width()) / s.width(),
                        static_cast<double>(event->size().height()) / s.height());
  double zoom = clamp_zoom(fit);
  bool changed = std::abs(zoom - zoom_) > 1e-9;
  zoom_ = zoom;
  apply_transform();
  if (changed) emit zoom_changed(zoom_);
}

void ZoomWindow::closeEvent(QCloseEvent* event) {
  if (frame_ && frame_->isVisible()) {
    // Closing the window is closing the device frame: the program's usual exit.
    frame_->close();
  }
  event->accept();
}

}  // namespace tovik

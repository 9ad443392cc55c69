// The program's window on the desktop: it shows the device frame at a zoom
// factor. The device screen keeps its size in device pixels (and so its size
// class and layout); only the drawing grows. The window can be resized, which
// fits the zoom to it; Ctrl+Plus, Ctrl+Minus and Ctrl+0 step the zoom and
// reset it to 1. The desktop's device-pixel ratio comes on top, so text stays
// sharp on a high-density display.
#pragma once

#include <QGraphicsView>
#include <QPointer>

#include "ui/platform/device_frame.hpp"

class QGraphicsProxyWidget;

namespace tovik {

inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 4.0;

// The zoom steps of Ctrl+Plus and Ctrl+Minus.
double next_zoom_step(double zoom, int direction);
// A zoom clamped to kMinZoom..kMaxZoom; 1 for anything that is not a number.
double clamp_zoom(double zoom);

class ZoomWindow : public QGraphicsView {
  Q_OBJECT
 public:
  // Takes the frame (not owned) into the window at `zoom`.
  ZoomWindow(DeviceFrame* frame, double zoom);
  ~ZoomWindow() override;

  double zoom() const { return zoom_; }
  // Sets the zoom and sizes the window to the screen drawn at it.
  void set_zoom(double zoom);
  DeviceFrame* frame() const { return frame_; }

 signals:
  void zoom_changed(double zoom);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void apply_transform();
  QSize window_size_for(double zoom) const;

  QPointer<DeviceFrame> frame_;
  QGraphicsProxyWidget* proxy_ = nullptr;
  double zoom_ = 1.0;
  bool sizing_ = false;
};

}  // namespace tovik

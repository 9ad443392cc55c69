// One frame of the GPS monitor, drawn into an off-screen buffer: the signal
// bars, the compass with its rings, pointers and accuracy disc, the sun, the
// corner texts, the view's content (trail, own position and target; the sky
// plot; the average crosses) and the info panel, in day or night colours.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "gps/gps_fix.hpp"
#include "gps/monitor_state.hpp"

namespace tovik {

// Everything a frame is drawn from besides the monitor state.
struct MonitorPicture {
  GpsState gps;
  bool gps_on = false;
  bool show_trail = true;
  int trail_points = 100;
  bool heading_up = true;
  bool auto_scaling = true;
  bool solar = true;
  bool night = false;
  bool miles = false;
  int accuracy_index = 5;
  std::int64_t utc_seconds = 0;  // for the sun
};

// The settings and the GPS state as the window has them now.
MonitorPicture monitor_picture_now();

// The compass square of a window on a screen.
struct CompassLayout {
  int cx = 0;
  int cy = 0;
  int side = 0;
  QRect square() const { return QRect(cx - side / 2, cy - side / 2, side, side); }
};
CompassLayout layout_compass(QSize window, QSize screen);

// Draws a frame for a window of `window` size on a screen of `screen` size into
// `buffer` (made square, the larger screen side, when it is smaller). The
// automatic scale runs first and may change state.tracking_scale.
void draw_monitor_frame(QImage& buffer, QSize window, QSize screen, const MonitorPicture& picture, MonitorState& state);

}  // namespace tovik

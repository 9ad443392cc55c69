// The GPS monitor's state and the arithmetic of its screen that needs no
// toolkit: the scale table and compass range, the automatic scale, zooming,
// the view order, the frame record built at each repaint, and placing a
// position on the compass.
#pragma once

#include <string_view>

#include "gps/gps_fix.hpp"

namespace tovik {

inline constexpr int kMonitorScaleCount = 13;
inline constexpr int kTrailPointChoices[6] = {10, 20, 50, 100, 200, 500};

enum MonitorView { kViewTracking = 0, kViewSatellite = 1, kViewAverageTrace = 2 };

struct MonitorScaleRow {
  std::u16string_view miles_label;
  int feet;
  std::u16string_view kilometre_label;
  int metres;
};
extern const MonitorScaleRow kMonitorScales[kMonitorScaleCount];

// The process-wide state of the monitor window.
struct MonitorState {
  int monitor_view = kViewTracking;
  int info_panel_shown = 0;
  int blink_phase = 1;
  int tracking_scale = 5;
  int average_scale = 5;
  int opened_for_cache = 0;
};
extern MonitorState monitor_state;

// Three times the row's value in the user's unit (feet in miles mode).
int compass_range(int index, bool miles);
// The scale label of a row in the user's unit.
std::u16string_view scale_label(int index, bool miles);
// The trail length of REG_GPS_TRAIL_POINT (an index out of range reads as 100).
int trail_point_count(unsigned index);

// Built at the start of every repaint.
struct MonitorFrame {
  double position_latitude = 0.0;  // signed degrees
  double position_longitude = 0.0;
  double target_latitude = 0.0;
  double target_longitude = 0.0;
  int rotation = 0;     // degrees the compass is turned
  int own_heading = 0;  // angle of the own-course arrow on the screen
};
MonitorFrame build_monitor_frame(const GpsState& gps, int view, bool heading_up);

// The automatic scale of the Tracking view: the smallest scale whose compass
// holds the target, going down only with a margin (15 ft or 5 m).
void auto_scale(const MonitorFrame& frame, bool miles, int& tracking_scale);
// Zoom in (true) or out in the current view; true when the scale changed.
bool zoom_monitor(MonitorState& state, bool in, bool auto_scaling);
// View order: Tracking -> Average Trace -> Satellite -> Tracking.
int next_monitor_view(int view);
int previous_monitor_view(int view);

// Where a position falls on the compass of side `side` centred at (cx, cy)
// with range `range` (user units) turned by `rotation`. False when the
// distance is 0.
struct CompassPoint {
  int x = 0;
  int y = 0;
};
bool project_on_compass(double from_latitude, double from_longitude, double to_latitude, double to_longitude,
                        bool miles, int range, int cx, int cy, int side, int rotation, CompassPoint& out);

// Whole metres and initial bearing from the position to the target of a frame.
int frame_target_distance_m(const MonitorFrame& frame);
int frame_target_bearing(const MonitorFrame& frame);

// The accuracy figure: (accuracy index + 1) x PDOP, in feet in miles mode.
double accuracy_value(int accuracy_index, double pdop, bool miles);
// Speed for the display: km/h, or mph in miles mode.
double display_speed(double speed_kmh, bool miles);

}  // namespace tovik

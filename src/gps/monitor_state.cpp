/*
 * Works out what the GPS monitor shows from a GpsState copy: positions, distance and bearing to
 * the target, the scale, and where a point falls on the compass. build_monitor_frame turns the
 * absolute coordinates and hemisphere flags into signed degrees, and the target functions and
 * auto_scale work from that frame. Scales are indices into one table, whose rows are read in feet
 * or metres according to the miles flag.
 */
#include "gps/monitor_state.hpp"

#include <cmath>

#include "gps/coordinates.hpp"
#include "gps/geodesy.hpp"

namespace tovik {

// Rows must stay in ascending order, because auto_scale takes the first range that holds the
// distance and zooming steps to the neighbouring row. The mile labels go with feet: 0.25mi is
// 1320.
const MonitorScaleRow kMonitorScales[kMonitorScaleCount] = {
    {u"25ft", 25, u"5m", 5},
    {u"50ft", 50, u"10m", 10},
    {u"100ft", 100, u"25m", 25},
    {u"250ft", 250, u"50m", 50},
    {u"500ft", 500, u"100m", 100},
    {u"0.25mi", 1320, u"250m", 250},
    {u"0.5mi", 2640, u"500m", 500},
    {u"1.0mi", 5280, u"1.0km", 1000},
    {u"2.5mi", 13200, u"2.5km", 2500},
    {u"5.0mi", 26400, u"5.0km", 5000},
    {u"10.0mi", 52800, u"10.0km", 10000},
    {u"25.0mi", 132000, u"25.0km", 25000},
    {u"50.0mi", 264000, u"50.0km", 50000},
};

MonitorState monitor_state;

namespace {
int clamp_scale(int index) { return index < 0 ? 0 : index >= kMonitorScaleCount ? kMonitorScaleCount - 1 : index; }
}  // namespace

// The distance from the centre of the compass to its edge, three times the labelled length: index
// 5 gives 3960 ft or 750 m.
int compass_range(int index, bool miles) {
  const MonitorScaleRow& row = kMonitorScales[clamp_scale(index)];
  return 3 * (miles ? row.feet : row.metres);
}

std::u16string_view scale_label(int index, bool miles) {
  const MonitorScaleRow& row = kMonitorScales[clamp_scale(index)];
  return miles ? row.miles_label : row.kilometre_label;
}

// The index is unsigned, so a negative stored value arrives as a huge one and also gets choice 3.
int trail_point_count(unsigned index) { return index < 6 ? kTrailPointChoices[index] : kTrailPointChoices[3]; }

MonitorFrame build_monitor_frame(const GpsState& gps, int view, bool heading_up) {
  MonitorFrame f;
  if (view == kViewAverageTrace) {
    // The mean of the signed histories, so it keeps its hemisphere.
    if (gps.average.count > 0) {
      f.position_latitude = signed_degrees(gps.average.latitude, gps.average.north);
      f.position_longitude = signed_degrees(gps.average.longitude, gps.average.east);
    }
  } else {
    f.position_latitude = signed_degrees(gps.fix.latitude, gps.fix.north);
    f.position_longitude = signed_degrees(gps.fix.longitude, gps.fix.east);
  }
  f.target_latitude = signed_degrees(gps.fix.target_latitude, gps.fix.target_north);
  f.target_longitude = signed_degrees(gps.fix.target_longitude, gps.fix.target_east);
  // The course goes to exactly one of the two. At course 90, heading up turns the compass by 90
  // and keeps the own heading at 0; otherwise the compass stays and the heading is 90.
  f.rotation = heading_up ? gps.fix.course : 0;
  f.own_heading = heading_up ? 0 : gps.fix.course;
  return f;
}

int frame_target_distance_m(const MonitorFrame& f) {
  // A coordinate of exactly 0.0 stands for no position, as in TrailPoint::empty, so a result of 0
  // also means that there is nothing to measure.
  if (f.position_latitude == 0.0 || f.position_longitude == 0.0 || f.target_latitude == 0.0 ||
      f.target_longitude == 0.0)
    return 0;
  return hubeny_distance_m(
      PositionPair{f.position_latitude, f.position_longitude, f.target_latitude, f.target_longitude});
}

// 0 is also the bearing of due north, so check the distance first to tell the two apart.
int frame_target_bearing(const MonitorFrame& f) {
  if (frame_target_distance_m(f) == 0) return 0;
  return initial_bearing_deg(
      PositionPair{f.position_latitude, f.position_longitude, f.target_latitude, f.target_longitude});
}

void auto_scale(const MonitorFrame& f, bool miles, int& tracking_scale) {
  int metres = frame_target_distance_m(f);
  int d = distance_in_user_units(metres, miles);
  if (d == 0) return;
  for (int i = 0; i < kMonitorScaleCount; ++i) {
    int range = compass_range(i, miles);
    if (d >= range) continue;
    // Moving to a larger scale is immediate, while moving to a smaller one needs a margin of 15 ft
    // or 5 m, so a distance near a limit does not flip the scale. In metres at scale 2, a distance
    // of 28 fits range 30 of scale 1 but stays at 2 until it is 25 or less.
    if (i > tracking_scale)
      tracking_scale = i;
    else if (i < tracking_scale && d <= range - (miles ? 15 : 5))
      tracking_scale = i;
    return;
  }
}

// Zooming in lowers the index. False means there is nothing to redraw: the view has no scale to
// set by hand, or the scale is already at its end.
bool zoom_monitor(MonitorState& s, bool in, bool auto_scaling) {
  int* scale = nullptr;
  if (s.monitor_view == kViewAverageTrace)
    scale = &s.average_scale;
  else if (s.monitor_view == kViewTracking && !auto_scaling)
    scale = &s.tracking_scale;
  if (!scale) return false;
  int v = clamp_scale(*scale + (in ? -1 : 1));
  if (v == *scale) return false;
  *scale = v;
  return true;
}

int next_monitor_view(int view) {
  switch (view) {
    case kViewTracking: return kViewAverageTrace;
    case kViewAverageTrace: return kViewSatellite;
    default: return kViewTracking;
  }
}

int previous_monitor_view(int view) {
  switch (view) {
    case kViewTracking: return kViewSatellite;
    case kViewSatellite: return kViewAverageTrace;
    default: return kViewTracking;
  }
}

// The length comes from the north-south and east-west legs, each rounded to pixels, and the
// direction from the bearing. With side 300 and range 150 a unit is one pixel; legs of 30 and 40
// give r = 50, and bearing 53 with rotation 53 puts the point 50 pixels straight above the centre.
// Points beyond the range are not clipped, and out is untouched on false.
bool project_on_compass(double from_lat, double from_lon, double to_lat, double to_lon, bool miles, int range, int cx,
                        int cy, int side, int rotation, CompassPoint& out) {
  int d = hubeny_distance_m(PositionPair{from_lat, from_lon, to_lat, to_lon});
  if (d == 0 || range <= 0) return false;
  double k = (side / 2.0) / range;
  double ns = distance_in_user_units(hubeny_distance_m(PositionPair{from_lat, from_lon, to_lat, from_lon}), miles);
  double ew = distance_in_user_units(hubeny_distance_m(PositionPair{from_lat, from_lon, from_lat, to_lon}), miles);
  double ns_px = std::round(ns * k), ew_px = std::round(ew * k);
  double r = std::sqrt(ns_px * ns_px + ew_px * ew_px);
  int bearing = initial_bearing_deg(PositionPair{from_lat, from_lon, to_lat, to_lon});
  // Adding 360 keeps the remainder from going negative for rotations up to 360.
  double a = ((bearing - rotation + 360) % 360) * M_PI / 180.0;
  out.x = cx + static_cast<int>(std::lround(r * std::sin(a)));
  out.y = cy - static_cast<int>(std::lround(r * std::cos(a)));
  return true;
}

// Index 4 with a PDOP of 2.0 gives 5 * 2.0 = 10 m, or about 32.8 ft.
double accuracy_value(int accuracy_index, double pdop, bool miles) {
  double a = (accuracy_index + 1) * pdop;
  return miles ? a * 3.2808398950131235 : a;
}

double display_speed(double speed_kmh, bool miles) { return miles ? speed_kmh * 0.621371192 : speed_kmh; }

}  // namespace tovik

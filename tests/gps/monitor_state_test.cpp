// The monitor's arithmetic: the automatic scale with its margin, zooming, the
// view order, placing positions on the compass and the display figures.
#include <gtest/gtest.h>

#include <cmath>

#include "gps/geodesy.hpp"
#include "gps/monitor_state.hpp"

namespace tovik {
namespace {

// A frame with the target `metres` due north of the position.
MonitorFrame frame_with_target(double metres) {
  MonitorFrame f;
  f.position_latitude = 35.0;
  f.position_longitude = 139.0;
  LatLon t = vincenty_destination(35.0, 139.0, 0.0, metres);
  f.target_latitude = t.latitude;
  f.target_longitude = t.longitude;
  return f;
}

TEST(MonitorScale, AutoScaleGoesUpAtOnceAndDownWithAMargin) {
  struct Step {
    double metres;
    int start;
    int expected;
  } steps[] = {
      {260, 5, 4},     // range 300 m: 260 <= 295
      {140, 4, 3},     // range 150 m: 140 <= 145
      {147, 4, 4},     // 147 > 145: stays
      {2000, 3, 7},    // up at once: 1.0 km has range 3 km
      {0.0, 6, 6},     // no distance: no change
      {400000, 9, 9},  // beyond every range: stays
  };
  for (const Step& s : steps) {
    int scale = s.start;
    auto_scale(frame_with_target(s.metres), false, scale);
    EXPECT_EQ(scale, s.expected) << s.metres << " m from scale " << s.start;
  }
  // Miles mode measures in feet with a 15 ft margin: index 3 (range 750 ft)
  // takes 700 ft but not 740 ft coming down from index 4.
  int scale = 4;
  auto_scale(frame_with_target(740 / 3.2808398950131235), true, scale);
  EXPECT_EQ(scale, 4);
  auto_scale(frame_with_target(700 / 3.2808398950131235), true, scale);
  EXPECT_EQ(scale, 3);
  EXPECT_EQ(compass_range(2, true), 300);
  EXPECT_EQ(compass_range(12, false), 150000);
  EXPECT_EQ(scale_label(5, false), u"250m");
  EXPECT_EQ(scale_label(5, true), u"0.25mi");
}

TEST(MonitorScale, ZoomAndViewsFollowTheirRules) {
  MonitorState s;
  EXPECT_FALSE(zoom_monitor(s, true, true));  // Tracking with auto scaling: nothing
  EXPECT_EQ(s.tracking_scale, 5);
  EXPECT_TRUE(zoom_monitor(s, true, false));
  EXPECT_EQ(s.tracking_scale, 4);
  s.tracking_scale = 0;
  EXPECT_FALSE(zoom_monitor(s, true, false));
  s.monitor_view = kViewAverageTrace;
  EXPECT_TRUE(zoom_monitor(s, false, true));
  EXPECT_EQ(s.average_scale, 6);
  s.monitor_view = kViewSatellite;
  EXPECT_FALSE(zoom_monitor(s, false, false));

  int v = kViewTracking;
  std::vector<int> right, left;
  for (int i = 0; i < 3; ++i) right.push_back(v = next_monitor_view(v));
  EXPECT_EQ(right, (std::vector<int>{kViewAverageTrace, kViewSatellite, kViewTracking}));
  for (int i = 0; i < 3; ++i) left.push_back(v = previous_monitor_view(v));
  EXPECT_EQ(left, (std::vector<int>{kViewSatellite, kViewAverageTrace, kViewTracking}));
}

TEST(MonitorScale, ProjectionTurnsWithTheCompass) {
  // A target 100 m due east on a 300 m compass of side 300: 50 pixels out.
  LatLon east = vincenty_destination(35.0, 139.0, 90.0, 100.0);
  CompassPoint p;
  ASSERT_TRUE(project_on_compass(35.0, 139.0, east.latitude, east.longitude, false, 300, 150, 150, 300, 0, p));
  EXPECT_NEAR(p.x, 200, 1);
  EXPECT_NEAR(p.y, 150, 1);
  // Heading up with course 90: due east is straight up.
  ASSERT_TRUE(project_on_compass(35.0, 139.0, east.latitude, east.longitude, false, 300, 150, 150, 300, 90, p));
  EXPECT_NEAR(p.x, 150, 1);
  EXPECT_NEAR(p.y, 100, 1);
  EXPECT_FALSE(project_on_compass(35.0, 139.0, 35.0, 139.0, false, 300, 150, 150, 300, 0, p));
}

TEST(MonitorScale, DisplayFigures) {
  EXPECT_EQ(std::lround(accuracy_value(5, 2.0, false)), 12);
  EXPECT_NEAR(accuracy_value(5, 2.0, true), 12 * 3.2808398950131235, 1e-9);
  EXPECT_NEAR(display_speed(10.0, true), 6.21371192, 1e-9);
  EXPECT_DOUBLE_EQ(display_speed(10.0, false), 10.0);
  EXPECT_EQ(trail_point_count(0), 10);
  EXPECT_EQ(trail_point_count(5), 500);
  EXPECT_EQ(trail_point_count(77), 100);  // out of range: the default
}

TEST(MonitorScale, FrameTakesTheSignedAverageInTheAverageView) {
  GpsState s;
  s.fix.latitude = 33.9, s.fix.north = 0, s.fix.longitude = 18.4, s.fix.east = 1, s.fix.course = 90;
  s.average.count = 3, s.average.latitude = 33.8, s.average.north = 0, s.average.longitude = 18.5, s.average.east = 1;
  MonitorFrame tracking = build_monitor_frame(s, kViewTracking, true);
  EXPECT_DOUBLE_EQ(tracking.position_latitude, -33.9);
  EXPECT_EQ(tracking.rotation, 90);
  EXPECT_EQ(tracking.own_heading, 0);
  MonitorFrame average = build_monitor_frame(s, kViewAverageTrace, false);
  EXPECT_DOUBLE_EQ(average.position_latitude, -33.8);
  EXPECT_EQ(average.rotation, 0);
  EXPECT_EQ(average.own_heading, 90);
}

}  // namespace
}  // namespace tovik

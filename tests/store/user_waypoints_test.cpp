// The user's waypoints of a cache: the waypoint file, the list changes, the
// target, the display and the coordinates found in clipboard text.
#include <gtest/gtest.h>

#include "gps/gps_fix.hpp"
#include "platform/text.hpp"
#include "store/store_fixture.hpp"
#include "store/user_waypoints.hpp"

using namespace tovik;

namespace {

// The record starts with one waypoint of the cache itself, which takes list index 0. The user's
// waypoints therefore begin at list index 1, while user_waypoints counts from 0.
class UserWaypointsTest : public test::StoreTest {
 protected:
  void SetUp() override {
    // Has to come first: the base class resets current_cache and would wipe the fields set below.
    test::StoreTest::SetUp();
    current_cache.cache_code = u"GCWPT1";
    current_cache.waypoint_cnt = 1;
    current_cache.waypoints[0] = {u"Parking", u"35 41.000", u"139 49.000", u"park here"};
    current_cache.waypoints[1] = {};
  }
  CacheWaypoint own(std::u16string name, std::u16string lat = u"35 41.638", std::u16string lon = u"139 49.703") {
    return {std::move(name), std::move(lat), std::move(lon), u""};
  }
  std::string wpt() { return file_bytes(data("Cache_DB/GCWPT1/GCWPT1.wpt")); }
};

}  // namespace

TEST_F(UserWaypointsTest, TheFileIsRewrittenWholeAfterEveryChange) {
  // The file keeps the sign of a coordinate, while display_coordinates turns it into a letter: -35
  // 41.638 is shown as S 35 41.638.
  ASSERT_TRUE(add_user_waypoint(current_cache, own(u"Stage 1", u"-35 41.638", u"-139 49.703")));
  EXPECT_EQ(wpt(), utf16le(u"<Tvk_waypoint_list>\n\t<Tvk_waypoint_name>Stage 1</Tvk_waypoint_name>\n"
                           u"\t<Tvk_waypoint_latitude>-35 41.638</Tvk_waypoint_latitude>\n"
                           u"\t<Tvk_waypoint_longitude>-139 49.703</Tvk_waypoint_longitude>\n"
                           u"\t<Tvk_waypoint_note></Tvk_waypoint_note>\n</Tvk_waypoint_list>\n"));
  EXPECT_EQ(display_coordinates(current_cache.user_waypoints[0]), u"S 35 41.638 / W 139 49.703");
  ASSERT_TRUE(add_user_waypoint(current_cache, own(u"Stage 2")));
  // Index 0 is Parking, and the copy goes to the end of the user's list: Stage 1, Stage 2,
  // Parking.
  ASSERT_TRUE(duplicate_waypoint(current_cache, 0));  // the cache's own waypoint
  EXPECT_EQ(current_cache.user_waypoints[2].waypoint_name, u"Parking");
  // List indexes count the cache's waypoints first.
  ASSERT_TRUE(move_user_waypoint(current_cache, 2, true));
  EXPECT_EQ(current_cache.user_waypoints[0].waypoint_name, u"Stage 2");
  EXPECT_FALSE(move_user_waypoint(current_cache, 1, true));  // first own one
  EXPECT_FALSE(delete_user_waypoint(current_cache, 0));      // the cache's own
  // The file reads back as it was written.
  CacheRecord saved = current_cache;
  // Loading replaces the user's waypoints in current_cache, hence the copy taken before it for
  // comparison.
  ASSERT_TRUE(load_user_waypoints(u"GCWPT1"));
  ASSERT_EQ(current_cache.user_waypoint_count, 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(current_cache.user_waypoints[i].waypoint_name, saved.user_waypoints[i].waypoint_name);
  // Index 1 is right each time, because the remaining waypoints move up after a deletion.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(delete_user_waypoint(current_cache, 1));
  EXPECT_EQ(wpt(), "");  // none left: an empty file
  // Needed beside the check above, as wpt() returns an empty string for a missing file too.
  EXPECT_TRUE(exists(data("Cache_DB/GCWPT1/GCWPT1.wpt")));

  // Twenty is the most.
  for (int i = 0; i < kMaxUserWaypoints; ++i) ASSERT_TRUE(add_user_waypoint(current_cache, own(u"w")));
  EXPECT_FALSE(add_user_waypoint(current_cache, own(u"one too many")));
  EXPECT_FALSE(duplicate_waypoint(current_cache, 0));
  EXPECT_EQ(current_cache.user_waypoint_count, kMaxUserWaypoints);
}

TEST_F(UserWaypointsTest, OnlyAWaypointWithAReadableCoordinateBecomesTheTarget) {
  // After Parking at 0, the three get the list indexes 1, 2 and 3 used below.
  ASSERT_TRUE(add_user_waypoint(current_cache, own(u"Final", u"-35 41.638", u"139 49.703")));
  ASSERT_TRUE(add_user_waypoint(current_cache, own(u"Hidden", u"---", u"---")));
  ASSERT_TRUE(add_user_waypoint(current_cache, own(u"Typo", u"north-ish", u"139 49.703")));
  ASSERT_TRUE(report(console_owner(), set_target_from_waypoint(current_cache, 1)));
  GpsState s = gps_snapshot();
  // 35 + 41.638 / 60 is about 35.693967. The value carries no sign; the southern half is told by
  // target_north being 0.
  EXPECT_NEAR(s.fix.target_latitude, 35.693966, 1e-6);
  EXPECT_EQ(s.fix.target_north, 0);
  EXPECT_EQ(std::u16string(s.target_name), u"Final");
  for (int index : {2, 3})
    EXPECT_FALSE(report(console_owner(), set_target_from_waypoint(current_cache, index))) << index;
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1170, 1170}));
  // Valid indexes end at 3, so 9 names no waypoint. The messages were compared before this call,
  // so whether it reports one is left open.
  EXPECT_FALSE(set_target_from_waypoint(current_cache, 9));
  // The target belongs to the global GPS state and would otherwise stay set for later tests.
  clear_target();
}

TEST(ClipboardCoordinates, PairsOfHemispheresInTheirOrder) {
  struct {
    std::u16string_view text;
    bool found;
    // Here 0 stands for N and E, and 1 for S and W, the reverse of target_north above.
    int north, east;
    // Texts are compared exactly, spaces included. In the first case the part between N and E
    // keeps its outer spaces and loses the degree sign. A pair read by the coordinate reader comes
    // back in minutes instead: -35.5 gives "35 30.0", as 0.5 * 60 = 30, with north set to 1.
    std::u16string_view lat, lon;
  } cases[] = {
      {u"N 35\u00B0 41.638 E 139\u00B0 49.703", true, 0, 0, u" 35 41.638 ", u" 139 49.703"},
      {u"Final: S 33 51.500\r\nW 070 40.250!", true, 1, 1, u" 33 51.500 ", u" 070 40.250"},
      {u"N35 41.638 W000 07.500", true, 0, 1, u"35 41.638 ", u"000 07.500"},
      {u"Nothing here", false, 0, 0, u"", u""},
      // A whole text that is a pair in any form people type, read by the coordinate reader.
      {u"N 35 41 E 139 49", true, 0, 0, u"35 41.0", u"139 49.0"},
      {u"-35.5, 139.75", true, 1, 0, u"35 30.0", u"139 45.0"},
      {u"N 95 41.638 E 139 49.703", false, 0, 0, u"", u""},                            // out of range
      {u"N 35 75.638 E 139 49.703", false, 0, 0, u"", u""},                            // 75 minutes
      {u"N 35 41.638 and then a long way further E 139 49.7", false, 0, 0, u"", u""},  // too far apart
  };
  for (auto& c : cases) {
    auto r = scan_clipboard_coordinates(c.text);
    // Stops the test on a mismatch, so the fields below are read only from a result that exists.
    // Cases that expect nothing go on to the next one.
    ASSERT_EQ(r.has_value(), c.found) << u16_to_utf8(c.text);
    if (!r) continue;
    EXPECT_EQ(r->north_index, c.north) << u16_to_utf8(c.text);
    EXPECT_EQ(r->east_index, c.east) << u16_to_utf8(c.text);
    EXPECT_EQ(r->latitude, c.lat) << u16_to_utf8(c.text);
    EXPECT_EQ(r->longitude, c.lon) << u16_to_utf8(c.text);
  }
}

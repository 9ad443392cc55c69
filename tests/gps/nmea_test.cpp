// The NMEA parser and the fix it keeps: checksums, field counts, the four
// sentences, the trail, the averages and the shared state.
#include "gps/nmea.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"

namespace tovik {
namespace {

// Appends "*hh" with the right checksum.
std::string with_checksum(const std::string& body) {
  // The XOR starts at index 1 because the leading '$' is not part of an NMEA checksum, so body
  // must begin with '$' and hold no '*' of its own. Each operand is one byte, so x never passes
  // 0xFF and two hex digits are enough.
  unsigned x = 0;
  for (std::size_t i = 1; i < body.size(); ++i) x ^= static_cast<unsigned char>(body[i]);
  char buf[8];
  std::snprintf(buf, sizeof buf, "*%02X", x);
  return body + buf;
}

// A GGA at a position given as NMEA texts.
std::string gga(const std::string& lat, const std::string& ns, const std::string& lon, const std::string& ew) {
  // With the checksum counted as a field of its own this makes 16 fields, the count the parser
  // wants for a GGA. Empty texts are allowed and give a well-formed sentence without a position.
  return with_checksum("$GPGGA,123519," + lat + "," + ns + "," + lon + "," + ew + ",1,08,0.9,545.4,M,46.9,M,,");
}

// A GGA at a signed position.
std::string gga_at(double lat, double lon) {
  // Latitude degrees are padded to two digits and longitude degrees to three, because the parser
  // splits degrees from minutes by a fixed width: 35.5 must start 3530 and 139.5 must start 13930.
  std::string la = u16_to_utf8(format_degrees_minutes(lat, u"%02d%02d.%s"));
  std::string lo = u16_to_utf8(format_degrees_minutes(lon, u"%03d%02d.%s"));
  // The sign travels in the letter; zero counts as north and east.
  return gga(la, lat < 0 ? "S" : "N", lo, lon < 0 ? "W" : "E");
}

// Gives each test its own GpsState, fully reset and with an empty average trace. feed passes that
// state explicitly, so these tests never touch the shared state that SharedFix works on.
struct Parser : ::testing::Test {
  GpsState s;
  void SetUp() override {
    reset_fix(s, true);
    reset_average_trace(s);
  }
  bool feed(const std::string& line) { return apply_nmea_sentence(s, line); }
};

// The checksum is written out here instead of computed, so the parser is also held to a value that
// does not come from with_checksum. The latitude is 48 + 7.038 / 60 = 48.1173 degrees.
const char* const kStandardGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

TEST_F(Parser, StandardGgaSetsThePosition) {
  ASSERT_TRUE(feed(kStandardGga));
  EXPECT_NEAR(s.fix.latitude, 48.1173, 1e-12);
  EXPECT_EQ(s.fix.north, 1);
  EXPECT_NEAR(s.fix.longitude, 11.0 + 31.0 / 60, 1e-12);
  EXPECT_EQ(s.fix.east, 1);
  EXPECT_EQ(s.fix.fix_quality, 1);
  EXPECT_EQ(std::u16string(s.fix.utc_time), u"123519");
  // The wide-text entry point reads the same.
  GpsState w;
  EXPECT_TRUE(apply_nmea_sentence(w, utf8_to_u16(kStandardGga)));
  EXPECT_EQ(w.fix.latitude, s.fix.latitude);
}

TEST_F(Parser, RejectedSentencesChangeNothing) {
  std::string good = kStandardGga;
  // Field counts include the sentence name and the checksum: 16 for a GGA, and 5 + 4 per satellite
  // for a GSV, so a full GSV has 21 and one with 20 has lost part of a satellite.
  const std::string rejected[] = {
      good.substr(0, good.size() - 2) + "48",                                              // wrong checksum
      good.substr(0, good.size() - 3),                                                     // no checksum
      "GPGGA" + good.substr(6),                                                            // no '$'
      with_checksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,"),      // 15 fields
      with_checksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,"),    // 17 fields
      with_checksum("$GPGSV,0,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),  // number past count
      with_checksum("$GPGSV,3,0,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),  // message 0
      with_checksum("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292"),     // 20 fields
      with_checksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394"),          // 11 fields
      with_checksum("$GPZDA,201530.00,04,07,2002,00,00"),                                  // not read
      with_checksum("$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),     // other talker
      with_checksum("$GPGGA" + std::string(29, ',')),                                      // 31 fields
      "$*0",
      "$",
      "",
      "*00",
  };
  GpsState before = s;
  for (const std::string& line : rejected) EXPECT_FALSE(feed(line)) << line;
  // Comparing the bytes covers the whole state, including counters and pending satellites, so a
  // refused sentence may not leave even a partial trace. It relies on GpsState staying plain data;
  // a member that owns memory would make a byte comparison meaningless.
  EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
}

TEST_F(Parser, LowerCaseChecksumAndLongFields) {
  std::string good = kStandardGga;
  EXPECT_TRUE(feed(good.substr(0, good.size() - 2) + "47"));
  std::string lower = with_checksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  std::string cs = lower.substr(lower.size() - 2);
  for (char& c : cs) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(feed(lower.substr(0, lower.size() - 2) + cs));
  std::u16string_view slots[kNmeaFieldSlots];
  // The '*' separates fields just as a comma does, hence four fields here. The 25-character field
  // is cut to 19 without shifting the ones after it. The slots are views that own no characters,
  // so the text must outlive them.
  std::u16string long_field = u"$GPTXT,0123456789012345678901234,x*00";
  EXPECT_EQ(split_nmea_fields(long_field, slots), 4);
  EXPECT_EQ(slots[1].size(), 19u);
  EXPECT_EQ(slots[3], u"00");
}

// The digits column is the width of the degree part, and 0.0 is the answer for any refused text.
// Minutes must be below 60 (4860.000 is refused), and the limit applies to the sum: 9000.001 is 90
// + 0.001 / 60, just past 90. At least one minute digit is needed, so "480" is 48 degrees and "48"
// is nothing.
TEST(NmeaCoordinate, OnlyDigitsAndInRange) {
  struct Case {
    const char* text;
    int digits;
    double expected;
  } cases[] = {
      {"4807.038", 2, 48.1173},
      {"01131.000", 3, 11.0 + 31.0 / 60},
      {"9000.000", 2, 90.0},
      {"9000.001", 2, 0.0},
      {"18000.000", 3, 180.0},
      {"18000.5", 3, 0.0},
      {"4860.000", 2, 0.0},
      {"4807.0.38", 2, 0.0},
      {"-4807.038", 2, 0.0},
      {"48O7.038", 2, 0.0},
      {"4807e3", 2, 0.0},
      {"480", 2, 48.0},
      {"48", 2, 0.0},
      {"", 2, 0.0},
      {"4807.", 2, 48.0 + 7.0 / 60},
      {"0000.0000", 2, 0.0},
      {"nan", 3, 0.0},
      {"4.07000", 2, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(parse_nmea_coordinate(std::string_view(c.text), c.digits), c.expected, 1e-12) << c.text;
}

TEST_F(Parser, EquatorAndBadCoordinatesAreNoPosition) {
  ASSERT_TRUE(feed(kStandardGga));
  // Each of these is an empty position: the last good one stays.
  for (const std::string& bad : {gga("0000.0000", "N", "01131.000", "E"), gga("9130.000", "N", "01131.000", "E"),
                                 gga("4807.038", "N", "18100.000", "E"), gga("4865.000", "N", "01131.000", "E")}) {
    // The sentence itself is well formed, so it is accepted even though its position is not used.
    // A latitude of exactly zero cannot be told from a missing one.
    ASSERT_TRUE(feed(bad));
    EXPECT_NEAR(s.fix.latitude, 48.1173, 1e-12);
  }
}

TEST_F(Parser, FourEmptyGgaKeepTheLastGoodPosition) {
  ASSERT_TRUE(feed(kStandardGga));
  std::string empty = gga("", "", "", "");
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(feed(empty));
    EXPECT_NEAR(s.fix.latitude, 48.1173, 1e-12) << i;
    EXPECT_NEAR(s.fix.longitude, 11.0 + 31.0 / 60, 1e-12) << i;
    // The count of missing positions runs 1, 2, 3 and is back at 0 after the fourth, while the
    // position survives all four.
    EXPECT_EQ(s.fix.missing_position_count, i < 4 ? i : 0);
  }
}

TEST_F(Parser, SouthAndWestFlags) {
  ASSERT_TRUE(feed(gga("3747.0873", "S", "00339.1630", "W")));
  EXPECT_EQ(s.fix.north, 0);
  EXPECT_EQ(s.fix.east, 0);
  // A flag of 0 makes the value negative. 47.0873 / 60 is 0.78478833..., so the near-exact match
  // with 37.784788 also pins signed_degrees to six decimals; the parsed fix itself keeps more.
  EXPECT_DOUBLE_EQ(signed_degrees(s.fix.latitude, s.fix.north), -37.784788);
}

TEST_F(Parser, GsaUsedSatellitesAndPdop) {
  ASSERT_TRUE(feed(with_checksum("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1")));
  EXPECT_EQ(s.fix.satellites_used, 5);
  EXPECT_EQ(s.fix.used_prn[0], 4);
  // The used list is packed: 24 stands in the eighth of the twelve satellite fields but lands at
  // index 4, since the empty fields are skipped.
  EXPECT_EQ(s.fix.used_prn[4], 24);
  EXPECT_DOUBLE_EQ(s.fix.pdop, 2.5);
  EXPECT_DOUBLE_EQ(s.fix.hdop, 1.3);
  // NMEA 4.1 adds a system id: PDOP stays field 15.
  ASSERT_TRUE(feed(with_checksum("$GPGSA,A,3,04,05,,09,12,,,24,,,,,3.5,1.9,2.1,1")));
  EXPECT_DOUBLE_EQ(s.fix.pdop, 3.5);
  EXPECT_DOUBLE_EQ(s.fix.hdop, 1.9);
  // Three "no fix" in a row are ignored; the fourth clears the list.
  std::string no_fix = with_checksum("$GPGSA,A,1,,,,,,,,,,,,,9.9,9.9,9.9");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(feed(no_fix));
    EXPECT_EQ(s.fix.satellites_used, 5);
  }
  ASSERT_TRUE(feed(no_fix));
  EXPECT_EQ(s.fix.satellites_used, 0);
  // The fourth sentence is applied as a whole, so its DOPs replace the earlier ones too.
  EXPECT_DOUBLE_EQ(s.fix.pdop, 9.9);
}

TEST_F(Parser, GsvGroupPublishesWhenComplete) {
  ASSERT_TRUE(feed(with_checksum("$GPGSA,A,3,03,22,,,,,,,,,,,2.0,1.0,1.7")));
  const std::string group[] = {
      with_checksum("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
      with_checksum("$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00"),
      with_checksum("$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00"),
  };
  ASSERT_TRUE(feed(group[0]));
  ASSERT_TRUE(feed(group[1]));
  EXPECT_EQ(s.fix.sat_prn[0], 0);  // nothing published yet
  // A satellite's index is (message - 1) * 4 + its place in the message, so the fourth one of
  // message 2 is at 7. Entries wait in the pending lists until the last message of the group
  // arrives, which keeps a half-read group out of the published lists.
  EXPECT_EQ(s.fix.pending_prn[7], 19);
  ASSERT_TRUE(feed(group[2]));
  EXPECT_EQ(s.fix.satellites_in_view, 11);
  EXPECT_EQ(s.fix.sat_prn[0], 3);
  EXPECT_EQ(s.fix.sat_prn[10], 27);
  EXPECT_EQ(s.fix.sat_prn[11], 0);
  // PRN 22 opens message 3, so its index is 2 * 4 + 0 = 8.
  EXPECT_EQ(s.fix.sat_snr[8], 42);
  EXPECT_EQ(s.fix.sat_azimuth[5], 208);
  EXPECT_EQ(is_satellite_used(s.fix, 0), 1);
  // Index 8 holds PRN 22, which the GSA above listed as used; index 1 holds PRN 4, which it did
  // not.
  EXPECT_EQ(is_satellite_used(s.fix, 8), 1);
  EXPECT_EQ(is_satellite_used(s.fix, 1), 0);
  EXPECT_EQ(is_satellite_used(s.fix, 11), 0);  // an empty entry is never used
  // A fifth message of five: indices 16 and above are kept nowhere, and the
  // group still publishes.
  for (int m = 1; m <= 5; ++m) {
    std::string line = "$GPGSV,5,";
    line += std::to_string(m) + ",20";
    // PRNs are built as m * 10 + i, so the last index kept, 15, must hold 43: message 4, fourth
    // satellite.
    for (int i = 0; i < 4; ++i) line += "," + std::to_string(m * 10 + i) + ",10,100,30";
    ASSERT_TRUE(feed(with_checksum(line))) << m;
  }
  EXPECT_EQ(s.fix.sat_prn[15], 43);
  // This is the count the sentence declares, not the number of entries stored, so it can exceed
  // the 16 places of the lists and must not serve alone as a bound for reading them.
  EXPECT_EQ(s.fix.satellites_in_view, 20);
}

TEST_F(Parser, RmcSpeedAndCourse) {
  auto rmc = [](const std::string& speed, const std::string& course) {
    return with_checksum("$GPRMC,123519,A,4807.038,N,01131.000,E," + speed + "," + course + ",230394,003.1,W");
  };
  ASSERT_TRUE(feed(rmc("022.4", "084.4")));
  // RMC gives speed in knots; one knot is 1.852 km/h, so 22.4 becomes 41.4848.
  EXPECT_NEAR(s.fix.speed_kmh, 22.4 * 1.852, 1e-9);
  EXPECT_EQ(s.fix.course, 84);
  EXPECT_EQ(std::u16string(s.fix.utc_date), u"230394");
  ASSERT_TRUE(feed(rmc("1.0", "359.7")));
  // 359.7 rounds up to 360 and is kept as such, not wrapped to 0.
  EXPECT_EQ(s.fix.course, 360);
  ASSERT_TRUE(feed(rmc("1.0", "0.3")));
  EXPECT_EQ(s.fix.course, 360);  // rounds to 0: the previous course stays
  // An empty speed sets 0, whereas an empty course leaves the previous one standing.
  ASSERT_TRUE(feed(rmc("", "")));
  EXPECT_EQ(s.fix.course, 360);
  EXPECT_EQ(s.fix.speed_kmh, 0.0);
}

// At PDOP 2 the count falls as speed grows: 6 at 0 km/h, 5 at 0.5, 4 at 1.5, 3 at 2.5 and 2 at 3.
// A worse PDOP raises it again: at 3 km/h, PDOP 5 gives 3, and 10 or 49.9 gives 4.
TEST(SmoothingSampleCount, FromSpeedAndPdop) {
  struct Case {
    double speed, pdop;
    int expected;
  } cases[] = {{0, 2, 6}, {10, 60, 5}, {0.5, 2, 5}, {1.5, 2, 4},  {2.5, 2, 3},
               {3, 2, 2}, {3, 5, 3},   {3, 10, 4},  {3, 49.9, 4}, {0.5, 50, 6}};
  for (const Case& c : cases) {
    GpsFix f;
    f.speed_kmh = c.speed;
    f.pdop = c.pdop;
    EXPECT_EQ(smoothing_sample_count(f), c.expected) << c.speed << " " << c.pdop;
  }
}

TEST_F(Parser, TrailStartsAtTheSeventhPositionAndMovesByMetres) {
  // Standing still (speed 0): the mean must move at least 1 m.
  double lat = 35.0;
  for (int i = 1; i <= 6; ++i) {
    ASSERT_TRUE(feed(gga_at(lat, 139.0)));
    EXPECT_EQ(trail_length(s.fix), 0) << i;
  }
  ASSERT_TRUE(feed(gga_at(lat, 139.0)));
  ASSERT_EQ(trail_length(s.fix), 1);
  EXPECT_NEAR(s.fix.trail[0].latitude, 35.0, 1e-9);
  ASSERT_TRUE(feed(gga_at(lat + 0.000001, 139.0)));  // a few centimetres
  EXPECT_EQ(trail_length(s.fix), 1);
  // 0.0001 degrees of latitude is about 11 m. With a mean over six positions each sentence moves
  // it by nearly 2 m, which passes the 1 m threshold. The newest point is at index 0, so that is
  // the one expected near the new place.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(feed(gga_at(lat + 0.0001, 139.0)));  // 11 m north
  EXPECT_GE(trail_length(s.fix), 2);
  EXPECT_NEAR(s.fix.trail[0].latitude, 35.0001, 2e-5);

  // Clearing also drops the recent positions behind the mean, so seven new ones are needed again.
  // Without that, the next mean would mix 35 N, 139 E with the southern position fed below.
  clear_trail(s);
  EXPECT_EQ(trail_length(s.fix), 0);
  EXPECT_EQ(s.fix.recent_count, 0);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(feed(gga_at(-33.9, -18.4)));
  EXPECT_EQ(trail_length(s.fix), 0);
  ASSERT_TRUE(feed(gga_at(-33.9, -18.4)));
  ASSERT_EQ(trail_length(s.fix), 1);
  EXPECT_EQ(s.fix.trail[0].north, 0);  // the mean keeps the hemisphere
  EXPECT_EQ(s.fix.trail[0].east, 0);
}

TEST_F(Parser, AverageTraceAndAveragerKeepTheHemisphere) {
  // The same sentences feed two separate means, the averager, with its active flag set here, and
  // the average trace; both are checked.
  s.averager.active = 1;
  // Either side of the equator and of Greenwich: the mean is just south and
  // just west.
  ASSERT_TRUE(feed(gga_at(0.0002, -0.0003)));
  // The signed means are (0.0002 - 0.0004) / 2 and (-0.0003 + 0.0001) / 2, both -0.0001. Averaging
  // the unsigned values would give 0.0003 and 0.0002 instead.
  ASSERT_TRUE(feed(gga_at(-0.0004, 0.0001)));
  EXPECT_EQ(s.average.count, 2);
  EXPECT_NEAR(s.average.latitude, 0.0001, 1e-7);
  EXPECT_EQ(s.average.north, 0);
  EXPECT_NEAR(s.average.longitude, 0.0001, 1e-7);
  EXPECT_EQ(s.average.east, 0);
  TrailPoint mean;
  ASSERT_TRUE(averaged_position(s.averager, mean));
  EXPECT_EQ(s.averager.count, 2);
  EXPECT_NEAR(mean.latitude, 0.0001, 1e-7);
  EXPECT_EQ(mean.north, 0);
  EXPECT_EQ(mean.east, 0);
  // 100 entries at most, the oldest falling off.
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(feed(gga_at(-37.5, 175.25)));
  EXPECT_EQ(s.average.count, 100);
  // The two points near the equator must be gone by now; either one left among the 100 would pull
  // the mean far outside this tolerance.
  EXPECT_NEAR(s.average.latitude, 37.5, 1e-9);
  EXPECT_EQ(s.average.north, 0);
  reset_average_trace(s);
  EXPECT_EQ(s.average.count, 0);
}

TEST_F(Parser, PartialResetKeepsTrailTargetAndSatellites) {
  // Seven positions are the fewest that give one trail point when standing still.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(feed(gga_at(35.0, 139.0)));
  // A group of one message is complete at once, so its satellite is published straight away.
  ASSERT_TRUE(feed(with_checksum("$GPGSV,1,1,01,07,10,100,30")));
  s.fix.target_latitude = 35.5;
  reset_fix(s, false);
  EXPECT_EQ(s.fix.latitude, 0.0);
  EXPECT_EQ(s.fix.north, 1);
  EXPECT_EQ(trail_length(s.fix), 1);
  EXPECT_EQ(s.fix.target_latitude, 35.5);
  EXPECT_EQ(s.fix.sat_prn[0], 7);
  reset_fix(s, true);
  EXPECT_EQ(trail_length(s.fix), 0);
  EXPECT_EQ(s.fix.target_latitude, 0.0);
  EXPECT_EQ(s.fix.sat_prn[0], 0);
}

// A number too large for an int reads as an empty field, never as a wrapped
// value (the sanitizers stop on the overflow itself).
TEST_F(Parser, NumbersBeyondAnIntReadAsEmptyFields) {
  ASSERT_TRUE(feed(with_checksum("$GPGSV,1,1,08,01,99999999999999999999,026,41")));
  EXPECT_EQ(s.fix.sat_prn[0], 1);
  EXPECT_EQ(s.fix.sat_elevation[0], 0);
  EXPECT_EQ(s.fix.sat_azimuth[0], 26);
  EXPECT_EQ(s.fix.sat_snr[0], 41);
  ASSERT_TRUE(feed(with_checksum("$GPGSV,1,1,08,01,2147483647,-2147483648,41")));
  // The largest int is still kept, while -2147483648 reads as 0 although it would fit an int.
  EXPECT_EQ(s.fix.sat_elevation[0], 2147483647);
  EXPECT_EQ(s.fix.sat_azimuth[0], 0);
  // A satellite count or message number past the range: the sentence is refused.
  EXPECT_FALSE(feed(with_checksum("$GPGSV,99999999999,99999999999,08,01,10,026,41")));
  // Only the oversized field is lost: the sentence is accepted and its quality becomes 0.
  ASSERT_TRUE(feed(with_checksum("$GPGGA,123519,4807.038,N,01131.000,E,99999999999,08,0.9,545.4,M,46.9,M,,")));
  EXPECT_EQ(s.fix.fix_quality, 0);
}

// The calls without a state argument work on the one state shared by the whole process, so the
// test resets it both before and after.
TEST(SharedFix, SnapshotsNeverSeeHalfAnUpdate) {
  reset_fix(true);
  set_target(35.5, 1, 139.5, 1, u"GC12345");
  // The writer moves along a line where longitude = 100 + latitude; every
  // snapshot must lie on it.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // Latitude runs from 10.000 to 10.499 and starts again. Neighbouring steps differ by 0.001,
      // so a snapshot mixing two updates would miss the 100.0 difference by far more than the 1e-6
      // allowed.
      double lat = 10.0 + (i % 500) * 0.001;
      parse_nmea_sentence(gga_at(lat, 100.0 + lat));
    }
  });
  // A loaded machine may start the writer late: read until enough snapshots
  // had a position, by the clock.
  int checked = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (checked < 2000 && std::chrono::steady_clock::now() < until) {
    GpsState snap = gps_snapshot();
    // Zero means the writer has not delivered its first position yet, so such a snapshot is not
    // counted.
    if (snap.fix.latitude == 0.0) continue;
    ASSERT_NEAR(snap.fix.longitude - snap.fix.latitude, 100.0, 1e-6);
    EXPECT_EQ(std::u16string(snap.target_name), u"GC12345");
    ++checked;
  }
  // Done while the writer is still running: the change must survive the sentences parsed around
  // it, which is checked after the join.
  update_gps_state([](GpsState& st) { st.fix.target_latitude = 1.0; });
  clear_trail();
  // The writer loops until it sees this flag, so it must be set before the join or the join would
  // never return.
  stop = true;
  writer.join();
  EXPECT_GT(checked, 0);
  EXPECT_EQ(gps_snapshot().fix.target_latitude, 1.0);
  reset_fix(true);
  EXPECT_EQ(gps_snapshot().target_name[0], 0);
}

}  // namespace
}  // namespace tovik

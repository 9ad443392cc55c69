// The sun's direction against reference positions, and the calendar
// conversions in several time zones, daylight saving in both hemispheres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "gps/calendar.hpp"
#include "gps/sun.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// Sets TZ for one test and restores it after.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::int64_t utc_seconds(int y, int mo, int d, int h, int mi, int s) {
  ZoneScope utc("UTC");
  CalendarTime c;
  c.year = y - 1900;
  c.month = mo - 1;
  c.day = d;
  c.hour = h;
  c.minute = mi;
  c.second = s;
  return calendar_to_seconds(c);
}

TEST(SunPosition, AgreesWithReferencePositionsWithinADegree) {
  // Geometric positions (no refraction) from NOAA's solar position equations,
  // the algorithm of its solar calculator, for UTC instants.
  struct Case {
    const char* place;
    double lat, lon;
    int y, mo, d, h, mi;
    double elevation, azimuth;
  } cases[] = {
      {"Madrid, 14:00 CEST", 40.4168, -3.7038, 2025, 6, 21, 12, 0, 72.66, 167.06},
      {"Madrid, winter morning", 40.4168, -3.7038, 2025, 12, 21, 9, 30, 15.75, 141.53},
      {"Tokyo, equinox noon", 35.6895, 139.6917, 2024, 3, 20, 3, 0, 54.21, 184.86},
      {"Sydney, summer noon", -33.8688, 151.2093, 2024, 12, 21, 2, 0, 79.47, 351.54},
      {"Sydney, winter morning", -33.8688, 151.2093, 2024, 6, 21, 23, 30, 22.86, 36.61},
      {"New York, noon EDT", 40.7128, -74.006, 2023, 6, 21, 16, 0, 68.89, 140.52},
      {"Reykjavik, midnight sun", 64.1466, -21.9426, 2024, 6, 21, 23, 0, 2.31, 326.06},
      {"Cape Town, morning", -33.9249, 18.4241, 2025, 1, 15, 7, 0, 36.88, 92.11},
      {"Anchorage, autumn noon", 61.2181, -149.9003, 2024, 10, 1, 21, 0, 24.46, 166.55},
      {"Auckland, leap day", -36.8485, 174.7633, 2024, 2, 29, 1, 0, 60.37, 346.61},
  };
  for (const Case& c : cases) {
    SunPosition s = sun_position(c.lat, c.lon, utc_seconds(c.y, c.mo, c.d, c.h, c.mi, 0));
    EXPECT_NEAR(s.elevation_deg, c.elevation, 1.0) << c.place;
    double diff = std::fabs(s.azimuth_deg - c.azimuth);
    EXPECT_LE(std::min(diff, 360 - diff), 1.0) << c.place << " azimuth " << s.azimuth_deg;
    EXPECT_GE(s.azimuth, 0);
    EXPECT_LT(s.azimuth, 360);
  }
}

TEST(SunPosition, EquinoxNoonIsDueSouthOrNorth) {
  // Local solar noon at 139 E on the March equinox: 12:00 minus 9 h 16 min
  // of longitude minus a few minutes of the equation of time.
  SunPosition north = sun_position(35.0, 139.0, utc_seconds(2024, 3, 20, 2, 51, 0));
  EXPECT_EQ(north.azimuth, 180);
  EXPECT_EQ(north.elevation, 55);
  SunPosition south = sun_position(-35.0, 139.0, utc_seconds(2024, 3, 20, 2, 51, 0));
  EXPECT_TRUE(south.azimuth == 0 || south.azimuth == 359 || south.azimuth == 1) << south.azimuth;
}

TEST(CalendarToSeconds, NormalisesCarriesAndBorrows) {
  ZoneScope utc("UTC");
  struct Case {
    int y, mo, d, h, mi, s;  // month 0..11, fields may be out of range
    std::int64_t expected;
    int day, month, hour, minute, second;
  } cases[] = {
      {2024, 0, 1, 10, 59, 60, 1704106800, 1, 0, 11, 0, 0},    // 60 s and 59 min carry into the hour
      {2024, 0, 1, 0, 0, -1, 1704067199, 31, 11, 23, 59, 59},  // a second before borrows back into 2023
      {2024, 1, 29, 24, 0, 0, 1709251200, 1, 2, 0, 0, 0},      // 29 February 24:00 is 1 March
      {2023, 1, 29, 0, 0, 0, 1677628800, 1, 2, 0, 0, 0},       // 29 February of a common year
      {2024, 13, 1, 0, 0, 0, 1738368000, 1, 1, 0, 0, 0},       // month 13 is February of 2025
      {2024, 0, 1, -1, 0, 0, 1704063600, 31, 11, 23, 0, 0},    // a negative hour borrows a day
      {2024, 0, 0, 12, 0, 0, 1704024000, 31, 11, 12, 0, 0},    // day 0 is the last of the month before
  };
  for (const Case& c : cases) {
    CalendarTime t;
    t.year = c.y - 1900;
    t.month = c.mo;
    t.day = c.d;
    t.hour = c.h;
    t.minute = c.mi;
    t.second = c.s;
    EXPECT_EQ(calendar_to_seconds(t), c.expected) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    CalendarTime back = utc_calendar(c.expected);
    EXPECT_EQ(back.weekday, t.weekday);
    EXPECT_EQ(back.year_day, t.year_day);
  }
}

TEST(CalendarToSeconds, RangeAndYear2038) {
  ZoneScope utc("UTC");
  CalendarTime before;
  before.year = 69;
  before.month = 11;
  before.day = 31;
  EXPECT_EQ(calendar_to_seconds(before), -1);
  CalendarTime after_2038;
  after_2038.year = 2040 - 1900;
  after_2038.month = 0;
  after_2038.day = 1;
  EXPECT_EQ(calendar_to_seconds(after_2038), 2208988800LL);
  CalendarTime back = utc_calendar(2208988800LL);
  EXPECT_EQ(back.year, 140);
  EXPECT_EQ(back.weekday, 0);  // a Sunday
}

TEST(CalendarToSeconds, LocalTimeInBothHemispheres) {
  struct Case {
    const char* zone;
    int y, mo, d, h;
    std::int64_t expected;
    int daylight;
    int offset;  // added to local time gives UTC
  } cases[] = {
      {"Europe/Madrid", 2025, 5, 21, 14, 1750507200, 1, -7200},      // CEST, UTC+2
      {"Europe/Madrid", 2025, 0, 15, 14, 1736946000, 0, -3600},      // CET, UTC+1
      {"Australia/Sydney", 2025, 0, 15, 12, 1736902800, 1, -39600},  // AEDT in the southern summer, UTC+11
      {"Australia/Sydney", 2025, 6, 15, 12, 1752544800, 0, -36000},  // AEST, UTC+10
      {"America/New_York", 2040, 6, 4, 12, 2225030400, 1, 14400},    // EDT after 2038
      {"America/Santiago", 2025, 0, 15, 12, 1736953200, 1, 10800},   // southern summer time, UTC-3
  };
  for (const Case& c : cases) {
    ZoneScope zone(c.zone);
    CalendarTime t;
    t.year = c.y - 1900;
    t.month = c.mo;
    t.day = c.d;
    t.hour = c.h;
    EXPECT_EQ(calendar_to_seconds(t), c.expected) << c.zone;
    EXPECT_EQ(t.daylight, c.daylight) << c.zone;
    ZoneState z = last_zone_state();
    EXPECT_EQ(z.daylight, c.daylight) << c.zone;
    EXPECT_EQ(z.offset_seconds, c.offset) << c.zone;
  }
}

TEST(ZoneOffset, DaylightBiasAndNames) {
  ZoneScope zone("Australia/Sydney");
  CalendarTime t;
  t.year = 2025 - 1900;
  t.month = 6;
  t.day = 1;
  t.hour = 12;
  ZoneState z = zone_offset_for(t);
  EXPECT_EQ(z.offset_seconds, -36000);
  EXPECT_EQ(z.daylight, 0);
  EXPECT_EQ(z.daylight_bias_minutes, -60);
  EXPECT_EQ(u16_to_utf8(z.standard_name), "AEST");
  EXPECT_EQ(u16_to_utf8(z.daylight_name), "AEDT");
}

TEST(DayOfYear, LeapYearsAndMonthStarts) {
  EXPECT_EQ(day_of_year(2024, 1, 1), 0);
  EXPECT_EQ(day_of_year(2024, 2, 1), 31);
  EXPECT_EQ(day_of_year(2024, 3, 1), 60);  // 61st day of a leap year
  EXPECT_EQ(day_of_year(2023, 3, 1), 59);
  EXPECT_EQ(day_of_year(2024, 12, 31), 365);
  EXPECT_EQ(day_of_year(2023, 12, 31), 364);
  EXPECT_EQ(day_of_year(2000, 12, 31), 365);
  EXPECT_EQ(day_of_year(1900, 12, 31), 364);
}

TEST(CurrentUtcSeconds, MatchesTheSystemClock) {
  CalendarTime c;
  std::int64_t now = current_utc_seconds(&c);
  EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 2.0);
  EXPECT_GE(c.year, 124);
}

TEST(SunCommand, LocalTimeFromTheZone) {
  test::TempDir dir;
  test::write_text_file(dir.file("tovik.conf"), "");
  auto r = test::run_program("tovik-cli",
                             {"--data-root", dir.path(), "sun", "40.4168", "-3.7038", "--at", "2025-06-21T14:00:00"},
                             "", {"TZ=Europe/Madrid", "TOVIK_CONFIG=" + dir.file("tovik.conf")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "73 167\n");
  auto bad =
      test::run_program("tovik-cli", {"--data-root", dir.path(), "sun", "40", "-3", "--at", "2025-13-01T00:00:00"}, "",
                        {"TOVIK_CONFIG=" + dir.file("tovik.conf")});
  EXPECT_EQ(bad.exit_code, 2);
}

}  // namespace
}  // namespace tovik

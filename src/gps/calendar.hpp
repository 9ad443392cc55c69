// The program's own calendar: seconds since 1970-01-01 00:00 UTC (64-bit, so
// well past 2038) and broken-down calendar fields, with the local time zone
// taken from the system's time zone database (TZ), daylight saving included,
// in either hemisphere.
#pragma once

#include <cstdint>
#include <string>

namespace tovik {

struct CalendarTime {
  int second = 0;
  int minute = 0;
  int hour = 0;
  int day = 1;       // day of month, 1..31
  int month = 0;     // 0..11
  int year = 70;     // year - 1900
  int weekday = 4;   // 0 = Sunday
  int year_day = 0;  // 0..365
  int daylight = 0;  // 1 inside the daylight saving period
};

// Seconds since 1970-01-01 00:00 UTC from the system clock, or -1 on failure.
// When `out` is given it receives the same instant as utc_calendar gives it.
std::int64_t current_utc_seconds(CalendarTime* out = nullptr);

// The UTC calendar fields of a count of seconds; the daylight flag tells
// whether local time is in its daylight saving period at that instant.
CalendarTime utc_calendar(std::int64_t seconds);

// The local calendar fields of a count of seconds (the clock the user reads).
CalendarTime local_calendar(std::int64_t seconds);

// Local calendar fields to UTC seconds. The fields are normalised first
// (seconds and minutes carry or borrow, months carry into years, hours into
// days, days walk through the months); the zone's offset for that local time is
// then applied. The normalised fields, the weekday, the day of year and the
// daylight flag are written back. -1 when the instant lies before 1970 or the
// date past the year 9999.
std::int64_t calendar_to_seconds(CalendarTime& local);

// Gregorian leap years, and the length of a month (0..11; 0 outside).
bool is_leap(long long year);
int days_in_month(long long year, int month0);

// Days since 1 January of the same year (0 for 1 January); month is 1..12.
int day_of_year(int year, int month, int day);

// The time zone at a local date and time.
struct ZoneState {
  int offset_seconds = 0;         // add to local time to get UTC
  int daylight = 0;               // 1 inside the daylight saving period
  int daylight_bias_minutes = 0;  // standard minus daylight offset, e.g. -60
  std::u16string standard_name;   // up to 31 characters
  std::u16string daylight_name;
};

// Refreshes and returns the time zone state for the given local date and time
// (only the date and time fields are read).
ZoneState zone_offset_for(const CalendarTime& local);
// The state the last zone_offset_for left.
ZoneState last_zone_state();

}  // namespace tovik

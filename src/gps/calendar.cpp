/*
 * Converts between UTC seconds and calendar fields, leaving the zone rules to the C library and
 * the date arithmetic to std::chrono. calendar_to_seconds normalises local fields, then asks
 * zone_offset_for for the offset at that time. Each such lookup also replaces the shared zone
 * state, which last_zone_state copies out under the same mutex.
 */
#include "gps/calendar.hpp"

#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/text.hpp"

namespace tovik {

bool is_leap(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(long long year, int month0) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month0 < 0 || month0 > 11) return 0;
  return days[month0] + (month0 == 1 && is_leap(year) ? 1 : 0);
}

namespace {

// Rounds down where plain division rounds toward zero, so a negative field borrows: -1 second
// gives -1 minute and, through floor_mod, 59 seconds.
long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
long long floor_mod(long long a, long long b) { return a - floor_div(a, b) * b; }

CalendarTime from_tm(const std::tm& t) {
  CalendarTime c;
  c.second = t.tm_sec;
  c.minute = t.tm_min;
  c.hour = t.tm_hour;
  c.day = t.tm_mday;
  c.month = t.tm_mon;
  c.year = t.tm_year;
  c.weekday = t.tm_wday;
  c.year_day = t.tm_yday;
  c.daylight = t.tm_isdst > 0 ? 1 : 0;
  return c;
}

std::tm to_tm(const CalendarTime& c) {
  std::tm t{};
  t.tm_sec = c.second;
  t.tm_min = c.minute;
  t.tm_hour = c.hour;
  t.tm_mday = c.day;
  t.tm_mon = c.month;
  t.tm_year = c.year;
  // A negative flag makes mktime work out by itself whether daylight saving applies.
  t.tm_isdst = -1;
  return t;
}

std::mutex zone_mutex;
ZoneState zone_state;

std::u16string zone_name(const std::tm& t) {
  std::u16string n = t.tm_zone ? utf8_to_u16(t.tm_zone) : std::u16string();
  return cut_to_capacity(n, 32);
}

}  // namespace

std::int64_t current_utc_seconds(CalendarTime* out) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::int64_t s = duration_cast<seconds>(now.time_since_epoch()).count();
  // On failure, out is left as it was.
  if (s < 0) return -1;
  if (out) *out = utc_calendar(s);
  return s;
}

CalendarTime utc_calendar(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm g{}, l{};
  if (!gmtime_r(&t, &g)) return CalendarTime{};
  CalendarTime c = from_tm(g);
  // gmtime_r reports no daylight saving, so the flag comes from a second conversion to local time.
  c.daylight = (localtime_r(&t, &l) && l.tm_isdst > 0) ? 1 : 0;
  return c;
}

CalendarTime local_calendar(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm l{};
  if (!localtime_r(&t, &l)) return CalendarTime{};
  return from_tm(l);
}

std::int64_t calendar_to_seconds(CalendarTime& c) {
  long long sec = c.second, min = c.minute, hour = c.hour, day = c.day, month = c.month, year = c.year + 1900LL;
  min += floor_div(sec, 60);
  sec = floor_mod(sec, 60);
  hour += floor_div(min, 60);
  min = floor_mod(min, 60);
  // The division and remainder further down round toward zero, so negative hours must borrow from
  // the day here.
  if (hour < 0) {
    day += floor_div(hour, 24);
    hour = floor_mod(hour, 24);
  }
  // Months carry before the days are counted, so the days run from the first of the resulting
  // month: 31 February 2023 becomes 3 March.
  year += floor_div(month, 12);
  month = floor_mod(month, 12);
  day += hour / 24;
  hour %= 24;
  if (year < -100000 || year > 100000) return -1;
  // The day count walks through the months from the first of the month:
  // whole 400-year cycles (146097 days) are folded into it first, so the year
  // stays in the range of the calendar types.
  long long cycles = floor_div(year - 1970, 400);
  // For 1969 the cycle count is -1, so the year becomes 2369 and 146097 days are taken off again;
  // the date stays the same because the Gregorian calendar repeats every 400 years.
  year -= 400 * cycles;
  day += 146097 * cycles;
  using namespace std::chrono;
  // The first of the month is already day 1, hence day - 1; day 0 gives the last day of the month
  // before.
  const sys_days date = sys_days(std::chrono::year(static_cast<int>(year)) / static_cast<unsigned>(month + 1) / 1) +
                        std::chrono::days(day - 1);
  const year_month_day ymd(date);
  year = static_cast<int>(ymd.year());
  if (year < 1970 || year > 9999) return -1;

  // The normalised fields are written back before the zone lookup, which reads them. A -1 from the
  // last line therefore still leaves them changed, unlike the two earlier returns.
  c.second = static_cast<int>(sec);
  c.minute = static_cast<int>(min);
  c.hour = static_cast<int>(hour);
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  c.year = static_cast<int>(year - 1900);
  c.year_day = day_of_year(static_cast<int>(year), c.month + 1, c.day);
  c.weekday = static_cast<int>(weekday(date).c_encoding());
  const long long days_since_epoch = date.time_since_epoch().count();

  ZoneState z = zone_offset_for(c);
  c.daylight = z.daylight;
  std::int64_t local = days_since_epoch * 86400LL + hour * 3600 + min * 60 + sec;
  std::int64_t utc = local + z.offset_seconds;
  return utc < 0 ? -1 : utc;
}

int day_of_year(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. For 1 March 2024 the difference is 60, and for 1 January it is 0.
  long long y = month <= 2 ? year - 1LL : year;
  long long m = month <= 2 ? month + 12LL : month;
  long long number = y * 365 + (m * 153 - 457) / 5 + y / 400 + y / 4 - y / 100 + day;
  long long y1 = year - 1LL;
  long long first = y1 * 365 + y1 / 400 + y1 / 4 - y1 / 100 + 307;
  return static_cast<int>(number - first);
}

ZoneState zone_offset_for(const CalendarTime& local) {
  ZoneState z;
  tzset();
  std::tm t = to_tm(local);
  std::time_t when = std::mktime(&t);
  std::tm l{};
  if (localtime_r(&when, &l)) {
    // tm_gmtoff counts seconds east of UTC, so the sign is turned: nine hours ahead gives -32400,
    // which added to local time yields UTC.
    z.offset_seconds = static_cast<int>(-l.tm_gmtoff);
    z.daylight = l.tm_isdst > 0 ? 1 : 0;
  }
  // The standard and daylight offsets of the year, from its January and July.
  bool have_std = false, have_dst = false;
  long std_off = 0, dst_off = 0;
  // The flag of each probe decides which offset it supplies, not the month, so southern zones with
  // daylight saving in January work too.
  for (int month : {0, 6}) {
    std::tm probe{};
    probe.tm_year = local.year;
    probe.tm_mon = month;
    probe.tm_mday = 1;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    std::time_t pt = std::mktime(&probe);
    std::tm p{};
    if (!localtime_r(&pt, &p)) continue;
    if (p.tm_isdst > 0) {
      have_dst = true;
      dst_off = p.tm_gmtoff;
      z.daylight_name = zone_name(p);
    } else {
      have_std = true;
      std_off = p.tm_gmtoff;
      z.standard_name = zone_name(p);
    }
  }
  // Offsets of 3600 and 7200 seconds give -60. A zone where both probes agree keeps a bias of 0.
  if (have_std && have_dst) z.daylight_bias_minutes = static_cast<int>(-(dst_off - std_off) / 60);
  if (!have_std) z.standard_name = zone_name(l);
  // The lock covers only the store, so the conversions above run outside it.
  std::lock_guard<std::mutex> lock(zone_mutex);
  zone_state = z;
  return z;
}

ZoneState last_zone_state() {
  std::lock_guard<std::mutex> lock(zone_mutex);
  return zone_state;
}

}  // namespace tovik

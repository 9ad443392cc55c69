#include "gps/sun.hpp"

#include <cmath>

#include "gps/calendar.hpp"

namespace tovik {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

SunPosition sun_position(double latitude, double longitude, std::int64_t utc_seconds) {
  CalendarTime utc = utc_calendar(utc_seconds);
  double hours = utc.hour + utc.minute / 60.0 + utc.second / 3600.0;
  // The fractional year of Spencer's series, from the UTC day of the year.
  double gamma = 0.01721420632103996 * (utc.year_day + (hours - 12.0) / 24.0);
  double decl = 0.006918 - 0.399912 * std::cos(gamma) + 0.070257 * std::sin(gamma) - 0.006758 * std::cos(2 * gamma) +
                0.000907 * std::sin(2 * gamma) - 0.002697 * std::cos(3 * gamma) + 0.00148 * std::sin(3 * gamma);
  double eot_hours = (0.000075 + 0.001868 * std::cos(gamma) - 0.032077 * std::sin(gamma) -
                      0.014615 * std::cos(2 * gamma) - 0.040849 * std::sin(2 * gamma)) *
                     3.819718634205488;
  // True solar time at the longitude: UTC plus 4 minutes a degree east, plus
  // the equation of time.
  double solar_time = hours + longitude / 15.0 + eot_hours;
  double h = (solar_time - 12.0) * 0.2617993877991494;
  double phi = latitude * kPi / 180.0;

  double cos_zenith = std::cos(h) * std::cos(phi) * std::cos(decl) + std::sin(phi) * std::sin(decl);
  if (cos_zenith > 1) cos_zenith = 1;
  if (cos_zenith < -1) cos_zenith = -1;
  double elevation = kPi / 2 - std::acos(cos_zenith);
  // Measured from south towards west, then turned to clockwise from north.
  double az = std::atan2(std::cos(decl) * std::sin(h),
                         std::cos(h) * std::cos(decl) * std::sin(phi) - std::sin(decl) * std::cos(phi)) +
              kPi;
  if (az >= 2 * kPi) az -= 2 * kPi;
  if (az < 0) az += 2 * kPi;

  SunPosition r;
  if (!std::isfinite(elevation) || !std::isfinite(az)) return r;
  r.elevation_deg = elevation * kRadToDeg;
  r.azimuth_deg = az * kRadToDeg;
  r.elevation = static_cast<int>(std::floor(r.elevation_deg + 0.5));
  r.azimuth = static_cast<int>(std::floor(r.azimuth_deg + 0.5));
  if (r.azimuth >= 360) r.azimuth -= 360;
  return r;
}

SunPosition solar_azimuth(double latitude, double longitude) {
  std::int64_t now = current_utc_seconds();
  if (now < 0) return SunPosition{};
  return sun_position(latitude, longitude, now);
}

}  // namespace tovik

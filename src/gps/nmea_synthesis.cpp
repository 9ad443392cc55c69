/*
 * Turns one driver position into NMEA text in the order GGA, GSA, four GSV, RMC. Each body is
 * built without '$' and checksum, and nmea_with_checksum frames it before it is appended to out.
 * Zero stands for a missing value: a position needs both coordinates to be non-zero, and a zero
 * dilution leaves its GSA field empty.
 */
#include "gps/nmea_synthesis.hpp"

#include <cmath>
#include <cstdio>

#include "gps/calendar.hpp"
#include "gps/coordinates.hpp"
#include "platform/text.hpp"

namespace tovik {

namespace {

std::string printf_text(const char* format, auto... values) {
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, format, values...);
  // snprintf returns the length the full text would have had, so it is limited to what the buffer
  // holds.
  return std::string(buf, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

// The ddmm.mmmmm / dddmm.mmmmm text of a signed value and its hemisphere;
// both empty for 0.0.
void coordinate_texts(double value, bool latitude, std::string& text, std::string& hemisphere) {
  if (value == 0.0) {
    text.clear();
    hemisphere.clear();
    return;
  }
  text = u16_to_utf8(format_degrees_minutes(std::fabs(value), latitude ? u"%02d%02d.%s" : u"%03d%02d.%s"));
  hemisphere = latitude ? (value < 0 ? "S" : "N") : (value < 0 ? "W" : "E");
}

std::string dop_field(double v, bool comma) {
  if (v == 0.0) return comma ? "," : "";
  return printf_text(comma ? "%.1f," : "%.1f", v);
}

}  // namespace

std::string nmea_with_checksum(std::string_view body) {
  unsigned x = 0;
  // Without the cast a negative char would be sign-extended and set bits above the two hex digits.
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "$" + std::string(body) + printf_text("*%02X\r\n", x);
}

void synthesize_nmea(const DriverPosition& p, std::int64_t utc_seconds, std::string& out) {
  CalendarTime t = utc_calendar(utc_seconds < 0 ? 0 : utc_seconds);
  std::string time = printf_text("%02d%02d%02d.00", t.hour, t.minute, t.second);
  // The calendar year counts from 1900: 124 gives (124 + 1900 - 2000 + 100) % 100 = 24. The added
  // 100 keeps years before 2000 from going negative, so 1999 gives 99.
  std::string date = printf_text("%02d%02d%02d", t.day, t.month + 1, (t.year + 1900 - 2000 + 100) % 100);
  bool valid = p.latitude != 0.0 && p.longitude != 0.0;
  std::string lat, ns, lon, ew;
  coordinate_texts(p.latitude, true, lat, ns);
  coordinate_texts(p.longitude, false, lon, ew);

  // GGA ("$" and the checksum are added by nmea_with_checksum). Its second
  // height is the geoid's separation from the ellipsoid, as a receiver sends
  // it: the driver's, else the difference of its two altitudes.
  double separation = p.geoid_separation;
  // For example, 80 m above the ellipsoid and 43 m above sea level give 37 m.
  if (separation == 0.0 && p.altitude_ellipsoid != 0.0) separation = p.altitude_ellipsoid - p.altitude_sea_level;
  out += nmea_with_checksum(printf_text("GPGGA,%s,%s,%s,%s,%s,%d,%02d,%.01f,%.02f,M,%.02f,M,0.0,0", time.c_str(),
                                        lat.c_str(), ns.c_str(), lon.c_str(), ew.c_str(), valid ? 1 : 0,
                                        p.satellites_used, p.hdop, p.altitude_sea_level, separation));

  // GSA: fix type 3 when any PRN is used.
  bool any_used = false;
  for (int prn : p.used_prn) any_used = any_used || prn != 0;
  std::string gsa = printf_text("GPGSA,A,%d,", any_used ? 3 : 1);
  for (int prn : p.used_prn) gsa += prn != 0 ? printf_text("%02d,", prn) : std::string(",");
  gsa += dop_field(p.pdop, true) + dop_field(p.hdop, true) + dop_field(p.vdop, false);
  out += nmea_with_checksum(gsa);

  // GSV: always four messages of four slots.
  int in_view = std::min(std::max(p.satellites_in_view, 0), 16);
  // The set has 16 places whatever the count; those beyond in_view are sent as zeros, which the
  // parser stores over satellites of an earlier set.
  for (int m = 1; m <= 4; ++m) {
    std::string gsv = printf_text("GPGSV,4,%d,%d,", m, in_view);
    for (int k = 0; k < 4; ++k) {
      int i = (m - 1) * 4 + k;
      if (i < in_view && i < kDriverViewCapacity) {
        const DriverSatellite& s = p.in_view[i];
        gsv += printf_text("%02d,%02d,%03d,%02d,", s.prn, s.elevation, s.azimuth, s.snr);
      } else {
        gsv += "00,00,000,00,";
      }
    }
    // The last comma has to go: it would add an empty field and make 22 slots, where the parser
    // accepts 21 for four satellites.
    gsv.pop_back();
    out += nmea_with_checksum(gsv);
  }

  // RMC.
  out += nmea_with_checksum(printf_text("GPRMC,%s,%s,%s,%s,%s,%s,%.1f,%.1f,%s,%.1f,%s,%s", time.c_str(),
                                        valid ? "A" : "V", lat.c_str(), ns.c_str(), lon.c_str(), ew.c_str(),
                                        p.speed_knots, p.heading, date.c_str(), std::fabs(p.magnetic_variation),
                                        p.magnetic_variation > 0 ? "E" : "W", valid ? "A" : "N"));
}

}  // namespace tovik

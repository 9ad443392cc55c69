/*
 * Builds the text of an NMEA replay by walking a closed loop at constant speed. The leg lengths
 * are measured first, then each fix is placed by its distance along the loop, given made-up
 * satellite and precision values, and appended to the output by synthesize_nmea. The values depend
 * on the arguments alone, so the same call gives the same walk.
 */
#include "gps/demo_walk.hpp"

#include <cmath>

#include "gps/geodesy.hpp"
#include "gps/nmea_synthesis.hpp"

namespace tovik {

std::string demo_walk_nmea(const WalkPoint& start, const std::vector<WalkPoint>& via, int fixes,
                           std::int64_t utc_seconds) {
  std::vector<WalkPoint> legs;
  legs.push_back(start);
  legs.insert(legs.end(), via.begin(), via.end());
  legs.push_back(start);
  std::vector<double> leg_m;
  double total = 0;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    double d = hubeny_distance_m(
        PositionPair{legs[i - 1].latitude, legs[i - 1].longitude, legs[i].latitude, legs[i].longitude});
    leg_m.push_back(d);
    total += d;
  }
  // The step divides by fixes - 1, so that the first fix is at the start and the last is back
  // there.
  if (fixes < 2) fixes = 2;
  double step = total / (fixes - 1);
  std::string out;
  for (int k = 0; k < fixes; ++k) {
    // Where along the walk this fix is.
    double along = step * k;
    // Takes off whole legs until the rest lies within one: with legs of 100 and 50 m, 120 m along
    // is 20 m into the second, so t is 0.4.
    std::size_t leg = 0;
    while (leg + 1 < leg_m.size() && along > leg_m[leg]) along -= leg_m[leg++];
    // A leg of length 0 must not be divided by; the cap stops rounding from overshooting the end.
    double t = leg_m.empty() || leg_m[leg] <= 0 ? 0.0 : std::min(1.0, along / leg_m[leg]);
    const WalkPoint& a = legs[leg];
    const WalkPoint& b = legs[leg + 1 < legs.size() ? leg + 1 : leg];
    DriverPosition p;
    // A small sway, so the track is not ruler-straight.
    double sway = 0.00003 * std::sin(k * 0.21);
    p.latitude = a.latitude + (b.latitude - a.latitude) * t + sway;
    p.longitude = a.longitude + (b.longitude - a.longitude) * t - sway;
    p.heading = initial_bearing_deg(PositionPair{a.latitude, a.longitude, b.latitude, b.longitude});
    // Fixes are one second apart, so the step in metres is also metres per second.
    p.speed_knots = step * 3600.0 / 1852.0;
    p.altitude_sea_level = 12.0 + 3.0 * std::sin(k * 0.05);
    p.altitude_ellipsoid = p.altitude_sea_level + 36.7;
    p.hdop = 0.9 + 0.3 * std::fabs(std::sin(k * 0.03));
    p.pdop = p.hdop + 0.8;
    p.vdop = 1.2;
    static const int prns[9] = {2, 5, 7, 12, 15, 20, 24, 29, 30};
    p.satellites_in_view = 9;
    for (int i = 0; i < 9; ++i) {
      DriverSatellite& s = p.in_view[i];
      s.prn = prns[i];
      s.elevation = static_cast<int>(15 + std::fmod(i * 23.0 + k * 0.02, 70.0));
      s.azimuth = static_cast<int>(std::fmod(i * 40.0 + k * 0.05, 360.0));
      s.snr = 22 + (i * 7 + k / 10) % 25;
      // The first seven are used in the fix; the other two are only in view.
      if (i < 7) p.used_prn[p.satellites_used++] = s.prn;
    }
    synthesize_nmea(p, utc_seconds + k, out);
  }
  return out;
}

}  // namespace tovik

/*
 * Computes distance, bearing and destination for positions in signed degrees, and words distances
 * for display. Distance and bearing first ask has_position, because a 0.0 coordinate means there
 * is none, and both take the longitude difference the short way round. The three calculations use
 * different earth models, so a destination measured back with hubeny_distance_m need not give
 * exactly the distance put in.
 */
#include "gps/geodesy.hpp"

#include <cmath>

#include "platform/text.hpp"

namespace tovik {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

bool has_position(const PositionPair& p) {
  return p.from_latitude != 0.0 && p.from_longitude != 0.0 && p.to_latitude != 0.0 && p.to_longitude != 0.0;
}

// An angle in radians brought into (-pi, pi].
double normalise_pi(double a) {
  if (a > kPi || a <= -kPi) {
    // remainder gives a result from -pi to pi with both ends possible; the next line moves -pi to
    // pi, so that one direction has one value.
    a = std::remainder(a, 2 * kPi);
    if (a <= -kPi) a += 2 * kPi;
  }
  return a;
}

double normalise_180(double deg) {
  if (deg > 180.0 || deg <= -180.0) {
    deg = std::remainder(deg, 360.0);
    if (deg <= -180.0) deg += 360.0;
  }
  return deg;
}
}  // namespace

int hubeny_distance_m(const PositionPair& p) {
  if (!has_position(p)) return 0;
  double phi1 = p.from_latitude * kDegToRad, phi2 = p.to_latitude * kDegToRad;
  double lambda1 = p.from_longitude * kDegToRad, lambda2 = p.to_longitude * kDegToRad;
  // The mean latitude, at which both radii of curvature are taken: `m` along the meridian, `n`
  // across it.
  double mu = (phi1 + phi2) / 2;
  double s = std::sin(mu);
  double w = std::sqrt(1 - 0.006674 * s * s);
  double m = 6334834.0 / (w * w * w);
  double n = 6377397.0 / w;
  double dy = phi1 - phi2;
  // From 179.9 to -179.9 degrees the plain difference is 359.8; normalised it is -0.2, the short
  // way over the antimeridian.
  double dx = normalise_pi(lambda1 - lambda2);
  double d = std::sqrt((dy * m) * (dy * m) + (dx * n * std::cos(mu)) * (dx * n * std::cos(mu)));
  // The upper limit keeps the rounded value within int.
  if (!std::isfinite(d) || d > 2e9) return 0;
  return static_cast<int>(d + 0.5);
}

int initial_bearing_deg(const PositionPair& p) {
  if (!has_position(p)) return 0;
  double phi1 = p.from_latitude * kDegToRad, phi2 = p.to_latitude * kDegToRad;
  double dl = normalise_pi((p.to_longitude - p.from_longitude) * kDegToRad);
  double theta = std::atan2(std::sin(dl) * std::cos(phi2),
                            std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dl));
  double deg = theta * kRadToDeg;
  // atan2 gives -180 to 180 degrees; western bearings are moved up to 180 to 360.
  if (deg < 0) deg += 360.0;
  if (!std::isfinite(deg)) return 0;
  // 359.6 rounds to 360, which is returned as 0.
  int r = static_cast<int>(deg + 0.5);
  return r >= 360 ? 0 : r;
}

LatLon vincenty_destination(double latitude, double longitude, double bearing_deg, double distance_m) {
  constexpr double b = 6356752.3142;
  constexpr double f = 1 / 298.257223563;
  constexpr double one_minus_f = 0.9966471893352525;
  constexpr double ep2 = 0.006739496756586904;  // (a^2 - b^2) / b^2

  double alpha1 = bearing_deg * kDegToRad;
  double sin_alpha1 = std::sin(alpha1), cos_alpha1 = std::cos(alpha1);
  double tan_u1 = one_minus_f * std::tan(latitude * kDegToRad);
  double cos_u1 = 1 / std::sqrt(1 + tan_u1 * tan_u1);
  double sin_u1 = tan_u1 * cos_u1;
  // The angular distance on the auxiliary sphere from the equator to the start point, used to find
  // the midpoint of the line below.
  double sigma1 = std::atan2(tan_u1, cos_alpha1);
  double sin_alpha = cos_u1 * sin_alpha1;
  double cos2_alpha = 1 - sin_alpha * sin_alpha;
  double u2 = cos2_alpha * ep2;
  double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
  double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));

  // First estimate of the angular distance, without the correction; the loop adds delta_sigma to
  // this same term until sigma settles.
  double sigma = distance_m / (b * A);
  double sigma_prev = 2 * kPi;
  double cos_2sigma_m = std::cos(2 * sigma1 + sigma);
  // The series converges in a handful of steps; the cap only guards against
  // input that is not a number.
  for (int i = 0; i < 200 && std::fabs(sigma - sigma_prev) > 1e-12; ++i) {
    cos_2sigma_m = std::cos(2 * sigma1 + sigma);
    double sin_sigma = std::sin(sigma), cos_sigma = std::cos(sigma);
    double delta_sigma = B * sin_sigma *
                         (cos_2sigma_m + B / 4 *
                                             (cos_sigma * (-1 + 2 * cos_2sigma_m * cos_2sigma_m) -
                                              B / 6 * cos_2sigma_m * (-3 + 4 * sin_sigma * sin_sigma) *
                                                  (-3 + 4 * cos_2sigma_m * cos_2sigma_m)));
    sigma_prev = sigma;
    sigma = distance_m / (b * A) + delta_sigma;
  }
  // Worked out again because the loop's value belongs to the sigma before the last update.
  cos_2sigma_m = std::cos(2 * sigma1 + sigma);
  double sin_sigma = std::sin(sigma), cos_sigma = std::cos(sigma);
  double x = sin_u1 * sin_sigma - cos_u1 * cos_sigma * cos_alpha1;
  double phi2 = std::atan2(sin_u1 * cos_sigma + cos_u1 * sin_sigma * cos_alpha1,
                           one_minus_f * std::sqrt(sin_alpha * sin_alpha + x * x));
  double lambda = std::atan2(sin_sigma * sin_alpha1, cos_u1 * cos_sigma - sin_u1 * sin_sigma * cos_alpha1);
  // `K` and `L` correct the longitude difference on the sphere, lambda, for the flattening of the
  // ellipsoid.
  double K = f / 16 * cos2_alpha * (4 + f * (4 - 3 * cos2_alpha));
  double L =
      lambda - (1 - K) * f * sin_alpha *
                   (sigma + K * sin_sigma * (cos_2sigma_m + K * cos_sigma * (-1 + 2 * cos_2sigma_m * cos_2sigma_m)));
  LatLon r;
  r.latitude = phi2 * kRadToDeg;
  // The sum can pass the antimeridian: 179.9 + 0.2 becomes -179.9.
  r.longitude = normalise_180(longitude + L * kRadToDeg);
  // The default is 0, 0, which the other functions take as no position.
  if (!std::isfinite(r.latitude) || !std::isfinite(r.longitude)) return LatLon{};
  return r;
}

int distance_in_user_units(int metres, bool miles) {
  if (!miles) return metres;
  // `miles` selects feet here, not miles: 100 metres gives 328.
  return static_cast<int>(metres * 3.2808398950131235);
}

DistanceText distance_text(int metres, bool miles) {
  DistanceText t;
  if (miles) {
    double feet = metres * 3.2808398950131235;
    // 528 feet is a tenth of a mile. 160 m shows as 524.9 ft and 161 m as 0.10 mi.
    if (feet <= 528.0) {
      t.value = utf8_to_u16(format_fixed(feet, 1));
      t.unit = u"ft";
    } else {
      t.value = utf8_to_u16(format_fixed(feet * 0.0001893939393939394, 2));
      t.unit = u"mi";
    }
  } else {
    double km = metres * 0.001;
    // 999 m stays in metres; 1000 m shows as 1.0 km.
    if (km < 1.0) {
      t.value = utf8_to_u16(format_fixed(static_cast<double>(metres), 0));
      t.unit = u"m";
    } else {
      t.value = utf8_to_u16(format_fixed(km, 1));
      t.unit = u"km";
    }
  }
  // Zero feet would otherwise read "0.0".
  if (metres == 0) t.value = u"0";
  return t;
}

}  // namespace tovik

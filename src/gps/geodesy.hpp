// Distances, bearings and destinations between positions in signed decimal
// degrees, and distance texts in the user's units.
#pragma once

#include <string>

namespace tovik {

// Two positions in signed degrees. A value of exactly 0.0 in any of them means
// that there is no position, and the distance and bearing are 0.
struct PositionPair {
  double from_latitude = 0.0;
  double from_longitude = 0.0;
  double to_latitude = 0.0;
  double to_longitude = 0.0;
};

// Hubeny's formula on the Bessel ellipsoid, in whole metres. An approximation
// that is good to metres over tens of kilometres and drifts by a few tenths of
// a percent over thousands. The longitude difference is taken the short way
// round, across the antimeridian when that is shorter.
int hubeny_distance_m(const PositionPair& p);

// The initial great-circle bearing from `from` to `to` on a sphere, whole
// degrees 0..359 (a bearing that rounds to 360 is 0).
int initial_bearing_deg(const PositionPair& p);

// Vincenty's direct formula on WGS-84: the point `distance_m` metres from the
// start along the initial bearing. The longitude is in (-180, 180].
struct LatLon {
  double latitude = 0.0;
  double longitude = 0.0;
};
LatLon vincenty_destination(double latitude, double longitude, double bearing_deg, double distance_m);

// Whole metres, or whole feet (truncated) when `miles` is set.
int distance_in_user_units(int metres, bool miles);

// A distance for the display: the value text and the unit text.
struct DistanceText {
  std::u16string value;
  std::u16string unit;  // "m", "km", "ft" or "mi"
  std::u16string joined() const { return value + unit; }
};
DistanceText distance_text(int metres, bool miles);

}  // namespace tovik

/*
 * Keeps two means of incoming positions: a sliding one over a fixed history and a running one over
 * sums. Both add signed degrees and split the result into absolute value and hemisphere flag only
 * afterwards.
 */
#include "gps/averaging.hpp"

#include <algorithm>
#include <cmath>

namespace tovik {

namespace {
void set_absolute(double signed_value, double& absolute, int& flag) {
  // Zero counts as north or east; -33.5 is stored as 33.5 with flag 0.
  flag = signed_value >= 0 ? 1 : 0;
  absolute = std::fabs(signed_value);
}
}  // namespace

void add_to_average_trace(AverageTrace& t, double latitude, double longitude) {
  // The ranges overlap, so the copy runs from the end; a forward copy would spread the newest
  // entry over the whole history.
  std::copy_backward(t.latitude_history, t.latitude_history + kAverageCapacity - 1,
                     t.latitude_history + kAverageCapacity);
  std::copy_backward(t.longitude_history, t.longitude_history + kAverageCapacity - 1,
                     t.longitude_history + kAverageCapacity);
  t.latitude_history[0] = latitude;
  t.longitude_history[0] = longitude;
  t.count = std::min(t.count + 1, kAverageCapacity);
  double sum_lat = 0, sum_lon = 0;
  for (int i = 0; i < t.count; ++i) {
    sum_lat += t.latitude_history[i];
    sum_lon += t.longitude_history[i];
  }
  set_absolute(sum_lat * (1.0 / t.count), t.latitude, t.north);
  set_absolute(sum_lon * (1.0 / t.count), t.longitude, t.east);
}

void add_to_averager(PositionAverager& a, double latitude, double longitude) {
  if (a.active != 1) return;
  a.count += 1;
  a.sum_latitude += latitude;
  a.sum_longitude += longitude;
  // The count is positive here, so the sum has the same sign as the mean.
  a.north = a.sum_latitude >= 0 ? 1 : 0;
  a.east = a.sum_longitude >= 0 ? 1 : 0;
}

bool averaged_position(const PositionAverager& a, TrailPoint& out) {
  // Without positions, out stays untouched.
  if (a.count <= 0) return false;
  set_absolute(a.sum_latitude / a.count, out.latitude, out.north);
  set_absolute(a.sum_longitude / a.count, out.longitude, out.east);
  return true;
}

}  // namespace tovik

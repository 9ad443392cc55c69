// A made-up walk as an NMEA replay file, for the demonstration run: from a
// start point past each of the given points and back, with satellites that
// drift across the sky, so a replay shows a moving fix, a trail and a sky plot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovik {

struct WalkPoint {
  double latitude = 0.0;  // signed degrees
  double longitude = 0.0;
};

// The walk in `fixes` steps (one GGA, GSA, GSV group and RMC each, one second
// apart from utc_seconds on), closing the loop at the start.
std::string demo_walk_nmea(const WalkPoint& start, const std::vector<WalkPoint>& via, int fixes,
                           std::int64_t utc_seconds);

}  // namespace tovik

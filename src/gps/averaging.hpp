// The average trace (the mean of the last up to 100 positions) and the
// position averager, both fed by each GGA position in signed degrees, so that
// a mean south of the equator or west of Greenwich keeps its hemisphere.
#pragma once

#include "gps/gps_fix.hpp"

namespace tovik {

// Pushes a position (signed degrees) into the history, the oldest of 100
// falling off, and recomputes the mean.
void add_to_average_trace(AverageTrace& trace, double latitude, double longitude);

// Adds a position (signed degrees) to the sums while averaging is active.
void add_to_averager(PositionAverager& averager, double latitude, double longitude);

}  // namespace tovik

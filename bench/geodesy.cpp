// Distance and bearing per second, as the cache list computes them once per
// cache on every refresh; and destinations.
#include <benchmark/benchmark.h>

#include <vector>

#include "gps/geodesy.hpp"

namespace {

// Supplies 1,024 coordinate pairs, built once and walked in a circle, to the distance and bearing
// benchmark; the destination benchmark turns its bearing instead. The inputs therefore change from
// one iteration to the next.
std::vector<tovik::PositionPair> pairs() {
  std::vector<tovik::PositionPair> out;
  for (int i = 0; i < 1024; ++i)
    out.push_back({35.0 + i * 0.001, 139.0 + i * 0.002, 35.3 - i * 0.0007, 139.4 - i * 0.0011});
  return out;
}

void BM_DistanceAndBearing(benchmark::State& state) {
  static const auto p = pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::hubeny_distance_m(p[i]));
    benchmark::DoNotOptimize(tovik::initial_bearing_deg(p[i]));
    // The mask wraps 1024 to 0 only because the list length is a power of two; change both
    // together.
    i = (i + 1) & 1023;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DistanceAndBearing);

void BM_VincentyDestination(benchmark::State& state) {
  double bearing = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::vincenty_destination(35.0, 139.0, bearing, 25000.0));
    // Keeps the bearing below 360: 357.7 + 7.3 = 365 becomes 5.
    bearing += 7.3;
    if (bearing >= 360) bearing -= 360;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VincentyDestination);

}  // namespace

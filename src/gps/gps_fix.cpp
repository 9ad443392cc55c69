/*
 * Keeps the process-wide GPS state behind one mutex, with the resets and small queries that work
 * on it. Several operations come in two forms: the one taking a GpsState& does the work without a
 * lock, and its namesake without that argument takes the mutex and calls it on the shared state.
 * std::mutex does not nest, so code already holding the lock must use the first form. Views copy
 * the state out through gps_snapshot and then read their copy unlocked.
 */
#include "gps/gps_fix.hpp"

#include <algorithm>
#include <mutex>

namespace tovik {

namespace {
std::mutex gps_mutex;
GpsState gps_state;
}  // namespace

void reset_fix(GpsState& s, bool full) {
  GpsFix& f = s.fix;
  f.latitude = 0.0;
  f.north = 1;
  f.longitude = 0.0;
  f.east = 1;
  f.satellites_used = 0;
  f.missing_position_count = 0;
  std::fill(std::begin(f.used_prn), std::end(f.used_prn), 0);
  f.pdop = 0.0;
  f.no_fix_count = 0;
  f.satellites_in_view = 0;
  // A half-collected satellite group from the previous source must not be completed by sentences
  // of the next one.
  std::fill(std::begin(f.pending_prn), std::end(f.pending_prn), 0);
  std::fill(std::begin(f.pending_elevation), std::end(f.pending_elevation), 0);
  std::fill(std::begin(f.pending_azimuth), std::end(f.pending_azimuth), 0);
  std::fill(std::begin(f.pending_snr), std::end(f.pending_snr), 0);
  f.course = 0;
  f.speed_kmh = 0.0;
  f.fix_quality = 0;
  f.hdop = 0.0;
  f.utc_time[0] = 0;
  f.utc_date[0] = 0;
  if (!full) return;
  std::fill(std::begin(f.sat_prn), std::end(f.sat_prn), 0);
  std::fill(std::begin(f.sat_elevation), std::end(f.sat_elevation), 0);
  std::fill(std::begin(f.sat_azimuth), std::end(f.sat_azimuth), 0);
  std::fill(std::begin(f.sat_snr), std::end(f.sat_snr), 0);
  f.target_latitude = 0.0;
  f.target_north = 1;
  f.target_longitude = 0.0;
  f.target_east = 1;
  s.target_name[0] = 0;
  clear_trail(s);
}

// The history arrays keep their old numbers; count 0 is what marks the trace as empty, and
// build_monitor_frame tests it.
void reset_average_trace(GpsState& s) {
  s.average.latitude = 0.0;
  s.average.north = 1;
  s.average.longitude = 0.0;
  s.average.east = 1;
  s.average.count = 0;
}

void clear_trail(GpsState& s) {
  // Clearing every slot matters: trail_length halves the range and would miscount if a filled slot
  // followed an empty one.
  std::fill(std::begin(s.fix.trail), std::end(s.fix.trail), TrailPoint{});
  std::fill(std::begin(s.fix.recent), std::end(s.fix.recent), TrailPoint{});
  s.fix.recent_count = 0;
}

int is_satellite_used(const GpsFix& fix, int index) {
  // PRN 0 marks an unused slot, so it is rejected here and can never match a zero left in
  // used_prn.
  if (index < 0 || index >= kSatelliteCapacity || fix.sat_prn[index] == 0) return 0;
  int used = std::clamp(fix.satellites_used, 0, kUsedPrnCapacity);
  for (int i = 0; i < used; ++i)
    if (fix.used_prn[i] == fix.sat_prn[index]) return 1;
  return 0;
}

int trail_length(const GpsFix& fix) {
  // The trail fills from its start and is cleared whole, so its points are
  // the ones before the first empty slot: found by halving.
  int lo = 0, hi = kTrailCapacity;
  // With 3 points the probes run 250, 125, 62, 31, 15, 7, 3, 1, 2 and end at lo = 3. A full trail
  // never lowers hi and gives 500.
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (fix.trail[mid].empty())
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

namespace detail {
GpsLock::GpsLock() { gps_mutex.lock(); }
GpsLock::~GpsLock() { gps_mutex.unlock(); }
GpsState& gps_state_locked() { return gps_state; }
}  // namespace detail

bool parse_nmea_sentence(std::u16string_view line) {
  std::lock_guard<std::mutex> lock(gps_mutex);
  return apply_nmea_sentence(gps_state, line);
}

bool parse_nmea_sentence(std::string_view line) {
  std::lock_guard<std::mutex> lock(gps_mutex);
  return apply_nmea_sentence(gps_state, line);
}

void gps_snapshot(GpsState& out) {
  std::lock_guard<std::mutex> lock(gps_mutex);
  out = gps_state;
}

GpsState gps_snapshot() {
  GpsState copy;
  gps_snapshot(copy);
  return copy;
}

void reset_fix(bool full) {
  std::lock_guard<std::mutex> lock(gps_mutex);
  reset_fix(gps_state, full);
}

void reset_average_trace() {
  std::lock_guard<std::mutex> lock(gps_mutex);
  reset_average_trace(gps_state);
}

void clear_trail() {
  std::lock_guard<std::mutex> lock(gps_mutex);
  clear_trail(gps_state);
}

void set_target(double latitude, int north, double longitude, int east, std::u16string_view name) {
  std::lock_guard<std::mutex> lock(gps_mutex);
  GpsFix& f = gps_state.fix;
  f.target_latitude = latitude;
  f.target_north = north;
  f.target_longitude = longitude;
  f.target_east = east;
  // One place is kept for the terminator, so a name of 300 characters is cut to 255.
  std::size_t n = std::min<std::size_t>(name.size(), kTargetNameCapacity - 1);
  std::copy_n(name.data(), n, gps_state.target_name);
  gps_state.target_name[n] = 0;
}

// Takes no lock itself because set_target does.
void clear_target() { set_target(0.0, 1, 0.0, 1, u""); }

// Replaces the whole averager, so active returns to 0 along with the sums.
void zero_averaging() {
  std::lock_guard<std::mutex> lock(gps_mutex);
  gps_state.averager = PositionAverager{};
}

void start_averaging() {
  std::lock_guard<std::mutex> lock(gps_mutex);
  gps_state.averager = PositionAverager{};
  gps_state.averager.active = 1;
}

void stop_averaging() {
  std::lock_guard<std::mutex> lock(gps_mutex);
  gps_state.averager.active = 0;
}

}  // namespace tovik

// The GPS fix: the one process-wide record of what the receiver last said, with
// the smoothed trail, the average trace and the position averager.
//
// Sharing. The GPS reader thread writes the fix through parse_nmea_sentence;
// the user interface reads it on its timers and writes parts of it too (clear
// the trail, set the target, start and stop averaging). Every access to the
// process-wide state goes through the functions below, which hold one mutex
// while a sentence is applied and while a view copies its snapshot, so no view
// ever sees half of an update (a latitude without its longitude, a satellite
// group half published). A view calls gps_snapshot() on its timer and draws
// from its copy; nothing is pushed to it.
//
// The functions that take a GpsState& work on the caller's own instance without
// any lock (tests, benchmarks, tovik-cli nmea).
#pragma once

#include <string>
#include <string_view>

namespace tovik {

inline constexpr int kTrailCapacity = 500;
inline constexpr int kRecentCapacity = 6;
inline constexpr int kUsedPrnCapacity = 12;
inline constexpr int kSatelliteCapacity = 16;
inline constexpr int kAverageCapacity = 100;
inline constexpr int kTargetNameCapacity = 256;

// A position in absolute form. The empty point is 0.0/0.0 with both flags 1.
struct TrailPoint {
  double latitude = 0.0;  // absolute degrees
  int north = 1;          // 1 = N, 0 = S
  double longitude = 0.0;
  int east = 1;  // 1 = E, 0 = W
  bool empty() const { return latitude == 0.0 || longitude == 0.0; }
};

struct GpsFix {
  // Last position, absolute degrees with hemisphere flags; 0.0 = no position.
  double latitude = 0.0;
  int north = 1;
  double longitude = 0.0;
  int east = 1;
  int satellites_used = 0;         // valid entries of used_prn (GSA)
  int missing_position_count = 0;  // consecutive GGA without a position, 0..3
  int used_prn[kUsedPrnCapacity] = {};
  double pdop = 0.0;
  int no_fix_count = 0;        // consecutive GSA with fix type 1, 0..3
  int satellites_in_view = 0;  // as announced by the last GSV
  // Satellites in view as last published by a complete GSV group; index = place
  // in the group.
  int sat_prn[kSatelliteCapacity] = {};
  int sat_elevation[kSatelliteCapacity] = {};
  int sat_azimuth[kSatelliteCapacity] = {};
  int sat_snr[kSatelliteCapacity] = {};
  // The group being collected.
  int pending_prn[kSatelliteCapacity] = {};
  int pending_elevation[kSatelliteCapacity] = {};
  int pending_azimuth[kSatelliteCapacity] = {};
  int pending_snr[kSatelliteCapacity] = {};
  int course = 0;  // whole degrees
  double speed_kmh = 0.0;
  // The navigation target, absolute form.
  double target_latitude = 0.0;
  int target_north = 1;
  double target_longitude = 0.0;
  int target_east = 1;
  TrailPoint trail[kTrailCapacity];    // smoothed, newest at 0
  TrailPoint recent[kRecentCapacity];  // last raw positions, newest at 0
  int recent_count = 0;                // raw positions since the trail was cleared, up to 6

  // Shown by the monitor and tovik-cli only; no other field depends on them.
  int fix_quality = 0;         // GGA quality indicator (0 none, 1 GPS, 2 DGPS, ...)
  double hdop = 0.0;           // GGA, or GSA when it comes later
  char16_t utc_time[11] = {};  // hhmmss.sss of the last GGA or RMC, as sent
  char16_t utc_date[7] = {};   // ddmmyy of the last RMC, as sent
};

// The mean of the last up to 100 positions. The histories and the mean are
// kept in signed degrees; the mean is then also given in absolute form.
struct AverageTrace {
  double latitude = 0.0;  // absolute
  int north = 1;
  double longitude = 0.0;
  int east = 1;
  int count = 0;                                    // 0..100
  double latitude_history[kAverageCapacity] = {};   // signed, newest at 0
  double longitude_history[kAverageCapacity] = {};  // signed, newest at 0
};

// Position averaging while the averaging dialog runs. The sums are of signed
// degrees; north and east follow the sign of the mean, so read the result with
// averaged_position.
struct PositionAverager {
  int active = 0;
  int count = 0;
  double sum_latitude = 0.0;
  double sum_longitude = 0.0;
  int north = 1;
  int east = 1;
};

struct GpsState {
  GpsFix fix;
  AverageTrace average;
  PositionAverager averager;
  char16_t target_name[kTargetNameCapacity] = {};  // empty = unnamed target
};

// ---- On a caller's own instance (no lock) ----

// full = true at program start; false each time a GPS source starts, which
// keeps the trail, the recent positions, the target and the published
// satellites.
void reset_fix(GpsState& state, bool full);
// Empties the average trace.
void reset_average_trace(GpsState& state);
// Every trail and recent point to the empty point.
void clear_trail(GpsState& state);
// 1 when published satellite i is one of the satellites used in the fix.
int is_satellite_used(const GpsFix& fix, int index);
// Number of points in the trail (up to the first empty one).
int trail_length(const GpsFix& fix);
// The mean of the averager in absolute form; false while nothing was summed.
bool averaged_position(const PositionAverager& averager, TrailPoint& out);
// The mean of recent raw positions the trail uses: 2..6 from speed and PDOP.
int smoothing_sample_count(const GpsFix& fix);

// Applies one NMEA sentence ("$...*hh", without CR/LF). Returns true when it
// was accepted (checksum good, a known sentence with the right field count)
// and applied; a rejected sentence changes nothing.
bool apply_nmea_sentence(GpsState& state, std::u16string_view line);
bool apply_nmea_sentence(GpsState& state, std::string_view line);

// ---- On the process-wide state (each holds the one mutex) ----

// Applies a sentence to the process-wide fix (the GPS reader thread).
bool parse_nmea_sentence(std::u16string_view line);
bool parse_nmea_sentence(std::string_view line);
// A consistent copy of everything, for a view's timer.
void gps_snapshot(GpsState& out);
GpsState gps_snapshot();

void reset_fix(bool full);
void reset_average_trace();
void clear_trail();
// The navigation target in absolute form, with a name (up to 255 characters;
// empty for a position typed by hand).
void set_target(double latitude, int north, double longitude, int east, std::u16string_view name);
void clear_target();
// Starts averaging with zeroed sums, or stops it (the sums stay).
void start_averaging();
void stop_averaging();
void zero_averaging();

// Runs `change` on the process-wide state under the lock, for the rare change
// the functions above do not cover. Keep it short: the reader waits.
template <class F>
void update_gps_state(F&& change);

namespace detail {
struct GpsLock {
  GpsLock();
  ~GpsLock();
  GpsLock(const GpsLock&) = delete;
  GpsLock& operator=(const GpsLock&) = delete;
};
GpsState& gps_state_locked();
}  // namespace detail

template <class F>
void update_gps_state(F&& change) {
  detail::GpsLock lock;
  change(detail::gps_state_locked());
}

}  // namespace tovik

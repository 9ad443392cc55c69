// The platform GPS driver: gpsd, read with libgps. Each report fills one
// position record (latitude, longitude, speed in knots, heading, magnetic
// variation, altitudes, dilutions, the satellites used and in view), which the
// reader rewrites as NMEA sentences.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stop_signal.hpp"

namespace tovik {

inline constexpr int kDriverUsedCapacity = 12;
inline constexpr int kDriverViewCapacity = 12;

struct DriverSatellite {
  int prn = 0;
  int elevation = 0;
  int azimuth = 0;
  int snr = 0;
};

// The driver's position record. Latitude and longitude are signed degrees; a
// position is valid when both are non-zero.
struct DriverPosition {
  double latitude = 0.0;
  double longitude = 0.0;
  double speed_knots = 0.0;
  double heading = 0.0;
  double magnetic_variation = 0.0;  // east positive
  double altitude_sea_level = 0.0;
  double altitude_ellipsoid = 0.0;
  double geoid_separation = 0.0;  // the geoid above the ellipsoid; 0 = not reported
  double hdop = 0.0;
  double pdop = 0.0;
  double vdop = 0.0;
  int used_prn[kDriverUsedCapacity] = {};
  int satellites_used = 0;
  int satellites_in_view = 0;  // as the driver counts them, may exceed the slots
  DriverSatellite in_view[kDriverViewCapacity];
};

enum class DriverReport { None, Position, Satellites, Failed };

class GpsdClient {
 public:
  GpsdClient();
  ~GpsdClient();
  GpsdClient(const GpsdClient&) = delete;
  GpsdClient& operator=(const GpsdClient&) = delete;

  // Connects to gpsd and asks for its reports. False when it cannot.
  bool open(const std::string& host, int port);
  bool is_open() const;
  // Waits up to timeout_ms for a report or the stop request; true when a
  // report is waiting.
  bool wait(int timeout_ms, const StopSignal& stop);
  // Reads one report into `record`: Position for a fix (TPV), Satellites for a
  // sky view (SKY), None for anything else, Failed when gpsd went away.
  DriverReport read(DriverPosition& record);
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when this build talks to gpsd.
bool gpsd_supported();

}  // namespace tovik

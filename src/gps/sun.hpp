// The sun's direction for the GPS monitor's compass: Spencer's series for the
// declination and the equation of time, solar time from UTC and the longitude.
#pragma once

#include <cstdint>

namespace tovik {

struct SunPosition {
  double elevation_deg = 0.0;  // above the horizon, without refraction
  double azimuth_deg = 0.0;    // clockwise from north, [0, 360)
  int elevation = 0;           // whole degrees, rounded
  int azimuth = 0;             // whole degrees 0..359, rounded
};

// The sun seen from a position (signed degrees) at an instant (UTC seconds).
SunPosition sun_position(double latitude, double longitude, std::int64_t utc_seconds);

// The same for the system clock now.
SunPosition solar_azimuth(double latitude, double longitude);

}  // namespace tovik

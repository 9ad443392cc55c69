// The demonstration run's GPS walk: an NMEA replay file that walks from the
// site's default point past its nearest caches and back.
#pragma once

#include <string>

namespace tovik::site {

// Writes the walk to `path` (its folder is made). False when it cannot.
bool write_demo_walk(const std::string& path);

}  // namespace tovik::site

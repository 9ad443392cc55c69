// Showing caches and waypoints on a map: the map program gets a KML file of
// placemarks, or a single position as a geo: URI (RFC 5870). The program is
// REG_GOOGLE_MAP_PATH, or the desktop's opener when that is empty; it is
// started with an argument list, never through a shell, with the extra
// arguments of the installation settings (maps.kml_arguments before a KML
// file, maps.position_arguments before a position).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.hpp"

namespace tovik {

inline constexpr std::u16string_view kDesktopOpenerPath = u"/usr/bin/xdg-open";

// "geo:LAT,LON" with six decimals, from signed degrees.
std::u16string geo_uri(double latitude, double longitude);
// Whether a text may be handed to the map program as an address: an http(s)
// address or a geo: URI, one word without control characters.
bool is_map_address(std::u16string_view text);

// The program and its arguments for a KML file (or an address): the extra
// arguments split at spaces (double quotes keep spaces), an argument "%s"
// replaced by the target, else the target last.
struct MapCommand {
  std::u16string program;
  std::vector<std::u16string> arguments;
};
MapCommand map_command(std::u16string_view target, bool position);

// Starts the map program with a KML file of ours, or with an address (only
// http(s) and geo: are handed on: anything else is 1015). A missing program
// is 1015 with its path.
Step open_map(std::u16string_view file_or_address, bool position);

// The map at the current cache's decimal coordinates (1042 when it has none).
Outcome map_current_cache();
// The map at a position of the GPS fix's form: absolute degrees and hemisphere
// flags (1 = N or E). The title names the point for the user (the desktop's
// geo: handlers take no label).
Outcome map_position(std::u16string_view title, double latitude, int north, double longitude, int east);

}  // namespace tovik

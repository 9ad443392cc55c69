// GoogleMap.kml: the caches of the list, or the waypoints of the current
// cache, as placemarks for the map program (HTTP_Log/GoogleMap.kml under the
// data root, replaced at every use), and the map entry points that write it
// and hand it over.
#pragma once

#include <string>
#include <string_view>

#include "shell/outcome.hpp"

namespace tovik {

inline constexpr std::u16string_view kKmlFile = u"GoogleMap.kml";
inline constexpr std::string_view kKmlNamespace = "http://earth.google.com/kml/2.1";

// The icon of a list entry (a cell of the cache type strip): the user's own
// cache 17 (16 when disabled), found on the device 15, found 21, not found 22,
// disabled 16, else the cache type (0 for one outside 0-14).
int kml_cache_icon(bool my_cache, bool fit, bool fnd, bool dnf, bool dis, int cache_type);

// The name of a placemark: "&" stays "&" (the writer escapes it once), "<"
// becomes "[" and ">" becomes "]".
std::u16string kml_name(std::u16string_view text);

// The file's text for the list's caches with coordinates, and how many
// placemarks it holds.
std::string compose_list_kml(int& placemarks);
// For the current cache's waypoints (index -1), or for one of them (index over
// the additional waypoints, then the user waypoints); placemarks 0 when none
// has a position.
std::string compose_waypoint_kml(int index, int& placemarks);

// HTTP_Log/GoogleMap.kml.
std::u16string kml_path();
// Writes the file (1016 for the folder, 1013 for the write).
Step write_kml(std::string_view bytes);

// "Google Map" of the list view: the list's caches on the map.
Outcome map_list();
// The waypoint list: all waypoints of the current cache, or one; 1170 when
// none has a position (the map program is not started then).
Outcome map_waypoints();
Outcome map_waypoint(int index);

}  // namespace tovik

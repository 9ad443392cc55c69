/*
 * Turns an image's file name into a map centre and zoom level, and then places positions on that
 * image. read_area_map_name fills the geometry, with zeros standing for whatever it can't read,
 * and to_pixel divides the distance from the centre by the degrees per pixel of the level. The
 * scale functions answer 0 for an unknown level, which to_pixel takes as a sign to stay on the
 * centre.
 */
#include "gps/area_map.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "platform/text.hpp"
#include "platform/text_scan.hpp"

namespace tovik {

namespace {

// Degrees of longitude per pixel: 360 / (256 * 2^z).
constexpr double kLongitudeDpp[22] = {0,
                                      0,
                                      0,
                                      0,
                                      0.08789062499999996,
                                      0.0439453125,
                                      0.02197265625,
                                      0.010986328125,
                                      0.0054931640625,
                                      0.00274658203125,
                                      0.001373291015625,
                                      0.0006866455078125,
                                      0.00034332275390625,
                                      0.000171661376953125,
                                      8.58306884765625e-05,
                                      4.291534423828125e-05,
                                      2.1457672119140625e-05,
                                      1.0728836059570312e-05,
                                      5.364418029785156e-06,
                                      2.682209014892578e-06,
                                      1.341104507446289e-06,
                                      6.705522537231445e-07};

}  // namespace

bool AreaMapGeometry::placeable() const {
  // A centre of exactly 0,0 counts as missing, since that is what read_area_map_name leaves
  // behind. A single zero coordinate is still a valid centre.
  return zoom_level >= 4 && zoom_level <= 21 && (center_latitude != 0.0 || center_longitude != 0.0);
}

AreaMapGeometry read_area_map_name(std::u16string_view name) {
  AreaMapGeometry g;
  if (auto span = find_between(name, u"c=", u"_")) {
    std::u16string_view c = name.substr(span->begin, span->end - span->begin);
    auto comma = c.find(u',');
    if (comma != std::u16string_view::npos) {
      g.center_latitude = parse_double(c.substr(0, comma)).value_or(0.0);
      g.center_longitude = parse_double(c.substr(comma + 1)).value_or(0.0);
      // One unusable coordinate clears both, so a half-read centre can't pass placeable.
      if (!std::isfinite(g.center_latitude) || std::fabs(g.center_latitude) > 85.0 ||
          !std::isfinite(g.center_longitude) || std::fabs(g.center_longitude) > 180.0)
        g.center_latitude = g.center_longitude = 0.0;
    }
  }
  if (auto z = find_between(name, u"z=", u"_"))
    g.zoom_level = static_cast<int>(parse_int(name.substr(z->begin, z->end - z->begin)).value_or(0));
  return g;
}

// The range check also keeps the index inside the 22 entries of the table.
double longitude_degrees_per_pixel(int z) { return z >= 4 && z <= 21 ? kLongitudeDpp[z] : 0.0; }

double latitude_degrees_per_pixel(int z, double center_latitude) {
  // A degree of longitude shrinks with the cosine of the latitude, and the vertical scale follows
  // it: at 60 degrees a pixel covers half the degrees of latitude it covers at the equator.
  return longitude_degrees_per_pixel(z) * std::cos(center_latitude * std::numbers::pi / 180.0);
}

int brightness_amount(int brightness) {
  static constexpr int amounts[] = {120, 100, 80, 60, 40};
  // Level 4 adds 120 and level 8 adds 40; 9 and every value outside the table add nothing.
  return brightness >= 4 && brightness <= 8 ? amounts[brightness - 4] : 0;
}

MapPixel to_pixel(const AreaMapGeometry& map, int center_x, int center_y, double latitude, double longitude, double f) {
  double lon_dpp = longitude_degrees_per_pixel(map.zoom_level);
  double lat_dpp = latitude_degrees_per_pixel(map.zoom_level, map.center_latitude);
  // An unknown level places nothing: no division by zero, everything at the centre.
  if (lon_dpp <= 0.0 || lat_dpp <= 0.0) return {center_x, center_y};
  // Both differences are centre minus position. At level 16 and factor 1.0, a position 0.001
  // degrees east of the centre gives dx of about -46.6, cut to -46, and so lands 46 pixels to the
  // right.
  double dx = (map.center_longitude - longitude) / lon_dpp * f;
  double dy = (map.center_latitude - latitude) / lat_dpp * f;
  // Far-off positions are kept within int.
  dx = std::clamp(dx, -1e8, 1e8);
  // The clamp must come before the casts, because converting a double beyond the range of int is
  // undefined.
  dy = std::clamp(dy, -1e8, 1e8);
  // Pixel y grows downward, so dy is added where dx is subtracted: a position north of the centre
  // has a negative dy and moves up.
  return {center_x - static_cast<int>(dx), center_y + static_cast<int>(dy)};
}

}  // namespace tovik

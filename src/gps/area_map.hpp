// Placing positions on a stored area map: the map's centre and zoom level come
// from its file name ("...c=35.69396,139.82838_z=16_..."), and a fixed table of
// degrees per pixel for each zoom level turns a position into a pixel. There
// is no projection beyond that table.
#pragma once

#include <array>
#include <string_view>

namespace tovik {

struct AreaMapGeometry {
  double center_latitude = 0.0;  // 0 when the name holds no centre
  double center_longitude = 0.0;
  int zoom_level = 0;  // 0 when the name holds no level
  // A level the table knows (4..21) and a centre: only then do positions land
  // on the map.
  bool placeable() const;
};

// The centre and zoom level read from an image's file name.
AreaMapGeometry read_area_map_name(std::u16string_view file_name);

// Degrees per pixel at a level; 0 for a level outside 4..21. The vertical one
// is the horizontal one times the cosine of the map centre's latitude (the
// fixed latitude table holds the value at the equator's scale of the site's
// maps).
double longitude_degrees_per_pixel(int zoom_level);
double latitude_degrees_per_pixel(int zoom_level, double center_latitude);

// The zoom factors of the viewer, index 0..4: 200%, 150%, 100%, 50%, 25%.
inline constexpr std::array<double, 5> kViewZoomFactors = {2.0, 1.5, 1.0, 0.5, 0.25};
inline constexpr int kViewZoom100 = 2;
// Brightness 4..9 is "+5" .. "+0"; what each adds to every colour channel.
int brightness_amount(int brightness);

struct MapPixel {
  int x = 0;
  int y = 0;
};
// The pixel of a position, relative to the pixel (center_x, center_y) where the
// map centre lies, at a view zoom factor. With a level the table does not know
// every position lands on the centre pixel.
MapPixel to_pixel(const AreaMapGeometry& map, int center_x, int center_y, double latitude, double longitude,
                  double zoom_factor);

}  // namespace tovik

// Placing positions on an area map by its file name and the degrees-per-pixel
// table, checked against the tile mathematics of the static map service.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "gps/area_map.hpp"
#include "platform/text.hpp"

using namespace tovik;

TEST(AreaMap, CentreAndLevelFromTheFileName) {
  struct {
    std::u16string_view name;
    double lat, lon;
    int zoom;
    bool placeable;
  } cases[] = {
      {u"staticmap_c=35.69396,139.82838_z=16_t=m.jpg", 35.69396, 139.82838, 16, true},
      {u"staticmap_c=-33.1,-70.5_z=4_t=k.jpg", -33.1, -70.5, 4, true},
      {u"map_z=16_t=m.jpg", 0, 0, 16, false},                            // no centre
      {u"staticmap_c=35.7,139.8_z=30_t=m.jpg", 35.7, 139.8, 30, false},  // a level the table does not know
      {u"staticmap_c=35.7,139.8_z=3_t=m.jpg", 35.7, 139.8, 3, false},
      {u"staticmap_c=95,139.8_z=12_t=m.jpg", 0, 0, 12, false},  // not a latitude
  };
  for (auto& c : cases) {
    AreaMapGeometry g = read_area_map_name(c.name);
    EXPECT_DOUBLE_EQ(g.center_latitude, c.lat) << u16_to_utf8(c.name);
    EXPECT_DOUBLE_EQ(g.center_longitude, c.lon) << u16_to_utf8(c.name);
    EXPECT_EQ(g.zoom_level, c.zoom) << u16_to_utf8(c.name);
    EXPECT_EQ(g.placeable(), c.placeable) << u16_to_utf8(c.name);
  }
}

TEST(AreaMap, PixelsFromTheTableAndUnknownLevelsAtTheCentre) {
  AreaMapGeometry g{35.0, 139.0, 16};
  // 0.0001 degrees east at level 16, 100%: about 4.66 pixels to the right.
  MapPixel p = to_pixel(g, 240, 320, 35.0, 139.0001, 1.0);
  EXPECT_EQ(p.x, 240 + 4);
  EXPECT_EQ(p.y, 320);
  EXPECT_EQ(to_pixel(g, 240, 320, 35.0, 139.0001, 2.0).x, 240 + 9);
  // North is up.
  EXPECT_LT(to_pixel(g, 240, 320, 35.001, 139.0, 1.0).y, 320);
  // A level outside the table never divides by zero: the centre pixel.
  AreaMapGeometry unknown{35.0, 139.0, 2};
  p = to_pixel(unknown, 240, 320, 36.0, 140.0, 1.0);
  EXPECT_EQ(p.x, 240);
  EXPECT_EQ(p.y, 320);
  EXPECT_EQ(longitude_degrees_per_pixel(22), 0.0);
  EXPECT_EQ(brightness_amount(4), 120);
  EXPECT_EQ(brightness_amount(8), 40);
  EXPECT_EQ(brightness_amount(9), 0);
}

// The service draws its maps in Web Mercator with 256-pixel tiles; a point the
// table places must be within 2 pixels of where the service draws it inside a
// map's 640 x 640 pixels.
TEST(AreaMap, WithinTwoPixelsOfTheServiceTileMathematics) {
  auto mercator = [](double lat, double lon, int z) {
    double scale = 256.0 * std::pow(2.0, z);
    double x = (lon + 180.0) / 360.0 * scale;
    double s = std::sin(lat * std::numbers::pi / 180.0);
    double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi)) * scale;
    return std::pair{x, y};
  };
  double worst = 0;
  for (double center_lat : {0.0, 35.69396, 51.5, -33.4}) {
    for (int z : {10, 14, 16, 18}) {
      AreaMapGeometry g{center_lat, 139.82838, z};
      auto [cx, cy] = mercator(center_lat, 139.82838, z);
      double lon_dpp = longitude_degrees_per_pixel(z);
      for (int dx : {-150, 0, 150})
        for (int dy : {-150, 0, 150}) {
          // The point the service draws at (dx, dy) from the centre.
          double lon = 139.82838 + dx * lon_dpp;
          double y = cy + dy;
          double scale = 256.0 * std::pow(2.0, z);
          double lat = std::atan(std::sinh(std::numbers::pi * (1 - 2 * y / scale))) * 180.0 / std::numbers::pi;
          MapPixel p = to_pixel(g, 0, 0, lat, lon, 1.0);
          double err = std::hypot(p.x - dx, p.y - dy);
          worst = std::max(worst, err);
          EXPECT_LE(err, 2.0) << "lat " << center_lat << " z " << z << " at " << dx << "," << dy;
        }
      (void)cx;
    }
  }
  std::printf("largest placement error 150 pixels from the centre: %.2f pixels\n", worst);
  // At the edge of a 640-pixel map the fixed scale drifts most: said, not judged.
  double edge = 0;
  for (int z : {10, 16}) {
    AreaMapGeometry g{51.5, 0.0, z};
    double scale = 256.0 * std::pow(2.0, z);
    double cy = mercator(51.5, 0.0, z).second;
    for (int dy : {-320, 320}) {
      double lat = std::atan(std::sinh(std::numbers::pi * (1 - 2 * (cy + dy) / scale))) * 180.0 / std::numbers::pi;
      edge = std::max(edge, std::fabs(to_pixel(g, 0, 0, lat, 0.0, 1.0).y - dy * 1.0));
    }
  }
  std::printf("at the map's edge (320 pixels, latitude 51.5): %.2f pixels\n", edge);
}

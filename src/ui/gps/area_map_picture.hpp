// What the area map viewer draws, apart from its window: the stored map image
// at a zoom and brightness, scrolled to a point, with the cache, its waypoints,
// the own position and the line to the point in focus placed on it, and the
// bottom bar. tovik-cli draws the same picture into a PNG file.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "gps/area_map.hpp"
#include "gps/gps_fix.hpp"
#include "store/cache_record.hpp"

namespace tovik {

// The marker choices outlast one viewer.
struct AreaMapMarkers {
  int target_marker = 1;     // 1 show the cache's square
  int waypoint_markers = 0;  // 0 show, 1 show with titles, 2 hide
};
extern AreaMapMarkers area_map_markers;

class AreaMapPicture {
 public:
  // False when the image cannot be read.
  bool load(const std::u16string& image_path);
  const AreaMapGeometry& geometry() const { return geometry_; }

  int view_zoom() const { return view_zoom_; }
  int brightness() const { return brightness_; }
  void set_view_zoom(int index);   // 0..4
  void set_brightness(int value);  // 4..9
  double zoom_factor() const { return kViewZoomFactors[view_zoom_]; }
  const QImage& view_image() const { return view_; }

  // 0 the cache, then its waypoints, then the user's.
  int focus() const { return focus_; }
  void next_focus();
  void set_focus(int focus);
  // The focus point's signed position, when it has one.
  bool focus_position(double& latitude, double& longitude) const;
  QString focus_name() const;

  // The view image pixel shown at the window centre.
  QPoint scroll() const { return scroll_; }
  void scroll_by(int dx, int dy) { scroll_ += QPoint(dx, dy); }
  void scroll_to_map_center();
  void scroll_to_focus();
  void scroll_to_position(double latitude, double longitude);

  // The pixel of a position in a window of `size`.
  QPoint window_pixel(QSize size, double latitude, double longitude) const;
  // The bottom bar's rectangle in a window of `size`, and the zoom field at its right end.
  QRect bottom_bar(QSize size) const;
  QRect zoom_field(QSize size) const;

  // Draws the whole picture; `fix` gives the own position (none: latitude 0).
  QImage render(QSize size, const GpsFix& fix, bool blink) const;

 private:
  void apply();
  QPoint image_center() const { return QPoint(view_.width() / 2, view_.height() / 2); }
  QImage source_;
  QImage view_;
  AreaMapGeometry geometry_;
  int view_zoom_ = kViewZoom100;
  int brightness_ = 9;
  int focus_ = 0;
  QPoint scroll_;
};

}  // namespace tovik

namespace tovik {

// The area maps stored with a cache (its staticmap_… images), sorted by name.
std::vector<std::u16string> stored_area_maps(std::u16string_view code);

// `tovik --render-area-map CODE MAP OUT.png [LAT LON]`, run by tovik-cli
// areamap: draws the viewer's picture of the cache's MAP-th stored area map
// (1-based) at 480x640, with the own position at LAT LON, into OUT.png,
// without a display. Exit status 0, or 1 with the numbered message.
int render_area_map_main(int argc, char** argv);

}  // namespace tovik

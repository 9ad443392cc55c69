// The area map viewer (menu 164): one stored area map, zoomed, brightened and
// scrolled, with the cache, its waypoints and the own position placed on it.
#pragma once

#include <QTimer>
#include <string>

#include "ui/gps/area_map_picture.hpp"
#include "ui/platform/device_frame.hpp"

namespace tovik {

inline constexpr int kAreaMapMenu = 164;
inline constexpr int kAreaMapPopupMenu = 167;
inline constexpr int kTimerAreaMapBlink = 1000;

namespace areamap_cmd {
inline constexpr int Zoom200 = 33192;
inline constexpr int Zoom150 = 33199;
inline constexpr int Zoom100 = 33193;
inline constexpr int Zoom50 = 33194;
inline constexpr int Zoom25 = 33195;
inline constexpr int Bright5 = 33268;  // .. 33273 for "+0"
inline constexpr int MapCenter = 33238;
inline constexpr int TargetLocation = 33251;
inline constexpr int CurrentLocation = 33239;
inline constexpr int TargetMarkerShow = 33203;
inline constexpr int TargetMarkerHide = 33204;
inline constexpr int WaypointsShow = 33243;
inline constexpr int WaypointsShowTitle = 33244;
inline constexpr int WaypointsHide = 33235;
}  // namespace areamap_cmd

class AreaMapView : public DeviceScreen {
  Q_OBJECT
 public:
  explicit AreaMapView(QWidget* parent = nullptr);
  bool load(const std::u16string& image_path, int focus);
  int menu_resource_id() const override { return kAreaMapMenu; }
  AreaMapPicture& picture() { return picture_; }
  QImage render() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void add_map_commands();
  AreaMapPicture picture_;
  QTimer blink_timer_;
  bool blink_ = false;
  bool dragging_ = false;
  QPoint drag_from_;
};

// Opens the viewer on a stored map image with the focus on the cache (0) or a
// waypoint; 1010 with the path when the image cannot be read.
AreaMapView* open_area_map(DeviceFrame* frame, const std::u16string& image_path, int focus);

}  // namespace tovik

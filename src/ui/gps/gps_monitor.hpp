// The GPS monitor window (menu 131): compass, own position, target, trail,
// satellites and navigation numbers, in three views (Tracking, Satellite,
// Average Trace). It reads the fix on its 500 ms timer and never talks to the
// reader thread.
//
// Entry points for other windows:
//   open_gps_monitor(frame, false)    the main menu: target cleared first
//   open_gps_monitor(frame, true)     a cache or waypoint: keeps the target, or
//                                     loads the current cache's when none is set
//   set_monitor_target(lat, lon, name) a target in signed degrees with its name
//   set_monitor_command(id, action)   the action of a menu command whose dialog
//                                     lives elsewhere (target location,
//                                     destination, averaging, map); greyed
//                                     while it has none
//   set_monitor_main_command(send)    where "Turn On"/"Turn Off" are forwarded
#pragma once

#include <QImage>
#include <QTimer>
#include <functional>
#include <string_view>

#include "gps/monitor_state.hpp"
#include "ui/platform/device_frame.hpp"

namespace tovik {

inline constexpr int kGpsMonitorMenu = 131;
inline constexpr int kTimerMonitorBlink = 1003;

namespace monitor_cmd {
inline constexpr int SetTargetLocation = 32796;
inline constexpr int SetCacheLocation = 32934;
inline constexpr int CalculateDestination = 33380;
inline constexpr int AverageLocation = 33378;
inline constexpr int TurnOn = 32777;
inline constexpr int TurnOff = 32778;
inline constexpr int ZoomIn = 33164;
inline constexpr int ZoomOut = 33165;
inline constexpr int TrailOn = 32809;
inline constexpr int TrailOff = 32810;
inline constexpr int TrailClear = 32811;
inline constexpr int TrailPoints10 = 32860;  // .. 32865 for 500
inline constexpr int HeadingUp = 32812;
inline constexpr int NorthUp = 32813;
inline constexpr int ScaleAuto = 32843;
inline constexpr int ScaleManual = 32844;
inline constexpr int SolarOn = 32848;
inline constexpr int SolarOff = 32849;
inline constexpr int ViewTracking = 33166;
inline constexpr int ViewAverage = 33392;
inline constexpr int ViewSatellite = 33167;
inline constexpr int DayView = 33362;
inline constexpr int NightView = 33364;
inline constexpr int TouchEnable = 33180;
inline constexpr int TouchDisable = 33181;
inline constexpr int GoogleMap = 32791;
inline constexpr int Camera = 32977;
}  // namespace monitor_cmd

class GpsMonitorView;

// Opens the monitor over the frame's top view (or brings the open one back).
GpsMonitorView* open_gps_monitor(DeviceFrame* frame, bool for_cache);
// The open monitor, nullptr when none is open.
GpsMonitorView* gps_monitor();
// The navigation target in signed degrees with the name shown under the compass.
void set_monitor_target(double latitude, double longitude, std::u16string_view name);
// The current cache record's position and title as the target.
void load_cache_target();
// Actions of commands that open other windows.
void set_monitor_command(int id, std::function<void(GpsMonitorView&)> action);
// The main window's command handler ("Turn On"/"Turn Off" go there).
void set_monitor_main_command(std::function<void(int)> send);

class GpsMonitorView : public DeviceScreen {
  Q_OBJECT
 public:
  explicit GpsMonitorView(QWidget* parent = nullptr);
  ~GpsMonitorView() override;
  int menu_resource_id() const override { return kGpsMonitorMenu; }

  // The frame last drawn (the window's picture).
  const QImage& buffer() const { return buffer_; }
  int paint_count() const { return paints_; }
  // The position the target and destination dialogs start from: the average
  // in the Average Trace view, else the fix (signed degrees; 0.0 for none).
  void start_position(double& latitude, double& longitude) const;
  // Fires the blink timer at once.
  void fire_blink_timer();

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  void add_monitor_commands();
  void set_view(int view);
  // Stores a setting, saving only when it really changes.
  void change_setting(uint32_t& field, uint32_t value);
  QImage buffer_;
  QTimer* blink_timer_ = nullptr;
  int paints_ = 0;
};

}  // namespace tovik

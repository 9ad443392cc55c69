// The navigation dialogs: averaging the GPS position (167), the target
// location typed or taken from the coordinate history (131), and a destination
// projected from a start, a bearing and a distance (168).
#pragma once

#include <string>

#include "gps/coordinates.hpp"
#include "ui/platform/device_frame.hpp"

class QWidget;

namespace tovik {

inline constexpr int kAveragingDialog = 167;
inline constexpr int kTargetDialog = 131;
inline constexpr int kDestinationDialog = 168;
inline constexpr int kAveragingMenu = 172;
inline constexpr int kDestinationMenu = 173;

namespace destination_cmd {
inline constexpr int SendDestination = 33414;
inline constexpr int SendLatLon = 33416;
inline constexpr int ReceiveLatLon = 33417;
}  // namespace destination_cmd

// Where the dialogs start: the averaged position when the monitor shows the
// Average Trace view, and whether the destination runs from the monitor.
struct NavigationDialogState {
  bool use_average = false;
  bool from_monitor = false;
};
extern NavigationDialogState navigation_dialogs;

// The destination result for the waypoint list: texts "%d %d.%s" and flags.
struct DestinationResult {
  std::u16string latitude;
  int north = 1;
  std::u16string longitude;
  int east = 1;
};

// Dialog 167; returns when it is closed.
void run_averaging_dialog(DeviceScreen* owner);
// Dialog 131: on OK the target is the typed position (unnamed) and the
// settings are saved. True on OK.
bool run_target_dialog(DeviceScreen* owner);
// Dialog 168. For the waypoint list (OK/Cancel) the result is filled on OK.
bool run_destination_dialog(DeviceScreen* owner, bool for_waypoint_list, DestinationResult* result = nullptr);

// The destination's arithmetic: start in signed degrees, the bearing text
// (degrees, or degrees and minutes), the distance and its unit (0 m, 1 km,
// 2 ft, 3 mi). The label "=> N 35 41.638  E 139 49.703", or empty when the
// start is not a position.
std::u16string destination_label(const CoordinateEntry& start, std::u16string_view bearing,
                                 std::u16string_view distance, int unit, DestinationResult* result);

class DialogBase;
// Puts two controls of a dialog on one row, the second taking the room left.
void pair_row(DialogBase* d, QWidget* left, QWidget* right);

// Gives the GPS monitor's "Set Target Location", "Calculate Destination" and
// "Average GPS Location" their dialogs.
void install_monitor_navigation_commands();

// "N 35 41.63800" of an averaged axis ("%s %d %.5f").
std::u16string averaged_axis_text(double mean_signed, bool latitude);

}  // namespace tovik

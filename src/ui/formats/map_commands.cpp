/*
 * Registers the monitor's map command. Each use takes a fresh GPS snapshot, passes its target
 * coordinates and hemisphere flags to map_position, and shows the outcome over the view.
 */
#include "ui/formats/map_commands.hpp"

#include "formats/map_handoff.hpp"
#include "gps/gps_fix.hpp"
#include "shell/messages.hpp"
#include "ui/gps/gps_monitor.hpp"

namespace tovik {

void install_map_commands() {
  set_monitor_command(monitor_cmd::GoogleMap, [](GpsMonitorView& view) {
    const GpsState gps = gps_snapshot();
    show_outcome(&view, map_position(u"Target Location", gps.fix.target_latitude, gps.fix.target_north,
                                     gps.fix.target_longitude, gps.fix.target_east));
  });
}

}  // namespace tovik

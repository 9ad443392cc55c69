// The map commands of windows that lie below this folder: the GPS monitor's
// "Google Map" shows the navigation target on the map. Installed once at
// start-up.
#pragma once

namespace tovik {

void install_map_commands();

}  // namespace tovik

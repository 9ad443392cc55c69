// The desktop's side of keeping the device awake: tells the session's screen
// saver service that the user is active. Installed as the core's keep-awake
// function by the window program.
#pragma once

namespace tovik {
void simulate_desktop_activity();
}

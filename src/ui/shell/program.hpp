// The window program: start-up (one instance a user), the device frame with
// the main screen, the message loop and the shutdown that saves the settings.
#pragma once

namespace tovik {

// The exit code of a start that failed after its message (the settings or the
// skin could not be loaded, the demo site did not start).
inline constexpr int kStartFailed = 1;

// main() of tovik. Returns the exit code: 0 after the window was closed and
// when another instance was brought to the front, kStartFailed, 2 for a usage
// error.
int program_main(int argc, char** argv);

// After importing a settings file the program ends and starts again with the
// same arguments; main() does the start once program_main has shut down.
void request_restart();
bool restart_requested();

}  // namespace tovik

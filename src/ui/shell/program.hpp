// The window program: start-up (one instance a user), the device frame with
// the main screen, the message loop and the shutdown that saves the settings.
#pragma once

namespace tovik {

// main() of tovik. Returns the exit code: 0 also when start-up fails or
// another instance was brought to the front; 2 for a usage error.
int program_main(int argc, char** argv);

// After importing a settings file the program ends and starts again with the
// same arguments; main() does the start once program_main has shut down.
void request_restart();
bool restart_requested();

}  // namespace tovik

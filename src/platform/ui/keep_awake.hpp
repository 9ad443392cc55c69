// Keeps the screen awake while the GPS runs, where the desktop offers it (the
// session's screen saver service); otherwise nothing happens.
#pragma once

namespace tovik {
void keep_device_awake();
}

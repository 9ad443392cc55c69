// What the desktop window remembers between runs: its zoom. Kept in a file of
// its own beside the registry ("window"), so the device settings and their
// export never carry it.
#pragma once

#include <string>

namespace tovik {

std::u16string window_state_file_path();

// The zoom of the last run; 1 when none was saved or the file is unreadable.
double load_window_zoom();
// Saves the zoom (in hundredths). False when the file cannot be written.
bool save_window_zoom(double zoom);

}  // namespace tovik

// The small settings dialogs of the main menu's "Option": the area maps a
// download fetches (163), the image viewer program (162) and the web browser
// with the log count and the hint decoding (139). OK saves the settings.
#pragma once

#include "ui/platform/device_frame.hpp"

class QLineEdit;

namespace tovik {

inline constexpr int kStaticMapSettingsDialog = 163;
inline constexpr int kImageViewerDialog = 162;
inline constexpr int kBrowserSettingsDialog = 139;

int static_map_settings_dialog(DeviceFrame* frame);
int image_viewer_dialog(DeviceFrame* frame);
int browser_settings_dialog(DeviceFrame* frame);

// The "File" button of the program path dialogs: a program file chosen from
// the folder of the edit's path (or the root) replaces the edit's text.
void browse_program_path(QWidget* owner, QLineEdit* edit);

}  // namespace tovik

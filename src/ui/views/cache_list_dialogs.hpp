// The cache list's own dialogs: the point that "Manual Location" sorts from,
// and the title under which "Save Cache List As" saves the list.
#pragma once

#include "ui/platform/device_frame.hpp"

namespace tovik {

// Asks for a position typed as degrees and minutes (or decimal degrees) with
// its hemispheres. False on Cancel and for the point 0/0.
bool ask_list_location(DeviceScreen* owner, double& latitude, double& longitude);

// Opens "Save Cache List As" over the frame; OK saves the list in memory
// under the title typed.
void open_save_list_dialog(DeviceFrame* frame);

}  // namespace tovik

// The trackable select list (menu 149): the current cache's inventory, one
// row per item (type icon, title, the age icon of a stored record). A tap or
// Enter on a row hands it to the opener (the cache detail view, which looks
// the item up by guid) and closes the list; offline, an item never looked up
// is refused with 1190.
#pragma once

#include <functional>

#include "platform/ui/device_frame.hpp"

namespace tovik {

inline constexpr int kTrackableSelectMenu = 149;

using TrackableItemOpener = std::function<void(int row)>;
void open_trackable_select_list(DeviceFrame* frame, TrackableItemOpener open_item);

}  // namespace tovik

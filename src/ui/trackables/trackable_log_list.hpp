// The trackable log list: the stored history of the current trackable, one
// row each (type icon, date / user, comment preview), its right soft key the
// site's count "[%d Logs]"; a row opens as a small page where Left and Right
// step through the entries.
#pragma once

#include <string>
#include <vector>

#include "ui/platform/device_frame.hpp"
#include "store/log_entries.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {

// The stored history as the log viewer's neutral entries.
std::vector<LogEntry> trackable_log_entries(const TrackableRecord& record);

// "[%d Logs]" with the count the site reports.
std::u16string trackable_log_count_text();

// Opens the list over the frame's top view.
void open_trackable_log_list(DeviceFrame* frame);

}  // namespace tovik

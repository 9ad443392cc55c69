/*
 * Formats the log total of the shared current_trackable as bracketed text, so a total of 12 gives
 * "[12 Logs]"; both list openers put up information box 1192 over the given frame.
 */
#include "shell/messages.hpp"
#include "trackables/trackable_record.hpp"
#include "trackables/ui/trackable_log_list.hpp"
#include "trackables/ui/trackable_select_list.hpp"

namespace tovik {

std::u16string trackable_log_count_text() {
  return format_text(u"[%d Logs]", {static_cast<long long>(current_trackable.log_cnt_total)});
}
void open_trackable_log_list(DeviceFrame* frame) { show_message(frame, 1192, BoxStyle::Information, u"", {}); }
void open_trackable_select_list(DeviceFrame* frame, TrackableItemOpener) {
  show_message(frame, 1192, BoxStyle::Information, u"", {});
}

}  // namespace tovik

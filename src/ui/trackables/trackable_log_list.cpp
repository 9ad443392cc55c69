/*
 * Converts the stored logs of the current trackable into neutral entries and hands them, with the
 * key text and note code, to the shared log viewer.
 */
#include "ui/trackables/trackable_log_list.hpp"

#include <algorithm>

#include "ui/site/log_viewer.hpp"
#include "store/log_entries.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {

std::u16string trackable_log_count_text() {
  // This is the site's total, which can differ from the number of rows, taken from
  // trackable_log_count.
  return format_text(u"[%d Logs]", {static_cast<long long>(current_trackable.log_cnt_total)});
}

std::vector<LogEntry> trackable_log_entries(const TrackableRecord& r) {
  std::vector<LogEntry> out;
  // The clamp keeps the index inside the stored logs: a negative count gives no rows, and one
  // above kMaxTrackableLogs stops there.
  int n = std::clamp(r.trackable_log_count, 0, static_cast<int>(kMaxTrackableLogs));
  for (int i = 0; i < n; ++i) {
    const TrackableLog& log = r.logs[static_cast<std::size_t>(i)];
    out.push_back({log.log_post_type, log.log_post_date, log.log_post_byWhom, log.log_post_comment, false});
  }
  return out;
}

void open_trackable_log_list(DeviceFrame* frame) {
  if (!frame) return;
  LogListSource source;
  source.entries = trackable_log_entries(current_trackable);
  source.right_key = trackable_log_count_text();
  source.browse_mode = 2;
  source.note_subject = 0;
  source.note_code = current_trackable.cache_code;
  source.icon_placeholder = kTrackableLogTypeImagePlaceholder;
  LogViewer* viewer = open_log_viewer(frame, std::move(source));
  viewer->setObjectName("TOVIK_TRACKABLE_LOG_WND_CLASS");
}

}  // namespace tovik

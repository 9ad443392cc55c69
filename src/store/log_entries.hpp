// Logs as the log lists show them: a neutral entry (type icon, date, author,
// comment, photo mark) that the cache's stored logs and the trackable pages'
// logs are both turned into, the one-line preview of a comment and the small
// HTML page of one log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/cache_record.hpp"

namespace tovik {

struct LogEntry {
  int type = 0;         // log type code: the cell of the log type icon strip
  std::u16string date;  // as the site wrote it
  std::u16string author;
  std::u16string comment;  // HTML as stored
  bool has_image = false;  // the row shows the photo mark
};

// The logs of a cache record, in their stored order.
std::vector<LogEntry> log_entries_of(const CacheRecord& record);

// The one-line form of a comment: "(No comment)" for an empty one, else its
// first 255 characters with every "<br />", "<br>", "<p>" and "</p>" (in
// that order, each on the result of the one before) as one space.
std::u16string log_comment_preview(std::u16string_view comment);

// The log page of entry index (0-based) of count: "index+1/count", the type
// icon, date / author, the comment (or "(No comment)") between rules.
std::u16string build_log_document(const LogEntry& entry, int index, int count);

// The placeholder of the log type icon in log pages; the HTML viewer answers
// it with the cell of the number that follows.
inline constexpr std::u16string_view kLogTypeImagePlaceholder = u"###TVK_CACHE_LOG_TYPE###";

// The row the Left (forward false) or Right key steps to from `selected`,
// wrapping round; -1 when nothing moves (no row selected, or one row only).
int stepped_log_row(int selected, int count, bool forward);

}  // namespace tovik

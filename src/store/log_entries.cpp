/*
 * Turns the logs of a cache record into display entries and builds from an entry the one-line
 * preview, the small HTML page and the step to a neighbouring row. Nothing is kept between calls:
 * the caller holds the entries and the selected row.
 */
#include "store/log_entries.hpp"

#include "platform/text.hpp"
#include "platform/text_scan.hpp"
#include "shell/catalogue.hpp"

namespace tovik {

std::vector<LogEntry> log_entries_of(const CacheRecord& record) {
  std::vector<LogEntry> out;
  // The stored count goes through checked_code with kMaxLogs before it sizes the reserve and
  // bounds the indexing of logs.
  int n = checked_code(record.log_count, static_cast<int>(kMaxLogs));
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const CacheLog& log = record.logs[static_cast<std::size_t>(i)];
    out.push_back(
        {log.log_post_type, log.log_post_date, log.log_post_byWhom, log.log_post_comment, log.log_post_image == 1});
  }
  return out;
}

std::u16string log_comment_preview(std::u16string_view comment) {
  if (comment.empty()) return load_catalogue_text(105);
  // The cut comes before the replacing, so the 255 characters include tags and the preview can
  // come out shorter.
  std::u16string text(comment.substr(0, 255));
  for (std::u16string_view tag : {u"<br />", u"<br>", u"<p>", u"</p>"}) replace_all(text, tag, u" ", text);
  return text;
}

std::u16string build_log_document(const LogEntry& entry, int index, int count, std::u16string_view icon_placeholder) {
  std::u16string doc = u"<center><b>" + format_int16(index + 1) + u"/" + format_int16(count) + u"</b></center><hr>";
  doc += u"<img src=\"" + std::u16string(icon_placeholder) + format_int16(entry.type) + u"\"><br>";
  doc += entry.date + u" / " + entry.author + u"<hr>";
  doc += entry.comment.empty() ? load_catalogue_text(105) : entry.comment;
  doc += u"<hr>";
  return doc;
}

int stepped_log_row(int selected, int count, bool forward) {
  if (selected < 0 || selected >= count || count <= 1) return -1;
  // With 3 rows, forward from row 2 gives 0 and back from row 0 gives 2.
  if (forward) return selected + 1 >= count ? 0 : selected + 1;
  return selected == 0 ? count - 1 : selected - 1;
}

}  // namespace tovik

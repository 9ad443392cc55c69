// The trackable page reader on arbitrary bytes, decoded as a page is, and the
// record it gives written and read back: the keys stay file names (the
// reference code where a page gives no guid), every text
// within its capacity, the history within its ten entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text.hpp"
#include "trackables/trackable_page.hpp"
#include "trackables/trackable_record.hpp"

using namespace tovik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string page = utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  TrackablePageReading reading = parse_trackable_page(page, size % 2 == 0);
  if (!reading.ok()) return 0;
  const TrackableRecord& r = reading.record;
  // Without a guid (a page saved while logged out) the reference code names the record.
  if (!r.guid.empty() ? !is_safe_trackable_key(r.guid) : !is_safe_trackable_key(r.cache_code)) std::abort();
  if (!r.cache_code.empty() && !is_safe_trackable_key(r.cache_code)) std::abort();
  if (r.trackable_log_count < 0 || r.trackable_log_count > 10) std::abort();
  if (r.title.size() > 255 || r.goal.size() > 4999 || r.about.size() > 4999 || r.history.size() > 255) std::abort();
  for (int i = 0; i < r.trackable_log_count; ++i)
    if (r.logs[static_cast<std::size_t>(i)].log_post_comment.size() > 2999) std::abort();
  // What is written reads back as the same record.
  TrackableRecord back;
  parse_trackable_record(compose_trackable_record(r), back);
  if (compose_trackable_record(back) != compose_trackable_record(r)) std::abort();
  return 0;
}

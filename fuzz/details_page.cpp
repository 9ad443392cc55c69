// The details page reader on arbitrary bytes, decoded as a page is. The
// reader writes nothing, so no data root is needed.
#include <cstdint>
#include <string>

#include "platform/text.hpp"
#include "site/details_page.hpp"
#include "site/images.hpp"
#include "store/cache_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tovik::DetailsReadOptions options = tovik::details_read_options();
  std::u16string page = tovik::utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  tovik::CachePage read = tovik::read_cache_page(page, options);
  if (read.error) return 0;
  const tovik::CacheRecord& r = read.record;
  // The code names the cache's folder; the lists stay within the record.
  if (r.cache_code.empty() || r.cache_code.find(u'/') != std::u16string::npos) __builtin_trap();
  if (r.log_count > 100 || r.waypoint_cnt > 20 || r.inventory_count > 30) __builtin_trap();
  if (r.description.size() >= 200000 || r.hint.size() >= 10000) __builtin_trap();
  for (int i = 0; i < r.log_count; ++i)
    if (r.logs[static_cast<std::size_t>(i)].log_post_comment.size() >= 3000) __builtin_trap();
  // Every stored image name stays in its folder.
  std::u16string name = tovik::stored_image_name(r.description.substr(0, 300), u"/F");
  if (name.substr(0, 3) != u"/F/" || name.find(u'/', 3) != std::u16string::npos) __builtin_trap();
  return 0;
}

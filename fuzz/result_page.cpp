// The result-page and LOC readers on arbitrary bytes, decoded as a page is.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "site/search.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    std::u16string root = u"/tmp/tovik-fuzz-result-page";
    tovik::make_folders(root);
    tovik::set_data_root_override(root);
    return tovik::allocate_cache_list(100);
  }();
  if (!ready) return 0;
  std::u16string text = tovik::utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t n = std::min(text.size(), tovik::kPageTextCapacity - 1);
  std::copy(text.begin(), text.begin() + static_cast<long>(n), tovik::page_text);
  tovik::page_text[n] = u'\0';
  tovik::cache_list.cache_count = 0;
  tovik::parse_result_page(tovik::kNoOwner);
  // Nothing may name a folder outside the store.
  for (int i = 0; i < tovik::cache_list.cache_count; ++i) {
    const std::u16string& code = tovik::cache_list.summaries[static_cast<std::size_t>(i)].cache_code;
    if (code.find(u'/') != std::u16string::npos || code == u".." || code.empty()) __builtin_trap();
  }
  tovik::apply_loc_waypoints(text);
  return 0;
}

// The result-page and LOC readers on arbitrary bytes, decoded as a page is.
// The readers write nothing, so no data root is needed.
#include <cstdint>
#include <string>

#include "platform/text.hpp"
#include "site/result_page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tovik::ResultReadOptions options = [] {
    tovik::ResultReadOptions o;
    o.direction_key = "brackenpoplar";
    return o;
  }();
  std::u16string text = tovik::utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  tovik::ResultPage page = tovik::read_result_page(text, 100, options);
  if (page.rows.size() > 100) __builtin_trap();
  // Nothing may name a folder outside the store.
  for (const tovik::ResultRow& row : page.rows) {
    const std::u16string& code = row.summary.cache_code;
    if (code.find(u'/') != std::u16string::npos || code == u".." || code.empty()) __builtin_trap();
  }
  for (const tovik::LocWaypoint& w : tovik::read_loc_file(text))
    if (w.code.empty() || w.latitude.empty() || w.longitude.empty()) __builtin_trap();
  return 0;
}

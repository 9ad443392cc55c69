// Coordinate entries of the search history on arbitrary text: an entry that
// reads writes back to a text that reads to the same fields, and the shown
// form is never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "site/search_history.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  std::u16string narrow(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  for (const std::u16string* t : {&text, &narrow}) {
    if (tovik::coordinate_entry_display(*t).empty()) std::abort();
    std::u16string title;
    tovik::CoordinateEntry e;
    if (!tovik::parse_coordinate_entry(*t, title, e)) continue;
    std::u16string again_title;
    tovik::CoordinateEntry again;
    if (!tovik::parse_coordinate_entry(tovik::format_coordinate_entry(title, e), again_title, again)) std::abort();
    if (again_title != title || again.north_index != e.north_index || again.east_index != e.east_index ||
        again.latitude_text != e.latitude_text || again.longitude_text != e.longitude_text)
      std::abort();
  }
  return 0;
}

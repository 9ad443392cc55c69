// Marker extraction on arbitrary text: the input holds the two markers and
// the text, separated by 0xFFFF units; the first unit picks the capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "site/page_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string in;
  for (size_t i = 0; i + 1 < size; i += 2) in.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  if (in.empty()) return 0;
  std::size_t capacity = in[0] % 512;
  std::u16string_view rest = std::u16string_view(in).substr(1);
  std::size_t a = rest.find(u'\uFFFF');
  if (a == std::u16string_view::npos) return 0;
  std::size_t b = rest.find(u'\uFFFF', a + 1);
  if (b == std::u16string_view::npos) return 0;
  std::u16string_view start = rest.substr(0, a), end = rest.substr(a + 1, b - a - 1), text = rest.substr(b + 1);
  std::u16string out = u"default";
  bool found = tovik::extract_between(text, start, end, out, capacity);
  if (!found && out != u"default") std::abort();
  if (found && capacity > 0 && out.size() >= capacity) std::abort();
  if (found && text.find(out) == std::u16string_view::npos) std::abort();
  if (!end.empty()) {
    std::u16string replaced;
    tovik::replace_all(text, end, start, replaced);
    tovik::replace_first(text, end, start, replaced);
  }
  return 0;
}

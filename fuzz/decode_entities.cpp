// Character reference decoding on arbitrary text: the input bytes are read as
// UTF-16LE units; the first byte picks the maximum length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "site/page_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::size_t maximum = data[0] * 4;
  std::u16string text;
  for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  std::u16string out;
  bool fitted = tovik::decode_entities(text, out, maximum);
  // Decoding never lengthens a text, and a refused text is cut below the maximum.
  if (out.size() > text.size()) std::abort();
  if (!fitted && out.size() >= maximum && maximum > 0) std::abort();
  std::u16string shortened = text, copy;
  tovik::shorten_with_ellipsis(shortened, copy, maximum);
  if (maximum > 0 && shortened.size() >= maximum) std::abort();
  return 0;
}

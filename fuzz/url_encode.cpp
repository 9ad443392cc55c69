// Form value encoding on arbitrary UTF-16 (lone surrogates included): the
// output must be printable ASCII without spaces in both modes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "site/page_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  for (auto mode : {tovik::UrlEncoding::ncr, tovik::UrlEncoding::utf8}) {
    std::u16string out;
    if (!tovik::url_encode(text, out, mode)) std::abort();
    for (char16_t c : out)
      if (c <= 0x20 || c >= 0x7F) std::abort();
  }
  std::u16string latin;
  tovik::encode_beyond_latin1(text, latin);
  std::u16string html = text, xml;
  tovik::escape_html_for_xml(html, xml);
  return 0;
}

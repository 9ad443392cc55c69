// The profile overview reader on arbitrary bytes, decoded as a page is.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text.hpp"
#include "site/overview_page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string page = tovik::utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  for (bool trackables : {false, true}) {
    std::u16string doc = tovik::overview_document(page, trackables, u"https://site.test");
    // Two tables at most, each cut to the document's room, and always a document.
    if (doc.empty() || doc.size() > 2 * 200000 + page.size() * 8 + 1000) std::abort();
  }
  return 0;
}

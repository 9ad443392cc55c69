// The one-pass field reading of the tagged format on arbitrary text (the bytes
// as UTF-16LE units, as a record file is read) against the field-by-field
// reading it replaces: every field of the list table must come out the same,
// at a few extraction capacities. The escaping of a value is checked against
// the two replacements it stands for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text_scan.hpp"
#include "store/cache_list_files.hpp"
#include "store/tagged_record.hpp"

using namespace tovik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::u16string text = from_store_bytes(bytes);
  for (std::size_t extraction : {std::size_t{256}, std::size_t{0}, std::size_t{3}}) {
    CacheSummary one_pass;
    one_pass.cache_title = u"stale";
    read_fields(std::u16string_view(text), one_pass, summary_fields(), extraction);
    for (const auto& f : summary_fields()) {
      if (f.number ? one_pass.*f.number != read_int_field(text, f.tag)
                   : one_pass.*f.text != read_text_field(text, f.tag, extraction, f.capacity))
        std::abort();
    }
  }
  std::u16string a, b;
  replace_all(text, u"<Tvk_", u"&lt;Tvk_", a, SIZE_MAX);
  replace_all(a, u"</Tvk_", u"&lt;/Tvk_", b, SIZE_MAX);
  if (escape_tags_in_value(text) != b) std::abort();
  return 0;
}

// The settings file reader on arbitrary bytes: whatever the file holds, every
// text stays within its capacity, every value that indexes a table stays in
// range, the never-saved values keep theirs, and writing the result and
// reading it back gives the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/settings.hpp"
#include "store/settings_file.hpp"
#include "store/tagged_record.hpp"

using namespace tovik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Settings s;
  s.REG_CACHE_LIST_MAX = 300;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // A file cut short is refused whole; a whole file is never taken for one.
  if (is_cut_settings_text(bytes)) return 0;
  std::u16string text = from_store_bytes(bytes);
  if (!apply_settings_file(text, s)) return 0;
  if (s.REG_CACHE_LIST_MAX != 300 || s.REG_SKIN_LOCALE != u"ENG") std::abort();
  if (s.REG_GPS_COM_PORT > 18 || s.REG_GPS_BAUD_RATE > 9 || s.REG_SEARCH_MODE >= 9 || s.REG_CACHE_DOWNLOAD_MAX > 8)
    std::abort();
  for (auto& r : setting_table(s))
    if (r.text && r.text->size() > 255) std::abort();
  for (auto& mode : s.history)
    for (auto& entry : mode)
      if (entry.size() > 255) std::abort();
  Settings again = s;
  std::u16string written = compose_settings_file(s);
  if (!apply_settings_file(written, again) || compose_settings_file(again) != written) std::abort();
  if (is_cut_settings_text(to_store_bytes(written))) std::abort();
  return 0;
}

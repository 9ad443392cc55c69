// The GPX reader on arbitrary file bytes: the bytes are the file and its
// companion in a throw-away data root, imported whole by the worker; every
// count stays within its table and every stored code names a folder of the
// data root.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/gpx_import.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "store/cache_paths.hpp"

using namespace tovik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::u16string root = [] {
    char templ[] = "/tmp/tovik-fuzz-gpx-XXXXXX";
    std::u16string r = utf8_to_u16(mkdtemp(templ) ? templ : "/tmp/tovik-fuzz-gpx");
    set_data_root_override(r);
    settings.REG_CACHE_LIST_MAX = 50;
    allocate_cache_list(50);
    return r;
  }();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes serve as the companion, so its reader runs on them too.
  if (!write_file_atomic(root + u"/in.gpx", bytes) || !write_file_atomic(root + u"/in-wpts.gpx", bytes)) return 0;
  gpx_import_worker(kNoOwner, root + u"/in.gpx");
  auto& c = gpx_import_counters;
  if (c.caches_imported < 0 || c.caches_imported > 50 || c.caches_imported > c.blocks_seen) std::abort();
  for (int i = 0; i < c.caches_imported; ++i)
    if (!is_safe_file_name(cache_list.summaries[i].cache_code)) std::abort();
  if (current_cache.log_count > 100 || current_cache.inventory_count > 30) std::abort();
  reset_gpx_import_counters();
  return 0;
}

// The cache record reader on arbitrary file bytes: the bytes are the record
// file of one cache in a throw-away data root, loaded whole and by its
// top-level fields; every count must stay within its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_record.hpp"

#include "scratch_root.hpp"

using namespace tovik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::u16string root = [] {
    std::u16string r = fuzz::scratch_data_root("record");
    make_folders(r + u"/Cache_DB/GC1");
    return r;
  }();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!write_file_atomic(root + u"/Cache_DB/GC1/GC1.xml", bytes)) return 0;
  // A refused file (empty, cut short, not a record) is a normal result.
  if (!load_cache_record(u"GC1")) return 0;
  const CacheRecord& r = current_cache;
  if (r.log_count < 0 || r.log_count > 100 || r.inventory_count < 0 || r.inventory_count > 30 || r.waypoint_cnt < 0 ||
      r.waypoint_cnt > 20)
    std::abort();
  if (r.cache_title.size() > 255 || r.hint.size() > 9999 || r.waypoint.size() > 24999) std::abort();
  std::u16string text;
  compose_cache_record(r, text);
  load_cache_record_fields(u"GC1");
  load_user_waypoints(u"GC1");
  return 0;
}

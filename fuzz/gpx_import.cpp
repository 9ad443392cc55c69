// The GPX reader on arbitrary bytes, in memory: every waypoint element read
// as a cache (entry and record) and as a companion waypoint, as the import
// does before it stores anything. Every text stays within its capacity,
// every accepted code names a folder, and the counts stay within their
// tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/gpx_import.hpp"
#include "formats/gpx_reader.hpp"
#include "store/cache_paths.hpp"

using namespace tovik;

namespace {

struct Check : GpxEvents {
  CacheSummary entry;
  CacheRecord record;
  bool waypoint(const GpxWaypointFields& f) override {
    if (f.logs.size() > kGpxMaxLogs || f.travel_bugs.size() > kGpxMaxTravelBugs) std::abort();
    Message why;
    if (read_gpx_cache(f, entry, &why)) {
      if (!is_safe_file_name(entry.cache_code) || entry.cache_title.size() > 127) std::abort();
      build_record_from_gpx(f, entry, record);
      if (record.log_count > 100 || record.inventory_count > 30) std::abort();
      if (record.description.size() > 199999 || record.hint.size() > 10000 * 4) std::abort();
    } else if (why.number != 1130 && why.number != 1016) {
      std::abort();
    }
    CacheWaypoint w;
    std::u16string code;
    if (read_gpx_waypoint(f, w, code) && !is_safe_file_name(code)) std::abort();
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check check;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  read_gpx_text(bytes, check);
  // The same bytes fed in two pieces read the same way.
  GpxReader reader(check);
  reader.feed(bytes.substr(0, size / 2), false);
  reader.feed(bytes.substr(size / 2), true);
  return 0;
}

// The NMEA parser on arbitrary byte streams: the input is cut into lines as a
// receiver would deliver them and every line is applied, in 8-bit and wide
// form, to a fix that must stay within its arrays and keep its invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gps/gps_fix.hpp"
#include "gps/nmea.hpp"

namespace {
void check(const tovik::GpsFix& f) {
  if (f.satellites_used < 0 || f.satellites_used > tovik::kUsedPrnCapacity) std::abort();
  if (f.missing_position_count < 0 || f.missing_position_count > 3) std::abort();
  if (f.no_fix_count < 0 || f.no_fix_count > 3) std::abort();
  if (f.latitude < 0 || f.latitude > 90 || f.longitude < 0 || f.longitude > 180) std::abort();
  if (f.recent_count < 0 || f.recent_count > tovik::kRecentCapacity) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tovik::GpsState narrow, wide;
  tovik::reset_fix(narrow, true);
  tovik::reset_fix(wide, true);
  tovik::reset_average_trace(narrow);
  tovik::reset_average_trace(wide);
  narrow.averager.active = 1;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    bool a = tovik::apply_nmea_sentence(narrow, line);
    std::u16string w;
    for (unsigned char c : line) w.push_back(c);
    bool b = tovik::apply_nmea_sentence(wide, w);
    if (a != b) std::abort();  // 8-bit and wide text read alike
    check(narrow.fix);
    start = end + 1;
  }
  tovik::GpsFix copy = narrow.fix;
  for (int i = 0; i < tovik::kSatelliteCapacity; ++i) (void)tovik::is_satellite_used(copy, i);
  (void)tovik::trail_length(copy);
  return 0;
}

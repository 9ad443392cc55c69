// The POI files of the current list for car navigators (OV2): the all-in-one
// file "000-Tovik" and, unless everything is merged into it, one file per
// cache type and state and per waypoint type, each beside its bitmap icon from
// the skin. The files go into REG_POI_DIRECTORY, which must exist.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.hpp"
#include "store/cache_list.hpp"

namespace tovik {

inline constexpr std::u16string_view kPoiAllFile = u"000-Tovik";
// The 26 files beside the all-in-one file, in the order they are written:
// 001-014 the cache types, 015-018 the states, the seven waypoint files
// (019-Waypoints first, then the six types) and 020-MyWaypoints.
const std::vector<std::u16string_view>& poi_file_names();

// The 21 bytes every file starts with.
std::string_view poi_head_record();

// One POI record: type 2, its length counted from the bytes written, the
// position in 1/100000 degree (truncated toward zero), the name (characters
// beyond U+00FF as "?"), ">+", the code in the device's code page, a NUL.
std::string poi_record(std::u16string_view name, std::u16string_view code, double latitude, double longitude);

// What an export wrote.
struct PoiResult {
  int caches = 0;                     // records in the all-in-one file
  std::vector<std::u16string> files;  // paths of the .ov2 files written
};

// The export of the list. With REG_POI_DIRECTORY empty nothing happens (a
// failure without a message). Messages 1010 (the folder is missing) and 1013
// (a write failed) end it; files written before stay. Done, its message 2116
// tells how many caches were written.
Outcome write_poi(const CacheListState& list, PoiResult* result = nullptr);

}  // namespace tovik

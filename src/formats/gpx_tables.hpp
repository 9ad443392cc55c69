// The names GPX files with the cache extension use for cache types,
// containers, ratings and log types, in both directions. The reading tables
// are the inverses of the writing ones, so a file Tovik writes reads back to
// the same codes.
#pragma once

#include <string_view>

namespace tovik {

inline constexpr std::string_view kGpx10Namespace = "http://www.topografix.com/GPX/1/0";
inline constexpr std::string_view kGpx10Schema = "http://www.topografix.com/GPX/1/0/gpx.xsd";
inline constexpr std::string_view kCache10Namespace = "http://www.groundspeak.com/cache/1/0";
inline constexpr std::string_view kCache10Schema = "http://www.groundspeak.com/cache/1/0/cache.xsd";

// By cache type code: "Traditional Cache" … "Webcam Cache", "Undefind" for
// any other code (spelled so: readers of these files know it so).
std::u16string_view gpx_cache_type_name(int code);
// By container code: "Micro" … "Virtual", "Undefined" for any other.
std::u16string_view gpx_container_name(int code);
// By stored log type code: "Found it" …, "" for an unknown code.
std::u16string_view gpx_log_type_name(int code);

// Exact comparisons; 0 for anything unknown.
int gpx_cache_type_code(std::u16string_view name);
int gpx_container_code(std::u16string_view name);
int gpx_log_type_code(std::u16string_view name);  // "Archive" and "Unarchive" are 14
// "0.5" … "5" as 1 … 10, else 0.
int gpx_rating_code(std::u16string_view text);

}  // namespace tovik

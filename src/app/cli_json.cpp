// The one --json shape of a cache in a list, for every command that prints
// one (search, list, favorites), and the manual page's description of it.
#include <string>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"

namespace tovik::cli {

namespace {
// A number written as a text in the store ("1.5", "49.3187"); null for an
// empty or unreadable one.
Json number_or_null(std::u16string_view text) {
  auto v = parse_double(text);
  return v ? Json(*v) : Json(nullptr);
}
}  // namespace

Json cache_summary_json(const CacheSummary& s) {
  return Json{{"code", u16_to_utf8(s.cache_code)},
              {"title", u16_to_utf8(s.cache_title)},
              {"type", s.cache_type},
              {"type_name", u16_to_utf8(s.cache_type_str.empty() ? std::u16string(cache_type_name(s.cache_type))
                                                                 : s.cache_type_str)},
              {"size", s.cache_size},
              {"difficulty", number_or_null(s.difficulty)},
              {"terrain", number_or_null(s.terrain)},
              {"latitude", number_or_null(s.latitude)},
              {"longitude", number_or_null(s.longitude)},
              {"owner", u16_to_utf8(s.byWhom)},
              {"owner_id", u16_to_utf8(s.owner_id)},
              {"guid", u16_to_utf8(s.guid)},
              {"placed", u16_to_utf8(s.placed)},
              {"new", s.placed_new != 0},
              {"region", u16_to_utf8(s.region)},
              {"last_found", u16_to_utf8(s.last_found)},
              {"cid", u16_to_utf8(s.cid)},
              {"distance", u16_to_utf8(s.distance)},
              {"compass", s.compass},
              {"compass_text", u16_to_utf8(s.compass_str)},
              {"my_cache", s.myCache != 0},
              {"member_only", s.member_only != 0},
              {"found", cache_file_exists(s.cache_code, u"fit")},
              {"struck", cache_file_exists(s.cache_code, u"dis")}};
}

const char* json_shapes_text() {
  return "With --json every record is one JSON object on a line; numbers and true/false are JSON numbers and "
         "booleans, a value that is not known is null. A cache of a list (search, list, favorites) always has the "
         "same fields: code, title, type (the type code), type_name, size (the container code), difficulty, "
         "terrain (numbers, 1 to 5), latitude, longitude (signed decimal degrees), owner, owner_id, guid, placed, "
         "new, region, last_found, cid, distance and compass_text (as the site wrote them), compass (0 none, 1 to "
         "8 N to NW), my_cache, member_only, found, struck. db names a cache folder by the same code, title, type "
         "and owner, with readable, summary and status. A place of geocode and a waypoint have latitude and longitude "
         "as numbers (a waypoint also as the texts latitude_text and longitude_text); a fix (nmea, gps, geo "
         "destination) names them lat and lon, as gpsd does. show prints one object per part of the record, its "
         "\"record\" field naming the part (cache, log, inventory, waypoint, user_waypoint, markers).";
}

}  // namespace tovik::cli

// The one --json shape of a cache, for every command that prints one (search,
// list, favorites, show), of a log and of a waypoint, and the manual page's
// description of them.
#include <string>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "store/user_waypoints.hpp"

namespace tovik::cli {

namespace {
// A number written as a text in the store ("1.5", "49.3187"); null for an
// empty or unreadable one.
Json number_or_null(std::u16string_view text) {
  auto v = parse_double(text);
  return v ? Json(*v) : Json(nullptr);
}
}  // namespace

// Most fields are copied from the list entry, but found and struck are looked up at each call as
// files of the cache, so they show what is on disk now. Flags kept as numbers become booleans,
// while distance and compass_text stay the texts they are.
Json cache_summary_json(const CacheSummary& s) {
  return Json{{"code", u16_to_utf8(s.cache_code)},
              {"title", u16_to_utf8(s.cache_title)},
              {"type", s.cache_type},
              // The name of the type code (cache_type_str is the site's icon name or a GPX file's text).
              {"type_name", u16_to_utf8(cache_type_name(s.cache_type))},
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

namespace {
// The fields of a list entry that a stored record knows as well: show prints
// them with the same names and values, then what only the record has.
constexpr const char* kRecordSharedFields[] = {"code",       "title",   "type",     "type_name", "size",
                                               "difficulty", "terrain", "latitude", "longitude", "owner",
                                               "guid",       "placed",  "found",    "struck"};
}  // namespace

Json cache_log_json(int index, const CacheLog& log) {
  // The index counts from 0 as in the stored array, and the printed idx counts from 1.
  return Json{{"idx", index + 1},
              {"type", log.log_post_type},
              {"type_name", u16_to_utf8(log_type_name(log.log_post_type))},
              {"date", u16_to_utf8(log.log_post_date)},
              {"by", u16_to_utf8(log.log_post_byWhom)},
              {"image", log.log_post_image == 1},
              {"comment", u16_to_utf8(log.log_post_comment)}};
}

Json waypoint_json(const CacheRecord& record, int index) {
  // The index must lie below waypoint_total, because the result of waypoint_at is used without a
  // test. The loop in current_cache_json keeps to that.
  const CacheWaypoint& w = *waypoint_at(record, index);
  // Coordinates as numbers (signed degrees, null for none), and as the file writes them.
  auto position = waypoint_position(w);
  // The printed index counts from 1 and runs on through both kinds of waypoint, with kind telling
  // them apart.
  return Json{{"index", index + 1},
              {"kind", is_cache_waypoint(record, index) ? "cache" : "own"},
              {"name", u16_to_utf8(w.waypoint_name)},
              {"latitude", position ? Json(position->latitude) : Json(nullptr)},
              {"longitude", position ? Json(position->longitude) : Json(nullptr)},
              {"latitude_text", u16_to_utf8(w.waypoint_latitude)},
              {"longitude_text", u16_to_utf8(w.waypoint_longitude)},
              {"note", u16_to_utf8(w.waypoint_note)}};
}

// Describes the record in current_cache, so the caller must have loaded it before. The code passed
// in must belong to that record, since it is printed with the record's fields and also used to
// look up the marker files.
Json current_cache_json(std::u16string_view code, int favourite_points) {
  const CacheRecord& r = current_cache;
  // The entry a list holds of this cache once it is downloaded: coordinates,
  // ratings and size as the record gives them; the texts uncut.
  CacheSummary s;
  // This fill comes first, and the assignments after it then replace the texts with the record's
  // full ones. In the reverse order the refresh could overwrite them.
  refresh_summary_from_record(s);
  s.cache_code = std::u16string(code);
  s.cache_title = r.cache_title;
  s.cache_type = r.cache_type;
  s.byWhom = r.byWhom;
  s.guid = r.guid;
  s.placed = r.placed;
  // The entry is built by the same function that serves the lists, and the shared fields are
  // copied from it, so show and list cannot drift apart in names or number formats. Fields that a
  // record cannot fill, such as region or distance, are left behind here.
  const Json entry = cache_summary_json(s);
  Json out = Json::object();
  // at() throws for a name that the entry does not have, so a field renamed in cache_summary_json
  // has to be renamed in kRecordSharedFields too.
  for (const char* name : kRecordSharedFields) out[name] = entry.at(name);

  out["size_name"] = u16_to_utf8(container_size_name(r.cache_size));
  out["latitude_text"] = u16_to_utf8(r.latitude);
  out["longitude_text"] = u16_to_utf8(r.longitude);
  out["location"] = u16_to_utf8(r.location);
  out["log_id"] = u16_to_utf8(r.log_id);
  out["short_description"] = u16_to_utf8(r.short_description);
  out["description"] = u16_to_utf8(r.description);
  out["hint"] = u16_to_utf8(r.hint);
  out["has_images"] = r.contain_image != 0;
  out["logs_total"] = r.log_cnt_total;
  out["logs_found"] = r.log_cnd_found;
  out["logs_dnf"] = r.log_cnt_DNF;
  out["gallery_images"] = r.log_cnt_gallery;
  // These marks are separate from found and struck above: found looks for the fit file and
  // marked_found for the fnd file, so one can be true without the other.
  out["marked_found"] = cache_file_exists(code, u"fnd");
  out["marked_dnf"] = cache_file_exists(code, u"dnf");
  // The points are handed in by the caller and are not read from the record.
  out["favorite_points"] = favourite_points;
  Json logs = Json::array();
  // The count comes from a stored record, so it goes through checked_code with the array's limit
  // before it is used to index the logs. The inventory below is treated the same way.
  for (int i = 0; i < checked_code(r.log_count, static_cast<int>(kMaxLogs)); ++i)
    logs.push_back(cache_log_json(i, r.logs[static_cast<std::size_t>(i)]));
  // The finished array is moved into the object, which avoids copying all the log texts once more.
  // It must not be used after this.
  out["logs"] = std::move(logs);
  Json inventory = Json::array();
  for (int i = 0; i < checked_code(r.inventory_count, static_cast<int>(kMaxInventory)); ++i)
    inventory.push_back({{"guid", u16_to_utf8(r.inventory[static_cast<std::size_t>(i)].inventory_guid)},
                         {"title", u16_to_utf8(r.inventory[static_cast<std::size_t>(i)].inventory_title)}});
  out["inventory"] = std::move(inventory);
  Json waypoints = Json::array();
  // Runs over the site's waypoints and the user's own in one numbering, the one waypoint_json
  // expects.
  for (int i = 0; i < waypoint_total(r); ++i) waypoints.push_back(waypoint_json(r, i));
  out["waypoints"] = std::move(waypoints);
  return out;
}

// This text for the manual page is kept by hand. A field added, renamed or removed in the
// functions above has to be changed here as well, and so does the order of the fields peculiar to
// show. The pieces are joined to one string, so each needs its own space at the seam.
const char* json_shapes_text() {
  return "With --json every record is one JSON object on a line; numbers and true/false are JSON numbers and "
         "booleans, a value that is not known is null. A cache of a list (search, list, favorites) always has the "
         "same fields: code, title, type (the type code), type_name (its name), size (the container code), "
         "difficulty, terrain (numbers, 1 to 5), latitude, longitude (signed decimal degrees), owner, owner_id, guid, "
         "placed, "
         "new, region, last_found, cid, distance and compass_text (as the site wrote them), compass (0 none, 1 to "
         "8 N to NW), my_cache, member_only, found, struck. show prints the stored cache as one object: of these "
         "the fields a record knows as well (code, title, type, type_name, size, difficulty, terrain, latitude, "
         "longitude, owner, guid, placed, found, struck), with the same names and values (placed and guid as the "
         "record has them: a search near a point gives no placed date, a page without a gallery no guid), then "
         "size_name, latitude_text and longitude_text (as the record writes them), location, log_id, "
         "short_description, "
         "description (HTML), hint, has_images, logs_total, logs_found, logs_dnf, gallery_images (the counts of the "
         "page), marked_found, marked_dnf (the marks of mark and fieldnotes), favorite_points, and the arrays logs "
         "(each as logs prints it: idx, type, type_name, date, by, image, comment), inventory (guid, title) and "
         "waypoints (each as waypoints prints it). db names a cache folder by the same code, title, type "
         "and owner, with readable, summary and status. A place of geocode and a waypoint have latitude and longitude "
         "as numbers (a waypoint also as the texts latitude_text and longitude_text); a fix (nmea, gps, geo "
         "destination) names them lat and lon, as gpsd does.";
}

}  // namespace tovik::cli

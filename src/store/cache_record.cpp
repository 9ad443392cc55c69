/*
 * Converts a cache record to and from its tagged text and translates the numeric codes in it to
 * names, and image or icon names to codes. The field tables drive both directions, so composing
 * and parsing share the same tags. Composing writes the plain fields first, then the numbered log
 * and inventory blocks; waypoints travel inside one text field as blocks of their own. Parsing
 * therefore reads the fields first and takes the waypoints out of that field afterwards. The
 * lookup tables are separate from this and hold the codes that records store.
 */
#include "store/cache_record.hpp"

#include <algorithm>

#include "platform/text.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

// Shared by the whole program; refresh_summary_from_record copies coordinates, ratings and size
// from here, so it must hold the right cache before that call.
CacheRecord current_cache;

namespace {

using R = CacheRecord;
// Each row points at either a text or a number member and leaves the other pointer null;
// compose_cache_record relies on this to choose how to write it. Row order is the order of the
// fields in the text. Numbers have no capacity and carry 0.
constexpr RecordField kFields[] = {
    {u"cache_code", &R::cache_code, nullptr, 256},
    {u"cache_type", nullptr, &R::cache_type, 0},
    {u"cache_title", &R::cache_title, nullptr, 256},
    {u"byWhom", &R::byWhom, nullptr, 256},
    {u"placed", &R::placed, nullptr, 256},
    {u"cache_size", nullptr, &R::cache_size, 0},
    {u"difficulty", nullptr, &R::difficulty, 0},
    {u"terrain", nullptr, &R::terrain, 0},
    {u"log_id", &R::log_id, nullptr, 256},
    {u"latitude", &R::latitude, nullptr, 256},
    {u"longitude", &R::longitude, nullptr, 256},
    {u"latitude_decimal", &R::latitude_decimal, nullptr, 256},
    {u"longitude_decimal", &R::longitude_decimal, nullptr, 256},
    {u"location", &R::location, nullptr, 256},
    {u"short_description", &R::short_description, nullptr, 200000},
    {u"description", &R::description, nullptr, 200000},
    {u"contain_image", nullptr, &R::contain_image, 0},
    {u"hint", &R::hint, nullptr, 10000},
    {u"waypoint_cnt", nullptr, &R::waypoint_cnt, 0},
    {u"log_cnt_total", nullptr, &R::log_cnt_total, 0},
    {u"log_cnd_found", nullptr, &R::log_cnd_found, 0},
    {u"log_cnt_DNF", nullptr, &R::log_cnt_DNF, 0},
    {u"log_cnt_gallery", nullptr, &R::log_cnt_gallery, 0},
    {u"guid", &R::guid, nullptr, 256},
    {u"waypoint", &R::waypoint, nullptr, 25000},
};

using Log = CacheLog;
constexpr TaggedField<CacheLog> kLogFields[] = {
    {u"log_post_type", nullptr, &Log::log_post_type, 0},
    {u"log_post_date", &Log::log_post_date, nullptr, 256},
    {u"log_post_byWhom", &Log::log_post_byWhom, nullptr, 256},
    {u"log_post_comment", &Log::log_post_comment, nullptr, 3000},
    {u"log_post_image", nullptr, &Log::log_post_image, 0},
};

using W = CacheWaypoint;
constexpr TaggedField<CacheWaypoint> kWaypointFields[] = {
    {u"waypoint_name", &W::waypoint_name, nullptr, 1000},
    {u"waypoint_latitude", &W::waypoint_latitude, nullptr, 256},
    {u"waypoint_longitude", &W::waypoint_longitude, nullptr, 256},
    {u"waypoint_note", &W::waypoint_note, nullptr, 1000},
};

using Item = InventoryItem;
constexpr TaggedField<InventoryItem> kInventoryFields[] = {
    {u"inventory_guid", &Item::inventory_guid, nullptr, 256},
    {u"inventory_title", &Item::inventory_title, nullptr, 256},
};

// image1 is always filled; image2 is a second image name for the same type, or empty when there is
// none.
struct TypeRow {
  int code;
  std::u16string_view image1, image2, name;
};
constexpr TypeRow kCacheTypes[] = {
    {1, u"2", u"", u"Traditional Cache"},
    {2, u"3", u"", u"Multi Cache"},
    {3, u"ape_32", u"9", u"Project APE Cache"},
    {4, u"8", u"", u"Mystery/Puzzle Cache"},
    {5, u"5", u"", u"Letterbox Hybrid"},
    {6, u"1858", u"", u"Wherigo Cache"},
    {7, u"6", u"", u"Event Cache"},
    {8, u"mega", u"453", u"Mega-Event Cache"},
    {9, u"13", u"", u"Cache In Trash Out Event"},
    {10, u"earthcache", u"137", u"Earth Cache"},
    {11, u"1304", u"", u"GPS Adventures Exhibit"},
    {12, u"4", u"", u"Virtual Cache"},
    {13, u"11", u"", u"Webcam Cache"},
    {14, u"12", u"", u""},
};

// The position is the stored size code, so entries must not be reordered: 3 is "regular".
constexpr std::u16string_view kSizes[] = {u"unknown", u"micro",      u"small", u"regular",
                                          u"large",   u"not_chosen", u"other", u"virtual"};

// The position is twice the rating: code 3 is "1.5" and code 10 is "5".
constexpr std::u16string_view kRatings[] = {u"0", u"0.5", u"1", u"1.5", u"2", u"2.5", u"3", u"3.5", u"4", u"4.5", u"5"};

struct LogRow {
  int code;
  std::u16string_view icon, name;
};
// Codes 15 to 18 have no row. Codes 19 and 20 share a name, but only 20 has an icon, so an icon
// lookup can give 20 and not 19.
constexpr LogRow kLogTypes[] = {
    {1, u"icon_smile", u"Found it"},
    {2, u"icon_sad", u"Didn't find it"},
    {3, u"icon_note", u"Write note"},
    {4, u"icon_remove", u"Needs Archived"},
    {5, u"icon_disabled", u"Temporarily Disable Listing"},
    {6, u"icon_enabled", u"Enable Listing"},
    {7, u"icon_greenlight", u"Publish Listing"},
    {8, u"icon_needsmaint", u"Needs Maintenance"},
    {9, u"icon_maint", u"Owner Maintenance"},
    {10, u"coord_update", u"Update Coordinates"},
    {11, u"big_smile", u"Post Reviewer Note"},
    {12, u"icon_rsvp", u"Will Attend"},
    {13, u"icon_attended", u"Attended"},
    {14, u"traffic_cone", u"Archive"},
    {19, u"", u"Webcam Photo Taken"},
    {20, u"icon_camera", u"Webcam Photo Taken"},
};

// Type codes start at 1, one above the position, which leaves 0 for no known type.
constexpr std::u16string_view kWaypointTypes[] = {u"Final Location",  u"Parking Area",           u"Question to Answer",
                                                  u"Reference Point", u"Stages of a Multicache", u"Trailhead"};

// The tags a waypoint text may hold as tags; any other "<Tvk_" in it is text.
constexpr std::u16string_view kWaypointTags[] = {u"waypoint_list>", u"waypoint_name>", u"waypoint_latitude>",
                                                 u"waypoint_longitude>", u"waypoint_note>"};

// The waypoint field holds blocks of its own: keep their tags and escape any
// other, so a waypoint text can close neither the field nor forge a log.
std::u16string escape_waypoint_text(std::u16string_view text) {
  // Copies the text from one "<" to the next and decides at each whether it stays.
  // "<Tvk_waypoint_name>" is kept, "<Tvk_log>" becomes "&lt;Tvk_log>", and a "<" that starts no
  // Tvk_ tag is kept too.
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(u"<", pos);
    if (hit == std::u16string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    std::u16string_view rest = text.substr(hit);
    // name_at is where the tag name begins, after "</Tvk_" (6) or "<Tvk_" (5); 0 means this is not
    // such a tag. The allowed names end in ">", so "</Tvk_waypoint>" matches none of them and is
    // escaped.
    std::size_t name_at = rest.starts_with(u"</Tvk_") ? 6 : rest.starts_with(u"<Tvk_") ? 5 : 0;
    bool allowed = false;
    if (name_at)
      for (auto tag : kWaypointTags) allowed = allowed || rest.substr(name_at).starts_with(tag);
    out += (name_at && !allowed) ? u"&lt;" : u"<";
    // Only the "<" has been dealt with; the rest of the tag is copied as ordinary text in the next
    // round.
    pos = hit + 1;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace

std::span<const RecordField> record_fields() { return kFields; }

// An unknown code gives an empty name, and so does code 14, whose row has none.
std::u16string_view cache_type_name(int code) {
  for (auto& t : kCacheTypes)
    if (t.code == code) return t.name;
  return u"";
}

// Both image names lead to one code: "mega" and "453" give 8. The check on image2 keeps an empty
// image from matching the rows without a second name, so it gives 0.
int cache_type_from_image(std::u16string_view image) {
  for (auto& t : kCacheTypes)
    if (image == t.image1 || (!t.image2.empty() && image == t.image2)) return t.code;
  return 0;
}

// The 7 is the last position in kSizes and must follow the table if it grows; a code outside it
// reads as "unknown".
std::u16string_view container_size_name(int code) { return kSizes[checked_code(code, 7)]; }

// Starts at 1 because "unknown" would give 0 anyway, the same as no match.
int container_size_from_image(std::u16string_view image) {
  for (int k = 1; k <= 7; ++k)
    if (image == kSizes[k]) return k;
  return 0;
}

std::u16string_view rating_text(int code) { return code >= 0 && code <= 10 ? kRatings[code] : u"?"; }

std::u16string_view log_type_name(int code) {
  for (auto& t : kLogTypes)
    if (t.code == code) return t.name;
  return u"";
}

// The row without an icon is skipped, or an empty icon would be taken for code 19.
int log_type_from_icon(std::u16string_view icon) {
  for (auto& t : kLogTypes)
    if (!t.icon.empty() && icon == t.icon) return t.code;
  return 0;
}

// Looks for the type name anywhere in the given name, so "Parking Area north" gives 2. When
// several types occur, the first in table order wins.
int waypoint_type_of(std::u16string_view name) {
  for (int k = 0; k < 6; ++k)
    if (name.find(kWaypointTypes[k]) != std::u16string_view::npos) return k + 1;
  return 0;
}

std::u16string_view waypoint_type_name(int type) { return type >= 1 && type <= 6 ? kWaypointTypes[type - 1] : u""; }

// Out-of-range codes fall back to 0, which makes the result usable as an index into a table whose
// last position is `last`.
int checked_code(int code, int last) { return code >= 0 && code <= last ? code : 0; }

// Builds the whole text in a local string and moves it to the caller at the end, so a record that
// is too long returns false and leaves `text` as it was.
bool compose_cache_record(const CacheRecord& r, std::u16string& text) {
  std::u16string out;
  out.reserve(4096 + r.description.size() + r.short_description.size());
  for (const auto& f : kFields) {
    // The waypoint field is written by hand because the tags of its inner blocks must stay tags;
    // escape_waypoint_text handles the others.
    if (f.number)
      append_field(out, f.tag, static_cast<long long>(r.*f.number));
    else if (f.text == &R::waypoint)
      out += u"<Tvk_waypoint>" + escape_waypoint_text(r.waypoint) + u"</Tvk_waypoint>";
    else
      append_field(out, f.tag, r.*f.text);
    out += u"\r\n";
  }
  // A negative count writes no logs and one above kMaxLogs stops there, so the loop does not
  // depend on the count being right. Blocks are numbered from 1. The inventory below works the
  // same way.
  int logs = std::clamp(r.log_count, 0, static_cast<int>(kMaxLogs));
  for (int j = 0; j < logs; ++j) {
    out += u"\r\n";
    append_block(out, u"log", j + 1, r.logs[j], std::span<const TaggedField<CacheLog>>(kLogFields));
  }
  int items = std::clamp(r.inventory_count, 0, static_cast<int>(kMaxInventory));
  for (int j = 0; j < items; ++j) {
    out += u"\r\n";
    append_block(out, u"inventory", j + 1, r.inventory[j], std::span<const TaggedField<InventoryItem>>(kInventoryFields));
  }
  if (out.size() > kRecordTextCapacity) return false;
  text = std::move(out);
  return true;
}

// Adds one block in the form parse_waypoint_blocks looks for. These blocks carry no number and are
// meant for a record's waypoint text, not for the record's top level.
void append_waypoint_block(std::u16string& out, const CacheWaypoint& w) {
  out += u"<Tvk_waypoint_list>\n";
  append_fields(out, w, std::span<const TaggedField<CacheWaypoint>>(kWaypointFields), u"\t", u"\n");
  out += u"</Tvk_waypoint_list>\n";
}

// Fills the array from the front and returns how many blocks were read, at most kMaxWaypoints.
// Slots past that number are not touched and may hold an earlier cache's waypoints, so callers
// must go by the count.
int parse_waypoint_blocks(std::u16string_view text, std::array<CacheWaypoint, kMaxWaypoints>& target) {
  int n = 0;
  std::size_t from = 0;
  while (n < static_cast<int>(kMaxWaypoints)) {
    auto block = next_block(text, u"waypoint_list", from);
    if (!block) break;
    // A block is read from its first 200,000 characters, as from a work buffer.
    std::u16string_view content =
        text.substr(block->begin, std::min(block->end - block->begin, kFieldExtractionCapacity));
    read_fields(content, target[n++], std::span<const TaggedField<CacheWaypoint>>(kWaypointFields), 1000);
    from = block->next;
  }
  return n;
}

// Reads only the members listed in kFields. The log, inventory and waypoint arrays are not filled,
// and waypoint_cnt is whatever number the text stored.
void parse_cache_record_fields(std::u16string_view text, CacheRecord& r) {
  read_fields(text, r, record_fields(), kFieldExtractionCapacity);
}

// The fields must be read first, since the waypoint blocks are parsed out of r.waypoint, which
// that step fills.
void parse_cache_record(std::u16string_view text, CacheRecord& r) {
  parse_cache_record_fields(text, r);
  // The count stored in the file is replaced by the blocks actually there.
  r.waypoint_cnt = parse_waypoint_blocks(r.waypoint, r.waypoints);
  // Logs and inventory are blocks beside the fields, so they are read from the full text and not
  // from a member of the record.
  r.log_count = read_blocks(text, u"log", std::span<CacheLog>(r.logs), std::span<const TaggedField<CacheLog>>(kLogFields), 3000);
  r.inventory_count = read_blocks(text, u"inventory", std::span<InventoryItem>(r.inventory),
                                  std::span<const TaggedField<InventoryItem>>(kInventoryFields), 256);
}

}  // namespace tovik

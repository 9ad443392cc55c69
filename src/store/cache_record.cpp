#include "store/cache_record.hpp"

#include <algorithm>

#include "platform/text.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

CacheRecord current_cache;

namespace {

using R = CacheRecord;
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

constexpr std::u16string_view kSizes[] = {u"unknown", u"micro",      u"small", u"regular",
                                          u"large",   u"not_chosen", u"other", u"virtual"};

constexpr std::u16string_view kRatings[] = {u"0", u"0.5", u"1", u"1.5", u"2", u"2.5", u"3", u"3.5", u"4", u"4.5", u"5"};

struct LogRow {
  int code;
  std::u16string_view icon, name;
};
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

constexpr std::u16string_view kWaypointTypes[] = {u"Final Location",  u"Parking Area",           u"Question to Answer",
                                                  u"Reference Point", u"Stages of a Multicache", u"Trailhead"};

// The tags a waypoint text may hold as tags; any other "<Tvk_" in it is text.
constexpr std::u16string_view kWaypointTags[] = {u"waypoint_list>", u"waypoint_name>", u"waypoint_latitude>",
                                                 u"waypoint_longitude>", u"waypoint_note>"};

// The waypoint field holds blocks of its own: keep their tags and escape any
// other, so a waypoint text can close neither the field nor forge a log.
std::u16string escape_waypoint_text(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(u"<", pos);
    if (hit == std::u16string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    std::u16string_view rest = text.substr(hit);
    std::size_t name_at = rest.starts_with(u"</Tvk_") ? 6 : rest.starts_with(u"<Tvk_") ? 5 : 0;
    bool allowed = false;
    if (name_at)
      for (auto tag : kWaypointTags) allowed = allowed || rest.substr(name_at).starts_with(tag);
    out += (name_at && !allowed) ? u"&lt;" : u"<";
    pos = hit + 1;
  }
  out.append(text.substr(pos));
  return out;
}

void append_line_field(std::u16string& out, std::u16string_view name, std::u16string_view value) {
  out += u'\t';
  append_field(out, name, value);
  out += u"\r\n";
}
void append_line_field(std::u16string& out, std::u16string_view name, long long value) {
  out += u'\t';
  append_field(out, name, value);
  out += u"\r\n";
}

}  // namespace

std::span<const RecordField> record_fields() { return kFields; }

std::u16string_view cache_type_name(int code) {
  for (auto& t : kCacheTypes)
    if (t.code == code) return t.name;
  return u"";
}

int cache_type_from_image(std::u16string_view image) {
  for (auto& t : kCacheTypes)
    if (image == t.image1 || (!t.image2.empty() && image == t.image2)) return t.code;
  return 0;
}

std::u16string_view container_size_name(int code) { return kSizes[checked_code(code, 7)]; }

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

int log_type_from_icon(std::u16string_view icon) {
  for (auto& t : kLogTypes)
    if (!t.icon.empty() && icon == t.icon) return t.code;
  return 0;
}

int waypoint_type_of(std::u16string_view name) {
  for (int k = 0; k < 6; ++k)
    if (name.find(kWaypointTypes[k]) != std::u16string_view::npos) return k + 1;
  return 0;
}

std::u16string_view waypoint_type_name(int type) { return type >= 1 && type <= 6 ? kWaypointTypes[type - 1] : u""; }

int checked_code(int code, int last) { return code >= 0 && code <= last ? code : 0; }

bool compose_cache_record(const CacheRecord& r, std::u16string& text) {
  std::u16string out;
  out.reserve(4096 + r.description.size() + r.short_description.size());
  for (const auto& f : kFields) {
    if (f.number)
      append_field(out, f.tag, static_cast<long long>(r.*f.number));
    else if (f.text == &R::waypoint)
      out += u"<Tvk_waypoint>" + escape_waypoint_text(r.waypoint) + u"</Tvk_waypoint>";
    else
      append_field(out, f.tag, r.*f.text);
    out += u"\r\n";
  }
  int logs = std::clamp(r.log_count, 0, static_cast<int>(kMaxLogs));
  for (int j = 0; j < logs; ++j) {
    const CacheLog& l = r.logs[j];
    out += u"\r\n<Tvk_log>\r\n";
    append_line_field(out, u"idx", j + 1);
    append_line_field(out, u"log_post_type", l.log_post_type);
    append_line_field(out, u"log_post_date", l.log_post_date);
    append_line_field(out, u"log_post_byWhom", l.log_post_byWhom);
    append_line_field(out, u"log_post_comment", l.log_post_comment);
    append_line_field(out, u"log_post_image", l.log_post_image);
    out += u"</Tvk_log>\r\n";
  }
  int items = std::clamp(r.inventory_count, 0, static_cast<int>(kMaxInventory));
  for (int j = 0; j < items; ++j) {
    const InventoryItem& it = r.inventory[j];
    out += u"\r\n<Tvk_inventory>\r\n";
    append_line_field(out, u"idx", j + 1);
    append_line_field(out, u"inventory_guid", it.inventory_guid);
    append_line_field(out, u"inventory_title", it.inventory_title);
    out += u"</Tvk_inventory>\r\n";
  }
  if (out.size() > kRecordTextCapacity) return false;
  text = std::move(out);
  return true;
}

void append_waypoint_block(std::u16string& out, const CacheWaypoint& w) {
  out += u"<Tvk_waypoint_list>\n";
  auto line = [&](std::u16string_view name, std::u16string_view value) {
    out += u'\t';
    append_field(out, name, value);
    out += u'\n';
  };
  line(u"waypoint_name", w.waypoint_name);
  line(u"waypoint_latitude", w.waypoint_latitude);
  line(u"waypoint_longitude", w.waypoint_longitude);
  line(u"waypoint_note", w.waypoint_note);
  out += u"</Tvk_waypoint_list>\n";
}

int parse_waypoint_blocks(std::u16string_view text, std::array<CacheWaypoint, kMaxWaypoints>& target) {
  int n = 0;
  std::size_t from = 0;
  while (n < static_cast<int>(kMaxWaypoints)) {
    auto block = next_block(text, u"waypoint_list", from);
    if (!block) break;
    std::u16string_view content =
        text.substr(block->begin, std::min(block->end - block->begin, kFieldExtractionCapacity));
    CacheWaypoint& w = target[n++];
    w.waypoint_name = read_text_field(content, u"waypoint_name", 1000, 1000);
    w.waypoint_latitude = read_text_field(content, u"waypoint_latitude", 1000, 256);
    w.waypoint_longitude = read_text_field(content, u"waypoint_longitude", 1000, 256);
    w.waypoint_note = read_text_field(content, u"waypoint_note", 1000, 1000);
    from = block->next;
  }
  return n;
}

void parse_cache_record_fields(std::u16string_view text, CacheRecord& r) {
  for (const auto& f : kFields) {
    if (f.number)
      r.*f.number = read_int_field(text, f.tag);
    else
      r.*f.text = read_text_field(text, f.tag, kFieldExtractionCapacity, f.capacity);
  }
}

void parse_cache_record(std::u16string_view text, CacheRecord& r) {
  parse_cache_record_fields(text, r);
  // The count stored in the file is replaced by the blocks actually there.
  r.waypoint_cnt = parse_waypoint_blocks(r.waypoint, r.waypoints);

  int n = 0;
  std::size_t from = 0;
  while (n < static_cast<int>(kMaxLogs)) {
    auto block = next_block(text, u"log", from);
    if (!block) break;
    std::u16string_view content = text.substr(block->begin, block->end - block->begin);
    CacheLog& l = r.logs[n++];
    l.log_post_type = read_int_field(content, u"log_post_type");
    l.log_post_date = read_text_field(content, u"log_post_date", 3000, 256);
    l.log_post_byWhom = read_text_field(content, u"log_post_byWhom", 3000, 256);
    l.log_post_comment = read_text_field(content, u"log_post_comment", 3000, 3000);
    l.log_post_image = read_int_field(content, u"log_post_image");
    from = block->next;
  }
  r.log_count = n;

  n = 0;
  from = 0;
  while (n < static_cast<int>(kMaxInventory)) {
    auto block = next_block(text, u"inventory", from);
    if (!block) break;
    std::u16string_view content = text.substr(block->begin, block->end - block->begin);
    InventoryItem& it = r.inventory[n++];
    it.inventory_guid = read_text_field(content, u"inventory_guid", 256, 256);
    it.inventory_title = read_text_field(content, u"inventory_title", 256, 256);
    from = block->next;
  }
  r.inventory_count = n;
}

}  // namespace tovik

#include "site/details_page.hpp"

#include <optional>

#include "gps/coordinates.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/images.hpp"
#include "site/page_text.hpp"
#include "site/search.hpp"

namespace tovik {

namespace {

constexpr std::size_t kShort = 256;
constexpr std::size_t kLong = 200000;
constexpr std::size_t kHintCapacity = 10000;
constexpr std::size_t kCommentCapacity = 3000;
constexpr std::size_t kWaypointTextCapacity = 25000;
constexpr std::size_t kSpoilerCapacity = 10000;
constexpr std::size_t npos = std::u16string_view::npos;

std::u16string sp(int n) { return std::u16string(static_cast<std::size_t>(n), u' '); }

bool contains(std::u16string_view text, std::u16string_view part) { return find_text(text, part) != npos; }

std::optional<std::u16string> between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                      std::size_t capacity) {
  std::u16string out;
  if (!extract_between(text, start, end, out, capacity)) return std::nullopt;
  return out;
}

// The text between two markers searched from `pos`; pos moves past the end marker.
std::optional<std::u16string> between_at(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                         std::size_t& pos, std::size_t capacity) {
  if (pos > text.size()) return std::nullopt;
  auto span = find_between(text, start, end, pos);
  if (!span) return std::nullopt;
  pos = span->next;
  return cut_to_capacity(text.substr(span->begin, span->end - span->begin), capacity);
}

// The next whole link ("<a " up to and including "/a>") from pos; pos moves past it.
std::optional<std::u16string_view> next_link(std::u16string_view text, std::size_t& pos) {
  if (pos > text.size()) return std::nullopt;
  auto span = find_between(text, u"<a ", u"/a>", pos);
  if (!span) return std::nullopt;
  pos = span->next;
  return text.substr(span->begin - 3, span->next - (span->begin - 3));
}

// Moves pos past the next occurrence of marker; false when there is none.
bool skip_past(std::u16string_view text, std::u16string_view marker, std::size_t& pos) {
  if (pos > text.size()) return false;
  std::size_t at = find_text(text, marker, pos);
  if (at == npos) return false;
  pos = at + marker.size();
  return true;
}

std::u16string decoded(Owner owner, std::u16string_view text, std::size_t capacity) {
  std::u16string out;
  decode_entities(owner, text, out, capacity);
  return out;
}

// "<hr><b>%s</b><hr>" with a catalogue text.
std::u16string section_heading(int number) { return u"<hr><b>" + load_catalogue_text(number) + u"</b><hr>"; }

int read_number(std::u16string_view text, std::u16string_view start, std::u16string_view end) {
  auto v = between(text, start, end, kShort);
  return v ? static_cast<int>(leading_int(*v)) : 0;
}

bool read_rating(std::u16string_view page, std::u16string_view anchor, int& out) {
  auto v = between(page, anchor, u".gif\" alt=\"", kShort);
  if (!v) return false;
  std::size_t at = v->find(u"/images/stars/");
  if (at == npos) return false;
  out = rating_from_star_image(std::u16string_view(*v).substr(at + 14));
  return true;
}

void clear_page_fields(CacheRecord& r) {
  CacheRecord fresh;
  fresh.user_waypoints = std::move(r.user_waypoints);
  fresh.user_waypoint_count = r.user_waypoint_count;
  r = std::move(fresh);
}

bool read_header(Owner owner, std::u16string_view page, CacheRecord& r) {
  auto code = between(page, u"<span id=\"ctl00_ContentBody_uxWaypointName\" class=\"GCCode\">", u"</span>", kShort);
  if (!code) return false;
  keep_alphanumeric(*code);
  // A code without letters or digits cannot name the cache's folder.
  if (code->empty()) return false;
  r.cache_code = *code;

  auto type = between(page, u"/about/cache_types.aspx\" target=\"_blank\" title=\"About Cache Types\"><img src=\"",
                      u".gif\" alt=\"", kShort);
  if (!type) return false;
  std::size_t at = type->find(u"/images/WptTypes/");
  if (at == npos) return false;
  r.cache_type = checked_code(type_from_icon(std::u16string_view(*type).substr(at + 17)), 14);

  auto title = between(page, u"<span id=\"ctl00_ContentBody_CacheName\">", u"</span>", kShort);
  if (!title) return false;
  r.cache_title = decoded(owner, *title, kShort);

  auto by = between(page, u"cache\r\n" + sp(16) + u"by <a href=\"", u"</span>", kShort);
  if (!by) return false;
  at = by->find(u"/profile/?guid=");
  if (at == npos) return false;
  auto name = between(std::u16string_view(*by).substr(at), u"\">", u"</a>", kShort);
  if (!name) return false;
  r.byWhom = decoded(owner, *name, kShort);

  auto placed = between(page, u"Hidden\r\n" + sp(20) + u":\r\n" + sp(20), u"</span>", kShort);
  if (!placed) placed = between(page, u"Event Date:\r\n" + sp(16), u"</span>", kShort);
  if (!placed) return false;
  r.placed = *placed;

  auto size = between(page, u"/images/icons/container/", u".gif\" alt=\"Size: ", kShort);
  if (!size) return false;
  r.cache_size = checked_code(size_from_name(*size), 7);

  if (!read_rating(page, u"ctl00_ContentBody_uxLegendScale", r.difficulty)) return false;
  if (!read_rating(page, u"ctl00_ContentBody_Localize", r.terrain)) return false;
  return true;
}

void set_status_markers(Owner owner, std::u16string_view page, const CacheRecord& r) {
  bool disabled =
      contains(page,
               u"This cache is temporarily unavailable. Read the logs below to read the status for this cache.") ||
      contains(page, u"This cache has been archived, but is available for viewing for archival purposes.");
  set_cache_marker(owner, r.cache_code, u"dis", disabled);
  set_cache_marker(owner, r.cache_code, u"fit", contains(page, u">You logged this as Found "));
}

bool read_position(std::u16string_view page, CacheRecord& r) {
  auto log_id = between(page, u"/seek/log.aspx?ID=", u"\" class=\"lnk\">", kShort);
  if (!log_id) return false;
  r.log_id = *log_id;

  auto latlon =
      between(page, u"<span id=\"ctl00_ContentBody_LatLon\" style=\"font-weight:bold;\">", u"</span>", kShort);
  if (!latlon) return false;
  auto [lat, lon] = split_site_coordinates(*latlon);
  r.latitude = cut_to_capacity(lat, kShort);
  r.longitude = cut_to_capacity(lon, kShort);

  auto conv = between(page, u"<a id=\"ctl00_ContentBody_lnkConversions\" title=\"Other Conversions\" href=\"",
                      u"detail=1\" target=\"_blank\">", kShort);
  if (!conv) return false;
  std::size_t at = conv->find(u"/wpt/?");
  if (at == npos) return false;
  std::u16string_view query = std::u16string_view(*conv).substr(at);
  r.latitude_decimal.clear();
  r.longitude_decimal.clear();
  if (extract_between(query, u"lat=", u"&amp;lon=", r.latitude_decimal, kShort))
    extract_between(query, u"&amp;lon=", u"&amp;", r.longitude_decimal, kShort);

  auto location =
      between(page, u"<span id=\"ctl00_ContentBody_Location\">", u"<small><a href=\"/map/default.aspx", kShort);
  if (!location) location = between(page, u"<span id=\"ctl00_ContentBody_Location\">", u"</span>", kShort);
  if (!location) return false;
  r.location = *location;
  return true;
}

void read_descriptions(Owner owner, std::u16string_view page, CacheRecord& r) {
  if (auto s = between(page, u"<span id=\"ctl00_ContentBody_ShortDescription\">", u"</span>", kLong))
    r.short_description = decoded(owner, *s, kLong);

  std::u16string doc;
  if (auto d = between(page, u"<span id=\"ctl00_ContentBody_LongDescription\">",
                       u"<strong>\r\n" + sp(16) + u"Additional Hints</strong>", kLong)) {
    std::u16string text;
    auto note = between(page, u"<p id=\"cache_note\" class=\"NoBottomSpacing\">\r\n" + sp(20), u"</p>", kLong);
    if (note && !note->empty()) text = *note + u"<hr>";
    text += *d;
    std::u16string joined;
    replace_all(text, u"<img src=\r\n", u"<img src=", joined, kLong);
    doc = decoded(owner, joined, kLong);
  }
  doc += kGpxExportMarker;

  if (auto attrs = between(page, u"Attributes</h3>\r\n" + sp(12) + u"<div class=\"WidgetBody\">", u"</div>", kLong)) {
    std::size_t para = attrs->find(u"<p class=\"NoBottomSpacing\">");
    if (!contains(*attrs, u"No attributes available") && para != npos) {
      std::u16string absolute;
      replace_all(std::u16string_view(*attrs).substr(0, para), u"/images/attributes/",
                  site_base_address() + u"/images/attributes/", absolute, kLong);
      doc += section_heading(2109) + absolute + u"<br><br>";
    }
  }

  append_area_maps(doc, r.latitude_decimal, r.longitude_decimal);

  if (auto images = between(page, u"<span id=\"ctl00_ContentBody_Images\">", u"</span>\r\n" + sp(16) + u"</p>",
                            kSpoilerCapacity)) {
    std::u16string_view list = *images;
    std::size_t pos = 0;
    bool first = true;
    for (;;) {
      auto link = next_link(list, pos);
      if (!link) break;
      auto target = between(*link, u"href=\"", u"\"", kShort);
      auto title = between(*link, u"<span>", u"</span></a>", kShort);
      if (!target || !title) break;
      if (first) doc += section_heading(2108);
      first = false;
      doc += u"<img src='" + attribute_safe(*target) + u"'><br><b>" + *title + u"</b><br><br>";
    }
  }
  r.description = cut_to_capacity(doc, kLong);

  bool image_short = wrap_description_images(r.short_description);
  bool image_long = wrap_description_images(r.description);
  r.short_description = cut_to_capacity(r.short_description, kLong);
  r.description = cut_to_capacity(r.description, kLong);
  r.contain_image = image_short || image_long ? 1 : 0;
}

void read_hint_and_counts(Owner owner, std::u16string_view page, CacheRecord& r) {
  if (!contains(page, u"\">No hints available.</a>")) {
    if (auto h =
            between(page, u"<div id=\"div_hint\" class=\"span-8 WrapFix\">\r\n" + sp(12), u"</div>", kHintCapacity))
      r.hint = decoded(owner, *h, kHintCapacity);
  }
  r.log_cnt_total = read_number(page, u"<h3 class=\"clear\">\r\n" + sp(24), u" Logged Visits");
  r.log_cnd_found = read_number(page, u"title=\"Found it\" />", u"&nbsp;");
  r.log_cnt_DNF = read_number(page, u"title=\"Didn't find it\" />", u"&nbsp;");
  if (auto g = between(page, u">View the Image Gallery of ", u" image", kShort))
    r.log_cnt_gallery = static_cast<int>(leading_int(*g));
  else
    r.log_cnt_gallery = contains(page, u">View the Image Gallery") ? 1 : 0;
  if (auto guid = between(page, u"View the Image Gallery\" href=\"gallery.aspx?guid=", u"\"", kShort)) r.guid = *guid;
}

// Appends a log's images to its comment; true when there was one.
bool read_log_images(std::u16string_view text, std::u16string& comment) {
  std::size_t pos = 0;
  bool any = false;
  for (;;) {
    auto link = next_link(text, pos);
    if (!link) break;
    auto target = between(*link, u"href=\"", u"\"", kShort);
    auto title = between(*link, u"title=\"", u"&nbsp;", kShort);
    if (!target || !title) break;
    if (!any) comment += section_heading(2108);
    any = true;
    std::u16string safe = attribute_safe(*target);
    comment += u"<a name='" + std::u16string(kImageLinkPrefix) + attribute_safe(last_path_component(*target)) +
               u"'></a><a href='" + std::u16string(kImageLinkPrefix) + safe + u"'><img src='" + safe +
               u"'></a><br><b>" + *title + u"</b><br><br>";
  }
  return any;
}

bool read_log(Owner owner, std::u16string_view text, CacheLog& log) {
  auto icon = between(text, u"icons/", u".gif", kShort);
  if (!icon) return false;
  auto date = between(text, u"/>&nbsp;", u" by <a ", kShort);
  if (!date) return false;
  auto who = between(text, u"/profile/?guid=", u"</strong>", kShort);
  if (!who) return false;
  auto name = between(*who, u"'>", u"</a>", kShort);
  if (!name) return false;
  const std::u16string_view end = u"<small><a href=\"log.aspx?LUID=";
  auto comment = between(text, u")<br/><br/>", end, kCommentCapacity);
  if (!comment) comment = between(text, u"</a></strong><br /><br />", end, kCommentCapacity);
  if (!comment) comment = between(text, u")<br /><br />", end, kCommentCapacity);
  if (!comment) return false;

  log.log_post_type = checked_code(log_type_from_icon(*icon), 20);
  log.log_post_date = *date;
  log.log_post_byWhom = decoded(owner, *name, kShort);
  log.log_post_image = 0;
  std::size_t images = find_text(text, u"<tr><td>");
  if (images != npos) {
    std::u16string full = *comment;
    if (read_log_images(text.substr(images + 8), full)) log.log_post_image = 1;
    std::u16string undecoded;
    shorten_with_ellipsis(full, undecoded, kCommentCapacity);
    log.log_post_comment = std::move(full);
  } else {
    log.log_post_comment = std::move(*comment);
  }
  return true;
}

}  // namespace

int log_count_for_setting(unsigned setting) {
  static const int counts[] = {5, 10, 15, 20, 25, 50, 100};
  return setting < 7 ? counts[setting] : 5;
}

std::u16string details_url(std::u16string_view guid) {
  return site_base_address() + u"/seek/cache_details.aspx?guid=" + std::u16string(guid) + u"&log=y&decrypt=y&numlogs=" +
         format_int16(log_count_for_setting(settings.REG_CACHE_LOG_MAX));
}

bool is_member_only_page(Owner owner, std::u16string_view page) {
  if (!contains(page, kMemberOnlyText)) return false;
  show_message(owner, 1135, BoxStyle::Warning, u"", {});
  return true;
}

int rating_from_star_image(std::u16string_view name) {
  static const std::u16string_view names[] = {u"stars0_5", u"stars1",   u"stars1_5", u"stars2",   u"stars2_5",
                                              u"stars3",   u"stars3_5", u"stars4",   u"stars4_5", u"stars5"};
  for (int i = 0; i < 10; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

void read_additional_waypoints(std::u16string_view table, CacheRecord& r) {
  r.waypoint = u"\n";
  r.waypoint_cnt = 0;
  std::size_t pos = 0;
  const std::u16string name_start = u"<td>\r\n" + sp(16);
  const std::u16string name_end = u"\r\n" + sp(12) + u"</td>";
  while (r.waypoint_cnt < static_cast<int>(kMaxWaypoints)) {
    if (!skip_past(table, u"<td class=\"AlignCenter\">", pos)) break;
    if (!skip_past(table, u"<td>", pos) || !skip_past(table, u"<td>", pos) || !skip_past(table, u"<td>", pos)) break;
    auto prefix = between_at(table, u"\">\r\n" + sp(20), u"</span>", pos, kShort);
    if (!prefix) break;
    std::u16string code = *prefix;
    if (r.cache_code.size() >= 3) code += std::u16string_view(r.cache_code).substr(2);
    if (!skip_past(table, u"<td>", pos)) break;
    std::size_t cell = table.find(u"<td>", pos);
    if (cell == npos) break;
    pos = cell;
    auto name = between_at(table, name_start, name_end, pos, kWaypointTextCapacity);
    if (!name) break;
    if (auto link = find_between(*name, u"<a href=\"", u"\">")) {
      std::u16string plain = name->substr(0, link->begin - 9) + name->substr(link->next);
      std::u16string no_close;
      replace_all(plain, u"</a>", u"", no_close, kWaypointTextCapacity);
      *name = decoded(kNoOwner, no_close, kWaypointTextCapacity);
    }
    cell = table.find(u"<td>", pos);
    if (cell == npos) break;
    pos = cell;
    auto coords = between_at(table, name_start, u"&nbsp;\r\n", pos, kWaypointTextCapacity);
    if (!coords) break;
    CacheWaypoint w;
    w.waypoint_name = cut_to_capacity(*name, 1000);
    if (contains(*coords, u"\u00B0 ")) {
      auto [lat, lon] = split_site_coordinates(*coords);
      w.waypoint_latitude = cut_to_capacity(lat, kShort);
      w.waypoint_longitude = cut_to_capacity(lon, kShort);
    } else {
      w.waypoint_latitude = u"---";
      w.waypoint_longitude = u"---";
    }
    if (!skip_past(table, u"<td>", pos) || !skip_past(table, u"<td>", pos) || !skip_past(table, u"<td>", pos)) break;
    auto note = between_at(table, u"<td colspan=\"6\">\r\n" + sp(16), u"</td>", pos, kWaypointTextCapacity);
    if (!note) break;
    w.waypoint_note = cut_to_capacity(u"[" + code + u"]<br>" + decoded(kNoOwner, *note, kWaypointTextCapacity), 1000);
    std::u16string block;
    append_waypoint_block(block, w);
    if (r.waypoint.size() + block.size() >= kWaypointTextCapacity) break;
    r.waypoint += block;
    auto i = static_cast<std::size_t>(r.waypoint_cnt);
    r.waypoint_types[i] = waypoint_type_of(w.waypoint_name);
    r.waypoints[i] = std::move(w);
    ++r.waypoint_cnt;
  }
}

void read_inventory(Owner owner, std::u16string_view page, CacheRecord& r) {
  r.inventory_count = 0;
  std::size_t pos = 0;
  if (!skip_past(page, u"<span id=\"ctl00_ContentBody_uxTravelBugList_uxInventoryLabel\">Inventory</span>", pos))
    return;
  const std::u16string base = site_base_address();
  const std::u16string item_start = u"<li>\r\n" + sp(20) + u"<a href=\"" + base + u"/track/details.aspx?";
  const std::u16string icon_start = u"<img src=\"" + base + u"/images/wpttypes/sm/";
  for (int n = 0; n < static_cast<int>(kMaxInventory); ++n) {
    auto item = between_at(page, item_start, u"</li>\r\n", pos, page.size() + 1);
    if (!item) break;
    auto icon = between(*item, icon_start, u".gif", kShort);
    auto guid = between(*item, u"guid=", u"\"", kShort);
    auto name = between(*item, u"<span>", u"</span>", 128);
    if (!icon || !guid || !name) continue;
    std::u16string doubled;
    replace_all(*name, u"&", u"&&", doubled, kShort * 2);
    InventoryItem& it = r.inventory[static_cast<std::size_t>(r.inventory_count)];
    it.inventory_guid = *guid;
    it.inventory_title = decoded(owner, (*icon == u"21" ? u"TB:" : u"GC:") + doubled, kShort);
    ++r.inventory_count;
  }
}

void read_logs(Owner owner, std::u16string_view page, CacheRecord& r) {
  r.log_count = 0;
  std::size_t pos = 0;
  if (!skip_past(page, u"<table class=\"LogsTable\">", pos)) return;
  for (int n = 0; n < static_cast<int>(kMaxLogs); ++n) {
    auto text = between_at(page, u"><strong><", u"</td></tr>", pos, page.size() + 1);
    if (!text) break;
    CacheLog log;
    if (!read_log(owner, *text, log)) continue;
    r.logs[static_cast<std::size_t>(r.log_count)] = std::move(log);
    ++r.log_count;
  }
}

bool parse_cache_page(Owner owner, std::u16string_view page, CacheRecord& r) {
  clear_page_fields(r);
  if (!read_header(owner, page, r)) return false;
  set_status_markers(owner, page, r);
  if (!read_position(page, r)) return false;
  read_descriptions(owner, page, r);
  read_hint_and_counts(owner, page, r);
  if (auto table = between(page, u"\">Additional Waypoints</span>", u"</table>", kWaypointTextCapacity))
    read_additional_waypoints(*table, r);
  read_inventory(owner, page, r);
  read_logs(owner, page, r);
  auto fav = between(page, u"<span class=\"favorite-value\">", u"</span>", kShort);
  write_favourite_points(owner, r.cache_code, fav ? static_cast<int>(leading_int(*fav)) : 0);
  return true;
}

}  // namespace tovik

/*
 * Turns the text of a details page into a CachePage by cutting out the pieces that lie between
 * fixed markers. read_cache_page drives the work: header and position come first and can refuse
 * the page, while descriptions, counts, waypoints, inventory and logs are optional. That order
 * matters, because the area maps use the decimal coordinates found with the position, and waypoint
 * codes are built from the cache code in the header. Single values are looked up from the start of
 * the text they are given, whereas tables and lists are walked with a position that moves forward
 * past each piece.
 */
#include "site/details_page.hpp"

#include <optional>

#include "gps/coordinates.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/details_markers.hpp"
#include "site/images.hpp"
#include "site/page_text.hpp"
#include "site/result_page.hpp"

namespace tovik {

using namespace details_markers;

namespace {

constexpr std::size_t kShort = 256;
constexpr std::size_t kLong = 200000;
constexpr std::size_t kHintCapacity = 10000;
constexpr std::size_t kCommentCapacity = 3000;
constexpr std::size_t kWaypointTextCapacity = 25000;
constexpr std::size_t kSpoilerCapacity = 10000;
constexpr std::size_t npos = std::u16string_view::npos;

bool contains(std::u16string_view text, std::u16string_view part) { return find_text(text, part) != npos; }

// Takes no position, so the single values may stand in any order on the page. An empty optional
// means that the extraction failed, which callers use to tell a missing piece from an empty one.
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
  // Advances by the full span even when the returned copy is cut to capacity, so the next search
  // does not start inside the rest of a long text. A failed search leaves pos where it was.
  pos = span->next;
  return cut_to_capacity(text.substr(span->begin, span->end - span->begin), capacity);
}

// The next whole link ("<a " up to and including "/a>") from pos; pos moves past it.
std::optional<std::u16string_view> next_link(std::u16string_view text, std::size_t& pos) {
  if (pos > text.size()) return std::nullopt;
  auto span = find_between(text, kLinkStart, kLinkClose, pos);
  if (!span) return std::nullopt;
  pos = span->next;
  // span->begin lies after the start marker, so its length is taken off again to keep the opening.
  // With a three-character opening at 2, begin is 5; if next is 9, the link starts at 2 and is 7
  // long. The result is a view into text, which must outlive it.
  return text.substr(span->begin - kLinkStart.size(), span->next - (span->begin - kLinkStart.size()));
}

// Moves pos past the next occurrence of marker; false when there is none.
bool skip_past(std::u16string_view text, std::u16string_view marker, std::size_t& pos) {
  if (pos > text.size()) return false;
  std::size_t at = find_text(text, marker, pos);
  if (at == npos) return false;
  pos = at + marker.size();
  return true;
}

// The readers show nothing: a text over its capacity keeps its shortened,
// undecoded copy.
std::u16string decoded(std::u16string_view text, std::size_t capacity) {
  std::u16string out;
  decode_entities(text, out, capacity);
  return out;
}

// "<hr><b>%s</b><hr>" with a catalogue text.
std::u16string section_heading(int number) { return u"<hr><b>" + load_catalogue_text(number) + u"</b><hr>"; }

// Gives 0 when the markers are missing, so a count of 0 does not prove that the page stated one.
int read_number(std::u16string_view text, std::u16string_view start, std::u16string_view end) {
  auto v = between(text, start, end, kShort);
  return v ? static_cast<int>(leading_int(*v)) : 0;
}

// Fails only when the image or its star folder is missing, and then leaves out untouched. An
// unknown star name still succeeds with rating 0, so it does not refuse the whole page.
bool read_rating(std::u16string_view page, std::u16string_view anchor, int& out) {
  auto v = between(page, anchor, kImageEnd, kShort);
  if (!v) return false;
  std::size_t at = v->find(kStarFolder);
  if (at == npos) return false;
  out = rating_from_star_image(std::u16string_view(*v).substr(at + kStarFolder.size()));
  return true;
}

// Fills r piece by piece and stops at the first one missing, so after false the record is partly
// filled and must not be used.
bool read_header(std::u16string_view page, CacheRecord& r) {
  auto code_span = find_between(page, kCodeStart, kSpanEnd);
  // A code cut to fit would be another cache's: a page with a longer one is
  // not a listing.
  if (!code_span || code_span->end - code_span->begin >= kShort) return false;
  auto code = between(page, kCodeStart, kSpanEnd, kShort);
  if (!code) return false;
  keep_alphanumeric(*code);
  // A code without letters or digits cannot name the cache's folder.
  if (code->empty()) return false;
  r.cache_code = *code;

  auto type = between(page, kTypeStart, kImageEnd, kShort);
  if (!type) return false;
  std::size_t at = type->find(kTypeIconFolder);
  if (at == npos) return false;
  r.cache_type = checked_code(type_from_icon(std::u16string_view(*type).substr(at + kTypeIconFolder.size())), 14);

  auto title = between(page, kTitleStart, kSpanEnd, kShort);
  if (!title) return false;
  r.cache_title = decoded(*title, kShort);

  auto by = between(page, kOwnerStart, kSpanEnd, kShort);
  if (!by) return false;
  // The name is searched from the profile link onwards, so that a matching start marker earlier in
  // the owner's span is not taken for it.
  at = by->find(kProfileLink);
  if (at == npos) return false;
  auto name = between(std::u16string_view(*by).substr(at), kOwnerNameStart, kLinkEnd, kShort);
  if (!name) return false;
  r.byWhom = decoded(*name, kShort);

  auto placed = between(page, kHiddenStart, kSpanEnd, kShort);
  // The second marker pair fills the same field; the page is refused only when neither pair is
  // found.
  if (!placed) placed = between(page, kEventDateStart, kSpanEnd, kShort);
  if (!placed) return false;
  r.placed = *placed;

  auto size = between(page, kSizeStart, kSizeEnd, kShort);
  if (!size) return false;
  r.cache_size = checked_code(size_from_name(*size), 7);

  if (!read_rating(page, kDifficultyAnchor, r.difficulty)) return false;
  if (!read_rating(page, kTerrainAnchor, r.terrain)) return false;
  return true;
}

bool read_position(std::u16string_view page, CacheRecord& r) {
  auto log_id = between(page, kLogIdStart, kLogIdEnd, kShort);
  if (!log_id) return false;
  r.log_id = *log_id;

  auto latlon = between(page, kLatLonStart, kSpanEnd, kShort);
  if (!latlon) return false;
  auto [lat, lon] = split_site_coordinates(*latlon);
  r.latitude = cut_to_capacity(lat, kShort);
  r.longitude = cut_to_capacity(lon, kShort);

  auto conv = between(page, kConversionsStart, kConversionsEnd, kShort);
  if (!conv) return false;
  std::size_t at = conv->find(kConversionsQuery);
  if (at == npos) return false;
  std::u16string_view query = std::u16string_view(*conv).substr(at);
  // The decimal pair is optional, unlike the query that holds it: if its markers are missing the
  // page is still accepted.
  r.latitude_decimal.clear();
  r.longitude_decimal.clear();
  // The longitude's start marker also ends the latitude, so the two must follow each other in the
  // query. The longitude is not tried when the latitude fails.
  if (extract_between(query, kDecimalLatitudeStart, kDecimalLongitudeStart, r.latitude_decimal, kShort))
    extract_between(query, kDecimalLongitudeStart, kDecimalEnd, r.longitude_decimal, kShort);

  // The map link is tried first as the end, so that a link standing before the span's end does not
  // become part of the location.
  auto location = between(page, kLocationStart, kLocationMapLink, kShort);
  if (!location) location = between(page, kLocationStart, kSpanEnd, kShort);
  if (!location) return false;
  r.location = *location;
  return true;
}

// Builds the detail document in display order: note, long description, marker, attributes, area
// maps, spoiler images. It must run after read_position, which supplies the decimal coordinates
// for the maps.
void read_descriptions(std::u16string_view page, const DetailsReadOptions& options, CacheRecord& r) {
  if (auto s = between(page, kShortDescriptionStart, kSpanEnd, kLong)) r.short_description = decoded(*s, kLong);

  std::u16string doc;
  if (auto d = between(page, kLongDescriptionStart, kLongDescriptionEnd, kLong)) {
    std::u16string text;
    auto note = between(page, kNoteStart, kNoteEnd, kLong);
    if (note && !note->empty()) text = *note + u"<hr>";
    text += *d;
    std::u16string joined;
    replace_all(text, kBrokenImageTag, kJoinedImageTag, joined, kLong);
    doc = decoded(joined, kLong);
  }
  // Added even when there is no long description. Only the note and the long description stand
  // before it; the sections generated below come after, so they must stay below this line.
  doc += kGpxExportMarker;

  if (auto attrs = between(page, kAttributesStart, kAttributesEnd, kLong)) {
    std::size_t para = attrs->find(kAttributesLegend);
    // The section is taken up to the legend, and is left out when the legend is missing or the
    // page says there are no attributes.
    if (!contains(*attrs, kNoAttributes) && para != npos) {
      std::u16string absolute;
      // The folder is given the site's base address because the document is shown away from the
      // site, where a relative image path would not lead back to it.
      replace_all(std::u16string_view(*attrs).substr(0, para), kAttributeFolder,
                  options.site_base + std::u16string(kAttributeFolder), absolute, kLong);
      doc += section_heading(2109) + absolute + u"<br><br>";
    }
  }

  append_area_maps(doc, r.latitude_decimal, r.longitude_decimal, options.maps);

  if (auto images = between(page, kImagesStart, kImagesEnd, kSpoilerCapacity)) {
    std::u16string_view list = *images;
    std::size_t pos = 0;
    bool first = true;
    for (;;) {
      auto link = next_link(list, pos);
      if (!link) break;
      auto target = between(*link, kHrefStart, kQuote, kShort);
      auto title = between(*link, kImageTitleStart, kImageTitleEnd, kShort);
      // The first link without a target or title ends the list; images already added stay.
      if (!target || !title) break;
      // The heading waits for the first usable image, so an empty list leaves no bare heading.
      if (first) doc += section_heading(2108);
      first = false;
      doc += u"<img src='" + attribute_safe(*target) + u"'><br><b>" + *title + u"</b><br><br>";
    }
  }
  r.description = cut_to_capacity(doc, kLong);

  // Both calls are made before their results are combined. Placed directly in the condition below,
  // the second would be skipped whenever the first returned true, and the long description would
  // stay unwrapped.
  bool image_short = wrap_description_images(r.short_description, options.site_base);
  bool image_long = wrap_description_images(r.description, options.site_base);
  // Wrapping can lengthen the texts, so they are cut again although they were within capacity
  // before.
  r.short_description = cut_to_capacity(r.short_description, kLong);
  r.description = cut_to_capacity(r.description, kLong);
  r.contain_image = image_short || image_long ? 1 : 0;
}

void read_hint_and_counts(std::u16string_view page, CacheRecord& r) {
  if (!contains(page, kNoHint)) {
    if (auto h = between(page, kHintStart, kHintEnd, kHintCapacity)) r.hint = decoded(*h, kHintCapacity);
  }
  r.log_cnt_total = read_number(page, kVisitsStart, kVisitsEnd);
  r.log_cnd_found = read_number(page, kFoundCountStart, kCountEnd);
  r.log_cnt_DNF = read_number(page, kDnfCountStart, kCountEnd);
  // Without a stated count, the mere presence of the gallery marker gives 1, so 1 can also mean an
  // unknown number.
  if (auto g = between(page, kGalleryCountStart, kGalleryCountEnd, kShort))
    r.log_cnt_gallery = static_cast<int>(leading_int(*g));
  else
    r.log_cnt_gallery = contains(page, kGallery) ? 1 : 0;
  if (auto guid = between(page, kGalleryGuidStart, kQuote, kShort)) r.guid = *guid;
}

// Appends a log's images to its comment; true when there was one.
bool read_log_images(std::u16string_view text, std::u16string& comment) {
  std::size_t pos = 0;
  bool any = false;
  for (;;) {
    auto link = next_link(text, pos);
    if (!link) break;
    auto target = between(*link, kHrefStart, kQuote, kShort);
    auto title = between(*link, kLogImageTitleStart, kLogImageTitleEnd, kShort);
    if (!target || !title) break;
    if (!any) comment += section_heading(2108);
    any = true;
    std::u16string safe = attribute_safe(*target);
    // The anchor's name is built from last_path_component, while the link and the image carry the
    // whole target. Since this goes into the log's comment, download_cache_images finds the image
    // when it plans from that comment.
    comment += u"<a name='" + std::u16string(kImageLinkPrefix) + attribute_safe(last_path_component(*target)) +
               u"'></a><a href='" + std::u16string(kImageLinkPrefix) + safe + u"'><img src='" + safe +
               u"'></a><br><b>" + *title + u"</b><br><br>";
  }
  return any;
}

// Looks up the required pieces before assigning to log, so false leaves log as it was.
bool read_log(std::u16string_view text, CacheLog& log) {
  auto icon = between(text, kLogIconStart, kLogIconEnd, kShort);
  if (!icon) return false;
  auto date = between(text, kLogDateStart, kLogDateEnd, kShort);
  if (!date) return false;
  auto who = between(text, kLogProfile, kLogWhoEnd, kShort);
  if (!who) return false;
  auto name = between(*who, kLogNameStart, kLogNameEnd, kShort);
  if (!name) return false;
  const std::u16string_view end = kCommentEnd;
  // Three forms of the comment's opening are tried in turn, and the log is refused only when none
  // of them matches.
  auto comment = between(text, kCommentStart, end, kCommentCapacity);
  if (!comment) comment = between(text, kCommentStartNoCount, end, kCommentCapacity);
  if (!comment) comment = between(text, kCommentStartSpaced, end, kCommentCapacity);
  if (!comment) return false;

  log.log_post_type = checked_code(log_type_from_icon(*icon), 20);
  log.log_post_date = *date;
  log.log_post_byWhom = decoded(*name, kShort);
  log.log_post_image = 0;
  std::size_t images = find_text(text, kLogImagesStart);
  if (images != npos) {
    std::u16string full = *comment;
    // The flag follows the links really read: an image section without a usable link leaves it at
    // 0.
    if (read_log_images(text.substr(images + kLogImagesStart.size()), full)) log.log_post_image = 1;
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
  // The parameter is unsigned, so a negative setting arrives as a huge number and also gets 5.
  return setting < 7 ? counts[setting] : 5;
}

std::u16string details_url(std::u16string_view guid) {
  return site_base_address() + u"/seek/cache_details.aspx?guid=" + std::u16string(guid) + u"&log=y&decrypt=y&numlogs=" +
         format_int16(log_count_for_setting(settings.REG_CACHE_LOG_MAX));
}

// Callers ask this before reading the page as a listing, so that the notice gets its own message
// or is counted and skipped, rather than being reported as a cache not found.
bool is_member_only(std::u16string_view page) { return contains(page, kMemberOnly); }

// The code is the table index plus one, which makes it twice the number of stars: "stars2_5" is at
// index 4 and gives 5. The match is exact, so a name with a file extension would give 0.
int rating_from_star_image(std::u16string_view name) {
  static const std::u16string_view names[] = {u"stars0_5", u"stars1",   u"stars1_5", u"stars2",   u"stars2_5",
                                              u"stars3",   u"stars3_5", u"stars4",   u"stars4_5", u"stars5"};
  for (int i = 0; i < 10; ++i)
    if (name == names[i]) return i + 1;
  return 0;
}

// Walks the table cell by cell with one shared pos, so the skips below mirror the column order and
// must change together with it. A row that breaks the pattern ends the reading, and the rows
// stored before it remain.
void read_additional_waypoints(std::u16string_view table, CacheRecord& r) {
  r.waypoint = u"\n";
  r.waypoint_cnt = 0;
  std::size_t pos = 0;
  const std::u16string_view name_start = kWaypointCellStart;
  const std::u16string_view name_end = kWaypointCellEnd;
  while (r.waypoint_cnt < static_cast<int>(kMaxWaypoints)) {
    if (!skip_past(table, kWaypointRow, pos)) break;
    if (!skip_past(table, kCell, pos) || !skip_past(table, kCell, pos) || !skip_past(table, kCell, pos)) break;
    auto prefix = between_at(table, kPrefixStart, kSpanEnd, pos, kShort);
    if (!prefix) break;
    std::u16string code = *prefix;
    // Joins the row's prefix to the cache code without its first two characters: prefix "PK" and
    // code "GC1234" give "PK1234". A cache code shorter than three characters leaves the prefix
    // alone.
    if (r.cache_code.size() >= 3) code += std::u16string_view(r.cache_code).substr(2);
    if (!skip_past(table, kCell, pos)) break;
    std::size_t cell = find_text(table, kCell, pos);
    if (cell == npos) break;
    // Stops on the cell marker, not behind it as skip_past would, so the search for the name's
    // start still sees the cell's own opening.
    pos = cell;
    auto name = between_at(table, name_start, name_end, pos, kWaypointTextCapacity);
    if (!name) break;
    if (auto link = find_between(*name, kNameLinkStart, kNameLinkEnd)) {
      // Cuts the link's opening out of the name; the closing tags go next, which leaves the label.
      // Decoding comes last, so that characters produced by it are not mistaken for tags.
      std::u16string plain = name->substr(0, link->begin - kNameLinkStart.size()) + name->substr(link->next);
      std::u16string no_close;
      replace_all(plain, kLinkEnd, u"", no_close, kWaypointTextCapacity);
      *name = decoded(no_close, kWaypointTextCapacity);
    }
    cell = find_text(table, kCell, pos);
    if (cell == npos) break;
    pos = cell;
    auto coords = between_at(table, name_start, kCoordinatesEnd, pos, kWaypointTextCapacity);
    if (!coords) break;
    CacheWaypoint w;
    w.waypoint_name = cut_to_capacity(*name, 1000);
    // A cell without a degree sign holds no coordinates to split, and the waypoint is kept with
    // dashes in their place.
    if (contains(*coords, kDegreeSign)) {
      auto [lat, lon] = split_site_coordinates(*coords);
      w.waypoint_latitude = cut_to_capacity(lat, kShort);
      w.waypoint_longitude = cut_to_capacity(lon, kShort);
    } else {
      w.waypoint_latitude = u"---";
      w.waypoint_longitude = u"---";
    }
    if (!skip_past(table, kCell, pos) || !skip_past(table, kCell, pos) || !skip_past(table, kCell, pos)) break;
    auto note = between_at(table, kWaypointNoteStart, kWaypointNoteEnd, pos, kWaypointTextCapacity);
    if (!note) break;
    // The bracketed code and the line break count towards the 1000: for "PK1234" they take 12
    // characters from the note.
    w.waypoint_note = cut_to_capacity(u"[" + code + u"]<br>" + decoded(*note, kWaypointTextCapacity), 1000);
    std::u16string block;
    append_waypoint_block(block, w);
    // Blocks are added whole or not at all. A row that would bring the text to 25000 characters or
    // more ends the reading before it is stored, so the text and the arrays describe the same
    // waypoints.
    if (r.waypoint.size() + block.size() >= kWaypointTextCapacity) break;
    r.waypoint += block;
    auto i = static_cast<std::size_t>(r.waypoint_cnt);
    // The type must be read before w is moved into the array, since the move may empty its name.
    r.waypoint_types[i] = waypoint_type_of(w.waypoint_name);
    r.waypoints[i] = std::move(w);
    ++r.waypoint_cnt;
  }
}

void read_inventory(std::u16string_view page, std::u16string_view site_base, CacheRecord& r) {
  r.inventory_count = 0;
  std::size_t pos = 0;
  if (!skip_past(page, kInventoryStart, pos)) return;
  const std::u16string base(site_base);
  // Items are recognised by links that start with the given base address, so a site_base that
  // differs from the one on the page yields an empty inventory.
  const std::u16string item_start = std::u16string(kItemStart) + base + std::u16string(kItemPath);
  const std::u16string icon_start = std::u16string(kItemIconStart) + base + std::u16string(kItemIconPath);
  for (int n = 0; n < static_cast<int>(kMaxInventory); ++n) {
    // The capacity exceeds the page's own length, so an item is not cut before its parts are
    // looked up.
    auto item = between_at(page, item_start, kItemEnd, pos, page.size() + 1);
    if (!item) break;
    auto icon = between(*item, icon_start, kItemIconEnd, kShort);
    auto guid = between(*item, kItemGuidStart, kQuote, kShort);
    auto name = between(*item, kItemNameStart, kItemNameEnd, 128);
    // pos is already behind this item, so the next turn goes on with the following one. The item
    // still uses up a turn, but inventory_count stays put and the array gets no gap.
    if (!icon || !guid || !name) continue;
    std::u16string doubled;
    // Runs before decoding, so the ampersand that opens an entity is doubled too, and an escaped
    // ampersand ends up as two. A name of at most 128 characters grows to 256 at most, well within
    // the 512 allowed.
    replace_all(*name, u"&", u"&&", doubled, kShort * 2);
    InventoryItem& it = r.inventory[static_cast<std::size_t>(r.inventory_count)];
    it.inventory_guid = *guid;
    it.inventory_title = decoded((*icon == kTrackableIcon ? u"TB:" : u"GC:") + doubled, kShort);
    ++r.inventory_count;
  }
}

// Reads logs in page order. An unreadable one is passed over but still counts towards the kMaxLogs
// turns, while log_count grows only with stored logs.
void read_logs(std::u16string_view page, CacheRecord& r) {
  r.log_count = 0;
  std::size_t pos = 0;
  if (!skip_past(page, kLogsStart, pos)) return;
  for (int n = 0; n < static_cast<int>(kMaxLogs); ++n) {
    auto text = between_at(page, kLogStart, kLogEnd, pos, page.size() + 1);
    if (!text) break;
    // A fresh log for each turn, so nothing from the previous one carries over.
    CacheLog log;
    if (!read_log(*text, log)) continue;
    r.logs[static_cast<std::size_t>(r.log_count)] = std::move(log);
    ++r.log_count;
  }
}

// The settings are gathered here, so that read_cache_page works from its arguments and can be run
// on a stored page or in a test.
DetailsReadOptions details_read_options() { return {site_base_address(), area_map_options()}; }

CachePage read_cache_page(std::u16string_view page, const DetailsReadOptions& options) {
  CachePage out;
  CacheRecord& r = out.record;
  // On either early return the record and flags may be partly filled; callers must check error
  // before using them.
  if (!read_header(page, r)) {
    out.error = page_error(1130, u"Cache");
    return out;
  }
  out.disabled = contains(page, kDisabled) || contains(page, kArchived);
  out.found = contains(page, kFound);
  if (!read_position(page, r)) {
    out.error = page_error(1130, u"Cache");
    return out;
  }
  read_descriptions(page, options, r);
  read_hint_and_counts(page, r);
  // Only the table is passed on, so the cell search cannot run into the rest of the page. Without
  // a table the waypoint fields keep the record's initial values.
  if (auto table = between(page, kWaypointsStart, kWaypointsEnd, kWaypointTextCapacity))
    read_additional_waypoints(*table, r);
  read_inventory(page, options.site_base, r);
  read_logs(page, r);
  auto fav = between(page, kFavouritesStart, kSpanEnd, kShort);
  out.favourite_points = fav ? static_cast<int>(leading_int(*fav)) : 0;
  return out;
}

}  // namespace tovik

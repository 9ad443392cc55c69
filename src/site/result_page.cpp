/*
 * Turns the text of a search result page or a LOC waypoint file into records by looking for marker
 * strings. read_result_page takes the form's action and the page count, then cuts out the rows and
 * hands each, the header row aside, to read_result_row, which fills a CacheSummary or gives
 * nothing. A row drops out silently when a needed marker is absent, and with a PageError when its
 * code, guid or cid has the wrong form. Rows carry no coordinates: read_loc_file supplies those,
 * to be joined by cache code. Settings enter through ResultReadOptions, and no state is kept
 * between calls.
 */
#include "site/result_page.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/page_text.hpp"
#include "site/search_markers.hpp"
#include "store/cache_paths.hpp"

namespace tovik {

namespace {

namespace row = result_row_markers;

std::optional<std::u16string> between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                      std::size_t capacity) {
  std::u16string out;
  if (!extract_between(text, start, end, out, capacity)) return std::nullopt;
  return out;
}

// Values that go back to the site in a request must look like what they are.
bool all_of(std::u16string_view text, bool (*ok)(char16_t)) {
  // Empty text is refused, so a row with an empty guid is rejected. The cid may be empty, and its
  // caller tests for that first.
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!ok(c)) return false;
  return true;
}
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_guid_char(char16_t c) {
  return is_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'-';
}

// The tenths of the rating texts the site uses ("1", "1.5" … "5"); an empty
// value is stored as "0".
std::u16string rating_text(std::u16string_view text) { return text.empty() ? u"0" : std::u16string(text); }

int hex_digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

ResultReadOptions result_read_options() {
  ResultReadOptions o;
  o.miles = settings.REG_DISTANCE_MEASURE == 1;
  o.exclude_member_only = settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY == 1;
  o.direction_key = install_setting("site.direction_key");
  return o;
}

// ------------------------------------------------------------------ tables

int type_from_icon(std::u16string_view n) {
  // Several icon names can share a code: "ape_32" and "9" both give 3, "mega" and "453" both give
  // 8.
  struct Row {
    std::u16string_view name;
    int code;
  } static const rows[] = {{u"2", 1},    {u"3", 2},     {u"ape_32", 3}, {u"9", 3},   {u"8", 4},  {u"5", 5},
                           {u"1858", 6}, {u"6", 7},     {u"mega", 8},   {u"453", 8}, {u"13", 9}, {u"earthcache", 10},
                           {u"137", 10}, {u"1304", 11}, {u"4", 12},     {u"11", 13}, {u"12", 14}};
  for (auto& r : rows)
    if (r.name == n) return r.code;
  return 0;
}

int size_from_name(std::u16string_view n) {
  static const std::u16string_view names[] = {u"micro",      u"small", u"regular", u"large",
                                              u"not_chosen", u"other", u"virtual"};
  // The code is the position in the list plus one, so the order of the names is fixed: "micro"
  // gives 1, "virtual" gives 7, and 0 is left for an unknown name.
  for (int i = 0; i < 7; ++i)
    if (names[i] == n) return i + 1;
  return 0;
}

int size_from_container(int number) {
  // Translates the container numbers of a LOC file to the numbering of size_from_name: 2 gives 1
  // (micro), 8 gives 2 (small). A number not listed, such as 7, gives 0.
  switch (number) {
    case 1: return 5;
    case 2: return 1;
    case 3: return 3;
    case 4: return 4;
    case 5: return 7;
    case 6: return 6;
    case 8: return 2;
  }
  return 0;
}

int compass_sector(double bearing) {
  if (!std::isfinite(bearing) || bearing < 0) return 1;
  // The circle is cut into sixteen steps of 22.5 degrees, and two neighbouring steps make one
  // sector centred on its compass point. For 100 degrees k is 4, and (4 + 1) / 2 + 1 in whole
  // numbers gives 3, east. Steps 0 and 15 are the two halves of north and fall through to 1.
  double k = std::trunc(bearing / 22.5);
  if (k >= 1 && k <= 14) return static_cast<int>(k + 1) / 2 + 1;
  return 1;
}

std::u16string_view compass_text(int sector) {
  static const std::u16string_view texts[] = {u"", u"N", u"NE", u"E", u"SE", u"S", u"SW", u"W", u"NW"};
  return sector >= 0 && sector <= 8 ? texts[sector] : texts[0];
}

std::u16string convert_distance_text(std::u16string_view text, bool miles) {
  if (text.size() < 3) return std::u16string(text);
  std::u16string_view unit = text.substr(text.size() - 2);
  auto value = parse_double(text.substr(0, text.size() - 2));
  if (!value || !std::isfinite(*value)) return std::u16string(text);
  // Text already in the wanted system stays as it is, and so do feet when miles are wanted.
  // Otherwise "0.4mi" becomes "0.6km" and "500ft" becomes "152m", with the fraction cut off.
  if (miles) {
    if (unit == u"km") return utf8_to_u16(format_fixed(*value * 0.621371192, 1)) + u"mi";
  } else {
    if (unit == u"mi") return utf8_to_u16(format_fixed(*value * 1.609344, 1)) + u"km";
    if (unit == u"ft") return format_int16(static_cast<long long>(*value * 0.3048)) + u"m";
  }
  return std::u16string(text);
}

int total_pages_of(std::u16string_view page) {
  namespace m = result_page_markers;
  auto records = between(page, m::kTotalRecordsStart, m::kTotalRecordsEnd, 32);
  if (!records) return 0;
  long long n = leading_int(*records);
  if (n <= 0) return 0;
  // Rounds up: 41 records give (41 + 19) / 20 = 3 pages. The limit is applied before the value is
  // narrowed to an int.
  return static_cast<int>(std::min<long long>((n + kResultRowsPerPage - 1) / kResultRowsPerPage, 1000000));
}

bool is_coordinate_text(std::u16string_view text, double limit) {
  // Such texts are later put into a request address as they stand, so the characters are checked
  // as well as the number: "1e2" or a blank is refused even if it would parse. The limit itself is
  // allowed.
  if (text.empty() || text.size() > 31) return false;
  for (char16_t c : text)
    if (!is_digit(c) && c != u'-' && c != u'.' && c != u'+') return false;
  auto v = parse_double(text);
  return v && std::isfinite(*v) && std::fabs(*v) <= limit;
}

// ------------------------------------------------------------------ rows

bool unscramble_direction(std::u16string_view text, const ResultReadOptions& options, CacheSummary& s) {
  // Each return of false comes before the summary is written, so the defaults set by
  // read_result_row stay when the direction cannot be read.
  auto scrambled = between(text, row::kDirectionStart, row::kDirectionEnd, 256);
  if (!scrambled || scrambled->empty()) return false;
  const std::string& key = options.direction_key;
  if (key.empty()) return false;
  std::u16string decoded;
  for (std::size_t i = 0; i < scrambled->size(); ++i) {
    char16_t c = (*scrambled)[i];
    if (c == u'%') {
      if (i + 2 >= scrambled->size()) return false;
      int hi = hex_digit((*scrambled)[i + 1]), lo = hex_digit((*scrambled)[i + 2]);
      if (hi < 0 || lo < 0) return false;
      c = static_cast<char16_t>(hi * 16 + lo);
      i += 2;
    }
    // The key repeats over the output, and the output length picks its byte, so an escape of three
    // characters uses up one key byte. Counting by i would put the key out of step after the first
    // escape.
    decoded.push_back(static_cast<char16_t>(c ^ static_cast<unsigned char>(key[decoded.size() % key.size()])));
  }
  // The decoded text is the distance, a bar and the bearing, and may begin with a bar. Without
  // that bar and the blanks, "|0.4mi | 100.5" splits into "0.4mi" and "100.5", which is sector 3.
  if (!decoded.empty() && decoded[0] == u'|') decoded.erase(0, 1);
  std::u16string compact;
  for (char16_t c : decoded)
    if (c != u' ') compact.push_back(c);
  auto bar = compact.find(u'|');
  if (bar == std::u16string::npos) return false;
  std::u16string distance = compact.substr(0, bar), bearing = cut_to_capacity(compact.substr(bar + 1), 32);
  if (distance.empty() || bearing.empty()) return false;
  s.distance = cut_to_capacity(convert_distance_text(distance, options.miles), 32);
  auto degrees = parse_double(bearing);
  s.compass = compass_sector(degrees ? *degrees : -1);
  s.compass_str = std::u16string(compass_text(s.compass));
  return true;
}

// An empty result with error unset means the row is no cache or is left out by a setting, and
// nobody is told. With error set, a value was refused and the caller has to report it.
std::optional<ResultRow> read_result_row(std::u16string_view text, const ResultReadOptions& options, PageError& error) {
  ResultRow out;
  CacheSummary& s = out.summary;
  out.found = find_text(text, row::kFoundIt) != std::u16string_view::npos;
  // 1. distance and bearing
  s.compass = 0;
  s.compass_str.clear();
  s.distance = convert_distance_text(u"0.0mi", options.miles);
  unscramble_direction(text, options, s);
  // 2. the user's own cache
  s.myCache = find_text(text, row::kMyCache) != std::u16string_view::npos;
  // 3. link and type icon
  auto link = between(text, row::kLinkStart, row::kLinkEnd, 256);
  if (!link) return std::nullopt;
  auto icon = between(*link, row::kTypeIconStart, row::kTypeIconEnd, 256);
  if (!icon) return std::nullopt;
  s.cache_type = type_from_icon(*icon);
  s.cache_type_str = s.cache_type != 0 ? cut_to_capacity(*icon, 32) : u"Undefined";
  // 4. premium members only
  s.member_only = find_text(text, row::kMemberOnly) != std::u16string_view::npos;
  if (s.member_only && options.exclude_member_only) return std::nullopt;
  // 5.
  s.cache_size = 0;
  s.placed.clear();
  s.placed_new = find_text(text, row::kNew) != std::u16string_view::npos;
  // 6. guid
  auto guid = between(text, row::kGuidStart, row::kGuidEnd, 256);
  if (!guid) return std::nullopt;
  // The summary gets a guid cut to 128, but the name search below uses the full one, which must
  // match the page character for character.
  s.guid = cut_to_capacity(*guid, 128);
  // 7. name segment and title
  auto name = between(text, std::u16string(row::kGuidStart) + *guid + u"\"", row::kNameEnd, 768);
  if (!name) return std::nullopt;
  auto title = between(*name, row::kTitleStart, row::kTitleEnd, 256);
  if (!title) return std::nullopt;
  out.struck =
      name->find(row::kStruck) != std::u16string::npos || name->find(row::kStruckArchived) != std::u16string::npos;
  if (auto red = between(*title, row::kRedTitleStart, row::kRedTitleEnd, 256)) title = red;
  decode_entities(*title, s.cache_title, 128);
  s.cache_title = cut_to_capacity(s.cache_title, 128);
  // 8. owner and code
  auto owner_segment = between(text, row::kOwnerSegmentStart, row::kOwnerSegmentEnd, 768);
  if (!owner_segment) return std::nullopt;
  auto owner_name = between(*owner_segment, row::kOwnerStart, row::kOwnerEnd, 256);
  if (!owner_name) return std::nullopt;
  // The code is what follows the owner's name, so the search starts from the name as the page has
  // it. The decoded form kept in byWhom would not match a name containing an entity.
  auto code =
      between(*owner_segment, std::u16string(row::kOwnerStart) + *owner_name + std::u16string(row::kFieldSeparator),
              row::kCodeEnd, 256);
  if (!code) return std::nullopt;
  // The code names the cache's folder: a row whose code cannot is skipped.
  if (!is_safe_file_name(*code)) {
    error = page_error(1130, u"Cache");
    return std::nullopt;
  }
  s.cache_code = *code;
  // 10.
  decode_entities(*owner_name, s.byWhom, 128);
  s.byWhom = cut_to_capacity(s.byWhom, 128);
  // 11. region
  std::u16string segment = *owner_segment + std::u16string(row::kNameEnd);
  auto region = between(segment, *code + std::u16string(row::kFieldSeparator), row::kRegionEnd, 256);
  if (!region) return std::nullopt;
  // A region of nothing but blanks becomes empty; without the npos test substr would throw.
  std::size_t lead = region->find_first_not_of(u' ');
  s.region = cut_to_capacity(lead == std::u16string::npos ? u"" : region->substr(lead), 128);
  // 12. last found
  const std::u16string line_end(row::kLineEnd);
  auto info = between(text, row::kInfoStart, line_end, 768);
  if (!info) return std::nullopt;
  // The end marker is not part of what between returns, so line_end is put back before each
  // narrower search that has to stop at it.
  auto info2 = between(*info + line_end, row::kInfoSpanEnd, line_end, 256);
  if (!info2) return std::nullopt;
  auto last_found = between(*info2 + line_end, row::kLastFoundStart, line_end, 32);
  if (!last_found) return std::nullopt;
  s.last_found = *last_found;
  // 13. cache id
  s.cid.clear();
  if (auto cid = between(text, row::kCidStart, row::kCidEnd, 32)) s.cid = *cid;
  // Values that go back into requests must be what they claim to be.
  if (!all_of(s.guid, is_guid_char)) {
    error = page_error(1130, u"guid");
    return std::nullopt;
  }
  // A missing cid is allowed: the cache stays in the list but is left out of the waypoint request.
  if (!s.cid.empty() && !all_of(s.cid, is_digit)) {
    error = page_error(1130, u"CID");
    return std::nullopt;
  }
  // 14. difficulty and terrain, "(1.5/2)<br />"
  s.difficulty = u"0";
  s.terrain = u"0";
  bool ratings = false;
  auto close = find_text(text, row::kRatingsEnd);
  if (close != std::u16string_view::npos && close > 10) {
    // A pair such as "(1.5/4.5" takes eight characters, so a window of nine holds it. The test on
    // close above keeps the subtraction from wrapping below zero.
    std::u16string_view before = text.substr(close - 9, 9);
    auto open = before.find(u'(');
    if (open != std::u16string_view::npos) {
      std::u16string_view inside = before.substr(open + 1);
      auto slash = inside.find(u'/');
      if (slash != std::u16string_view::npos) {
        s.difficulty = rating_text(inside.substr(0, slash));
        s.terrain = rating_text(inside.substr(slash + 1));
        ratings = true;
      }
    }
  }
  // 15. favourite points when the row has no ratings
  if (!ratings) {
    auto points = between(text, row::kFavouritesStart, row::kFavouritesEnd, 256);
    // A row with neither ratings nor points gets 0 and not -1, so store_result_page still writes
    // its favourite points.
    long long n = points ? leading_int(*points) : 0;
    out.favourite_points = n > 0 ? static_cast<int>(std::min<long long>(n, 1000000)) : 0;
  }
  // 16.
  s.owner_id = u"000000";
  s.latitude.clear();
  s.longitude.clear();
  return out;
}

ResultPage read_result_page(std::u16string_view page, std::size_t room, const ResultReadOptions& options) {
  namespace m = result_page_markers;
  ResultPage out;
  auto action = between(page, m::kFormActionStart, m::kFormActionEnd, 256);
  // The query goes back into a request line as it stands.
  if (!action || action->find_first_of(u"\r\n ") != std::u16string::npos) {
    out.error = page_error(1130, u"Form point");
    return out;
  }
  out.form_action = *action;
  out.total_pages = total_pages_of(page);

  std::size_t pos = 0;
  // Only rows that are kept count against room, so header rows and refused ones take no place in
  // the list.
  while (out.rows.size() < room) {
    std::size_t at = find_text(page, m::kRowStart, pos);
    if (at == std::u16string::npos) break;
    if (page.substr(at, m::kHeaderRow.size()) == m::kHeaderRow) {
      pos = at + m::kRowStart.size();
      continue;
    }
    std::size_t start = at + m::kRowStart.size();
    std::size_t end = find_text(page, m::kRowEnd, start);
    if (end == std::u16string::npos) break;
    PageError error;
    if (auto r = read_result_row(page.substr(start, end - start), options, error)) out.rows.push_back(std::move(*r));
    if (error) out.row_errors.push_back(std::move(error));
    pos = end;
  }
  return out;
}

// ------------------------------------------------------------------ LOC file

std::vector<LocWaypoint> read_loc_file(std::u16string_view loc) {
  namespace m = loc_file_markers;
  std::vector<LocWaypoint> out;
  std::size_t pos = 0;
  while (true) {
    auto block = find_between(loc, m::kWaypointStart, m::kWaypointEnd, pos);
    if (!block) break;
    // Moves on before the tests, so that a waypoint skipped below is not found again without end.
    pos = block->next;
    std::u16string_view text = loc.substr(block->begin, block->end - block->begin);
    auto code = between(text, m::kCodeStart, m::kCodeEnd, 256);
    auto lat = between(text, m::kLatitudeStart, m::kQuote, 32);
    auto lon = between(text, m::kLongitudeStart, m::kQuote, 32);
    auto difficulty = between(text, m::kDifficultyStart, m::kDifficultyEnd, 32);
    auto terrain = between(text, m::kTerrainStart, m::kTerrainEnd, 32);
    auto container = between(text, m::kContainerStart, m::kContainerEnd, 32);
    // A waypoint is taken whole or not at all, because apply_loc_waypoints overwrites five fields
    // with it and tests none of them.
    if (!code || !lat || !lon || !difficulty || !terrain || !container) continue;
    if (code->empty() || lat->empty() || lon->empty() || difficulty->empty() || terrain->empty() || container->empty())
      continue;
    // Coordinates are kept only when they are numbers in range.
    if (!is_coordinate_text(*lat, 90) || !is_coordinate_text(*lon, 180)) continue;
    out.push_back({*code, *lat, *lon, rating_text(*difficulty), rating_text(*terrain),
                   size_from_container(static_cast<int>(leading_int(*container)))});
  }
  return out;
}

bool is_agreement_refusal(std::u16string_view loc, std::u16string_view site_name) {
  std::u16string refusal = std::u16string(loc_file_markers::kAgreementRefused) + std::u16string(site_name);
  return find_text(loc, refusal) != std::u16string_view::npos;
}

}  // namespace tovik

#include "site/search.hpp"

#include <cmath>
#include <optional>

#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/encoding.hpp"
#include "site/login.hpp"
#include "site/page_text.hpp"
#include "site/transport.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik {

SearchState search_state;

namespace {

constexpr std::u16string_view kNearestPath = u"/seek/nearest.aspx";

std::optional<std::u16string> between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                      std::size_t capacity) {
  std::u16string out;
  if (!extract_between(text, start, end, out, capacity)) return std::nullopt;
  return out;
}

std::u16string spaces(int n) { return std::u16string(static_cast<std::size_t>(n), u' '); }

std::u16string site_url(std::u16string_view path) {
  return utf8_to_u16(install_setting("site.secure_url")) + std::u16string(path);
}

// Values that go back to the site in a request must look like what they are.
bool all_of(std::u16string_view text, bool (*ok)(char16_t)) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!ok(c)) return false;
  return true;
}
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_guid_char(char16_t c) {
  return is_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'-';
}
bool is_coordinate(std::u16string_view text, double limit) {
  if (text.empty() || text.size() > 31) return false;
  for (char16_t c : text)
    if (!is_digit(c) && c != u'-' && c != u'.' && c != u'+') return false;
  auto v = parse_double(text);
  return v && std::isfinite(*v) && std::fabs(*v) <= limit;
}

std::string to_8bit(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

// The tenths of the rating texts the site uses ("1", "1.5" … "5"); an empty
// value is stored as "0".
void store_rating(std::u16string& field, std::u16string_view text) {
  field = text.empty() ? u"0" : std::u16string(text);
}

// Fetches a page of the listing site on the operation's handle.
bool fetch_site(Owner owner, HttpSession* internet, std::u16string_view url, std::u16string_view file) {
  return fetch_url(owner, internet, url, kHttpLogFolder, file, false);
}

bool download_waypoints(Owner owner, HttpSession* internet);

bool start_result_list(Owner owner, HttpSession* internet) {
  if (!capture_viewstate(owner, page_bytes_view(), result_list_state.viewstate)) return fail(owner, 1130, u"VIEWSTATE");
  if (!capture_viewstate1(owner, page_bytes_view(), result_list_state.viewstate1)) result_list_state.viewstate1.clear();
  clear_cache_list(true);
  cache_list.paging.total_pages = total_pages_of(page_text_view());
  return parse_result_page(owner) && download_waypoints(owner, internet);
}

// The body that turns to the next result page.
std::string page_turn_body() {
  int turned = cache_list.paging.pages_turned;
  std::string body = turned % 10 == 9
                         ? std::string("__EVENTTARGET=ctl00%24ContentBody%24pgrBottom%24ctl06")
                         : "__EVENTTARGET=ctl00%24ContentBody%24pgrBottom%24lbGoToPage_" + format_int(turned + 2);
  if (!result_list_state.viewstate1.empty()) {
    body += "&__EVENTARGUMENT=&__VIEWSTATEFIELDCOUNT=2&__VIEWSTATE=" + result_list_state.viewstate +
            "&__VIEWSTATE1=" + result_list_state.viewstate1;
  } else {
    body += "&__EVENTARGUMENT=&__VIEWSTATE=" + result_list_state.viewstate;
  }
  return body;
}

bool body_fits(Owner owner, const std::string& body) {
  if (body.size() < kFormBodyCapacity) return true;
  show_message(owner, 1140, BoxStyle::Warning, u"[%d/%d]",
               {static_cast<long long>(body.size() + 1), static_cast<long long>(kFormBodyCapacity)});
  return false;
}

// One page turn: post, refresh the view state every tenth page, read the rows.
bool turn_one_page(Owner owner, HttpSession* internet) {
  std::string body = page_turn_body();
  if (!body_fits(owner, body)) return false;
  if (!post_form(owner, internet, kNearestPath, body, u"07_CachePage.html")) return false;
  int turned = cache_list.paging.pages_turned;
  if (turned != 0 && (turned + 1) % 10 == 0) {
    if (!capture_viewstate(owner, page_bytes_view(), result_list_state.viewstate))
      return fail(owner, 1130, u"VIEWSTATE");
    if (!capture_viewstate1(owner, page_bytes_view(), result_list_state.viewstate1))
      return fail(owner, 1130, u"VIEWSTATE1");
  }
  cache_list.paging.first_new_entry = cache_list.cache_count;
  return parse_result_page(owner) && download_waypoints(owner, internet);
}

int further_pages() {
  static const int pages[] = {0, 1, 2, 3, 4, 9, 14, 19, 24};
  uint32_t i = settings.REG_CACHE_DOWNLOAD_MAX;
  return i < 9 ? pages[i] : 0;
}

bool turn_pages(Owner owner, HttpSession* internet) {
  for (int n = 0; n < further_pages() && cache_list.paging.pages_turned + 2 <= cache_list.paging.total_pages; ++n) {
    if (!turn_one_page(owner, internet)) return false;
    ++cache_list.paging.pages_turned;
  }
  return write_cache_list(owner, kHttpLogFolder, kPreviousListFile, false) && save_summary_index_files(owner, true);
}

bool download_waypoints(Owner owner, HttpSession* internet) {
  if (cache_list.cache_count == 0) {
    show_message(owner, 1130, BoxStyle::Warning, u"%s", {u"Cache"});
    return false;
  }
  std::string body = "__EVENTTARGET=&__EVENTARGUMENT=&__VIEWSTATE=";
  for (int i = cache_list.paging.first_new_entry; i < cache_list.cache_count; ++i) {
    const std::u16string& cid = cache_list.summaries[static_cast<std::size_t>(i)].cid;
    if (!cid.empty()) body += "&CID=" + to_8bit(cid);
  }
  body += "&Download=Download+Waypoints";
  if (!body_fits(owner, body)) return false;
  if (!post_form(owner, internet, std::u16string(kNearestPath) + search_state.form_action, body, u"06_Waypoint.xml"))
    return false;
  std::u16string agreement =
      u"You have not agreed to the license agreement. The license agreement is required before you can start "
      u"downloading GPX or LOC files from " +
      utf8_to_u16(install_setting("site.name"));
  std::u16string loc(page_text_view());
  if (loc.find(agreement) != std::u16string::npos) {
    if (show_message(owner, 1134, BoxStyle::Question, u"%s", {u""}) == BoxResult::Yes) {
      std::u16string browser =
          settings.REG_BROWSER_PATH.empty() ? std::u16string(kDesktopOpener) : settings.REG_BROWSER_PATH;
      launch_with_shell(owner, browser, site_url(u"/waypoints/agreement.aspx?ID=0"));
    }
    return false;
  }
  apply_loc_waypoints(loc);
  return true;
}

}  // namespace

// ------------------------------------------------------------------ tables

std::u16string_view type_filter_identifier(int index) {
  static const std::u16string_view ids[] = {
      u"9a79e6ce-3344-409c-bbe9-496530baf758", u"32bc9333-5e52-4957-b0f6-5a2c8fc7b257",
      u"a5f6d0ad-d2f2-4011-8c14-940a9ebf3c74", u"2555690d-b2bc-4b55-b5ac-0cb704c0b768",
      u"40861821-1835-4e11-b666-8d41064d03fe", u"4bdd8fb2-d7bc-453f-a9c5-968563b15d24",
      u"0544fa55-772d-4e5c-96a9-36a51ebcf5c9", u"69eb8534-b718-4b35-ae3c-a856a55b0874",
      u"69eb8535-b718-4b35-ae3c-a856a55b0874", u"57150806-bc1a-42d6-9cf0-538d171a2d22",
      u"c66f5cf3-9523-4549-b8dd-759cd2f18db8", u"72e69af2-7986-4990-afd9-bc16cbbb4ce3",
      u"294d4360-ac86-4c83-84dd-8113ef678d7e", u"31d2ae3c-c358-4b5f-8dcd-2185bf472d3d"};
  return index >= 0 && index < 14 ? ids[index] : ids[0];
}

bool excludes_owned(int mode) {
  if (settings.REG_SEARCH_EXCLUDE_OWNED_CACHE == 1) return true;
  // Trackable modes have no flag of their own: they follow "Others".
  int flag = mode >= 0 && mode < 7 ? mode : 7;
  return settings.REG_SEARCH_EXCLUDE[flag] == 1;
}

int type_from_icon(std::u16string_view n) {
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
  for (int i = 0; i < 7; ++i)
    if (names[i] == n) return i + 1;
  return 0;
}

int size_from_container(int number) {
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
  double k = std::trunc(bearing / 22.5);
  if (k >= 1 && k <= 14) return static_cast<int>(k + 1) / 2 + 1;
  return 1;
}

std::u16string_view compass_text(int sector) {
  static const std::u16string_view texts[] = {u"", u"N", u"NE", u"E", u"SE", u"S", u"SW", u"W", u"NW"};
  return sector >= 0 && sector <= 8 ? texts[sector] : texts[0];
}

std::u16string convert_distance_text(std::u16string_view text) {
  if (text.size() < 3) return std::u16string(text);
  std::u16string_view unit = text.substr(text.size() - 2);
  auto value = parse_double(text.substr(0, text.size() - 2));
  if (!value || !std::isfinite(*value)) return std::u16string(text);
  if (settings.REG_DISTANCE_MEASURE == 1) {
    if (unit == u"km") return utf8_to_u16(format_fixed(*value * 0.621371192, 1)) + u"mi";
  } else {
    if (unit == u"mi") return utf8_to_u16(format_fixed(*value * 1.609344, 1)) + u"km";
    if (unit == u"ft") return format_int16(static_cast<long long>(*value * 0.3048)) + u"m";
  }
  return std::u16string(text);
}

int total_pages_of(std::u16string_view page) {
  auto records = between(page, u"Total Records: <b>", u"</b>", 32);
  if (!records) return 0;
  long long n = leading_int(*records);
  if (n <= 0) return 0;
  return static_cast<int>(std::min<long long>((n + kResultRowsPerPage - 1) / kResultRowsPerPage, 1000000));
}

// ------------------------------------------------------------------ rows

bool unscramble_direction(std::u16string_view row, CacheSummary& s) {
  auto scrambled = between(row, u"src=\"../ImgGen/seek/CacheDir.ashx?k=", u"\"", 256);
  if (!scrambled || scrambled->empty()) return false;
  const std::string& key = install_setting("site.direction_key");
  if (key.empty()) return false;
  std::u16string decoded;
  auto hex = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < scrambled->size(); ++i) {
    char16_t c = (*scrambled)[i];
    if (c == u'%') {
      if (i + 2 >= scrambled->size()) return false;
      int hi = hex((*scrambled)[i + 1]), lo = hex((*scrambled)[i + 2]);
      if (hi < 0 || lo < 0) return false;
      c = static_cast<char16_t>(hi * 16 + lo);
      i += 2;
    }
    decoded.push_back(static_cast<char16_t>(c ^ static_cast<unsigned char>(key[decoded.size() % key.size()])));
  }
  if (!decoded.empty() && decoded[0] == u'|') decoded.erase(0, 1);
  std::u16string compact;
  for (char16_t c : decoded)
    if (c != u' ') compact.push_back(c);
  auto bar = compact.find(u'|');
  if (bar == std::u16string::npos) return false;
  std::u16string distance = compact.substr(0, bar), bearing = cut_to_capacity(compact.substr(bar + 1), 32);
  if (distance.empty() || bearing.empty()) return false;
  s.distance = cut_to_capacity(convert_distance_text(distance), 32);
  auto degrees = parse_double(bearing);
  s.compass = compass_sector(degrees ? *degrees : -1);
  s.compass_str = std::u16string(compass_text(s.compass));
  return true;
}

bool parse_result_row(Owner owner, std::u16string_view row, bool found, CacheSummary& s) {
  s = CacheSummary();
  // 1. distance and bearing
  s.compass = 0;
  s.compass_str.clear();
  s.distance = convert_distance_text(u"0.0mi");
  unscramble_direction(row, s);
  // 2. the user's own cache
  s.myCache = row.find(
                  u"_uxFoundStatusIcon\" title=\"My Cache\" src=\"../images/silk/star.png\" "
                  u"style=\"border-width:0px;\" />") != std::u16string_view::npos;
  // 3. link and type icon
  auto link = between(row, u"<a href=\"/seek/cache_details.aspx?guid=", u"</a>", 256);
  if (!link) return false;
  auto icon = between(*link, u"images/wpttypes/", u".gif", 256);
  if (!icon) return false;
  s.cache_type = type_from_icon(*icon);
  s.cache_type_str = s.cache_type != 0 ? cut_to_capacity(*icon, 32) : u"Undefined";
  // 4. premium members only
  s.member_only = row.find(u"alt=\"Premium Member Only Cache\"") != std::u16string_view::npos;
  if (s.member_only && settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY == 1) return false;
  // 5.
  s.cache_size = 0;
  s.placed.clear();
  s.placed_new = row.find(u".gif\" alt=\"New!\" title=\"New!\" />") != std::u16string_view::npos;
  // 6. guid
  auto guid = between(row, u"/seek/cache_details.aspx?guid=", u"\"", 256);
  if (!guid) return false;
  s.guid = cut_to_capacity(*guid, 128);
  // 7. name segment and title
  auto name = between(row, u"/seek/cache_details.aspx?guid=" + *guid + u"\"", u"</a>\r\n", 768);
  if (!name) return false;
  auto title = between(*name, u"<span>", u"</span>", 256);
  if (!title) return false;
  bool struck = name->find(u" class=\"lnk  Strike\">") != std::u16string::npos ||
                name->find(u" class=\"lnk OldWarning Strike Strike\"") != std::u16string::npos;
  if (auto red = between(*title, u"<font color=\"red\">", u"</font>", 256)) title = red;
  decode_entities(kNoOwner, *title, s.cache_title, 128);
  s.cache_title = cut_to_capacity(s.cache_title, 128);
  // 8. owner and code
  std::u16string owner_start =
      u"</span></a>\r\n" + spaces(24) + u"<br />\r\n" + spaces(24) + u"<span class=\"small\">\r\n" + spaces(28);
  auto owner_segment = between(row, owner_start, u"\r\n" + spaces(24) + u"<br />", 768);
  if (!owner_segment) return false;
  auto owner_name = between(*owner_segment, u"by ", u"\r\n", 256);
  if (!owner_name) return false;
  auto code = between(*owner_segment, u"by " + *owner_name + u"\r\n" + spaces(28) + u"|\r\n" + spaces(28),
                      u"\r\n" + spaces(28) + u"|", 256);
  if (!code) return false;
  // The code names the cache's folder: one that cannot is skipped.
  if (!cache_folder_path(owner, *code)) return false;
  s.cache_code = *code;
  // 10.
  decode_entities(kNoOwner, *owner_name, s.byWhom, 128);
  s.byWhom = cut_to_capacity(s.byWhom, 128);
  // 11. region
  std::u16string segment = *owner_segment + u"</a>\r\n";
  auto region = between(segment, *code + u"\r\n" + spaces(28) + u"|\r\n" + spaces(28), u"</span>\r\n", 256);
  if (!region) return false;
  std::size_t lead = region->find_first_not_of(u' ');
  s.region = cut_to_capacity(lead == std::u16string::npos ? u"" : region->substr(lead), 128);
  // 12. last found
  auto info = between(row, u"src=\"../ImgGen/seek/CacheInfo.ashx?v=", u"<br />\r\n", 768);
  if (!info) return false;
  auto info2 = between(*info + u"<br />\r\n", u"</span>\r\n", u"<br />\r\n", 256);
  if (!info2) return false;
  auto last_found = between(*info2 + u"<br />\r\n", u"small\">\r\n" + spaces(28), u"<br />\r\n", 32);
  if (!last_found) return false;
  s.last_found = *last_found;
  // 13. cache id
  s.cid.clear();
  if (auto cid = between(row, u"<input type=\"checkbox\" name=\"CID\" value=\"", u"\"", 32)) s.cid = *cid;
  // Values that go back into requests must be what they claim to be.
  if (!all_of(s.guid, is_guid_char)) return fail(owner, 1130, u"guid");
  if (!s.cid.empty() && !all_of(s.cid, is_digit)) return fail(owner, 1130, u"CID");
  // 14. difficulty and terrain, "(1.5/2)<br />"
  s.difficulty = u"0";
  s.terrain = u"0";
  bool ratings = false;
  auto close = row.find(u")<br />");
  if (close != std::u16string_view::npos && close > 10) {
    std::u16string_view before = row.substr(close - 9, 9);
    auto open = before.find(u'(');
    if (open != std::u16string_view::npos) {
      std::u16string_view inside = before.substr(open + 1);
      auto slash = inside.find(u'/');
      if (slash != std::u16string_view::npos) {
        store_rating(s.difficulty, inside.substr(0, slash));
        store_rating(s.terrain, inside.substr(slash + 1));
        ratings = true;
      }
    }
  }
  // 15. favourite points when the row has no ratings
  if (!ratings) {
    auto points = between(row, u"class=\"favorite-rank\">", u"</span>", 256);
    long long n = points ? leading_int(*points) : 0;
    if (n > 0)
      write_favourite_points(owner, s.cache_code, static_cast<int>(std::min<long long>(n, 1000000)));
    else
      write_favourite_points(owner, s.cache_code, 0);
  }
  // 9. marker files
  set_cache_marker(owner, s.cache_code, u"dis", struck);
  set_cache_marker(owner, s.cache_code, u"fit", found);
  // 16.
  s.owner_id = u"000000";
  s.latitude.clear();
  s.longitude.clear();
  return true;
}

bool parse_result_page(Owner owner) {
  int capacity = static_cast<int>(std::min<std::size_t>(cache_list.capacity(), settings.REG_CACHE_LIST_MAX));
  if (cache_list.cache_count >= capacity) {
    show_message(owner, 1133, BoxStyle::Warning, u"[%d]", {static_cast<long long>(settings.REG_CACHE_LIST_MAX)});
    return false;
  }
  std::u16string page(page_text_view());
  auto action =
      between(page, u"<form name=\"aspnetForm\" method=\"post\" action=\"nearest.aspx", u"\" id=\"aspnetForm\">", 256);
  if (!action) return fail(owner, 1130, u"Form point");
  // The query goes back into a request line as it stands.
  if (action->find_first_of(u"\r\n ") != std::u16string::npos) return fail(owner, 1130, u"Form point");
  search_state.form_action = *action;

  std::size_t pos = 0;
  const std::u16string_view marker = u"<tr class=\"";
  while (cache_list.cache_count < capacity) {
    std::size_t at = find_text(page, marker, pos);
    if (at == std::u16string::npos) break;
    if (std::u16string_view(page).substr(at, 23) == u"<tr class=\"BorderTop\">") {
      pos = at + marker.size();
      continue;
    }
    std::size_t start = at + marker.size();
    std::size_t end = find_text(page, u"</tr>", start);
    if (end == std::u16string::npos) break;
    std::u16string_view row = std::u16string_view(page).substr(start, end - start);
    bool found = row.find(u"_uxFoundStatusIcon\" title=\"Found It!\"") != std::u16string_view::npos;
    CacheSummary& slot = cache_list.summaries[static_cast<std::size_t>(cache_list.cache_count)];
    CacheSummary parsed;
    if (parse_result_row(owner, row, found, parsed)) {
      slot = std::move(parsed);
      ++cache_list.cache_count;
    }
    pos = end;
  }
  return true;
}

void apply_loc_waypoints(std::u16string_view loc) {
  std::size_t pos = 0;
  while (true) {
    auto block = find_between(loc, u"<waypoint>", u"</waypoint>", pos);
    if (!block) break;
    pos = block->next;
    std::u16string_view text = loc.substr(block->begin, block->end - block->begin);
    auto code = between(text, u"<name id=\"", u"\">", 256);
    auto lat = between(text, u"lat=\"", u"\"", 32);
    auto lon = between(text, u"lon=\"", u"\"", 32);
    auto difficulty = between(text, u"<difficulty>", u"</difficulty>", 32);
    auto terrain = between(text, u"<terrain>", u"</terrain>", 32);
    auto container = between(text, u"<container>", u"</container>", 32);
    if (!code || !lat || !lon || !difficulty || !terrain || !container) continue;
    if (code->empty() || lat->empty() || lon->empty() || difficulty->empty() || terrain->empty() || container->empty())
      continue;
    // Coordinates are kept only when they are numbers in range.
    if (!is_coordinate(*lat, 90) || !is_coordinate(*lon, 180)) continue;
    for (int i = 0; i < cache_list.cache_count; ++i) {
      CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
      if (s.cache_code != *code) continue;
      s.latitude = *lat;
      s.longitude = *lon;
      store_rating(s.difficulty, *difficulty);
      store_rating(s.terrain, *terrain);
      s.cache_size = size_from_container(static_cast<int>(leading_int(*container)));
      break;
    }
  }
}

// ------------------------------------------------------------------ searches

std::u16string build_nearest_url(int slot, int mode) {
  const SearchOrigin& o = search_state.origins[slot];
  std::u16string url =
      format_text(u"%s?tx=%s&lat=%s&lng=%s",
                  {site_url(kNearestPath), type_filter_identifier(static_cast<int>(settings.REG_MAIN_LST)), o.latitude,
                   o.longitude});
  if (excludes_owned(mode)) url += u"&f=1";
  return url;
}

namespace {
bool origin_is_valid(Owner owner, int slot) {
  if (slot < 0 || slot >= kOriginSlots) return fail(owner, 1042, u"slot");
  const SearchOrigin& o = search_state.origins[slot];
  if (!is_coordinate(o.latitude, 90)) return fail(owner, 1130, u"Location Info:Latitude");
  if (!is_coordinate(o.longitude, 180)) return fail(owner, 1130, u"Location Info:Longitude");
  return true;
}

bool near_from(Owner owner, HttpSession* internet, int slot, int mode) {
  if (!origin_is_valid(owner, slot)) return false;
  if (!fetch_site(owner, internet, build_nearest_url(slot, mode), u"03_CacheList.html")) return false;
  return start_result_list(owner, internet) && turn_pages(owner, internet);
}
}  // namespace

bool search_near(Owner owner, int slot, int mode) {
  if (!establish_connection(owner)) return false;
  InternetHandle internet = log_in(owner);
  if (!internet) return false;
  return near_from(owner, internet.get(), slot, mode);
}

bool search_by_code(Owner owner, int mode) {
  if (!establish_connection(owner)) return false;
  InternetHandle internet = log_in(owner);
  if (!internet) return false;
  if (!fetch_site(owner, internet.get(), site_url(kNearestPath), u"04_CacheSeek.html")) return false;
  std::u16string code;
  if (!escape_ampersand(owner, settings.REG_MAIN_TXT[1], code, 256)) return false;
  std::string code_bytes(kFormBodyCapacity, '\0');
  if (!wide_to_ansi(owner, code, code_bytes.data(), code_bytes.size())) return false;
  std::string body =
      "__EVENTTARGET=&__EVENTARGUMENT=&__LASTFOCUS=&__VIEWSTATE="
      "&ctl00%24ContentBody%24DropDownTaxonomy=9a79e6ce-3344-409c-bbe9-496530baf758"
      "&ctl00%24ContentBody%24LocationPanel1%24ddSearchType=WN"
      "&ctl00%24ContentBody%24LocationPanel1%24OriginText=" +
      std::string(code_bytes.c_str()) + "&ctl00%24ContentBody%24LocationPanel1%24btnLocale=seek+%3E";
  if (!body_fits(owner, body)) return false;
  if (!post_form(owner, internet.get(), kNearestPath, body, u"05_CacheCode.html")) return false;
  std::u16string page(page_text_view());
  if (page.find(u"Cache is Unpublished") != std::u16string::npos) {
    show_message(owner, 1131, BoxStyle::Warning, u"%s", {u""});
    return false;
  }
  auto lat = between(page, u"lat=", u"&", 256);
  if (!lat) return fail(owner, 1130, u"Location Info:Latitude");
  auto lon = between(page, u"lon=", u"&", 256);
  if (!lon) return fail(owner, 1130, u"Location Info:Longitude");
  search_state.origins[0] = {*lat, *lon};
  return near_from(owner, internet.get(), 0, mode);
}

bool search_by_form(Owner owner, int mode) {
  static const char* const kinds[] = {"KW", "U", "UL"};
  if (mode < 4 || mode > 6) return false;
  if (!establish_connection(owner)) return false;
  InternetHandle internet = log_in(owner);
  if (!internet) return false;
  if (!fetch_site(owner, internet.get(), site_url(kNearestPath), u"04_CacheSeek.html")) return false;
  if (!capture_form_state(owner, page_bytes_view(), search_form_state)) return false;
  std::string body = "__EVENTTARGET=&__EVENTARGUMENT=&__LASTFOCUS=&__VIEWSTATE=" + search_form_state.viewstate;
  if (!search_form_state.viewstate1.empty())
    body += "&__VIEWSTATEFIELDCOUNT=2&__VIEWSTATE1=" + search_form_state.viewstate1;
  body += "&ctl00%24ContentBody%24DropDownTaxonomy=" +
          u16_to_utf8(type_filter_identifier(static_cast<int>(settings.REG_MAIN_LST)));
  body += std::string("&ctl00%24ContentBody%24LocationPanel1%24ddSearchType=") + kinds[mode - 4];
  std::u16string text;
  if (!url_encode(settings.REG_MAIN_TXT[mode], text, UrlEncoding::utf8, kFormBodyCapacity)) {
    show_message(owner, 1140, BoxStyle::Warning, u"[%d]", {static_cast<long long>(kFormBodyCapacity)});
    return false;
  }
  std::string text_bytes(kFormBodyCapacity, '\0');
  if (!wide_to_ansi(owner, text, text_bytes.data(), text_bytes.size())) return false;
  body += "&ctl00%24ContentBody%24LocationPanel1%24OriginText=" + std::string(text_bytes.c_str());
  body += "&ctl00%24ContentBody%24LocationPanel1%24btnLocale=seek+%3E";
  if (excludes_owned(mode)) body += "&ctl00%24ContentBody%24ChkExclude=true";
  if (!body_fits(owner, body)) return false;
  if (!post_form(owner, internet.get(), kNearestPath, body, u"03_CacheList.html")) return false;
  if ((mode == 5 || mode == 6) &&
      page_text_view().find(u"That username does not exist in the system") != std::u16string_view::npos) {
    show_message(owner, 1132, BoxStyle::Warning, u"%s", {u""});
    return false;
  }
  return start_result_list(owner, internet.get()) && turn_pages(owner, internet.get());
}

bool more_result_pages() {
  const SearchPaging& p = cache_list.paging;
  return !cache_list.list_from_file && p.pages_turned + 1 < p.total_pages &&
         p.pages_turned + 1 < static_cast<int>(settings.REG_CACHE_LIST_MAX) / kResultRowsPerPage;
}

bool next_result_page(Owner owner) {
  if (!establish_connection(owner)) return false;
  InternetHandle internet = log_in(owner);
  if (!internet) return false;
  if (!turn_one_page(owner, internet.get())) return false;
  if (!write_cache_list(owner, kHttpLogFolder, kPreviousListFile, false)) return false;
  if (!save_summary_index_files(owner, false)) return false;
  ++cache_list.paging.pages_turned;
  return true;
}

}  // namespace tovik

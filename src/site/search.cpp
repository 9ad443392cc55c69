/*
 * Runs a cache search on the listing site and gathers the results in cache_list. run_search checks
 * the request, then calls search_near, search_by_code or search_by_form; a code search ends as a
 * search around the coordinates found. The first page goes through start_result_list and later
 * ones through turn_one_page: the rows are stored, then their waypoint file is requested and
 * merged in by code. The steps share search_state, cache_list and result_list_state. Each reply
 * replaces the page held in site, so whatever a page yields must be taken before the next request.
 */
#include "site/search.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "gps/gps_fix.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/encoding.hpp"
#include "site/geocoding.hpp"
#include "site/login.hpp"
#include "site/page_read.hpp"
#include "site/page_text.hpp"
#include "site/search_history.hpp"
#include "site/search_markers.hpp"
#include "site/transport.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik {

// Kept between calls. Slot 0 of origins serves the code, current location and coordinate searches,
// and a geocoded place uses the slot of its own number. form_action comes from the last result
// page and is needed by the waypoint request.
SearchState search_state;

namespace {

constexpr std::u16string_view kNearestPath = u"/seek/nearest.aspx";

std::optional<std::u16string> between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                      std::size_t capacity) {
  std::u16string out;
  if (!extract_between(text, start, end, out, capacity)) return std::nullopt;
  return out;
}

std::u16string site_url(std::u16string_view path) {
  return utf8_to_u16(install_setting("site.secure_url")) + std::u16string(path);
}

std::string to_8bit(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

// Fetches a page of the listing site on the operation's handle: an error
// page is named by its status, not read as a page without its markers.
bool fetch_site(SiteSession& site, HttpSession* internet, std::u16string_view url, std::u16string_view file) {
  return fetch_page(site, internet, url, kHttpLogFolder, file, false);
}

bool download_waypoints(SiteSession& site, HttpSession* internet);

// The list as the previous list, and the idx files of all its entries (or
// of the new page's).
bool store_list(SiteSession& site, bool all) {
  return site.check(write_cache_list(kHttpLogFolder, kPreviousListFile, false)) &&
         site.check(save_summary_index_files(all));
}

// The result list's view state from the result page just fetched: the first
// page and every tenth turn bring a fresh one. Its second part is there only
// on large pages; without it the turns send the one part alone.
bool capture_result_list_state(SiteSession& site) {
  if (!capture_viewstate(site, site.page_bytes, result_list_state.viewstate)) return site.fail(1130, u"VIEWSTATE");
  // The second part is cleared when it is absent, or page_turn_body would send one left from an
  // earlier page together with the new first part.
  if (!capture_viewstate1(site, site.page_bytes, result_list_state.viewstate1)) result_list_state.viewstate1.clear();
  return true;
}

bool start_result_list(SiteSession& site, HttpSession* internet) {
  // The view state and the page count are taken first, since download_waypoints replaces the
  // fetched page with the LOC reply. The list is cleared before store_result_page, which appends
  // at cache_count.
  if (!capture_result_list_state(site)) return false;
  clear_cache_list(true);
  cache_list.paging.total_pages = total_pages_of(site.page_text);
  return store_result_page(site) && download_waypoints(site, internet);
}

// The body that turns to the next result page.
std::string page_turn_body() {
  int turned = cache_list.paging.pages_turned;
  // pages_turned is 0 while page 1 is shown, so the first turn asks for page 2 with lbGoToPage_2.
  // After 9, 19 or 29 turns the ctl06 control is the target instead of a numbered link.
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

bool body_fits(SiteSession& site, const std::string& body) {
  // The body must stay below the capacity, so one of exactly kFormBodyCapacity bytes is refused.
  // The message counts one byte more than the body, which puts the figure shown above the limit.
  if (body.size() < kFormBodyCapacity) return true;
  return site.fail(Message::formatted(
      1140, u"[%d/%d]", {static_cast<long long>(body.size() + 1), static_cast<long long>(kFormBodyCapacity)}));
}

// One page turn: post, refresh the view state every tenth page, read the rows.
bool turn_one_page(SiteSession& site, HttpSession* internet) {
  std::string body = page_turn_body();
  if (!body_fits(site, body)) return false;
  if (!post_form(site, internet, kNearestPath, body, u"07_CachePage.html")) return false;
  // pages_turned still has its value from before this turn, as the callers raise it after success.
  // The refresh thus falls on 9 and 19, the turns made with ctl06, and it must precede the
  // waypoint request, which replaces the page.
  int turned = cache_list.paging.pages_turned;
  if (turned != 0 && (turned + 1) % 10 == 0 && !capture_result_list_state(site)) return false;
  // Marks where the new rows begin, so that download_waypoints asks for these and not for the
  // whole list again.
  cache_list.paging.first_new_entry = cache_list.cache_count;
  return store_result_page(site) && download_waypoints(site, internet);
}

int further_pages() {
  // Pages beyond the first, picked by the setting: 0 gives the first page alone, 5 gives 9 more,
  // thus 10 pages or up to 200 rows. A setting of 9 or above counts as 0.
  static const int pages[] = {0, 1, 2, 3, 4, 9, 14, 19, 24};
  uint32_t i = settings.REG_CACHE_DOWNLOAD_MAX;
  return i < 9 ? pages[i] : 0;
}

bool turn_pages(SiteSession& site, HttpSession* internet) {
  // The page shown is pages_turned + 1, so a next one exists while pages_turned + 2 is within
  // total_pages. With 3 pages the loop turns at 0 and 1 and stops at 2.
  for (int n = 0; n < further_pages() && cache_list.paging.pages_turned + 2 <= cache_list.paging.total_pages; ++n) {
    if (!turn_one_page(site, internet)) return false;
    ++cache_list.paging.pages_turned;
  }
  return store_list(site, true);
}

bool download_waypoints(SiteSession& site, HttpSession* internet) {
  // The result rows lack coordinates, and this request brings them for the entries from
  // first_new_entry on. An empty list fails here, which is how a search without hits gets
  // reported.
  if (cache_list.cache_count == 0) return site.fail(Message{1130, u"Cache"});
  std::string body = "__EVENTTARGET=&__EVENTARGUMENT=&__VIEWSTATE=";
  for (int i = cache_list.paging.first_new_entry; i < cache_list.cache_count; ++i) {
    const std::u16string& cid = cache_list.summaries[static_cast<std::size_t>(i)].cid;
    if (!cid.empty()) body += "&CID=" + to_8bit(cid);
  }
  body += "&Download=Download+Waypoints";
  if (!body_fits(site, body)) return false;
  // The query taken from the result page's form goes back with the post, so store_result_page must
  // have run on that page first.
  if (!post_form(site, internet, std::u16string(kNearestPath) + search_state.form_action, body, u"06_Waypoint.xml"))
    return false;
  std::u16string loc(site.page_text);
  if (is_agreement_refusal(loc, utf8_to_u16(install_setting("site.name")))) {
    const Message question{1134, {}};
    // The answer decides only whether the agreement page is opened. The download fails either way,
    // because this reply is a refusal and holds no waypoints to apply.
    if (site.ask(question)) {
      std::u16string browser =
          settings.REG_BROWSER_PATH.empty() ? std::u16string(kDesktopOpener) : settings.REG_BROWSER_PATH;
      launch_with_shell(kNoOwner, browser, site_url(u"/waypoints/agreement.aspx?ID=0"));
    }
    return site.fail(question);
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
  // The general setting wins over the flags per mode. Below it, modes 0 to 6 have a flag each and
  // index 7 takes the rest, so the array needs eight entries.
  if (settings.REG_SEARCH_EXCLUDE_OWNED_CACHE == 1) return true;
  // Trackable modes have no flag of their own: they follow "Others".
  int flag = mode >= 0 && mode < 7 ? mode : 7;
  return settings.REG_SEARCH_EXCLUDE[flag] == 1;
}

// ------------------------------------------------------------------ storing

bool store_result_page(SiteSession& site) {
  // The smaller of the list's own size and the user's limit. With 5 places left the reader stops
  // after 5 rows, so the writes below stay inside summaries.
  int capacity = static_cast<int>(std::min<std::size_t>(cache_list.capacity(), settings.REG_CACHE_LIST_MAX));
  if (cache_list.cache_count >= capacity)
    return site.fail(Message::formatted(1133, u"[%d]", {static_cast<long long>(settings.REG_CACHE_LIST_MAX)}));
  ResultPage page = read_result_page(site.page_text, static_cast<std::size_t>(capacity - cache_list.cache_count),
                                     result_read_options());
  if (page.error) return site.fail(page_message(page.error));
  for (const PageError& e : page.row_errors) site.warn(page_message(e));
  search_state.form_action = std::move(page.form_action);
  for (ResultRow& r : page.rows) {
    const std::u16string& code = r.summary.cache_code;
    // All three writes are made before the first result is looked at, so a failed one does not
    // stop the others, and the cache is still listed. code refers into r.summary, which is why the
    // move comes after this loop.
    for (Step written : {r.favourite_points >= 0 ? write_favourite_points(code, r.favourite_points) : Step(),
                         set_cache_marker(code, u"dis", r.struck), set_cache_marker(code, u"fit", r.found)})
      if (!written) site.warn(written.why());
    cache_list.summaries[static_cast<std::size_t>(cache_list.cache_count)] = std::move(r.summary);
    ++cache_list.cache_count;
  }
  return true;
}

void apply_loc_waypoints(std::u16string_view loc) {
  for (const LocWaypoint& w : read_loc_file(loc)) {
    // Waypoints are matched by code, not by position in the reply. One without a match is passed
    // over, and if a code is listed twice the first entry is filled.
    for (int i = 0; i < cache_list.cache_count; ++i) {
      CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
      if (s.cache_code != w.code) continue;
      s.latitude = w.latitude;
      s.longitude = w.longitude;
      s.difficulty = w.difficulty;
      s.terrain = w.terrain;
      s.cache_size = w.container;
      break;
    }
  }
}

// ------------------------------------------------------------------ searches

std::u16string build_nearest_url(int slot, int mode, int type_filter) {
  const SearchOrigin& o = search_state.origins[slot];
  std::u16string url =
      format_text(u"%s?tx=%s&lat=%s&lng=%s",
                  {site_url(kNearestPath), type_filter_identifier(type_filter), o.latitude, o.longitude});
  if (excludes_owned(mode)) url += u"&f=1";
  return url;
}

namespace {
// Must run before build_nearest_url, which indexes origins with slot and puts both texts into the
// address untested. It also covers the coordinates that search_by_code takes from a page.
bool origin_is_valid(SiteSession& site, int slot) {
  if (slot < 0 || slot >= kOriginSlots) return site.fail(1042, u"slot");
  const SearchOrigin& o = search_state.origins[slot];
  if (!is_coordinate_text(o.latitude, 90)) return site.fail(1130, u"Location Info:Latitude");
  if (!is_coordinate_text(o.longitude, 180)) return site.fail(1130, u"Location Info:Longitude");
  return true;
}

bool near_from(SiteSession& site, HttpSession* internet, int slot, int mode, int type_filter) {
  if (!origin_is_valid(site, slot)) return false;
  if (!fetch_site(site, internet, build_nearest_url(slot, mode, type_filter), u"03_CacheList.html")) return false;
  return start_result_list(site, internet) && turn_pages(site, internet);
}
}  // namespace

bool search_near(SiteSession& site, int slot, int mode, int type_filter) {
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  return near_from(site, internet.get(), slot, mode, type_filter);
}

// Finds the coordinates of the cache through the search form, then runs a nearest search from
// there. The form post carries a fixed filter; mode and type_filter take effect in near_from.
bool search_by_code(SiteSession& site, std::u16string_view wanted, int mode, int type_filter) {
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  if (!fetch_site(site, internet.get(), site_url(kNearestPath), u"04_CacheSeek.html")) return false;
  std::u16string code;
  if (!escape_ampersand(wanted, code, 256)) return site.fail(length_overflow(wanted.size(), 256));
  // The buffer is filled with zeros to its full length, so c_str() below takes just the converted
  // text and not the padding.
  std::string code_bytes(kFormBodyCapacity, '\0');
  if (!wide_to_ansi(code, code_bytes.data(), code_bytes.size()))
    return site.fail(Message::formatted(1140, u"[%d]", {static_cast<long long>(kFormBodyCapacity)}));
  std::string body =
      "__EVENTTARGET=&__EVENTARGUMENT=&__LASTFOCUS=&__VIEWSTATE="
      "&ctl00%24ContentBody%24DropDownTaxonomy=9a79e6ce-3344-409c-bbe9-496530baf758"
      "&ctl00%24ContentBody%24LocationPanel1%24ddSearchType=WN"
      "&ctl00%24ContentBody%24LocationPanel1%24OriginText=" +
      std::string(code_bytes.c_str()) + "&ctl00%24ContentBody%24LocationPanel1%24btnLocale=seek+%3E";
  if (!body_fits(site, body)) return false;
  if (!post_form(site, internet.get(), kNearestPath, body, u"05_CacheCode.html")) return false;
  std::u16string page(site.page_text);
  if (page.find(code_search_markers::kUnpublished) != std::u16string::npos) return site.fail_plain(1131);
  namespace m = code_search_markers;
  auto lat = between(page, m::kLatitudeStart, m::kValueEnd, 256);
  if (!lat) return site.fail(1130, u"Location Info:Latitude");
  auto lon = between(page, m::kLongitudeStart, m::kValueEnd, 256);
  if (!lon) return site.fail(1130, u"Location Info:Longitude");
  search_state.origins[0] = {*lat, *lon};
  return near_from(site, internet.get(), 0, mode, type_filter);
}

bool search_by_form(SiteSession& site, int mode, std::u16string_view wanted, int type_filter) {
  // The search type of the name, owner and finder modes, in their order.
  static const char* const kinds[] = {"KW", "U", "UL"};
  const int first = mode_number(SearchMode::Name);
  // kinds is indexed by mode - first, which relies on the three modes having consecutive numbers.
  // This test keeps the index within 0 to 2.
  if (mode < first || mode > mode_number(SearchMode::FinderName)) return false;
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  if (!fetch_site(site, internet.get(), site_url(kNearestPath), u"04_CacheSeek.html")) return false;
  if (!capture_form_state(site, search_form_state)) return false;
  std::string body = "__EVENTTARGET=&__EVENTARGUMENT=&__LASTFOCUS=&__VIEWSTATE=" + search_form_state.viewstate;
  if (!search_form_state.viewstate1.empty())
    body += "&__VIEWSTATEFIELDCOUNT=2&__VIEWSTATE1=" + search_form_state.viewstate1;
  body += "&ctl00%24ContentBody%24DropDownTaxonomy=" + u16_to_utf8(type_filter_identifier(type_filter));
  body += std::string("&ctl00%24ContentBody%24LocationPanel1%24ddSearchType=") + kinds[mode - first];
  std::u16string text;
  std::string text_bytes;
  if (!encode_for_form(site, wanted, text_bytes)) return false;
  body += "&ctl00%24ContentBody%24LocationPanel1%24OriginText=" + std::string(text_bytes.c_str());
  body += "&ctl00%24ContentBody%24LocationPanel1%24btnLocale=seek+%3E";
  if (excludes_owned(mode)) body += "&ctl00%24ContentBody%24ChkExclude=true";
  if (!body_fits(site, body)) return false;
  if (!post_form(site, internet.get(), kNearestPath, body, u"03_CacheList.html")) return false;
  // A name search looks up no user, so the text for an unknown user is looked for only in the
  // owner and finder modes.
  if (mode != mode_number(SearchMode::Name) &&
      site.page_text.find(form_search_markers::kUnknownUser) != std::u16string_view::npos) {
    return site.fail_plain(1132);
  }
  return start_result_list(site, internet.get()) && turn_pages(site, internet.get());
}

bool more_result_pages() {
  const SearchPaging& p = cache_list.paging;
  // With a limit of 500 entries, 500 / 20 allows 25 pages, so the last turn is offered at
  // pages_turned 23. A further page could end in the full list failure of store_result_page.
  return !cache_list.list_from_file && p.pages_turned + 1 < p.total_pages &&
         p.pages_turned + 1 < static_cast<int>(settings.REG_CACHE_LIST_MAX) / kResultRowsPerPage;
}

bool next_result_page(SiteSession& site) {
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  // Builds on the paging and view state left by the search, so it can continue a list but not
  // start one.
  if (!turn_one_page(site, internet.get())) return false;
  if (!store_list(site, false)) return false;
  // Raised after the page is stored, because page_turn_body and the refresh test in turn_one_page
  // count from the old value.
  ++cache_list.paging.pages_turned;
  return true;
}

// ------------------------------------------------------------------ one entry point

std::u16string coordinate_list_title(const SearchOrigin& o) {
  bool south = !o.latitude.empty() && o.latitude[0] == u'-';
  bool west = !o.longitude.empty() && o.longitude[0] == u'-';
  return format_text(u"%s%s %s%s", {south ? u"S" : u"N", o.latitude, west ? u"W" : u"E", o.longitude});
}

namespace {

// Five decimals are about a metre of latitude and give a text such as "-33.86000", which
// is_coordinate_text accepts.
std::u16string decimal_text(double signed_degrees_value) { return utf8_to_u16(format_fixed(signed_degrees_value, 5)); }

// The origin of a search near the GPS fix, with its list title; false after
// 1043 when the fix has no position.
bool gps_origin(SiteSession& site, SearchOrigin& origin) {
  // One snapshot serves both the title and the origin. The fix holds its hemispheres as flags: the
  // title turns them into letters with three decimals, the origin into a sign with five.
  GpsState gps = gps_snapshot();
  if (gps.fix.latitude == 0.0 || gps.fix.longitude == 0.0) return site.fail_plain(1043);
  cache_list.list_title =
      format_text(u"%s%s %s%s", {gps.fix.north == 1 ? u"N" : u"S", utf8_to_u16(format_fixed(gps.fix.latitude, 3)),
                                 gps.fix.east == 1 ? u"E" : u"W", utf8_to_u16(format_fixed(gps.fix.longitude, 3))});
  origin = {decimal_text(signed_degrees(gps.fix.latitude, gps.fix.north)),
            decimal_text(signed_degrees(gps.fix.longitude, gps.fix.east))};
  return true;
}

// The origin of a search near typed coordinates, with its list title.
bool entry_origin(SiteSession& site, const SearchRequest& request, SearchOrigin& origin) {
  // A ready origin takes precedence, and the typed fields are then not read. Either way the range
  // is tested later, in origin_is_valid.
  if (request.origin) {
    origin = *request.origin;
  } else {
    Checked<EnteredPosition> pos = read_entry_position(request.entry);
    if (!pos) return site.fail(pos.why());
    origin = {decimal_text(signed_degrees(pos->latitude, pos->north)),
              decimal_text(signed_degrees(pos->longitude, pos->east))};
  }
  cache_list.list_title = coordinate_list_title(origin);
  return true;
}

bool input_is_empty(const SearchRequest& r) {
  if (r.mode == SearchMode::Coordinates)
    return !r.origin && (r.entry.latitude_text.empty() || r.entry.longitude_text.empty());
  return r.text.empty();
}

}  // namespace

Outcome run_search(SiteSession& site, const SearchRequest& request) {
  const int mode = mode_number(request.mode);
  if (mode < 0 || mode >= kSearchModes) return Outcome::failed(1042, u"mode");
  if (settings.REG_LOGIN_ID.empty() || settings.REG_LOGIN_PW.empty()) {
    site.fail_plain(1052);
    return site.failed();
  }
  if (input_is_empty(request)) {
    site.fail_plain(1060);
    return site.failed();
  }
  // The search screen keeps what was typed in the settings itself; they are
  // saved once the input is found complete.
  if (request.save_settings) save_settings(false);
  const std::u16string text = cut_to_capacity(request.text, kSettingTextCapacity);

  bool ok = false;
  switch (request.mode) {
    case SearchMode::Geocoding: {
      cache_list.list_title = text;
      // place is -1 until one is chosen, and is then also the slot in search_state.origins that
      // search_near starts from. A call with a chosen place skips the lookup and relies on the
      // results of an earlier one.
      int place = request.place.value_or(-1);
      if (place < 0) {
        if (Outcome looked_up = geocode(site, text); !looked_up.ok()) return looked_up;
        if (request.choose_place && geocoding_choice_needed()) {
          // The user picks a place; that search starts anew from the choice.
          request.choose_place();
          return Outcome::shown_failure();
        }
        place = 0;
      }
      if (place >= geocoding_results.count) return Outcome::failed(1042, u"place");
      ok = search_near(site, place, mode, request.type_filter);
      break;
    }
    case SearchMode::Trackable: {
      // Trackables are looked up from their own screen.
      site.fail(Message::of(1192, load_catalogue_text(2000 + mode)));
      return site.failed();
    }
    case SearchMode::Other: return Outcome::failed(1042, u"mode");
    case SearchMode::Code:
      cache_list.list_title = text;
      ok = search_by_code(site, text, mode, request.type_filter);
      break;
    case SearchMode::CurrentLocation:
      if (!gps_origin(site, search_state.origins[0])) return site.failed();
      ok = search_near(site, 0, mode, request.type_filter);
      break;
    case SearchMode::Coordinates:
      if (!entry_origin(site, request, search_state.origins[0])) return site.failed();
      ok = search_near(site, 0, mode, request.type_filter);
      break;
    case SearchMode::Name:
    case SearchMode::OwnerName:
    case SearchMode::FinderName:
      cache_list.list_title = text;
      ok = search_by_form(site, mode, text, request.type_filter);
      break;
  }
  if (!ok) return site.failed();
  cache_list.list_from_file = false;
  return site.done(Counts{cache_list.cache_count, 0, 0, 0});
}

}  // namespace tovik

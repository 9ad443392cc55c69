// tovik-cli commands of the listing site's account and search: login, search.
#include <iostream>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "site/login.hpp"
#include "site/search.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"

namespace tovik::cli {

Outcome cmd_login(Context& ctx) {
  if (!ctx.args.empty()) return usage_error("login");
  // A missing name or password is reported before any connection is tried.
  if (settings.REG_LOGIN_ID.empty() || settings.REG_LOGIN_PW.empty()) return Outcome::failed(Message{1052, {}});
  SiteSession site;
  // The session is passed through both steps in this order, connection first and then login, and
  // it supplies the outcome when either fails.
  if (!establish_connection(site)) return site.failed();
  InternetHandle internet = log_in(site);
  if (!internet) return site.failed();
  if (ctx.json)
    print_json({{"logged_in_as", u16_to_utf8(settings.REG_LOGIN_ID)}});
  else
    std::cout << "logged in as " << u16_to_utf8(settings.REG_LOGIN_ID) << "\n";
  return Outcome::done();
}

namespace {
// Reads the global cache_list and not a result of its own, so it belongs after a run_search that
// succeeded. Tabs separate the columns, and one_line is applied to the free texts, title and
// owner.
void print_list(const Context& ctx) {
  for (int i = 0; i < cache_list.cache_count; ++i) {
    const CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
    if (ctx.json) {
      print_json(cache_summary_json(s));
    } else {
      std::cout << u16_to_utf8(s.cache_code) << "\t" << s.cache_type << "\t" << s.cache_size << "\t"
                << u16_to_utf8(s.difficulty) << "/" << u16_to_utf8(s.terrain) << "\t" << u16_to_utf8(s.distance) << "\t"
                << u16_to_utf8(s.latitude) << " " << u16_to_utf8(s.longitude) << "\t" << one_line(s.cache_title) << "\t"
                << one_line(s.byWhom) << "\n";
    }
  }
}
}  // namespace

Outcome cmd_search(Context& ctx) {
  const std::vector<std::string>& a = ctx.args;
  // The type is this search's own; the remembered filter of the search screen stays.
  SearchRequest request;
  // Starts from the remembered filter, which --type then replaces in this request alone.
  request.type_filter = static_cast<int>(settings.REG_MAIN_LST);
  if (auto type = ctx.value("--type")) {
    auto n = parse_int(std::string_view(*type));
    if (!n || *n < 0 || *n > 13) return usage_error("search", "--type: " + *type + " is not a filter index 0-13");
    request.type_filter = static_cast<int>(*n);
  }
  if (auto max = ctx.value("--max")) {
    auto index = cache_max_index(*max);
    if (!index)
      return usage_error("search", "--max: " + *max + " is not one of 20, 40, 60, 80, 100, 200, 300, 400, 500");
    // The limit travels through the global settings, not through the request, and as a position in
    // the table of counts, not as the number typed.
    settings.REG_CACHE_DOWNLOAD_MAX = *index;
  }
  auto pick = ctx.value("--pick");
  // Starts as a success without problems, so joining it to the search outcome below adds nothing
  // when --pick was not given.
  Outcome looked_up = Outcome::done();
  // Tested ahead of the empty operand list, so --pick with no operands gets this more exact
  // reason.
  if (pick && (a.empty() || a[0] != "address")) return usage_error("search", "--pick goes with address TEXT");
  if (a.empty()) return usage_error("search", "what to search for is missing");
  const std::string& kind = a[0];
  if (kind == "near" && a.size() == 3) {
    auto lat = coordinate_arg(a[1], Axis::Latitude), lon = coordinate_arg(a[2], Axis::Longitude);
    // As with waypoints, exactly zero is refused along with text that cannot be read.
    if (!lat || *lat == 0.0) return bad_coordinate(a[1]);
    if (!lon || *lon == 0.0) return bad_coordinate(a[2]);
    request.mode = SearchMode::Coordinates;
    // The origin is handed over as text in signed degrees with five decimals: 35.693971 becomes
    // "35.69397".
    request.origin = SearchOrigin{utf8_to_u16(format_fixed(*lat, 5)), utf8_to_u16(format_fixed(*lon, 5))};
  } else if (kind == "address" && a.size() == 2 && !a[1].empty()) {
    request.mode = SearchMode::Geocoding;
    request.text = cut_to_capacity(utf8_to_u16(a[1]), kSettingTextCapacity);
    if (pick) {
      auto n = parse_int(std::string_view(*pick));
      if (!n || *n < 0 || *n > 9) return usage_error("search", "--pick: " + *pick + " is not a place 0-9");
      // The lookup must succeed before the search is tried, and the place number enters the
      // request only then. When it fails, its own outcome is the command's result.
      looked_up = geocode_for_pick(ctx, request.text, static_cast<int>(*n));
      if (!looked_up.ok()) return looked_up;
      request.place = static_cast<int>(*n);
    }
  } else if ((kind == "code" || kind == "name" || kind == "owner" || kind == "finder") && a.size() == 2 &&
             !a[1].empty()) {
    // The branch condition has already limited the kind to four words, so the last arm can only
    // mean "finder".
    request.mode = kind == "code"    ? SearchMode::Code
                   : kind == "name"  ? SearchMode::Name
                   : kind == "owner" ? SearchMode::OwnerName
                                     : SearchMode::FinderName;
    request.text = cut_to_capacity(utf8_to_u16(a[1]), kSettingTextCapacity);
  } else {
    return usage_error("search");
  }
  SiteSession site;
  Outcome outcome = run_search(site, request);
  // What the lookup met goes before what the search met.
  outcome.problems.insert(outcome.problems.begin(), looked_up.problems.begin(), looked_up.problems.end());
  // A failed search prints no list. After a successful one the outcome is still returned whole, so
  // that problems met on the way are reported after the list.
  if (!outcome.ok()) return outcome;
  print_list(ctx);
  return outcome;
}

}  // namespace tovik::cli

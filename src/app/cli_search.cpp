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
  if (settings.REG_LOGIN_ID.empty() || settings.REG_LOGIN_PW.empty()) return Outcome::failed(Message{1052, {}});
  SiteSession site;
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
void print_list(const Context& ctx) {
  for (int i = 0; i < cache_list.cache_count; ++i) {
    const CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
    bool found = cache_file_exists(s.cache_code, u"fit");
    bool archived = cache_file_exists(s.cache_code, u"dis");
    if (ctx.json) {
      print_json({{"code", u16_to_utf8(s.cache_code)},
                  {"title", u16_to_utf8(s.cache_title)},
                  {"type", s.cache_type},
                  {"size", s.cache_size},
                  {"difficulty", u16_to_utf8(s.difficulty)},
                  {"terrain", u16_to_utf8(s.terrain)},
                  {"distance", u16_to_utf8(s.distance)},
                  {"compass", u16_to_utf8(s.compass_str)},
                  {"latitude", u16_to_utf8(s.latitude)},
                  {"longitude", u16_to_utf8(s.longitude)},
                  {"owner", u16_to_utf8(s.byWhom)},
                  {"guid", u16_to_utf8(s.guid)},
                  {"my_cache", s.myCache != 0},
                  {"member_only", s.member_only != 0},
                  {"new", s.placed_new != 0},
                  {"found", found},
                  {"struck", archived}});
    } else {
      std::cout << u16_to_utf8(s.cache_code) << "\t" << s.cache_type << "\t" << s.cache_size << "\t"
                << u16_to_utf8(s.difficulty) << "/" << u16_to_utf8(s.terrain) << "\t" << u16_to_utf8(s.distance) << "\t"
                << u16_to_utf8(s.latitude) << " " << u16_to_utf8(s.longitude) << "\t" << u16_to_utf8(s.cache_title)
                << "\t" << u16_to_utf8(s.byWhom) << "\n";
    }
  }
}
}  // namespace

Outcome cmd_search(Context& ctx) {
  std::vector<std::string> a;
  SearchRequest request;
  request.type_filter = static_cast<int>(settings.REG_MAIN_LST);
  for (std::size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& arg = ctx.args[i];
    if ((arg == "--type" || arg == "--max") && i + 1 < ctx.args.size()) {
      auto n = parse_int(std::string_view(ctx.args[++i]));
      if (!n || *n < 0 || *n > (arg == "--type" ? 13 : 8)) return usage_error("search");
      if (arg == "--type")
        request.type_filter = static_cast<int>(*n);
      else
        settings.REG_CACHE_DOWNLOAD_MAX = static_cast<uint32_t>(*n);
    } else {
      a.push_back(arg);
    }
  }
  if (a.empty()) return usage_error("search");
  const std::string& kind = a[0];
  if (kind == "near" && a.size() == 3) {
    auto lat = parse_double(std::string_view(a[1])), lon = parse_double(std::string_view(a[2]));
    if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180) return usage_error("search");
    request.mode = SearchMode::Coordinates;
    request.origin = SearchOrigin{utf8_to_u16(format_fixed(*lat, 5)), utf8_to_u16(format_fixed(*lon, 5))};
  } else if (kind == "address" && (a.size() == 2 || a.size() == 4) && !a[1].empty()) {
    request.mode = SearchMode::Geocoding;
    request.text = cut_to_capacity(utf8_to_u16(a[1]), kSettingTextCapacity);
    if (a.size() == 4) {
      auto n = parse_int(std::string_view(a[3]));
      if (a[2] != "--pick" || !n || *n < 0 || *n > 9) return usage_error("search");
      if (!geocode_for_pick(ctx, request.text, static_cast<int>(*n))) return Outcome::shown_failure();
      request.place = static_cast<int>(*n);
    }
  } else if ((kind == "code" || kind == "name" || kind == "owner" || kind == "finder") && a.size() == 2 &&
             !a[1].empty()) {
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
  if (!outcome.ok()) return outcome;
  print_list(ctx);
  return outcome;
}

}  // namespace tovik::cli

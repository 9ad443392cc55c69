// tovik-cli commands of the exchange files and the map: export (OziExplorer,
// OV2 and KML files of the previous or a saved list), map (the map program at
// a list, a cache, its waypoints or a position), and the geocoding lookup
// (geocode, and search address through cmd_search).
#include <iostream>
#include <optional>

#include "app/cli.hpp"
#include "formats/kml_export.hpp"
#include "formats/map_handoff.hpp"
#include "formats/ozi_export.hpp"
#include "formats/poi_export.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "site/geocoding.hpp"
#include "site/search.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"

namespace tovik::cli {

namespace {

// Loads the saved list of "--list TITLE", else the previous list; the
// operands are the rest.
bool load_list_for(Context& ctx, std::vector<std::string>& rest, bool& usage) {
  usage = false;
  // The options are already taken out, but the leading word stays: for export, rest[0] is still
  // the kind.
  rest = ctx.args;
  auto title = ctx.value("--list");
  Owner owner = console_owner();
  return title ? report(owner, load_saved_list(utf8_to_u16(*title))) : report(owner, load_previous_list());
}

// The index printed is the one --pick takes, counted from 0. Coordinates and addresses sit in two
// separate globals and belong together by that index. In JSON a coordinate that does not parse as
// a number becomes null, while the plain form prints its text as it is.
void print_places(const Context& ctx) {
  for (int i = 0; i < geocoding_results.count; ++i) {
    const SearchOrigin& o = search_state.origins[i];
    if (ctx.json)
      print_json({{"index", i},
                  {"latitude", parse_double(o.latitude) ? Json(*parse_double(o.latitude)) : Json(nullptr)},
                  {"longitude", parse_double(o.longitude) ? Json(*parse_double(o.longitude)) : Json(nullptr)},
                  {"address", u16_to_utf8(geocoding_results.addresses[i])}});
    else
      std::cout << i << "\t" << u16_to_utf8(o.latitude) << "\t" << u16_to_utf8(o.longitude) << "\t"
                << u16_to_utf8(geocoding_results.addresses[i]) << "\n";
  }
}

bool offline() { return settings.REG_OFFLINE_MODE == 1; }

Outcome export_ozi(Context& ctx, const std::vector<std::string>& rest) {
  // The kind and one name.
  if (rest.size() != 2) return usage_error("export");
  // Worked out even when --output is given, because the temporary file for "-" takes its name from
  // this path.
  Checked<std::u16string> usual = ozi_file_path(utf8_to_u16(rest[1]));
  if (!usual) return Outcome::failed(usual.why());
  ExportOutput output(ctx);
  auto written = output.path(*usual);
  if (!written) return Outcome::failed(1013, u"-");
  const std::u16string& path = *written;
  OziCounts counts;
  Outcome outcome = write_ozi(cache_list, path, &counts);
  if (!outcome.ok()) return outcome;
  // Returns before the path is printed, since that line would end up among the file's bytes on
  // standard output.
  if (output.to_stdout()) return output.deliver(path);
  if (ctx.json)
    std::cout << "{\"path\":" << json_string(path) << ",\"caches\":" << counts.caches
              << ",\"waypoints\":" << counts.waypoints << "}\n";
  else
    std::cout << u16_to_utf8(path) << "\n";
  return outcome;
}

Outcome export_poi(Context& ctx, const std::vector<std::string>& rest) {
  if (rest.size() != 1) return usage_error("export", "ov2 takes no operands");
  // write_poi is handed only the list, so the options are passed to it by overwriting the
  // settings.
  if (ctx.has("--merge")) settings.REG_POI_MERGE_ALL_CACHE_IN_ONE = 1;
  if (auto folder = ctx.value("--folder")) settings.REG_POI_DIRECTORY = utf8_to_u16(*folder);
  // Checked after --folder is applied, so the option can stand in for an empty setting.
  if (settings.REG_POI_DIRECTORY.empty()) {
    std::fprintf(stderr, "tovik-cli: no POI folder: set REG_POI_DIRECTORY or give --folder DIR\n");
    return Outcome::shown_failure();
  }
  PoiResult result;
  Outcome outcome = write_poi(cache_list, &result);
  if (!outcome.ok()) return outcome;
  for (auto& f : result.files) {
    if (ctx.json)
      std::cout << "{\"path\":" << json_string(f) << "}\n";
    else
      std::cout << u16_to_utf8(f) << "\n";
  }
  return outcome;
}

// The list's caches as HTTP_Log/GoogleMap.kml, without starting the map.
Outcome export_kml(Context& ctx, const std::vector<std::string>& rest) {
  if (rest.size() != 1) return usage_error("export");
  int placemarks = 0;
  if (Step written = write_kml(compose_list_kml(placemarks)); !written) return Outcome::failed(written.why());
  // The map program's file is always written; --output takes a copy of it.
  ExportOutput output(ctx);
  // Unlike export_ozi, this does not ask output.path() for a place to write; the finished map file
  // is the source of the copy.
  Outcome copied = output.deliver(kml_path());
  if (!copied.ok() || output.to_stdout()) return copied;
  // given() guards the dereference of the option's value.
  std::string path = output.given() ? *ctx.value("--output") : u16_to_utf8(kml_path());
  if (ctx.json)
    std::cout << "{\"path\":" << json_string(path) << ",\"placemarks\":" << placemarks << "}\n";
  else
    std::cout << path << "\n";
  return Outcome::done();
}

// A stored cache with its own waypoints as the current cache.
bool load_stored_cache(const std::string& code) {
  Owner owner = console_owner();
  // Emptied first, so that a failed load leaves nothing of an earlier cache behind.
  current_cache = CacheRecord{};
  if (!report(owner, load_cache_record(utf8_to_u16(code)))) return fail(owner, 1015, utf8_to_u16(code));
  // A failure here is reported but does not stop the command; the cache is used without them.
  report(owner, load_user_waypoints(utf8_to_u16(code)));
  return true;
}

}  // namespace

Outcome cmd_export_points(Context& ctx) {
  std::vector<std::string> rest;
  bool usage = false;
  if (ctx.args.empty()) return usage_error("export");
  const std::string kind = ctx.args[0];
  // Checked before the list is loaded, so a mistyped kind is refused without reading any file.
  if (kind != "ozi" && kind != "ov2" && kind != "poi" && kind != "kml") return usage_error("export");
  if (!load_list_for(ctx, rest, usage)) return usage ? usage_error("export") : Outcome::shown_failure();
  if (kind == "ozi") return export_ozi(ctx, rest);
  if (kind == "kml") return export_kml(ctx, rest);
  // Both "ov2" and "poi" end up here.
  return export_poi(ctx, rest);
}

Outcome cmd_geocode(Context& ctx) {
  if (ctx.args.size() != 1) return usage_error("geocode");
  // Refused before a site session is opened.
  if (offline()) return Outcome::failed(Message{1190, {}});
  SiteSession site;
  Outcome looked_up = geocode(site, utf8_to_u16(ctx.args[0]));
  if (looked_up.ok()) print_places(ctx);
  return looked_up;
}

Outcome geocode_for_pick(const Context& ctx, const std::u16string& text, int pick) {
  if (offline()) return Outcome::failed(Message{1190, {}});
  SiteSession site;
  if (Outcome looked_up = geocode(site, text); !looked_up.ok()) return looked_up;
  // Valid picks run from 0 to count - 1: with 3 places, 2 is the last. Otherwise the places are
  // printed, so that a valid number can be chosen.
  if (pick < 0 || pick >= geocoding_results.count) {
    print_places(ctx);
    std::fprintf(stderr, "tovik-cli: --pick %d: the lookup found %d place(s)\n", pick, geocoding_results.count);
    return Outcome::shown_failure();
  }
  // On standard error, which keeps standard output for the search's own result.
  std::fprintf(stderr, "tovik-cli: searching around %s\n", u16_to_utf8(geocoding_results.addresses[pick]).c_str());
  return site.done();
}

Outcome cmd_map(Context& ctx) {
  const auto& a = ctx.args;
  if (a.empty()) return usage_error("map");
  // Each form tests its word and its operand count together; whatever fits none of them falls
  // through to the usage error at the end.
  if (a[0] == "position" && (a.size() == 3 || a.size() == 4)) {
    auto lat = coordinate_arg(a[1], Axis::Latitude), lon = coordinate_arg(a[2], Axis::Longitude);
    if (!lat) return bad_coordinate(a[1]);
    if (!lon) return bad_coordinate(a[2]);
    std::u16string title = a.size() == 4 ? utf8_to_u16(a[3]) : u"Target Location";
    // The sign travels apart from the size: -35.69397 is passed as 35.69397 with 0, and zero
    // counts as positive.
    return map_position(title, std::abs(*lat), *lat >= 0 ? 1 : 0, std::abs(*lon), *lon >= 0 ? 1 : 0);
  }
  if (a[0] == "cache" && a.size() == 2) {
    if (!load_stored_cache(a[1])) return Outcome::shown_failure();
    return map_current_cache();
  }
  if (a[0] == "waypoints" && (a.size() == 2 || a.size() == 3)) {
    std::optional<long long> n;
    // Also assigns n. Waypoints are numbered from 1 on the command line and from 0 below, so 3
    // becomes index 2; without a number n stays empty and all waypoints are shown.
    if (a.size() == 3 && (!(n = parse_int(std::string_view(a[2]))) || *n < 1)) return usage_error("map");
    if (!load_stored_cache(a[1])) return Outcome::shown_failure();
    return n ? map_waypoint(static_cast<int>(*n - 1)) : map_waypoints();
  }
  if (a[0] == "list") {
    std::vector<std::string> rest;
    bool usage = false;
    // A copy, so that the word "list" can be dropped from the operands while the options, --list
    // among them, stay readable.
    Context list_ctx = ctx;
    list_ctx.args.erase(list_ctx.args.begin());
    if (!load_list_for(list_ctx, rest, usage)) return usage ? usage_error("map") : Outcome::shown_failure();
    // This form takes no operands; a title has to come through --list.
    if (!rest.empty()) return usage_error("map");
    return map_list();
  }
  return usage_error("map");
}

}  // namespace tovik::cli

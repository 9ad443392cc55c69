// tovik-cli commands of navigation: the waypoint list of a stored cache, the
// averaged position of a GPS source, and the area map viewer's picture.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "app/cli.hpp"
#include "gps/coordinates.hpp"
#include "gps/geodesy.hpp"
#include "gps/gps_control.hpp"
#include "gps/gps_fix.hpp"
#include "gps/gps_reader.hpp"
#include "platform/fs.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"
#include "shell/lifecycle.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/user_waypoints.hpp"

namespace tovik::cli {

namespace {

// Fills current_cache for the commands below. The path is built and the file tested before the
// record is read, so a code with no stored file ends in message 1015 naming that path.
bool load_cache(const std::string& code) {
  std::u16string c = utf8_to_u16(code);
  auto path = report(console_owner(), cache_path(c, u"xml"));
  if (!path) return false;
  if (!path_is_file(*path)) return fail(console_owner(), 1015, *path);
  if (!report(console_owner(), load_cache_record(c))) return false;
  // Without its user waypoints the cache is no base for changing them.
  return report(console_owner(), load_user_waypoints(c));
}

// Undoes the numbering of print_waypoints: "1" gives index 0 and "40" gives 39, while "0", "41"
// and text that is no number give nothing. The upper bound is fixed and says nothing about the
// length of the current list, so the callers add their own checks.
std::optional<int> index_arg(const std::string& text) {
  auto n = parse_int(std::string_view(text));
  if (!n || *n < 1 || *n > 40) return std::nullopt;
  return static_cast<int>(*n) - 1;
}

// Numbers the rows from 1, and these are the numbers that delete and move take back through
// index_arg. The kind column tells which rows may be changed: those actions refuse a "cache" row.
void print_waypoints(const Context& ctx) {
  for (int i = 0; i < waypoint_total(current_cache); ++i) {
    const CacheWaypoint& w = *waypoint_at(current_cache, i);
    const char* kind = is_cache_waypoint(current_cache, i) ? "cache" : "own";
    if (ctx.json)
      print_json(waypoint_json(current_cache, i));
    else
      std::cout << i + 1 << "\t" << kind << "\t" << u16_to_utf8(w.waypoint_name) << "\t"
                << u16_to_utf8(display_coordinates(w)) << "\n";
  }
}

}  // namespace

// Each action works on the record that load_cache put in current_cache, and a successful change
// prints the new list. The branches test the operand count together with the action, so a known
// action with the wrong count falls through to the usage error at the end. The cache is loaded
// first, so an unknown action on a cache that cannot be loaded reports the cache, not the usage.
Outcome cmd_waypoints(Context& ctx) {
  auto& a = ctx.args;
  if (a.empty()) return usage_error("waypoints");
  if (!load_cache(a[0])) return Outcome::shown_failure();
  Owner owner = console_owner();
  std::string action = a.size() > 1 ? a[1] : "list";
  if (action == "list" && a.size() <= 2) {
    print_waypoints(ctx);
    return Outcome::done();
  }
  if (action == "add" && a.size() == 5) {
    // Tested before the operands are read, so a full list is reported even when the name or the
    // coordinates are bad too.
    if (current_cache.user_waypoint_count >= kMaxUserWaypoints) {
      show_message(owner, 1170, BoxStyle::Warning, u"[%s]", {u"20"});
      return Outcome::shown_failure();
    }
    // Any form people type ("N 35° 41.638", "-35.69397"); stored in the file's own form.
    CacheWaypoint w;
    w.waypoint_name = utf8_to_u16(a[2]);
    if (w.waypoint_name.empty()) return usage_error("waypoints", "the NAME is empty");
    auto lat = coordinate_arg(a[3], Axis::Latitude), lon = coordinate_arg(a[4], Axis::Longitude);
    // Exactly zero is refused like unreadable text, so a waypoint on the equator or the prime
    // meridian cannot be entered here.
    if (!lat || *lat == 0.0) return bad_coordinate(a[3]);
    if (!lon || *lon == 0.0) return bad_coordinate(a[4]);
    w.waypoint_latitude = stored_coordinate_text(*lat);
    w.waypoint_longitude = stored_coordinate_text(*lon);
    if (!report(owner, add_user_waypoint(current_cache, w))) return Outcome::shown_failure();
    print_waypoints(ctx);
    return Outcome::done();
  }
  // The cache's own waypoints come first in the list and the user's follow, so this is the index
  // of the first one that may be changed. With three cache waypoints it is 3, which the user types
  // as 4. The clamp keeps an odd count in the record from giving a negative or oversized bound.
  int first_user = std::clamp(current_cache.waypoint_cnt, 0, kMaxUserWaypoints);
  if (action == "delete" && a.size() == 3) {
    auto n = index_arg(a[2]);
    // The tests run left to right: delete_user_waypoint is called only once the number has parsed
    // and lies past the cache's own waypoints.
    if (!n || *n < first_user || !report(owner, delete_user_waypoint(current_cache, *n))) {
      fail(owner, 1170, utf8_to_u16(a[2]));
      return Outcome::shown_failure();
    }
    print_waypoints(ctx);
    return Outcome::done();
  }
  if (action == "move" && a.size() == 4) {
    auto from = index_arg(a[2]), to = index_arg(a[3]);
    // Both ends must lie in the user's part of the list, or a move would carry a waypoint in among
    // the cache's own.
    if (!from || !to || *from < first_user || *to < first_user || *to >= waypoint_total(current_cache)) {
      fail(owner, 1170, utf8_to_u16(a[2] + " " + a[3]));
      return Outcome::shown_failure();
    }
    int at = *from;
    // The waypoint travels one place at a time, with "at" following it. From index 5 to 3 this
    // makes two upward steps, at 5 and at 4. Equal ends make no step and just print the list, and
    // the first step that fails ends the command.
    while (at != *to) {
      bool up = *to < at;
      if (!report(owner, move_user_waypoint(current_cache, at, up))) return Outcome::shown_failure();
      at += up ? -1 : 1;
    }
    print_waypoints(ctx);
    return Outcome::done();
  }
  return usage_error("waypoints");
}

// Sets up one source from the options, lets the reader run while this thread drains its posts,
// then takes a snapshot and prints the mean position and the spread around it. Nothing is started
// until all options have been checked.
Outcome cmd_average(Context& ctx) {
  GpsReaderConfig config = gps_config_from_settings();
  // A replay file from the settings must not count as a source here. Once it is cleared, a
  // non-empty replay_file further down can only come from --replay.
  config.replay_file.clear();
  // -1 stands for "not given", which keeps 0 as a real value: with --seconds 0 the wait loop has
  // no time to run.
  long long seconds = -1;
  int chosen = 0;
  if (!ctx.args.empty()) return usage_error("average", "no operands: the source is an option");
  for (const Context::Given& given : ctx.options) {
    const std::string a = given.option->name;
    const std::string v = given.values.empty() ? std::string() : given.values[0];
    if (a == "--replay") {
      config.source = GpsSource::Serial;
      config.replay_file = utf8_to_u16(v);
      config.replay_once = true;
      config.replay_step_ms = 0;
      ++chosen;
    } else if (a == "--gpsd") {
      // The last colon splits the value, so a host that contains colons stays whole: "::1:2947"
      // gives host "::1" and port 2947. Without a colon there is no port, and a colon in first
      // place means an empty host; both are refused.
      auto colon = v.rfind(':');
      auto port = colon == std::string::npos ? std::nullopt : parse_int(std::string_view(v).substr(colon + 1));
      if (colon == 0 || !port || *port <= 0 || *port > 65535)
        return usage_error("average", "--gpsd: " + v + " is not HOST:PORT");
      config.source = GpsSource::Driver;
      config.gpsd_host = v.substr(0, colon);
      config.gpsd_port = static_cast<int>(*port);
      ++chosen;
    } else if (a == "--seconds") {
      auto n = parse_int(std::string_view(v));
      if (!n || *n < 0) return usage_error("average", "--seconds: " + v + " is not a number of seconds");
      seconds = *n;
    }
  }
  // Counts the options given, not the kinds of source, so --replay twice is refused just like
  // --replay with --gpsd or neither.
  if (chosen != 1) return usage_error("average", "one source: --replay FILE or --gpsd HOST:PORT");
  // A replay may go without a time limit; gpsd may not, as the loop below would then wait for the
  // reader to stop or for the one-day limit.
  if (seconds < 0 && config.replay_file.empty()) return usage_error("average", "--gpsd needs --seconds N");
  if (!config.replay_file.empty() && !path_is_file(config.replay_file)) {
    fail(console_owner(), 1015, config.replay_file);
    return Outcome::shown_failure();
  }
  // The old fix and trace are cleared and averaging is switched on before the reader starts, so
  // the first fix that is delivered already counts and none from earlier does.
  reset_fix(true);
  reset_average_trace();
  start_averaging();
  bool failed = false;
  set_gps_failure_handler([&] { failed = true; });
  if (!start_reader(console_owner(), config)) return Outcome::shown_failure();
  // Without --seconds the limit is 86400 seconds, one day. The steady clock keeps the wait right
  // when the system time is changed meanwhile.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 86400 : seconds);
  while (std::chrono::steady_clock::now() < until && gps_reader_running() && !failed) {
    drain_gps_posts();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The order matters: the reader stops first, then the posts still queued are drained while
  // averaging is on, and only then does averaging end. Otherwise the last fixes would be missing
  // from the mean.
  stop_reader(console_owner());
  drain_gps_posts();
  stop_averaging();
  GpsState s = gps_snapshot();
  // Tested only after the last drain, since the failure handler may still set the flag there.
  if (failed) return Outcome::shown_failure();
  TrailPoint mean;
  if (!averaged_position(s.averager, mean)) {
    show_message(console_owner(), 1043, BoxStyle::Warning, u"", {});
    return Outcome::shown_failure();
  }
  double lat = signed_degrees(mean.latitude, mean.north), lon = signed_degrees(mean.longitude, mean.east);
  // The spread: the root mean square distance of the recent positions from the mean.
  double sum = 0;
  // The history is an array of fixed size, so the count is cut to that size to keep the loop
  // inside it.
  int n = std::min(s.average.count, static_cast<int>(std::size(s.average.latitude_history)));
  for (int i = 0; i < n; ++i) {
    double d = hubeny_distance_m({lat, lon, s.average.latitude_history[i], s.average.longitude_history[i]});
    sum += d * d;
  }
  // Two positions 3 m and 4 m from the mean give the root of 25 / 2, printed as 3.5. The count in
  // the output is the averager's own and may differ from the n used here.
  double spread = n > 0 ? std::sqrt(sum / n) : 0.0;
  if (ctx.json)
    std::cout << "{\"latitude\":" << format_fixed(lat, 6) << ",\"longitude\":" << format_fixed(lon, 6)
              << ",\"count\":" << s.averager.count << ",\"spread_m\":" << format_fixed(spread, 1) << "}\n";
  else
    std::cout << format_fixed(lat, 6) << " " << format_fixed(lon, 6) << "\ncount " << s.averager.count << "\nspread "
              << format_fixed(spread, 1) << " m\n";
  return Outcome::done();
}

}  // namespace tovik::cli

namespace tovik::cli {

// The picture is drawn by the window program (the drawing is its), without a
// display.
Outcome cmd_areamap(Context& ctx) {
  if (ctx.args.size() != 1) return usage_error("areamap", "one CODE");
  std::string code = ctx.args[0], out = ctx.value("--png").value_or(""), map = ctx.value("--map").value_or("1");
  std::string lat, lon;
  // values() strings together the words of all --at options, so the last two belong to the last
  // one given, and a repeated --at overrides the earlier ones.
  if (auto at = ctx.values("--at"); at.size() >= 2) {
    // Handed on as signed decimal degrees, whatever form was typed.
    auto la = coordinate_arg(at[at.size() - 2], Axis::Latitude), lo = coordinate_arg(at.back(), Axis::Longitude);
    if (!la) return bad_coordinate(at[at.size() - 2]);
    if (!lo) return bad_coordinate(at.back());
    // Both are set together or not at all, which is why testing lat alone is enough when the
    // arguments are built.
    lat = format_fixed(*la, 6), lon = format_fixed(*lo, 6);
  }
  if (out.empty()) return usage_error("areamap", "--png OUT names the picture to write");
  std::string tovik;
  char exe[4096];
  // The window program is looked for beside this one: /usr/bin/tovik-cli leads to /usr/bin/tovik.
  // readlink adds no closing zero, so the string is built from the returned length. If the link
  // cannot be read, the path stays empty and the message names plain "tovik".
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string path(exe, static_cast<std::size_t>(n));
    tovik = path.substr(0, path.rfind('/') + 1) + "tovik";
  }
  if (tovik.empty() || !path_is_file(utf8_to_u16(tovik))) {
    fail(console_owner(), 1015, utf8_to_u16(tovik.empty() ? "tovik" : tovik));
    return Outcome::shown_failure();
  }
  std::vector<std::string> args = {"--render-area-map", "--data-root", u16_to_utf8(data_root())};
  args.insert(args.end(), {"--config", u16_to_utf8(installation_settings_path())});
  // These three go by position, and the optional coordinates must follow them.
  args.insert(args.end(), {code, map, out});
  if (!lat.empty()) args.insert(args.end(), {lat, lon});
  int status = run_and_wait(tovik, args, 120000);
  // Status 2 of the window program is passed on as a usage error; every other non-zero status
  // becomes a plain failure.
  return status == 0 ? Outcome::done() : status == 2 ? Outcome::usage() : Outcome::shown_failure();
}

}  // namespace tovik::cli

// tovik-cli commands of the GPS and navigation subsystem: geo (distance,
// bearing, destination, coordinate texts), sun and nmea. Latitudes and
// longitudes on the command line are signed decimal degrees; the plain output
// is one line of values separated by spaces.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli.hpp"
#include "gps/calendar.hpp"
#include "gps/coordinates.hpp"
#include "gps/geodesy.hpp"
#include "gps/gps_control.hpp"
#include "gps/gps_fix.hpp"
#include "gps/gps_reader.hpp"
#include "gps/sun.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"

namespace tovik::cli {

namespace {

// A number argument; shows 1042 with the argument when it is not one.
bool number_arg(const std::string& text, double& out) {
  // Infinity and NaN are refused along with text that is no number, so the calculations get finite
  // values. On failure out keeps what it had.
  auto v = parse_double(text);
  if (!v || !std::isfinite(*v)) return fail(console_owner(), 1042, utf8_to_u16(text));
  out = *v;
  return true;
}

// A coordinate as people type it; shows 1042 with the argument when it is not one.
bool axis_arg(const std::string& text, Axis axis, double& out) {
  auto v = coordinate_arg(text, axis);
  if (!v) return fail(console_owner(), 1042, utf8_to_u16(text));
  out = *v;
  return true;
}
bool latitude_arg(const std::string& text, double& out) { return axis_arg(text, Axis::Latitude, out); }
bool longitude_arg(const std::string& text, double& out) { return axis_arg(text, Axis::Longitude, out); }

std::string fixed(double v, int decimals) { return format_fixed(v, decimals); }

Outcome geo_pair(Context& ctx, bool bearing) {
  // The subcommand counts as an operand here: one word plus two pairs of latitude and longitude
  // make five.
  if (ctx.args.size() != 5) return usage_error("geo");
  PositionPair p;
  // The tests run left to right and stop at the first failure, so one bad argument gives one
  // message, and p is complete once all four have passed.
  if (!latitude_arg(ctx.args[1], p.from_latitude) || !longitude_arg(ctx.args[2], p.from_longitude) ||
      !latitude_arg(ctx.args[3], p.to_latitude) || !longitude_arg(ctx.args[4], p.to_longitude))
    return Outcome::shown_failure();
  // Both results are whole numbers, so the output has no decimals, neither for metres nor for
  // degrees.
  int v = bearing ? initial_bearing_deg(p) : hubeny_distance_m(p);
  if (ctx.json)
    std::cout << "{\"" << (bearing ? "degrees" : "metres") << "\":" << v << "}\n";
  else
    std::cout << v << "\n";
  return Outcome::done();
}

Outcome geo_destination(Context& ctx) {
  if (ctx.args.size() != 5) return usage_error("geo");
  // These start without a value. They are read after the condition below has passed, which means
  // that all four have been assigned.
  double lat, lon, bearing, metres;
  if (!latitude_arg(ctx.args[1], lat) || !longitude_arg(ctx.args[2], lon) || !number_arg(ctx.args[3], bearing) ||
      !number_arg(ctx.args[4], metres))
    return Outcome::shown_failure();
  LatLon r = vincenty_destination(lat, lon, bearing, metres);
  if (ctx.json)
    std::cout << "{\"lat\":" << fixed(r.latitude, 6) << ",\"lon\":" << fixed(r.longitude, 6) << "}\n";
  else
    std::cout << fixed(r.latitude, 6) << " " << fixed(r.longitude, 6) << "\n";
  return Outcome::done();
}

Outcome geo_format(Context& ctx) {
  if (ctx.args.size() != 2) return usage_error("geo");
  double v;
  if (!number_arg(ctx.args[1], v)) return Outcome::shown_failure();
  // The minus is put in front as text and not left to the whole degrees: for -0.5 these are 0,
  // which has no sign of its own.
  std::string text = (v < 0 ? "-" : "") + u16_to_utf8(format_degrees_minutes(v, u"%d %d.%s"));
  if (ctx.json)
    std::cout << "{\"text\":" << json_string(text) << "}\n";
  else
    std::cout << text << "\n";
  return Outcome::done();
}

Outcome geo_parse(Context& ctx) {
  if (ctx.args.size() != 2) return usage_error("geo");
  std::u16string text = utf8_to_u16(ctx.args[1]);
  // A latitude letter makes it a latitude (up to 90); else up to 180.
  bool latitude = text.find_first_of(u"NSns") != std::u16string::npos;
  auto typed = read_typed_coordinate(text, latitude ? Axis::Latitude : Axis::Longitude);
  // 0.0 is no position.
  if (!typed || typed->degrees == 0.0) return Outcome::failed(1042, text);
  double v = typed->degrees;
  if (ctx.json)
    std::cout << "{\"degrees\":" << fixed(v, 6) << "}\n";
  else
    std::cout << fixed(v, 6) << "\n";
  return Outcome::done();
}

// "YYYY-MM-DDTHH:MM:SS" as local calendar fields.
bool parse_local_time(const std::string& s, CalendarTime& c) {
  // The length and the five separators fix where each part stands. "2024-05-01T12:30:00" has 19
  // characters, with separators at 4, 7, 10, 13 and 16.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
  auto part = [&](std::size_t at, std::size_t n, int& out) {
    auto v = parse_int(std::string_view(s).substr(at, n));
    // A leading sign is refused, so that "-5" cannot pass as a two-digit part. This is also why
    // the range check below needs no lower bound for hour, minute and second.
    if (!v || s[at] == '-' || s[at] == '+') return false;
    out = static_cast<int>(*v);
    return true;
  };
  int year, month;
  if (!part(0, 4, year) || !part(5, 2, month) || !part(8, 2, c.day) || !part(11, 2, c.hour) || !part(14, 2, c.minute) ||
      !part(17, 2, c.second))
    return false;
  // Month and day start at 1 and need a lower bound. A second of 60 is let through, as a leap
  // second is written that way.
  if (month < 1 || month > 12 || c.day < 1 || c.day > 31 || c.hour > 23 || c.minute > 59 || c.second > 60) return false;
  // The fields follow the C calendar convention, with years counted from 1900 and months from 0:
  // May 2024 becomes year 124, month 4.
  c.year = year - 1900;
  c.month = month - 1;
  return true;
}

// The fix state: one line of name=value items, or one JSON object.
// Appends a number to a line without a string of its own.
void append_int(std::string& out, long long v) {
  // The longest 64-bit number takes 20 characters with its sign, so it fits. to_chars writes no
  // terminating zero, hence the append up to r.ptr.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The counterpart of append_int for a fixed number of decimals. A value too long for the buffer
// makes to_chars return an error instead of writing past the end, and a 0 then keeps the item from
// being left without a value.
void append_fixed(std::string& out, double v, int decimals) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec == std::errc())
    out.append(buf, r.ptr);
  else
    out += '0';
}

// Builds the whole state in one string and writes it with a single flush, so that a program
// reading the pipe gets each line as soon as it is finished. Values that are not known become null
// in JSON and "-" in the text line, which keeps every item in its place.
void print_state(const Context& ctx, const GpsState& s) {
  const GpsFix& f = s.fix;
  // A zero in either axis stands for no position, so both must differ from zero before anything is
  // printed as one.
  bool have = f.latitude != 0.0 && f.longitude != 0.0;
  // Six decimals of the signed value, as signed_degrees() keeps it.
  auto degrees = [](double absolute, int flag) { return flag != 1 ? -absolute : absolute; };
  // The fix holds absolute values with a separate flag, and 1 means north or east. A latitude of
  // 49.5 prints as 49.500000 with flag 1 and as -49.500000 with any other flag.
  std::string lat = have ? fixed(degrees(f.latitude, f.north), 6) : "";
  std::string lon = have ? fixed(degrees(f.longitude, f.east), 6) : "";
  // Until a position has been counted the average has no meaning, so the count decides whether it
  // is printed.
  bool have_avg = s.average.count > 0;
  std::string avg_lat = have_avg ? fixed(degrees(s.average.latitude, s.average.north), 6) : "";
  std::string avg_lon = have_avg ? fixed(degrees(s.average.longitude, s.average.east), 6) : "";
  std::string time = u16_to_utf8(std::u16string(f.utc_time)), date = u16_to_utf8(std::u16string(f.utc_date));
  std::string out;
  if (ctx.json) {
    out = "{\"lat\":" + (have ? lat : "null") + ",\"lon\":" + (have ? lon : "null") +
          ",\"quality\":" + format_int(f.fix_quality) + ",\"satellites_used\":" + format_int(f.satellites_used) +
          ",\"used_prn\":[";
    // The number of satellites used comes from the fix, while the array ends at kUsedPrnCapacity,
    // so the loop stops at whichever is smaller.
    for (int i = 0; i < f.satellites_used && i < kUsedPrnCapacity; ++i)
      out += (i ? "," : "") + format_int(f.used_prn[i]);
    out += "],\"satellites_in_view\":" + format_int(f.satellites_in_view) + ",\"satellites\":[";
    bool first = true;
    for (int i = 0; i < kSatelliteCapacity; ++i) {
      // A PRN of 0 marks an empty slot. Filled slots need not start at index 0, so the comma
      // depends on first and not on i.
      if (f.sat_prn[i] == 0) continue;
      out += std::string(first ? "" : ",") + "{\"prn\":" + format_int(f.sat_prn[i]) +
             ",\"elevation\":" + format_int(f.sat_elevation[i]) + ",\"azimuth\":" + format_int(f.sat_azimuth[i]) +
             ",\"snr\":" + format_int(f.sat_snr[i]) + ",\"used\":" + (is_satellite_used(f, i) ? "true" : "false") + "}";
      first = false;
    }
    // The average is an object of its own inside the state, so the line ends with two closing
    // braces.
    out += "],\"pdop\":" + fixed(f.pdop, 2) + ",\"hdop\":" + fixed(f.hdop, 2) + ",\"course\":" + format_int(f.course) +
           ",\"speed_kmh\":" + fixed(f.speed_kmh, 3) + ",\"time\":" + json_string(time) +
           ",\"date\":" + json_string(date) + ",\"trail\":" + format_int(trail_length(f)) +
           ",\"average\":{\"lat\":" + (have_avg ? avg_lat : "null") + ",\"lon\":" + (have_avg ? avg_lon : "null") +
           ",\"count\":" + format_int(s.average.count) + "}}\n";
  } else {
    // One line for every sentence with --each: built in one buffer.
    out.reserve(256);
    out += "lat=";
    out += have ? lat : "-";
    out += " lon=";
    out += have ? lon : "-";
    out += " quality=";
    append_int(out, f.fix_quality);
    out += " used=";
    append_int(out, f.satellites_used);
    out += " view=";
    append_int(out, f.satellites_in_view);
    out += " pdop=";
    append_fixed(out, f.pdop, 2);
    out += " hdop=";
    append_fixed(out, f.hdop, 2);
    out += " course=";
    append_int(out, f.course);
    out += " speed_kmh=";
    append_fixed(out, f.speed_kmh, 3);
    out += " time=";
    out += time.empty() ? "-" : time;
    out += " date=";
    out += date.empty() ? "-" : date;
    out += " trail=";
    append_int(out, trail_length(f));
    out += " average=";
    // Both averages share one item, separated by a comma, so a reader that splits the line at
    // spaces gets them together.
    out += have_avg ? avg_lat + "," + avg_lon : "-";
    out += " average_count=";
    append_int(out, s.average.count);
    out += " satellites=";
    bool first = true;
    for (int i = 0; i < kSatelliteCapacity; ++i) {
      if (f.sat_prn[i] == 0) continue;
      // Satellites are joined by commas and their values by slashes, in the order PRN, elevation,
      // azimuth, signal: 12/45/180/38, with /used added for one that the fix uses.
      if (!first) out += ',';
      append_int(out, f.sat_prn[i]);
      out += '/';
      append_int(out, f.sat_elevation[i]);
      out += '/';
      append_int(out, f.sat_azimuth[i]);
      out += '/';
      append_int(out, f.sat_snr[i]);
      if (is_satellite_used(f, i)) out += "/used";
      first = false;
    }
    // If first is still true, no slot was filled, and the item gets the dash that the other
    // missing values have.
    if (first) out += "-";
    out += "\n";
  }
  std::cout << out << std::flush;
}

}  // namespace

Outcome cmd_geo(Context& ctx) {
  if (ctx.args.empty()) return usage_error("geo");
  const std::string& what = ctx.args[0];
  if (what == "distance") return geo_pair(ctx, false);
  if (what == "bearing") return geo_pair(ctx, true);
  if (what == "destination") return geo_destination(ctx);
  if (what == "format") return geo_format(ctx);
  if (what == "parse") return geo_parse(ctx);
  return usage_error("geo");
}

Outcome cmd_sun(Context& ctx) {
  const std::vector<std::string>& pos = ctx.args;
  // A missing --at and an empty one both mean the current time.
  std::string at = ctx.value("--at").value_or("");
  if (pos.size() != 2) return usage_error("sun", "LAT LON are two words");
  double lat, lon;
  if (!latitude_arg(pos[0], lat) || !longitude_arg(pos[1], lon)) return Outcome::shown_failure();
  std::int64_t when;
  if (at.empty()) {
    when = current_utc_seconds();
  } else {
    CalendarTime c;
    if (!parse_local_time(at, c)) return usage_error("sun", "--at: " + at + " is not YYYY-MM-DDTHH:MM:SS");
    // The typed fields are local time, and this conversion turns them into the same kind of
    // seconds that current_utc_seconds gives, so sun_position sees no difference between the two
    // ways.
    when = calendar_to_seconds(c);
  }
  // A time that comes out negative is not calculated with. It is refused with the text of --at in
  // the message.
  if (when < 0) {
    fail(console_owner(), 1042, utf8_to_u16(at));
    return Outcome::shown_failure();
  }
  SunPosition s = sun_position(lat, lon, when);
  if (ctx.json)
    std::cout << "{\"elevation\":" << s.elevation << ",\"azimuth\":" << s.azimuth << "}\n";
  else
    std::cout << s.elevation << " " << s.azimuth << "\n";
  return Outcome::done();
}

Outcome cmd_nmea(Context& ctx) {
  bool each = ctx.has("--each");
  if (ctx.args.size() != 1) return usage_error("nmea", "one FILE (- for standard input)");
  const std::string& file = ctx.args[0];
  // The sentences are read in blocks and parsed as they come, so that a log
  // of any length runs in the same small buffer.
  std::FILE* in = stdin;
  // A dash leaves the input at stdin. For a named file two cases are told apart: 1015 when there
  // is no such file, 1012 when it is there but cannot be opened.
  if (file != "-") {
    std::u16string path = utf8_to_u16(file);
    if (!path_is_file(path)) {
      fail(console_owner(), 1015, path);
      return Outcome::shown_failure();
    }
    in = std::fopen(file.c_str(), "rb");
    if (!in) {
      fail(console_owner(), 1012, path);
      return Outcome::shown_failure();
    }
  }
  // A state of our own, started as at program start.
  static GpsState state;
  // The object is static and outlives the call, so both resets are needed for each run to begin
  // without the fix and the averages of an earlier one.
  reset_fix(state, true);
  reset_average_trace(state);
  // Line ends are stripped here, so logs with CR LF and logs with LF read the same. With --each a
  // state is printed for a sentence that was applied, and a refused one prints nothing.
  auto apply_line = [&](std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (apply_nmea_sentence(state, line) && each) print_state(ctx, state);
  };
  std::string pending;  // a line cut by the end of a block
  std::vector<char> block(1 << 16);
  bool failed = false;
  for (;;) {
    std::size_t n = std::fread(block.data(), 1, block.size(), in);
    // A short read is not taken for the end, since a pipe may deliver little at a time. Only a
    // read of nothing ends the loop, and ferror then tells an error from the end of the input.
    if (n == 0) {
      failed = std::ferror(in) != 0;
      break;
    }
    std::string_view all(block.data(), n);
    // start moves to just behind each line break found. After the loop it is at most n, so taking
    // the rest of the block works even when the block ends with a line break and the rest is
    // empty.
    std::size_t start = 0;
    // A line that lies within the block is parsed in place without a copy. One that is cut, say
    // "$GPGGA,12" at the end of a block and "3519" up to the line break in the next, is joined in
    // pending first and parsed as "$GPGGA,123519".
    for (std::size_t end; (end = all.find('\n', start)) != std::string_view::npos; start = end + 1) {
      if (pending.empty()) {
        apply_line(all.substr(start, end - start));
      } else {
        pending.append(all.substr(start, end - start));
        apply_line(pending);
        pending.clear();
      }
    }
    // A line longer than a block is no sentence; what is kept of it is
    // enough for the parser to refuse it.
    if (pending.size() < block.size()) pending.append(all.substr(start, block.size() - pending.size()));
  }
  // The last line counts even when the input does not end with a line break.
  if (!pending.empty()) apply_line(pending);
  // Standard input was not opened here and is left open.
  if (in != stdin) std::fclose(in);
  // Sentences read before the error have been applied, and printed with --each, but the run still
  // ends as a failure and without a closing state.
  if (failed) {
    fail(console_owner(), 1012, utf8_to_u16(file));
    return Outcome::shown_failure();
  }
  if (!each) print_state(ctx, state);
  return Outcome::done();
}

}  // namespace tovik::cli

// ---- gps: the reader of the window, printing the fix once a second

namespace tovik::cli {

namespace {
// A signal handler may do very little, so it sets this flag and leaves the rest to the loop in
// cmd_gps, which looks at it on each pass.
std::atomic<bool> gps_interrupted{false};
void on_gps_interrupt(int) { gps_interrupted.store(true); }
}  // namespace

// Starts from the saved GPS settings and lets the options replace parts of them. After that the
// reader runs on its own while this loop drains its posts, prints the snapshot each second and
// waits for an end: a signal, a failure, the time limit or the reader stopping by itself.
Outcome cmd_gps(Context& ctx) {
  GpsReaderConfig config = gps_config_from_settings();
  // A replay file is taken from the --replay option alone. The baud check and the file check below
  // also rely on an empty name meaning no replay.
  config.replay_file.clear();
  int chosen = 0;
  long long seconds = -1;
  bool log = false;
  std::string baud_text;
  if (!ctx.args.empty()) return usage_error("gps", "no operands: the source is an option");
  // The options are taken in the order they were given. --baud is just remembered, because whether
  // it is allowed depends on the source, which may come later on the line.
  for (const Context::Given& given : ctx.options) {
    const std::string a = given.option->name;
    const std::string v = given.values.empty() ? std::string() : given.values[0];
    if (a == "--json" || a == "--help") {
      continue;
    } else if (a == "--log") {
      log = true;
    } else if (a == "--gpsd") {
      // The last colon separates the port, so a host that contains colons itself still works:
      // "::1:2947" gives host "::1" and port 2947. Without a colon there is no port and the text
      // is refused, as it is with an empty host.
      auto colon = v.rfind(':');
      auto port = colon == std::string::npos ? std::nullopt : parse_int(std::string_view(v).substr(colon + 1));
      if (colon == 0 || !port || *port <= 0 || *port > 65535) return usage_error("gps", "--gpsd: " + v + " is not HOST:PORT");
      config.source = GpsSource::Driver;
      config.gpsd_host = v.substr(0, colon);
      config.gpsd_port = static_cast<int>(*port);
      ++chosen;
    } else if (a == "--serial") {
      config.source = GpsSource::Serial;
      config.device = v;
      ++chosen;
    } else if (a == "--baud") {
      baud_text = v;
    } else if (a == "--replay") {
      config.source = GpsSource::Serial;
      config.replay_file = utf8_to_u16(v);
      // The file is played one time and without waiting between steps, and the loop below ends
      // once the reader is no longer running.
      config.replay_once = true;
      config.replay_step_ms = 0;
      ++chosen;
    } else if (a == "--seconds") {
      // The initial -1 stands for no limit. A 0 is allowed and ends the loop on its first pass,
      // which leaves the closing state as the output.
      auto n = parse_int(std::string_view(v));
      if (!n || *n < 0) return usage_error("gps", "--seconds: " + v + " is not a number of seconds");
      seconds = *n;
    }
  }
  if (chosen > 1) return usage_error("gps", "one source: --gpsd, --serial or --replay");
  // The speed belongs to a serial source, whether chosen by --serial or by the settings. A replay
  // uses the Serial source as well, so it has to be ruled out by its file name.
  if (!baud_text.empty()) {
    auto v = parse_int(std::string_view(baud_text));
    if (config.source != GpsSource::Serial || !config.replay_file.empty() || !v || *v <= 0 || *v > 4000000)
      return usage_error("gps");
    config.baud = static_cast<int>(*v);
  }
  if (!config.replay_file.empty() && !path_is_file(config.replay_file)) {
    fail(console_owner(), 1015, config.replay_file);
    return Outcome::shown_failure();
  }

  bool failed = false;
  set_gps_failure_handler([&] { failed = true; });
  struct sigaction sa {};
  sa.sa_handler = on_gps_interrupt;
  // With these handlers an interrupt ends the loop and not the process, so the reader is still
  // stopped in order and the last state printed.
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  set_nmea_logging(log);
  if (!start_reader(console_owner(), config)) return Outcome::shown_failure();

  using clock = std::chrono::steady_clock;
  auto begin = clock::now();
  auto next_print = begin + std::chrono::seconds(1);
  while (!gps_interrupted.load() && !failed) {
    drain_gps_posts();
    // Draining may have reported a failure, so the flag is tested again before anything is
    // printed. A reader that has stopped by itself, as at the end of a replay, ends the loop too.
    if (failed || !gps_reader_running()) break;
    auto now = clock::now();
    if (seconds >= 0 && now - begin >= std::chrono::seconds(seconds)) break;
    if (now >= next_print) {
      print_state(ctx, gps_snapshot());
      std::fflush(stdout);
      // The next time is counted from the planned one and not from now, so the delays of up to 20
      // ms from the sleep do not add up over a long run.
      next_print += std::chrono::seconds(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The order matters: the reader is told to stop, its end is awaited, and then what it had still
  // posted is drained, so that the state printed last includes the final sentences.
  stop_reader(console_owner());
  finish_reader();
  drain_gps_posts();
  set_gps_failure_handler(nullptr);
  if (failed) return Outcome::shown_failure();
  // Printed in addition to the lines of each second. For a replay that is over within the first
  // second it is the only line.
  print_state(ctx, gps_snapshot());
  if (log) {
    std::string path = u16_to_utf8(last_nmea_log_path());
    if (ctx.json)
      std::cout << "{\"log\":" << (path.empty() ? "null" : json_string(path)) << "}\n";
    else
      std::cout << "log=" << (path.empty() ? "-" : path) << "\n";
  }
  return Outcome::done();
}

}  // namespace tovik::cli

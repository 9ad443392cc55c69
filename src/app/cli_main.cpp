// tovik-cli entry point: global options, the command table, exit codes.
#include <cstring>
#include <iostream>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "views/core_startup.hpp"

namespace tovik::cli {

namespace {
const Command commands[] = {
    {"paths", "", "the program folder, the data root, the registry file and the installation settings file", cmd_paths},
    {"settings", "list | get NAME | set NAME VALUE | export [FILE] | import FILE",
     "show or change the settings (set REG_LOGIN_PW reads standard input); export writes them as a settings file "
     "(default: Tovik.ini in the data root), import reads one and saves the settings",
     cmd_settings},
    {"message", "N [ARGUMENT]", "the catalogue text N with the argument formatted in as \"[%s]\"", cmd_message},
    {"geo",
     "distance LAT1 LON1 LAT2 LON2 | bearing LAT1 LON1 LAT2 LON2 | destination LAT LON BEARING METRES | format "
     "DEGREES | parse TEXT",
     "distance in whole metres, initial bearing in degrees, destination point, degrees-and-minutes text, "
     "or signed degrees of a coordinate text (signed decimal degrees)",
     cmd_geo},
    {"sun", "LAT LON [--at YYYY-MM-DDTHH:MM:SS]",
     "the sun's elevation and azimuth in whole degrees at a local time (TZ), now when omitted", cmd_sun},
    {"nmea", "FILE [--each]",
     "feed a file of NMEA sentences (- for standard input) through the parser and print the fix state at the end, "
     "or after every accepted sentence",
     cmd_nmea},
    {"gps", "[--gpsd HOST:PORT | --serial DEVICE [--baud N] | --replay FILE] [--seconds N] [--log] [--json]",
     "run the GPS reader (the configured source, gpsd, a serial device, or a replay file played once) and print the "
     "fix once a second; --log writes the NMEA log and prints its path",
     cmd_gps},
    {"fetch", "URL NAME", "GET the address into HTTP_Log/NAME and print the number of bytes stored", cmd_fetch},
    {"show", "CODE", "the stored record of a cache: fields, logs, inventory, waypoints, user waypoints, markers",
     cmd_show},
    {"list", "[TITLE]", "the previous list, or the saved list TITLE", cmd_list},
    {"lists", "", "the titles of the saved lists", cmd_lists},
    {"favorites", "", "the favourites list", cmd_favorites},
    {"login", "", "log in to the listing site with the stored account", cmd_login},
    {"search",
     "near LAT LON | address TEXT [--pick N] | code CODE | name TEXT | owner NAME | finder NAME [--type N] [--max N]",
     "search the listing site; the result becomes the previous list (type: the filter index 0-13, max: the "
     "download cache max index 0-8)",
     cmd_search},
    {"download",
     "CODE... | --all [--skip-cached] [--skip-images] [--skip-description-images] [--skip-log-images] [--logs N]",
     "download caches of the previous list with their images (CODE: each one reloaded; --all: every entry on the "
     "worker, progress on standard error; logs: the log count index 0-6)",
     cmd_download},
    {"reparse", "FILE [--code CODE]",
     "read a stored details page (HTTP_Log/09_CacheDetail.html) into the store as a download would, without going "
     "on line",
     cmd_reparse},
    {"log", "CODE --type N [--date YYYY-MM-DD] [--tb TRACKING=drop|visit]...",
     "post a log of a stored cache (the site's type value; the comment from standard input) and print it as stored "
     "after the re-read",
     cmd_log},
    {"logs", "CODE", "the stored logs of a cache, one a line", cmd_logs},
    {"fieldnotes",
     "list [CODE] | add CODE --type N [--date YYYY-MM-DD] | edit INDEX [--type N] [--date YYYY-MM-DD] | delete INDEX",
     "the field notes of FieldNotes.txt (INDEX: the line number list prints; type 2, 3, 4 or 45; the comment from "
     "standard input)",
     cmd_fieldnotes},
    {"mark", "CODE found|dnf|clear",
     "a quick mark (a Found it or Didn't find it field note of today and its marker), or both markers removed",
     cmd_mark},
    {"reparse-log-form", "FILE", "read a saved log form page as the log dialog does: its log types and trackables",
     cmd_reparse_log_form},
    {"db", "[--sort code|name|type|found|owner] | delete CODE... | make-list CODE...",
     "the cache folders of Cache_DB as the cache database window shows them (code, source, type, status, title / "
     "owner); delete the folders; or write the caches' summaries as a new saved list named by the time",
     cmd_db},
    {"waypoints", "CODE [list | add NAME LAT LON | delete N | move N M]",
     "the waypoint list of a stored cache (its own waypoints after the cache's); add, delete or move own waypoints "
     "(N counts from 1 over the whole list; LAT LON in signed degrees or degrees and minutes)",
     cmd_waypoints},
    {"average", "(--replay FILE | --gpsd HOST:PORT) [--seconds N]",
     "average the positions of a GPS source (a replay to its end, or N seconds) and print the mean, the count and the "
     "spread",
     cmd_average},
    {"areamap", "CODE [--map N] --png OUT [--at LAT LON]",
     "draw the area map viewer's picture of a stored cache's N-th area map, with the cache, its waypoints and the "
     "position LAT LON, into a PNG file",
     cmd_areamap},
    {"merge", "TITLE TITLE...", "join saved lists into a new saved list named by the time", cmd_merge},
    {"note", "CODE [--trackable] [show | set | delete]",
     "the note of a stored cache (or trackable): print it, set it from standard input, or delete it", cmd_note},
    {"trackable",
     "[lookup] KEY [--reload] [--guid] | show KEY | log KEY --type N [--date YYYY-MM-DD] [--tracking NUMBER] | reparse "
     "FILE",
     "look a trackable up by tracking number or reference code (the stored record unless --reload; --guid: KEY is a "
     "guid), show a stored one, post a trackable log (type 13, 19, 4 or 48; the comment on standard input) or read a "
     "saved trackable page into Trackable_DB",
     cmd_trackable},
    {"export",
     "gpx TITLE [--list SAVED_TITLE] [--overwrite] | ozi TITLE [--list SAVED_TITLE] | ov2 [--merge] [--folder DIR] "
     "[--list SAVED_TITLE] | kml [--list SAVED_TITLE]",
     "write the previous list (or a saved list) as GPX/TITLE.gpx with its -wpts.gpx companion, as "
     "OziExplorer/TITLE.wpt, as OV2 POI files in REG_POI_DIRECTORY, or as HTTP_Log/GoogleMap.kml; prints the paths "
     "written",
     cmd_export},
    {"import", "gpx FILE",
     "import a GPX file (and its -wpts.gpx companion) into the store as the new previous list; progress on standard "
     "error, the summary at the end (--json: the counts)",
     cmd_import},
    {"geocode", "TEXT",
     "look up a postal code or an address with the geocoding service: index, latitude, longitude "
     "and address of each place, one a line",
     cmd_geocode},
    {"map", "list [--list SAVED_TITLE] | waypoints CODE [N] | position LAT LON [TITLE] | cache CODE",
     "start the map program (REG_GOOGLE_MAP_PATH, else the desktop's) with the list's caches or a stored cache's "
     "waypoints (all, or the N-th, counting from 1) as HTTP_Log/GoogleMap.kml, or at a position or a stored cache",
     cmd_map},
};

const Command* find_command(const std::string& name) {
  for (auto& c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

void print_help() {
  std::string out =
      "usage: tovik-cli [--data-root DIR] [--config FILE] [--json] COMMAND [ARGUMENTS]\n"
      "       tovik-cli --help | --version\n\n"
      "The Tovik core without a window. Exit status: 0 success, 1 the operation\n"
      "failed (its message is on standard error), 2 usage error.\n\n"
      "Options:\n"
      "  --data-root DIR  the data root for this run\n"
      "  --config FILE    installation settings file (also $TOVIK_CONFIG)\n"
      "  --json           one JSON object a line where a command prints records\n\n"
      "Commands:\n";
  for (auto& c : commands) {
    std::string line = std::string("  ") + c.name + (std::strlen(c.usage) ? std::string(" ") + c.usage : "");
    out += line + "\n      " + c.help + "\n";
  }
  std::fputs(out.c_str(), stdout);
}
}  // namespace

Outcome usage_error(const Command& command) {
  std::fprintf(stderr, "usage: tovik-cli %s %s\n", command.name, command.usage);
  return Outcome::usage();
}

Outcome usage_error(const char* name) {
  if (const Command* c = find_command(name)) return usage_error(*c);
  std::fprintf(stderr, "usage: tovik-cli %s\n", name);
  return Outcome::usage();
}

namespace {
void print_message_line(const Message& message) {
  // "Tovik: 1081 Internet URL open failed. [...]": the number lets a script
  // tell the messages apart whatever their argument.
  std::string line = u16_to_utf8(load_catalogue_text(1)) + ": " + std::to_string(message.number) + " " +
                     u16_to_utf8(message.text()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
}  // namespace

int exit_status(const Outcome& outcome) {
  if (outcome.status == OutcomeStatus::Usage) return kUsage;
  if (!outcome.message_shown) {
    if (outcome.message) print_message_line(outcome.message);
    // The message is the first problem; the others follow it, each named.
    for (std::size_t i = 0; i < outcome.problems.size(); ++i)
      if (i > 0 || !(outcome.problems[i] == outcome.message)) print_message_line(outcome.problems[i]);
  }
  std::fflush(stderr);
  return outcome.ok() ? kOk : kFailed;
}

std::string json_string(const std::string& s) { return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); }

void print_json(const Json& object) {
  std::string line = object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string json_string(const std::u16string& text) { return json_string(u16_to_utf8(text)); }

}  // namespace tovik::cli

int main(int argc, char** argv) {
  using namespace tovik;
  using namespace tovik::cli;
  RunOptions options;
  Context ctx;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      print_help();
      return kOk;
    }
    if (a == "--version") {
      std::printf("tovik-cli %s\n", u16_to_utf8(load_catalogue_text(100)).c_str());
      return kOk;
    }
    if (a == "--man") {
      std::fputs(cli_man_page(commands, std::size(commands)).c_str(), stdout);
      return kOk;
    }
    if (a == "--data-root" || a == "--config") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tovik-cli: %s needs a value\n", a.c_str());
        return kUsage;
      }
      (a == "--data-root" ? options.data_root : options.config_file) = utf8_to_u16(argv[++i]);
    } else if (a == "--json") {
      ctx.json = true;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "tovik-cli: unknown option %s (see --help)\n", a.c_str());
      return kUsage;
    } else {
      break;
    }
  }
  if (i >= argc) {
    print_help();
    return kUsage;
  }
  const Command* command = find_command(argv[i]);
  if (!command) {
    std::fprintf(stderr, "tovik-cli: unknown command %s (see --help)\n", argv[i]);
    return kUsage;
  }
  for (++i; i < argc; ++i) {
    if (std::string(argv[i]) == "--json")
      ctx.json = true;
    else
      ctx.args.push_back(argv[i]);
  }
  // "paths" reads the installation and the settings only: no cache list arrays.
  const bool needs_cache_list = command->run != cmd_paths;
  if (!start_up_core(console_owner(), options, needs_cache_list)) return kFailed;
  return exit_status(command->run(ctx));
}

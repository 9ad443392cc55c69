// tovik-cli entry point: global options, the command table, exit codes.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <streambuf>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "views/core_startup.hpp"

namespace tovik::cli {

namespace {

// A null second field marks a flag that takes no value. These rows feed the help text and the
// manual page only: main compares the option words itself, so a new row here stays mere text until
// main's loop handles the same name.
constexpr Option kGlobalOptions[] = {
    {"--data-root", "DIR", "the data root for this run"},
    {"--config", "FILE", "installation settings file (also $TOVIK_CONFIG)"},
    {"--json", nullptr, "one JSON object a line where a command prints records"},
    {"--help", nullptr, "list the commands and exit (also -h)"},
    {"--version", nullptr, "print the version and exit (also -V)"},
    {"--man", nullptr, "print the manual page tovik-cli(1)"},
};

// This and the option tables below take effect through the row of kCommands that names them as its
// last field. Each entry is the name, the value's placeholder or nullptr for a flag, and the help
// text.
constexpr Option kSunOptions[] = {{"--at", "YYYY-MM-DDTHH:MM:SS", "the local time (TZ); now when omitted"}};
constexpr Option kNmeaOptions[] = {{"--each", nullptr, "print the fix state after every accepted sentence"}};
// The name --replay is repeated as text in kFileArguments, here and for average. Renaming it in
// one place alone would stop "-" from being replaced by the copy of standard input.
constexpr Option kGpsOptions[] = {
    {"--gpsd", "HOST:PORT", "read from gpsd"},
    {"--serial", "DEVICE", "read NMEA from a serial device"},
    {"--baud", "N", "the serial device's speed"},
    {"--replay", "FILE", "play a file of NMEA sentences once (- for standard input)"},
    {"--seconds", "N", "stop after N seconds"},
    {"--log", nullptr, "write the NMEA log and print its path"},
};
constexpr Option kSearchOptions[] = {
    {"--type", "N", "the cache type filter, its index 0-13"},
    {"--max", "N", "the number of caches to fetch: 20, 40, 60, 80, 100, 200, 300, 400 or 500"},
    {"--pick", "N", "with address: the place of the lookup to search around (0-9)"},
};
constexpr Option kDownloadOptions[] = {
    {"--all", nullptr, "every entry of the previous list, on the worker, progress on standard error"},
    {"--skip-cached", nullptr, "leave caches that are stored already"},
    {"--skip-images", nullptr, "leave images that are stored already"},
    {"--skip-description-images", nullptr, "no images of the description"},
    {"--skip-log-images", nullptr, "no images of the logs"},
    {"--logs", "N", "the number of logs to keep: 5, 10, 15, 20, 25, 50 or 100"},
};
constexpr Option kReparseOptions[] = {{"--code", "CODE", "the cache code, when the page does not say"}};
constexpr Option kLogOptions[] = {
    {"--type", "N", "the site's log type value"},
    {"--date", "YYYY-MM-DD", "the log date; today when omitted"},
    {"--tb", "TRACKING=drop|visit", "drop or visit a trackable of the inventory (again for each)"},
};
constexpr Option kFieldNoteOptions[] = {
    {"--type", "N", "the log type: 2, 3, 4 or 45"},
    {"--date", "YYYY-MM-DD", "the date; today when omitted"},
};
constexpr Option kDbOptions[] = {{"--sort", "code|name|type|found|owner", "the order of the folders"}};
constexpr Option kAverageOptions[] = {
    {"--replay", "FILE", "average the positions of a file of NMEA sentences, to its end"},
    {"--gpsd", "HOST:PORT", "average the positions gpsd reports"},
    {"--seconds", "N", "stop after N seconds"},
};
constexpr Option kAreamapOptions[] = {
    {"--map", "N", "the area map, counting from 1"},
    {"--png", "OUT", "the picture file to write"},
    {"--at", "LAT LON", "the position to draw"},
};
constexpr Option kNoteOptions[] = {{"--trackable", nullptr, "the note of a trackable"}};
constexpr Option kTrackableOptions[] = {
    {"--reload", nullptr, "look the trackable up on line even when it is stored"},
    {"--guid", nullptr, "KEY is the trackable's guid"},
    {"--type", "N", "the log type: 13, 19, 4 or 48"},
    {"--date", "YYYY-MM-DD", "the log date; today when omitted"},
    {"--tracking", "NUMBER", "the tracking number, when KEY is a reference code"},
};
constexpr Option kExportOptions[] = {
    {"--list", "SAVED_TITLE", "export a saved list instead of the previous list"},
    {"--overwrite", nullptr, "replace a GPX file that exists"},
    {"--merge", nullptr, "ov2: one file for all types"},
    {"--folder", "DIR", "ov2: the folder instead of REG_POI_DIRECTORY"},
    {"--output", "FILE", "gpx, ozi, kml: write the file there instead (- for standard output)"},
};
constexpr Option kMapOptions[] = {{"--list", "SAVED_TITLE", "a saved list instead of the previous list"}};

// Each row holds the name, the operands, the help text, the function to run and, where the command
// has some, its option table. The row order is the order of the help text and the manual page.
// Names must be unique, since find_command returns the first match. The null function of "help" is
// a marker that main tests before it would call it.
const Command kCommands[] = {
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
     "or signed degrees of a coordinate text",
     cmd_geo},
    {"sun", "LAT LON", "the sun's elevation and azimuth in whole degrees at a local time (TZ)", cmd_sun, kSunOptions},
    {"nmea", "FILE",
     "feed a file of NMEA sentences (- for standard input) through the parser and print the fix state at the end",
     cmd_nmea, kNmeaOptions},
    {"gps", "",
     "run the GPS reader (the configured source, gpsd, a serial device, or a replay file played once) and print the "
     "fix once a second",
     cmd_gps, kGpsOptions},
    {"fetch", "URL NAME", "GET the address into HTTP_Log/NAME and print the number of bytes stored", cmd_fetch},
    {"show", "CODE", "the stored record of a cache: fields, logs, inventory, waypoints, user waypoints, markers",
     cmd_show},
    {"list", "[TITLE]", "the previous list, or the saved list TITLE", cmd_list},
    {"lists", "", "the titles of the saved lists", cmd_lists},
    {"favorites", "", "the favourites list", cmd_favorites},
    {"login", "", "log in to the listing site with the stored account", cmd_login},
    {"search", "near LAT LON | address TEXT | code CODE | name TEXT | owner NAME | finder NAME",
     "search the listing site; the result becomes the previous list", cmd_search, kSearchOptions},
    {"download", "[CODE...]",
     "download caches of the previous list with their images (CODE: each one reloaded; --all: every entry)",
     cmd_download, kDownloadOptions},
    {"reparse", "FILE",
     "read a stored details page (HTTP_Log/09_CacheDetail.html) into the store as a download would, without going "
     "on line",
     cmd_reparse, kReparseOptions},
    {"log", "CODE",
     "post a log of a stored cache (the comment from standard input) and print it as stored after the re-read",
     cmd_log, kLogOptions},
    {"logs", "CODE", "the stored logs of a cache, one a line", cmd_logs},
    {"fieldnotes", "list [CODE] | add CODE | edit INDEX | delete INDEX",
     "the field notes of FieldNotes.txt (INDEX: the line number list prints; the comment from standard input)",
     cmd_fieldnotes, kFieldNoteOptions},
    {"mark", "CODE found|dnf|clear",
     "a quick mark (a Found it or Didn't find it field note of today and its marker), or both markers removed",
     cmd_mark},
    {"reparse-log-form", "FILE", "read a saved log form page as the log dialog does: its log types and trackables",
     cmd_reparse_log_form},
    {"db", "[delete CODE... | make-list CODE...]",
     "the cache folders of Cache_DB as the cache database window shows them (code, source, type, status, title / "
     "owner); delete the folders; or write the caches' summaries as a new saved list named by the time",
     cmd_db, kDbOptions},
    {"waypoints", "CODE [list | add NAME LAT LON | delete N | move N M]",
     "the waypoint list of a stored cache (its own waypoints after the cache's); add, delete or move own waypoints "
     "(N counts from 1 over the whole list)",
     cmd_waypoints},
    {"average", "",
     "average the positions of a GPS source (a replay to its end, or N seconds) and print the mean, the count and the "
     "spread",
     cmd_average, kAverageOptions},
    {"areamap", "CODE",
     "draw the area map viewer's picture of a stored cache's area map, with the cache, its waypoints and a "
     "position, into a PNG file",
     cmd_areamap, kAreamapOptions},
    {"merge", "TITLE TITLE...", "join saved lists into a new saved list named by the time", cmd_merge},
    {"note", "CODE [show | set | delete]",
     "the note of a stored cache (or trackable): print it, set it from standard input, or delete it", cmd_note,
     kNoteOptions},
    {"trackable", "[lookup] KEY | show KEY | log KEY | reparse FILE",
     "look a trackable up by tracking number or reference code (the stored record unless --reload), show a stored "
     "one, post a trackable log (the comment on standard input) or read a saved trackable page into Trackable_DB",
     cmd_trackable, kTrackableOptions},
    {"export", "gpx TITLE | ozi TITLE | ov2 | kml",
     "write the previous list (or a saved list) as GPX/TITLE.gpx with its -wpts.gpx companion, as "
     "OziExplorer/TITLE.wpt, as OV2 POI files in REG_POI_DIRECTORY, or as HTTP_Log/GoogleMap.kml; prints the paths "
     "written",
     cmd_export, kExportOptions},
    {"import", "gpx FILE",
     "import a GPX file (and its -wpts.gpx companion) into the store as the new previous list; progress on standard "
     "error, the summary at the end (--json: the counts)",
     cmd_import},
    {"geocode", "TEXT",
     "look up a postal code or an address with the geocoding service: index, latitude, longitude "
     "and address of each place, one a line",
     cmd_geocode},
    {"map", "list | waypoints CODE [N] | position LAT LON [TITLE] | cache CODE",
     "start the map program (REG_GOOGLE_MAP_PATH, else the desktop's) with the list's caches or a stored cache's "
     "waypoints (all, or the N-th, counting from 1) as HTTP_Log/GoogleMap.kml, or at a position or a stored cache",
     cmd_map, kMapOptions},
    {"help", "[COMMAND]", "the commands, or one command's usage and options", nullptr},
};


// Builds the text from the two tables at each call, so a new row shows up without a change here.
// The usage lines and exit statuses at the top are written by hand and have to be kept in step
// with usage_reason and cli_man_page.
std::string general_help() {
  std::string out =
      "usage: tovik-cli [--data-root DIR] [--config FILE] [--json] COMMAND [ARGUMENTS]\n"
      "       tovik-cli --help | --version | help COMMAND | COMMAND --help\n\n"
      "The Tovik core without a window. Exit status: 0 success, 1 the operation\n"
      "failed or did only part of its work (its message is on standard error),\n"
      "2 usage error.\n\n"
      "Options:\n";
  for (const Option& o : kGlobalOptions) out += "  " + option_text(o) + "\n      " + o.help + "\n";
  out += "\nCommands:\n";
  for (const Command& c : kCommands) {
    // Cuts the first ten characters, the length of "tovik-cli ", without comparing them. It relies
    // on usage_line beginning with exactly that text; another program name there would have to
    // change here and in cli_man_page too.
    std::string line = usage_line(c).substr(std::string("tovik-cli ").size());
    out += "  " + line + "\n      " + c.help + "\n";
  }
  return out;
}

}  // namespace

// Both spans view constant arrays of static storage, so callers such as cli_man_page may keep
// them, and pointers to their rows, for the whole run.
std::span<const Command> command_table() { return kCommands; }
std::span<const Option> global_options() { return kGlobalOptions; }

// Matches the whole name and its case: "gps" is found, "GPS" and "gp" are not. The pointer leads
// into the static table, so nobody frees it; nullptr means an unknown name and has to be tested
// before use.
const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// For callers that know only a command's name. With a row in the table the work goes to the
// overload that takes the Command; a name without one gets a bare usage line. std::string_view
// carries the reason, so its text must outlive the call.
Outcome usage_error(const char* name, std::string_view reason) {
  if (const Command* c = find_command(name)) return usage_error(*c, reason);
  std::fprintf(stderr, "usage: tovik-cli %s\n", name);
  return Outcome::usage();
}


namespace {

// Operands and options that name a file to read: "-" there is standard
// input, copied whole to a file of its own for the operation, which reads a
// path. (nmea reads standard input itself.)
struct FileArgument {
  // Compared by content with Command::name, so it must be spelled as in kCommands.
  const char* command;
  const char* sub;     // the first operand, or nullptr
  // Counts from the first word after the command, the subcommand included: in "import gpx -" the
  // word "gpx" is operand 0 and "-" is operand 1.
  int operand;         // the index of the operand, or -1 for the option
  const char* option;  // the option whose value it is
  const char* name;    // the file's name in its folder
};
// For example "settings import -" matches the row whose first operand is "import", and operand 1
// becomes the path of a file named stdin.ini. A new command that accepts "-" for reading needs a
// row here unless it reads standard input itself. The "-" of export's --output means standard
// output and so has no row.
constexpr FileArgument kFileArguments[] = {
    {"import", "gpx", 1, nullptr, "stdin.gpx"},
    {"reparse", nullptr, 0, nullptr, "stdin.html"},
    {"reparse-log-form", nullptr, 0, nullptr, "stdin.html"},
    {"settings", "import", 1, nullptr, "stdin.ini"},
    {"trackable", "reparse", 1, nullptr, "stdin.html"},
    {"gps", nullptr, -1, "--replay", "stdin.nmea"},
    {"average", nullptr, -1, "--replay", "stdin.nmea"},
};

// The folder that holds standard input's copy, removed when the run ends.
class StandardInputCopy {
 public:
  // The file goes first because rmdir removes only an empty folder. An empty member means there is
  // nothing of that kind to remove, as in a run that never asked for a copy.
  ~StandardInputCopy() {
    if (!file_.empty()) std::remove(file_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }
  // The path of the copy, or "" when it could not be made.
  std::string path(const char* name) {
    // Standard input can be read to its end only once, so a second request gets the first copy
    // back, and its name argument then plays no part.
    if (!file_.empty()) return file_;
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. With TMPDIR=/var/tmp the pattern is
    // /var/tmp/tovik-cli-XXXXXX; mkdtemp overwrites the six X's in place, which is why it gets the
    // string's own writable buffer, and creates the folder for this user alone.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovik-cli-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    // Recorded before the input is read, so that the destructor knows the folder even when the
    // file cannot be opened.
    folder_ = pattern;
    // Stream buffer iterators take the bytes as they are, without skipping white space. The extra
    // parentheses around the first argument keep the line from being parsed as a function
    // declaration. The whole input is held in memory; empty input gives an empty file, which
    // counts as a success.
    std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::string path = folder_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result matters as well:
    // buffered bytes may reach the disk only at the close, and a full disk can show up there.
    if (std::fclose(f) != 0 || !written) return {};
    // Set only after a complete write and close, so a path handed out always names a whole copy.
    return file_ = path;
  }

 private:
  std::string folder_, file_;
};

// Puts the copy's path in place of each "-" that stands for standard input.
bool replace_standard_input(const Command& command, Context& ctx, StandardInputCopy& copy) {
  // Returns false only when a copy was needed and could not be made; a command without a matching
  // row passes through unchanged.
  for (const FileArgument& f : kFileArguments) {
    if (std::string_view(command.name) != f.command) continue;
    if (f.sub && (ctx.args.empty() || ctx.args[0] != f.sub)) continue;
    // The pointers lead into ctx itself, so that assigning through them changes what the command
    // sees. Nothing may add to or remove from ctx.args or the option values until the loop below
    // is done.
    std::vector<std::string*> targets;
    // An operand that was not given is skipped: "import gpx" has one argument, so index 1 yields
    // no target.
    if (f.operand >= 0 && static_cast<std::size_t>(f.operand) < ctx.args.size())
      targets.push_back(&ctx.args[static_cast<std::size_t>(f.operand)]);
    // Takes each value of each occurrence of the option, not just the last one.
    if (f.option)
      for (Context::Given& g : ctx.options)
        if (std::string_view(g.option->name) == f.option)
          for (std::string& v : g.values) targets.push_back(&v);
    for (std::string* t : targets) {
      // Only the exact word "-" counts. The copy is asked for after this test, so standard input
      // is not touched, or waited for, when no argument names it.
      if (*t != "-") continue;
      std::string path = copy.path(f.name);
      if (path.empty()) return false;
      *t = path;
    }
  }
  return true;
}

// Commands that only read: they leave the disk as it was, the first run's
// installation file included.
bool only_reads(const Command& command, const Context& ctx) {
  // main passes the answer on as RunOptions::read_only. A command that is not named here counts as
  // one that writes, so a new command that only reads has to be added, and one that starts to
  // write has to be taken out.
  static const std::string_view readers[] = {"paths", "message", "geo", "sun", "nmea", "show", "list", "lists",
                                             "favorites", "logs"};
  std::string_view name = command.name;
  for (std::string_view r : readers)
    if (name == r) return true;
  // The answer depends on the first operand: "settings list" reads, while "settings set" and
  // "settings export" do not qualify. The empty test must come first, because args[0] does not
  // exist for a bare "settings".
  if (name == "settings") return !ctx.args.empty() && (ctx.args[0] == "list" || ctx.args[0] == "get");
  // Without operands db just lists the folders. Options are kept apart from the operands, so "db
  // --sort name" still counts as reading.
  if (name == "db") return ctx.args.empty();
  return false;
}

// main calls this before start_up_core, so the catalogue text has to be available without the core
// running. cli_man_page uses the same text.
int print_version() {
  std::printf("tovik-cli %s\n", u16_to_utf8(load_catalogue_text(100)).c_str());
  return kOk;
}

// A global option's value, "--config FILE" or "--config=FILE".
bool take_value(const std::string& a, int argc, char** argv, int& i, std::string& out) {
  // Splits at the first "=", so "--config=a=b" gives "a=b" and "--config=" gives an empty value
  // that still counts as given.
  std::size_t eq = a.find('=');
  if (eq != std::string::npos) {
    out = a.substr(eq + 1);
    return true;
  }
  // The next word is taken whatever it looks like: in "--config --json" the value is "--json".
  // Advancing i, which is the caller's loop counter, keeps main from reading the value again as an
  // option or a command. On false, out is unchanged.
  if (i + 1 >= argc) return false;
  out = argv[++i];
  return true;
}

// For errors found before a command is known, when there is no row whose usage could be shown. The
// result is meant to be returned from main as the exit status.
int usage_reason(const std::string& reason) {
  std::string text = "tovik-cli: " + reason +
                     "\nusage: tovik-cli [--data-root DIR] [--config FILE] [--json] COMMAND [ARGUMENTS]\n"
                     "(tovik-cli --help lists the commands)\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return kUsage;
}

}  // namespace

}  // namespace tovik::cli

int main(int argc, char** argv) {
  using namespace tovik;
  using namespace tovik::cli;
  RunOptions options;
  bool json = false;
  // Starts behind the program name. When the loop ends, i is the index of the command word, or
  // argc when there is none.
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    // Without "=" find returns npos and name is the whole word. Only the two options with a value
    // are matched by name; flags are compared with the whole word, so "--json=1" is refused.
    std::string name = a.substr(0, a.find('='));
    // Help, version and manual page act as soon as they are met: "--help --bogus" prints the help,
    // while "--bogus --help" is a usage error.
    if (a == "--help" || a == "-h") {
      std::fputs(general_help().c_str(), stdout);
      return kOk;
    }
    if (a == "--version" || a == "-V") return print_version();
    if (a == "--man") {
      std::fputs(cli_man_page().c_str(), stdout);
      return kOk;
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    if (name == "--data-root" || name == "--config") {
      std::string value;
      if (!take_value(a, argc, argv, i, value)) return usage_reason(name + " needs " + (name == "--config" ? "FILE" : "DIR"));
      (name == "--data-root" ? options.data_root : options.config_file) = utf8_to_u16(value);
    } else if (a == "--json") {
      json = true;
    } else if (a == "--") {
      // Steps over "--" itself, so that the next word is taken as the command even if it begins
      // with "-".
      ++i;
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short for this branch; it ends the loop and is looked up as a command
      // name.
      return usage_reason("unknown option " + name);
    } else {
      break;
    }
  }
  // Also reached when "--" is the last word, since the step past it makes i equal to argc.
  if (i >= argc) return usage_reason("no command given");
  const Command* command = find_command(argv[i]);
  if (!command) return usage_reason(std::string("unknown command ") + argv[i]);
  // Everything behind the command word, global option names included, is left to
  // parse_command_line. The range is empty when the command is the last word.
  std::vector<std::string> words(argv + i + 1, argv + argc);
  if (!command->run) {  // help [COMMAND]
    if (words.empty()) {
      std::fputs(general_help().c_str(), stdout);
      return kOk;
    }
    const Command* about = find_command(words[0]);
    // An unknown first word is reported ahead of surplus words: "help show list" gives "one
    // command at a time", "help nosuch list" gives "unknown command nosuch".
    if (words.size() > 1 || !about)
      return exit_status(usage_error(*command, about ? "one command at a time" : "unknown command " + words[0]));
    std::fputs(command_help(*about).c_str(), stdout);
    return kOk;
  }
  Context ctx;
  ctx.json = json;
  if (auto refused = parse_command_line(*command, words, ctx)) return exit_status(usage_error(*command, *refused));
  // Answered before standard input is copied and the core is started, so asking for help depends
  // on neither.
  if (ctx.has("--help")) {
    std::fputs(command_help(*command).c_str(), stdout);
    return kOk;
  }
  use_command_line_messages(command);
  // The standard buffer goes back before this one ends: the exit flushes
  // std::cout once more.
  EscapingBuffer escaping(std::cout.rdbuf());
  // Locals are destroyed in reverse order, so this guard, declared after escaping, runs first on
  // every return below. It holds the buffer std::cout had before the exchange. Declared the other
  // way round, std::cout would for a moment point to a destroyed buffer.
  struct RestoreBuffer {
    std::streambuf* standard;
    ~RestoreBuffer() {
      // Must come before the exchange: flush works on the buffer that is installed, and pending
      // output has to leave through the escaping one.
      std::cout.flush();
      std::cout.rdbuf(standard);
    }
  } restore{std::cout.rdbuf()};
  // JSON output bypasses the escaping buffer and goes straight to the standard one; the guard then
  // merely puts the same buffer back.
  if (!ctx.json) std::cout.rdbuf(&escaping);
  // Lives in main's scope because the command opens the copy by its path while it runs; the
  // destructor removes it after that, whichever return is taken.
  StandardInputCopy standard_input;
  if (!replace_standard_input(*command, ctx, standard_input)) {
    std::fputs("tovik-cli: standard input could not be copied to a temporary file\n", stderr);
    return kFailed;
  }
  // Needs the parsed operands, and has to be set before start_up_core, which receives the options.
  options.read_only = only_reads(*command, ctx);
  // "paths" reads the installation and the settings only: no cache list arrays.
  const bool needs_cache_list = command->run != cmd_paths;
  // The command runs only after a successful start. Its function cannot be null here, as "help"
  // has returned above.
  if (!start_up_core(console_owner(), options, needs_cache_list)) return kFailed;
  int status = exit_status(command->run(ctx));
  std::cout.flush();
  return status;
}

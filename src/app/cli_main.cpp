// tovik-cli entry point: global options, the command table, exit codes.
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <streambuf>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "views/core_startup.hpp"

namespace tovik::cli {

namespace {

constexpr Option kCommonOptions[] = {
    {"--json", nullptr, "one JSON object a line where the command prints records"},
    {"--help", nullptr, "this command's usage and options"},
};

constexpr Option kGlobalOptions[] = {
    {"--data-root", "DIR", "the data root for this run"},
    {"--config", "FILE", "installation settings file (also $TOVIK_CONFIG)"},
    {"--json", nullptr, "one JSON object a line where a command prints records"},
    {"--help", nullptr, "list the commands and exit (also -h)"},
    {"--version", nullptr, "print the version and exit (also -V)"},
    {"--man", nullptr, "print the manual page tovik-cli(1)"},
};

constexpr Option kSunOptions[] = {{"--at", "YYYY-MM-DDTHH:MM:SS", "the local time (TZ); now when omitted"}};
constexpr Option kNmeaOptions[] = {{"--each", nullptr, "print the fix state after every accepted sentence"}};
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
    {"--logs", "N", "the log count setting, its index 0-6"},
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
};
constexpr Option kMapOptions[] = {{"--list", "SAVED_TITLE", "a saved list instead of the previous list"}};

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
    {"download", "CODE... | --all",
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

// The number of values an option takes: the words of its argument.
int value_count(const Option& o) {
  if (!o.argument) return 0;
  int n = 1;
  for (const char* c = o.argument; *c; ++c)
    if (*c == ' ') ++n;
  return n;
}

const Option* find_option(std::span<const Option> table, std::string_view name) {
  for (const Option& o : table)
    if (name == o.name) return &o;
  return nullptr;
}

// "-", "-35.5" and "-.5" are operands, not options.
bool looks_like_option(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return false;
  char c = word[1];
  return !(c >= '0' && c <= '9') && c != '.';
}

std::string option_text(const Option& o) { return std::string(o.name) + (o.argument ? " " + std::string(o.argument) : ""); }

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
    std::string line = usage_line(c).substr(std::string("tovik-cli ").size());
    out += "  " + line + "\n      " + c.help + "\n";
  }
  return out;
}

}  // namespace

std::span<const Command> command_table() { return kCommands; }
std::span<const Option> common_options() { return kCommonOptions; }
std::span<const Option> global_options() { return kGlobalOptions; }

const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

bool Context::has(std::string_view name) const {
  for (const Given& g : options)
    if (name == g.option->name) return true;
  return false;
}

std::optional<std::string> Context::value(std::string_view name) const {
  std::optional<std::string> v;
  for (const Given& g : options)
    if (name == g.option->name && !g.values.empty()) v = g.values.front();
  return v;
}

std::vector<std::string> Context::values(std::string_view name) const {
  std::vector<std::string> v;
  for (const Given& g : options)
    if (name == g.option->name) v.insert(v.end(), g.values.begin(), g.values.end());
  return v;
}

std::string usage_line(const Command& c) {
  std::string line = std::string("tovik-cli ") + c.name;
  if (*c.usage) line += std::string(" ") + c.usage;
  for (const Option& o : c.options) line += " [" + option_text(o) + "]";
  return line;
}

std::string command_help(const Command& c) {
  std::string out = "usage: " + usage_line(c) + "\n\n" + c.help + "\n";
  out += "\nOptions:\n";
  for (const Option& o : c.options) out += "  " + option_text(o) + "\n      " + o.help + "\n";
  for (const Option& o : kCommonOptions) out += "  " + option_text(o) + "\n      " + o.help + "\n";
  return out;
}

std::optional<std::string> parse_command_line(const Command& command, const std::vector<std::string>& words,
                                              Context& ctx) {
  ctx.command = &command;
  bool operands_only = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (operands_only || !looks_like_option(w)) {
      ctx.args.push_back(w);
      continue;
    }
    if (w == "--") {
      operands_only = true;
      continue;
    }
    std::size_t eq = w.find('=');
    std::string name = w.substr(0, eq);
    const Option* o = find_option(command.options, name);
    if (!o) o = find_option(kCommonOptions, name);
    if (!o) return "unknown option " + name;
    Context::Given given{o, {}};
    int n = value_count(*o);
    if (eq != std::string::npos) {
      if (n != 1) return name + (n == 0 ? " takes no value" : " takes " + std::string(o->argument) + ", not one value");
      given.values.push_back(w.substr(eq + 1));
    } else {
      for (int k = 0; k < n; ++k) {
        if (i + 1 >= words.size()) return name + " needs " + o->argument;
        given.values.push_back(words[++i]);
      }
    }
    if (name == "--json") ctx.json = true;
    ctx.options.push_back(std::move(given));
  }
  return std::nullopt;
}

Outcome usage_error(const Command& command, std::string_view reason) {
  std::string text;
  if (!reason.empty()) text += "tovik-cli " + std::string(command.name) + ": " + std::string(reason) + "\n";
  text += "usage: " + usage_line(command) + "\n";
  text += "(tovik-cli " + std::string(command.name) + " --help tells more)\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return Outcome::usage();
}

Outcome usage_error(const char* name, std::string_view reason) {
  if (const Command* c = find_command(name)) return usage_error(*c, reason);
  std::fprintf(stderr, "usage: tovik-cli %s\n", name);
  return Outcome::usage();
}

std::optional<double> coordinate_arg(const std::string& text, Axis axis) {
  auto typed = read_typed_coordinate(utf8_to_u16(text), axis);
  if (!typed) return std::nullopt;
  return typed->degrees;
}

Outcome bad_coordinate(const std::string& text) { return Outcome::failed(1042, utf8_to_u16(text)); }

std::optional<std::uint32_t> cache_max_index(std::string_view count) {
  auto n = parse_int(count);
  for (std::uint32_t i = 0; i < std::size(kCacheMaxCounts); ++i)
    if (n && *n == kCacheMaxCounts[i]) return i;
  return std::nullopt;
}

namespace {
bool progress_shown = false;
}  // namespace

void progress(std::u16string_view text) {
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (!terminal) return;
  std::string line = "\r" + escape_controls(u16_to_utf8(text)) + "   ";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  progress_shown = true;
}

void end_progress() {
  if (progress_shown) std::fputs("\n", stderr);
  progress_shown = false;
}

std::string escape_controls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += '\t'; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          static const char hex[] = "0123456789abcdef";
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string command_line_text(int number, std::u16string_view window_text) {
  std::string text = u16_to_utf8(window_text);
  // The window's menu path, as the command that does the same here.
  struct Replacement {
    const char* window;
    const char* command_line;
  } const replacements[] = {
      {"[Menu]-[Option]-[Login ID/Password]",
       "(tovik-cli settings set REG_LOGIN_ID NAME; tovik-cli settings set REG_LOGIN_PW reads the password from "
       "standard input)"},
  };
  for (const Replacement& r : replacements)
    if (auto at = text.find(r.window); at != std::string::npos)
      text.replace(at, std::strlen(r.window), r.command_line);
  // A question the command line cannot ask: its option answers it.
  struct Answer {
    int number;
    const char* question;
    const char* option;
  } const answers[] = {{1018, "Overwrite? ", "--overwrite"}};
  for (const Answer& q : answers)
    if (number == q.number)
      if (auto at = text.find(q.question); at != std::string::npos) {
        text.erase(at, std::strlen(q.question));
        text += std::string("; use ") + q.option;
      }
  // Some messages come in lines ("2 cache(s)\n3 waypoint(s)"): those stay.
  std::string out;
  for (std::size_t from = 0;;) {
    std::size_t nl = text.find('\n', from);
    out += escape_controls(std::string_view(text).substr(from, nl - from));
    if (nl == std::string::npos) break;
    out += '\n';
    from = nl + 1;
  }
  return out;
}

namespace {
void print_message_line(int number, std::u16string_view text) {
  // "Tovik: 1081 Internet URL open failed. [...]": the number lets a script
  // tell the messages apart whatever their argument.
  std::string line = u16_to_utf8(load_catalogue_text(1)) + ": " + std::to_string(number) + " " +
                     command_line_text(number, text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}
void print_message_line(const Message& message) { print_message_line(message.number, message.text()); }

// Messages that an operation still shows itself, in the command line's words.
struct CommandLineSink : MessageSink {
  BoxResult show(Owner, int number, BoxStyle style, const std::u16string& text, const std::u16string&) override {
    print_message_line(number, text);
    std::fflush(stderr);
    return style == BoxStyle::Question ? BoxResult::No : BoxResult::Ok;
  }
};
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

namespace {

// Text output goes through this: control characters of the values (a title
// from a GPX file, a log) are shown escaped, the line ends stay. --json has
// its own escaping and does not use it.
class EscapingBuffer : public std::streambuf {
 public:
  explicit EscapingBuffer(std::FILE* out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    if (ch == '\n' || ch == '\t') {
      std::fputc(ch, out_);
    } else {
      std::string e = escape_controls(std::string_view(&ch, 1));
      std::fwrite(e.data(), 1, e.size(), out_);
    }
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::size_t from = 0;
    const auto size = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < size; ++i) {
      auto c = static_cast<unsigned char>(s[i]);
      if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
        std::fwrite(s + from, 1, i - from, out_);
        std::string e = escape_controls(std::string_view(s + i, 1));
        std::fwrite(e.data(), 1, e.size(), out_);
        from = i + 1;
      }
    }
    std::fwrite(s + from, 1, size - from, out_);
    return n;
  }
  int sync() override { return std::fflush(out_); }

 private:
  std::FILE* out_;
};

int print_version() {
  std::printf("tovik-cli %s\n", u16_to_utf8(load_catalogue_text(100)).c_str());
  return kOk;
}

// A global option's value, "--config FILE" or "--config=FILE".
bool take_value(const std::string& a, int argc, char** argv, int& i, std::string& out) {
  std::size_t eq = a.find('=');
  if (eq != std::string::npos) {
    out = a.substr(eq + 1);
    return true;
  }
  if (i + 1 >= argc) return false;
  out = argv[++i];
  return true;
}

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
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    std::string name = a.substr(0, a.find('='));
    if (a == "--help" || a == "-h") {
      std::fputs(general_help().c_str(), stdout);
      return kOk;
    }
    if (a == "--version" || a == "-V") return print_version();
    if (a == "--man") {
      std::fputs(cli_man_page().c_str(), stdout);
      return kOk;
    }
    if (name == "--data-root" || name == "--config") {
      std::string value;
      if (!take_value(a, argc, argv, i, value)) return usage_reason(name + " needs " + (name == "--config" ? "FILE" : "DIR"));
      (name == "--data-root" ? options.data_root : options.config_file) = utf8_to_u16(value);
    } else if (a == "--json") {
      json = true;
    } else if (a == "--") {
      ++i;
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_reason("unknown option " + name);
    } else {
      break;
    }
  }
  if (i >= argc) return usage_reason("no command given");
  const Command* command = find_command(argv[i]);
  if (!command) return usage_reason(std::string("unknown command ") + argv[i]);
  std::vector<std::string> words(argv + i + 1, argv + argc);
  if (!command->run) {  // help [COMMAND]
    if (words.empty()) {
      std::fputs(general_help().c_str(), stdout);
      return kOk;
    }
    const Command* about = find_command(words[0]);
    if (words.size() > 1 || !about || !about->run)
      return exit_status(usage_error(*command, about ? "one command at a time" : "unknown command " + words[0]));
    std::fputs(command_help(*about).c_str(), stdout);
    return kOk;
  }
  Context ctx;
  ctx.json = json;
  if (auto refused = parse_command_line(*command, words, ctx)) return exit_status(usage_error(*command, *refused));
  if (ctx.has("--help")) {
    std::fputs(command_help(*command).c_str(), stdout);
    return kOk;
  }
  static CommandLineSink sink;
  set_message_sink(&sink);
  static EscapingBuffer escaping(stdout);
  if (!ctx.json) std::cout.rdbuf(&escaping);
  // "paths" reads the installation and the settings only: no cache list arrays.
  const bool needs_cache_list = command->run != cmd_paths;
  if (!start_up_core(console_owner(), options, needs_cache_list)) return kFailed;
  int status = exit_status(command->run(ctx));
  std::cout.flush();
  return status;
}

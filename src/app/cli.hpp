// tovik-cli: the core without a window. Every command is one row of the table
// in cli_main.cpp; its code lives in the cli_<topic>.cpp file of its subsystem.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "gps/coordinates.hpp"
#include "shell/outcome.hpp"

namespace tovik {
struct CacheSummary;
struct CacheRecord;
struct CacheLog;
}  // namespace tovik

namespace tovik::cli {

// Exit statuses. Every command returns its Outcome and main() turns it into
// one of these (exit_status), printing its message, in one place.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;  // failed or partial: the numbered message is on standard error
inline constexpr int kUsage = 2;

// One option of a command: "--max" with its argument ("N"; "LAT LON" takes
// two values; nullptr for a switch) and its help. Parsing, `CMD --help`, the
// usage line and the manual page all come from these tables.
struct Option {
  const char* name;
  const char* argument;
  const char* help;
};

struct Command;

struct Context {
  const Command* command = nullptr;
  std::vector<std::string> args;  // the operands, options taken out
  bool json = false;              // --json: one JSON object a line
  struct Given {
    const Option* option;
    std::vector<std::string> values;
  };
  std::vector<Given> options;  // in the order given

  bool has(std::string_view name) const;
  // The value of the last time the option was given.
  std::optional<std::string> value(std::string_view name) const;
  // Every value of every time it was given, in order.
  std::vector<std::string> values(std::string_view name) const;
};

using Handler = Outcome (*)(Context&);

struct Command {
  const char* name;
  const char* usage;  // the operands, "near LAT LON | code CODE"
  const char* help;
  Handler run;
  std::span<const Option> options = {};
};

// The whole table, for help, the manual page and the tests.
std::span<const Command> command_table();
const Command* find_command(std::string_view name);
// Options every command takes (--json, --help), and those before the command.
std::span<const Option> common_options();
std::span<const Option> global_options();

// "--max N": an option as the usage line and the help write it.
std::string option_text(const Option& option);
// "tovik-cli NAME USAGE [--opt ARG]...": the usage line from the tables.
std::string usage_line(const Command& command);
// What `tovik-cli NAME --help` prints.
std::string command_help(const Command& command);

// Splits the words after the command name into operands and options by the
// command's table: "--opt=value" and "--opt value", "--" ends the options,
// "-" and negative numbers are operands. The reason on a refusal.
std::optional<std::string> parse_command_line(const Command& command, const std::vector<std::string>& words,
                                              Context& ctx);

// Prints the reason and the usage line to standard error; a usage outcome.
Outcome usage_error(const Command& command, std::string_view reason = {});
Outcome usage_error(const char* name, std::string_view reason = {});

// A latitude or longitude argument as people type it ("N 35° 41.638",
// "-35.69397", "35 41 38.28"); nothing when it is not one.
std::optional<double> coordinate_arg(const std::string& text, Axis axis);
// 1042 with the text: the failure of a coordinate argument that does not read.
Outcome bad_coordinate(const std::string& text);

// "--max N": the number of caches a search fetches, as a count (20, 40, 60,
// 80, 100, 200, 300, 400, 500), turned into the setting's index.
std::optional<std::uint32_t> cache_max_index(std::string_view count);
inline constexpr int kCacheMaxCounts[] = {20, 40, 60, 80, 100, 200, 300, 400, 500};

// A progress line ("\r Downloading ...") on standard error, only when it is a
// terminal; end_progress ends the line.
void progress(std::u16string_view text);
void end_progress();

// A catalogue text as the command line shows it: a window's menu path named
// as the command that does the same, a question it cannot ask named by the
// option that answers it ("...; use --overwrite"), control characters escaped.
std::string command_line_text(int number, std::u16string_view window_text);

// Prints the messages of the operations that still show their own through
// the message sink, in the command line's words.
// `command` is the one that runs: a question names its option only when the
// command takes it.
void use_command_line_messages(const Command* command);

// "--output FILE" of an export: the file written there instead of its folder
// in the data root, or for "-" to standard output (written to a temporary
// folder, copied, and removed with it).
class ExportOutput {
 public:
  explicit ExportOutput(const Context& ctx);
  ~ExportOutput();
  ExportOutput(const ExportOutput&) = delete;
  ExportOutput& operator=(const ExportOutput&) = delete;

  bool given() const { return given_; }
  bool to_stdout() const { return given_ && target_ == "-"; }
  // Where the export writes: `usual` without --output, the file, or a
  // temporary file of the same name for "-" (nothing when none can be made).
  std::optional<std::u16string> path(std::u16string_view usual);
  // After the export wrote `written`: its bytes to standard output for "-",
  // or to the --output file when the export could not write there itself.
  Outcome deliver(std::u16string_view written);

 private:
  bool given_ = false;
  std::string target_, folder_;
  std::u16string written_;
};

// The one mapping from an outcome to what tovik-cli prints on standard error
// and its exit status: done 0 (its message, if any, as information), failed
// or partial 1 with the message and each named problem, usage 2.
int exit_status(const Outcome& outcome);

// The manual page tovik-cli.1 (`tovik-cli --man`), made from the tables.
std::string cli_man_page();
// One line on standard output, and a value for the plain output: line
// breaks kept, continuation lines indented, other control characters shown
// escaped ("\x1b"), so that a text read from a file cannot drive the terminal.
void put(const std::string& line);
std::string plain(std::u16string_view value);
// The text with every control character but the tab written as "\n",
// "\r", "\0" or "\xNN" (and "\\" for a backslash): the plain output's
// form of a value from outside.
std::string escape_controls(std::string_view utf8);
// A value of a one-line record (a title in a tab-separated row): its line
// breaks escaped as well.
inline std::string one_line(std::u16string_view value) { return escape_controls(u16_to_utf8(value)); }

// The text output of tovik-cli goes through this in front of standard
// output: control characters of the values are written escaped, line ends
// and tabs stay. --json has its own escaping and does not use it.
class EscapingBuffer : public std::streambuf {
 public:
  explicit EscapingBuffer(std::streambuf* out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return out_->pubsync(); }

 private:
  std::streambuf* out_;
};

// --json output: one object a line, written by nlohmann-json with its keys in
// the order they were added; a text that is not UTF-8 is written with U+FFFD.
using Json = nlohmann::ordered_json;
void print_json(const Json& object);
// The --json object of a cache of a list, the same for every command, and the
// manual page's paragraph on the shapes.
Json cache_summary_json(const CacheSummary& summary);
const char* json_shapes_text();
// The stored cache loaded into current_cache as show prints it: the fields it
// shares with a list entry, named and valued as cache_summary_json does, then
// the record's own, its logs, inventory and waypoints. favourite_points as
// read from the cache's folder by the caller.
Json current_cache_json(std::u16string_view code, int favourite_points);
// Log `index` (from 0) of a cache, as logs and show print it.
Json cache_log_json(int index, const CacheLog& log);
// Waypoint `index` of a record, its own waypoints after the cache's, as
// waypoints and show print it.
Json waypoint_json(const CacheRecord& record, int index);
// A text as a JSON string literal, for output that is put together by hand.
std::string json_string(const std::string& utf8);
std::string json_string(const std::u16string& text);

// Command handlers (one group per topic file).
Outcome cmd_paths(Context&);
Outcome cmd_settings(Context&);
Outcome cmd_message(Context&);
Outcome cmd_geo(Context&);
Outcome cmd_sun(Context&);
Outcome cmd_nmea(Context&);
Outcome cmd_gps(Context&);
Outcome cmd_fetch(Context&);
Outcome cmd_show(Context&);
Outcome cmd_list(Context&);
Outcome cmd_lists(Context&);
Outcome cmd_favorites(Context&);
Outcome cmd_login(Context&);
Outcome cmd_search(Context&);
Outcome cmd_download(Context&);
Outcome cmd_reparse(Context&);
Outcome cmd_log(Context&);
Outcome cmd_logs(Context&);
Outcome cmd_fieldnotes(Context&);
Outcome cmd_mark(Context&);
Outcome cmd_reparse_log_form(Context&);
Outcome cmd_db(Context&);
Outcome cmd_merge(Context&);
Outcome cmd_note(Context&);
Outcome cmd_waypoints(Context&);
Outcome cmd_average(Context&);
Outcome cmd_areamap(Context&);
Outcome cmd_trackable(Context&);
Outcome cmd_export(Context&);
// The OziExplorer and OV2 forms of "export".
Outcome cmd_export_points(Context&);
Outcome cmd_geocode(Context&);
Outcome cmd_map(Context&);
// The lookup of "search address TEXT --pick N": the places found, place N
// checked and named on standard error; done with what the lookup met on the
// way (1124), else failed with why.
Outcome geocode_for_pick(const Context& ctx, const std::u16string& text, int pick);
Outcome cmd_import(Context&);

}  // namespace tovik::cli

// tovik-cli: the core without a window. Every command is one row of the table
// in cli_main.cpp; its code lives in the cli_<topic>.cpp file of its subsystem.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tovik::cli {

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;  // the numbered message went to standard error
inline constexpr int kUsage = 2;

struct Context {
  std::vector<std::string> args;  // after the command name
  bool json = false;              // --json: one JSON object a line
};

using Handler = int (*)(Context&);

struct Command {
  const char* name;
  const char* usage;  // arguments after the name
  const char* help;
  Handler run;
};

// Prints "usage: tovik-cli NAME USAGE" to standard error and returns kUsage.
int usage_error(const Command& command);
int usage_error(const char* name);

// The manual page tovik-cli.1 (`tovik-cli --man`), made from the command table.
std::string cli_man_page(const Command* commands, std::size_t count);
// One line on standard output, and a value for the plain output: line
// breaks kept, continuation lines indented.
void put(const std::string& line);
std::string plain(std::u16string_view value);

// --json output: one object a line, written by nlohmann-json with its keys in
// the order they were added; a text that is not UTF-8 is written with U+FFFD.
using Json = nlohmann::ordered_json;
void print_json(const Json& object);
// A text as a JSON string literal, for output that is put together by hand.
std::string json_string(const std::string& utf8);
std::string json_string(const std::u16string& text);

// Command handlers (one group per topic file).
int cmd_paths(Context&);
int cmd_settings(Context&);
int cmd_message(Context&);
int cmd_geo(Context&);
int cmd_sun(Context&);
int cmd_nmea(Context&);
int cmd_gps(Context&);
int cmd_fetch(Context&);
int cmd_show(Context&);
int cmd_list(Context&);
int cmd_lists(Context&);
int cmd_favorites(Context&);
int cmd_login(Context&);
int cmd_search(Context&);
int cmd_download(Context&);
int cmd_reparse(Context&);
int cmd_log(Context&);
int cmd_logs(Context&);
int cmd_fieldnotes(Context&);
int cmd_mark(Context&);
int cmd_reparse_log_form(Context&);
int cmd_db(Context&);
int cmd_merge(Context&);
int cmd_note(Context&);
int cmd_waypoints(Context&);
int cmd_average(Context&);
int cmd_areamap(Context&);
int cmd_trackable(Context&);
int cmd_export(Context&);
// The OziExplorer and OV2 forms of "export".
int cmd_export_points(Context&);
int cmd_geocode(Context&);
int cmd_map(Context&);
// The lookup of "search address TEXT --pick N": the places found, place N
// checked and named on standard error. False after the message.
bool geocode_for_pick(const Context& ctx, const std::u16string& text, int pick);
int cmd_import(Context&);

}  // namespace tovik::cli

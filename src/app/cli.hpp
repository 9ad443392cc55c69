// tovik-cli: the core without a window. Every command is one row of the table
// in cli_main.cpp; its code lives in the cli_<topic>.cpp file of its subsystem.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/outcome.hpp"

namespace tovik::cli {

// Exit statuses. Every command returns its Outcome and main() turns it into
// one of these (exit_status), printing its message, in one place.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;  // failed or partial: the numbered message is on standard error
inline constexpr int kUsage = 2;

struct Context {
  std::vector<std::string> args;  // after the command name
  bool json = false;              // --json: one JSON object a line
};

using Handler = Outcome (*)(Context&);

struct Command {
  const char* name;
  const char* usage;  // arguments after the name
  const char* help;
  Handler run;
};

// Prints "usage: tovik-cli NAME USAGE" to standard error; a usage outcome.
Outcome usage_error(const Command& command);
Outcome usage_error(const char* name);

// The one mapping from an outcome to what tovik-cli prints on standard error
// and its exit status: done 0 (its message, if any, as information), failed
// or partial 1 with the message and each named problem, usage 2.
int exit_status(const Outcome& outcome);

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
// checked and named on standard error. False after the message.
bool geocode_for_pick(const Context& ctx, const std::u16string& text, int pick);
Outcome cmd_import(Context&);

}  // namespace tovik::cli

// Manual pages written by the programs themselves from the tables that their
// --help prints (`tovik --man`, `tovik-cli --man`), so the installed pages
// cannot drift from the options and commands the programs know.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovik {

struct ManEntry {
  std::string term;  // "--screen WxH", "paths", "search near LAT LON ..."
  std::string text;  // what it does
};

struct ManSection {
  std::string title;  // "OPTIONS", "COMMANDS", "FILES" ...
  std::string text;   // a paragraph before the entries (may be empty)
  std::vector<ManEntry> entries;
};

struct ManPage {
  std::string name;      // "tovik-cli"
  std::string summary;   // the one line of NAME
  std::string synopsis;  // one usage line per line
  std::string description;
  std::vector<ManSection> sections;
  std::string see_also;  // "tovik(1)"
};

// Text with roff's special characters escaped (backslash, a leading dot or
// quote, hyphens as minus signs).
std::string roff_escape(std::string_view text);

// The page in man(7) form.
std::string render_man_page(const ManPage& page, std::string_view version);

}  // namespace tovik

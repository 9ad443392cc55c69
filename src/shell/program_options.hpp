// The command line of the window program tovik: its options, their usage text
// and the screen size they name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "shell/lifecycle.hpp"

namespace tovik {

struct ProgramOptions {
  RunOptions run;      // --data-root, --config
  std::string screen;  // --screen WxH as typed; empty = the installation setting
  bool demo = false;   // --demo
  double zoom = 0;     // --zoom FACTOR; 0 = the zoom of the last run
};

// What the command line asks for.
enum class ProgramStart {
  Run,         // start the window
  Done,        // --help or --version was printed: exit 0
  UsageError,  // an unknown option or a missing value, told on standard error: exit 2
};

// Reads argv into `out`. Qt's own options (-platform, -style, -display and
// their value) are passed over: QApplication reads them.
ProgramStart parse_program_arguments(int argc, char** argv, ProgramOptions& out);

void print_program_usage(std::FILE* to);
// The manual page tovik.1 (`tovik --man`), from the same table as the usage.
std::string program_man_page();

// "WIDTHxHEIGHT", each 100 to 4096. False for anything else.
bool parse_screen_size(std::string_view text, int& width, int& height);

}  // namespace tovik

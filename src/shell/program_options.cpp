/*
 * Reads the command line of the window program and prints its usage text and manual page. One
 * table of options feeds both texts, but the parser has its own comparisons, so a new option needs
 * a table entry and a branch in parse_program_arguments. The parser fills the caller's
 * ProgramOptions from left to right and tells by its result whether to start the window or to
 * exit. Values are checked as they are met, before anything else starts.
 */
#include "shell/program_options.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/text.hpp"
#include "shell/man_page.hpp"
#include "shell/messages.hpp"
#include "shell/skin_layout.hpp"

namespace tovik {

// Splits at the first "x", so "480x640" gives 480 and 640. The range is tested before the casts to
// int, and width and height are written only on success; after false they hold what the caller put
// there.
bool parse_screen_size(std::string_view text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto w = parse_int(text.substr(0, x));
  auto h = parse_int(text.substr(x + 1));
  if (!w || !h || *w < 100 || *h < 100 || *w > 4096 || *h > 4096) return false;
  width = static_cast<int>(*w);
  height = static_cast<int>(*h);
  return true;
}

namespace {

struct OptionHelp {
  const char* term;
  const char* text;
};

// Every option of tovik: --help and the manual page are made from this table.
const OptionHelp kOptions[] = {
    {"--screen WxH",
     "the device screen shown in the window (default: the installation setting device.screen, 480x640); "
     "240x320, 320x240, 640x480, 240x240, 320x320, 220x176 ... as the skins allow"},
    {"--zoom FACTOR",
     "draw the screen FACTOR times as large (0.5 to 4; default: the zoom of the last run); Ctrl+Plus, "
     "Ctrl+Minus and Ctrl+0 change it, and so does resizing the window"},
    {"--data-root DIR", "the data root for this run"},
    {"--config FILE", "installation settings file (also $TOVIK_CONFIG)"},
    {"--demo", "start the test listing site on 127.0.0.1 and use it with a throw-away data root, registry and account"},
    {"--help", "print this help and exit"},
    {"--version", "print the version and exit"},
};

// The line break is needed: print_program_usage looks it up and replaces it, and
// std::string::replace throws std::out_of_range when the search finds none.
const char kSynopsis[] =
    "tovik [--screen WxH] [--zoom FACTOR] [--data-root DIR] [--config FILE] [--demo]\n"
    "tovik --help | --version";

// Breaks a help text into lines of at most `width` characters.
std::string wrapped(const std::string& text, std::size_t width, const std::string& indent) {
  // Fills lines greedily, word by word. The width leaves out the indent: 60 characters after an
  // indent of 19 make at most 79 columns. The first line gets no indent because the caller has
  // already written the option's term there.
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t space = text.find(' ', at);
    std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? text.size() : space + 1;
    // The 1 stands for the space before the word. A word longer than the width is not cut; it gets
    // a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n" + indent;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

void print_program_usage(std::FILE* to) {
  // Seven spaces match the length of "usage: ", so the second synopsis line starts under the
  // first.
  std::string out = "usage: " + std::string(kSynopsis).replace(std::string(kSynopsis).find('\n'), 1, "\n       ");
  out += "\n\n";
  for (const OptionHelp& o : kOptions) {
    std::string term = std::string("  ") + o.term;
    // Pads the term to column 19 but keeps at least one space after it. "  --data-root DIR" has 17
    // characters and gets two spaces; a term of 19 or more would push its text to the right.
    term.resize(std::max<std::size_t>(term.size() + 1, 19), ' ');
    out += term + wrapped(o.text, 60, std::string(19, ' ')) + "\n";
  }
  std::fputs(out.c_str(), to);
}

std::string program_man_page() {
  ManPage page;
  page.name = "tovik";
  page.summary = "offline geocaching client with a pocket-computer screen";
  page.synopsis = kSynopsis;
  page.description =
      "Tovik searches the cache listing web site, downloads cache listings with their images and area maps into a "
      "local store and shows them without a network. The window shows one device screen with two soft keys at "
      "its bottom: F1 is the left key, F2 the right key (\"Menu\"), Escape, Backspace and Alt+Left are the Back "
      "key, the arrows and Enter are the direction pad, and a long press of the mouse is a tap and hold.";
  ManSection options{"OPTIONS", "", {}};
  for (const OptionHelp& o : kOptions) options.entries.push_back({o.term, o.text});
  page.sections.push_back(options);
  page.sections.push_back(
      {"EXIT STATUS",
       "",
       {{"0", "the window was closed (Exit, SIGTERM or SIGINT), or a running Tovik was brought to the front"},
        {"1",
         "start-up failed after its numbered message: the installation settings, the cache list, the skin "
         "of the screen size or the demo site"},
        {"2", "a usage error: the reason is on standard error"}}});
  page.sections.push_back({"FILES",
                           "",
                           {{"$XDG_CONFIG_HOME/tovik/registry", "the user's settings"},
                            {"$XDG_CONFIG_HOME/tovik/tovik.conf", "the installation settings"},
                            {"$XDG_CONFIG_HOME/tovik/window", "the zoom of the last run"},
                            {"$XDG_DATA_HOME/tovik", "the data root: caches, lists, logs and exports"}}});
  page.see_also = "tovik-cli(1)";
  return render_man_page(page, u16_to_utf8(load_catalogue_text(100)));
}

// Stops at the first option that prints something or is wrong, so later arguments are not read and
// `out` keeps what earlier ones set. Use `out` only when the result is Run. An option given twice
// keeps its last value.
ProgramStart parse_program_arguments(int argc, char** argv, ProgramOptions& out) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--demo") {
      out.demo = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      print_program_usage(stdout);
      return ProgramStart::Done;
    }
    if (a == "--man") {
      std::fputs(program_man_page().c_str(), stdout);
      return ProgramStart::Done;
    }
    if (a == "--version") {
      std::printf("tovik %s\n", u16_to_utf8(load_catalogue_text(100)).c_str());
      return ProgramStart::Done;
    }
    // With no argument left for the value, the test fails and the option ends in the
    // unknown-option message below, with exit as a usage error.
    if (a == "--zoom" && i + 1 < argc) {
      std::string v = argv[++i];
      char* end = nullptr;
      double z = std::strtod(v.c_str(), &end);
      // The range test is written as a negation so that "nan", which strtod accepts, is refused
      // too. An empty value needs its own test, since `end` then points at the closing zero just
      // as after a good number; "2x" stops at the "x" and is refused.
      if (v.empty() || *end != '\0' || !(z >= 0.5 && z <= 4.0)) {
        std::fprintf(stderr, "tovik: --zoom takes a factor from 0.5 to 4, not %s\n", v.c_str());
        return ProgramStart::UsageError;
      }
      out.zoom = z;
      continue;
    }
    if ((a == "--screen" || a == "--data-root" || a == "--config") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--screen") {
        // Refused here, before anything starts: a screen without a skin would
        // end in a box and no window.
        int w = 0, h = 0;
        if (!parse_screen_size(v, w, h) || size_class(w, h) == SizeClass::Unsupported) {
          std::fprintf(stderr,
                       "tovik: --screen takes WIDTHxHEIGHT of a device screen (240x320, 480x640, 240x240, "
                       "320x320 ...), not %s\n",
                       v.c_str());
          print_program_usage(stderr);
          return ProgramStart::UsageError;
        }
        out.screen = v;
      } else {
        (a == "--data-root" ? out.run.data_root : out.run.config_file) = utf8_to_u16(v);
      }
      continue;
    }
    // Matches by the beginning of the word and steps over the next argument as its value. When
    // nothing follows, the index merely passes argc and the loop ends.
    if (a.rfind("-platform", 0) == 0 || a.rfind("-style", 0) == 0 || a.rfind("-display", 0) == 0) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "tovik: unknown option %s\n", a.c_str());
    print_program_usage(stderr);
    return ProgramStart::UsageError;
  }
  return ProgramStart::Run;
}

}  // namespace tovik

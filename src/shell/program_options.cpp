#include "shell/program_options.hpp"

#include "platform/text.hpp"
#include "shell/messages.hpp"

namespace tovik {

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

void print_program_usage(std::FILE* to) {
  std::fputs(
      "usage: tovik [--screen WxH] [--data-root DIR] [--config FILE] [--demo]\n"
      "       tovik --help | --version\n\n"
      "  --screen WxH     the device screen shown in the window (default: the installation\n"
      "                   setting device.screen, 480x640); 240x320, 320x240, 640x480,\n"
      "                   240x240, 320x320, 220x176 ... as the skins allow\n"
      "  --data-root DIR  the data root for this run\n"
      "  --config FILE    installation settings file (also $TOVIK_CONFIG)\n"
      "  --demo           start the test listing site on 127.0.0.1 and use it with a\n"
      "                   throw-away data root, registry and account\n",
      to);
}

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
    if (a == "--version") {
      std::printf("tovik %s\n", u16_to_utf8(load_catalogue_text(100)).c_str());
      return ProgramStart::Done;
    }
    if ((a == "--screen" || a == "--data-root" || a == "--config") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--screen")
        out.screen = v;
      else
        (a == "--data-root" ? out.run.data_root : out.run.config_file) = utf8_to_u16(v);
      continue;
    }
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

// main() of tovik, the window program.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/gps/area_map_picture.hpp"
#include "ui/shell/program.hpp"

int main(int argc, char** argv) {
  // tovik-cli areamap draws the viewer's picture through the window program.
  if (argc > 1 && std::string(argv[1]) == "--render-area-map") return tovik::render_area_map_main(argc, argv);
  // Qt takes its own options out of argv: keep the arguments for a restart.
  std::vector<std::string> args(argv, argv + argc);
  int code = tovik::program_main(argc, argv);
  if (!tovik::restart_requested()) return code;
  // Everything of the first run is shut down and saved: start again, the
  // same program with the same arguments.
  std::vector<char*> again;
  for (auto& a : args) again.push_back(a.data());
  again.push_back(nullptr);
  ::execv("/proc/self/exe", again.data());
  std::perror("tovik: restart");
  return code;
}

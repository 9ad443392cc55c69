// Runs some tests of this program once more on a display of their own with a
// window manager (Xvfb and openbox, from scripts/packages.txt), where
// activation and focus come from the window manager rather than from the
// toolkit alone. Skips when either program is missing.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/test_support.hpp"

namespace tovik::test {

inline std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= all.size();) {
    size_t end = all.find(':', at);
    if (end == std::string::npos) end = all.size();
    std::string file = all.substr(at, end - at) + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
    at = end + 1;
  }
  return "";
}

// Waits up to `ms` for `ready`.
template <typename F>
bool wait_until(F ready, int ms) {
  for (int i = 0; i < ms / 20; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ready();
}

inline void run_under_window_manager(const std::string& program, const std::string& filter) {
  if (std::getenv("TOVIK_UNDER_WINDOW_MANAGER")) GTEST_SKIP() << "already under the window manager";
  const std::string xvfb = find_in_path("Xvfb"), openbox = find_in_path("openbox");
  if (xvfb.empty() || openbox.empty()) GTEST_SKIP() << "Xvfb or openbox is not installed";
  TempDir dir;
  // Xvfb picks a free display and writes its number.
  BackgroundProgram server(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                           dir.file("display"));
  ASSERT_TRUE(server.started());
  std::string display;
  ASSERT_TRUE(wait_until(
      [&] {
        display = read_text_file(dir.file("display"));
        return display.find('\n') != std::string::npos;
      },
      10000));
  display = ":" + display.substr(0, display.find('\n'));
  // openbox runs its start-up command once it manages the screen.
  const std::string managed = dir.file("managed");
  BackgroundProgram wm(openbox, {"--startup", "touch " + managed}, {"DISPLAY=" + display}, dir.file("openbox.log"));
  ASSERT_TRUE(wm.started());
  ASSERT_TRUE(wait_until([&] { return ::access(managed.c_str(), F_OK) == 0; }, 10000))
      << read_text_file(dir.file("openbox.log"));
  // The desktop platform's D-Bus library keeps a buffer to the end; leaks are
  // looked for where the same tests run without a display.
  ProcessResult r = run_program(program, {"--gtest_filter=" + filter}, "",
                                {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "TOVIK_UNDER_WINDOW_MANAGER=1",
                                 "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
  wm.signal(SIGTERM);
  wm.wait(3000);
  server.signal(SIGTERM);
  server.wait(3000);
}

}  // namespace tovik::test

// Runs some tests of this program once more on a display of their own with a
// window manager (Xvfb and openbox, from scripts/packages.txt), where
// activation and focus come from the window manager rather than from the
// toolkit alone. Skips when either program is missing.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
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
  // Two servers that look for a free display at the same moment can both
  // take the same one: tests of other programs wait here until this one's
  // display is up and managed.
  const char* tmp = std::getenv("TMPDIR");
  const std::string lock_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovik-test-display.lock";
  int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }
  } unlock{lock};
  // A display that neither a server's lock nor a socket left behind by one
  // that was killed holds (Xvfb's own choice takes the first without a lock,
  // and a stale socket there keeps every client out).
  int number = 140;
  auto taken = [](int n) {
    return ::access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0 ||
           ::access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0;
  };
  while (number < 400 && taken(number)) ++number;
  const std::string display = ":" + std::to_string(number);
  BackgroundProgram server(xvfb, {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, dir.file("xvfb.log"));
  ASSERT_TRUE(server.started());
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  ASSERT_TRUE(wait_until([&] { return ::access(socket.c_str(), F_OK) == 0; }, 10000)) << read_text_file(dir.file("xvfb.log"));
  // openbox runs its start-up command once it manages the screen.
  // On a loaded machine the new display may refuse its first client for a
  // moment: a window manager that could not open it is started again.
  const std::string managed = dir.file("managed");
  std::unique_ptr<BackgroundProgram> wm;
  for (int attempt = 0; attempt < 5 && ::access(managed.c_str(), F_OK) != 0; ++attempt) {
    wm = std::make_unique<BackgroundProgram>(openbox, std::vector<std::string>{"--startup", "touch " + managed},
                                             std::vector<std::string>{"DISPLAY=" + display}, dir.file("openbox.log"));
    ASSERT_TRUE(wm->started());
    wait_until([&] { return ::access(managed.c_str(), F_OK) == 0 || wm->wait(0) != -1; }, 10000);
  }
  ASSERT_EQ(::access(managed.c_str(), F_OK), 0) << read_text_file(dir.file("openbox.log"));
  ::flock(lock, LOCK_UN);
  // The desktop platform's D-Bus library keeps a buffer to the end; leaks are
  // looked for where the same tests run without a display.
  ProcessResult r = run_program(program, {"--gtest_filter=" + filter}, "",
                                {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "TOVIK_UNDER_WINDOW_MANAGER=1",
                                 "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
  wm->signal(SIGTERM);
  wm->wait(3000);
  server.signal(SIGTERM);
  server.wait(3000);
}

}  // namespace tovik::test

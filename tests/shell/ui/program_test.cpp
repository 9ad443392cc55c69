// The window program as a process: one instance a user, and the settings
// saved at shutdown.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "support/test_support.hpp"

using tovik::test::BackgroundProgram;
using tovik::test::TempDir;

namespace {
bool has_socket(const std::string& folder) {
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_socket() && e.path().filename().string().rfind("tovik-", 0) == 0) return true;
  return false;
}
}  // namespace

TEST(Program, SecondStartEndsAndShutdownSavesTheSettings) {
  TempDir home;
  std::filesystem::create_directories(home.file("tmp"));
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home.file("config"),
                                  "XDG_DATA_HOME=" + home.file("data"),
                                  "TMPDIR=" + home.file("tmp"),
                                  "TOVIK_CONFIG=",
                                  "QT_QPA_PLATFORM=offscreen",
                                  "XDG_RUNTIME_DIR=" + home.file("tmp")};
  BackgroundProgram first("tovik", {"--screen", "240x320"}, env, home.file("first.log"));
  ASSERT_TRUE(first.started());
  for (int i = 0; i < 500 && !has_socket(home.file("tmp")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(has_socket(home.file("tmp"))) << tovik::test::read_text_file(home.file("first.log"));
  EXPECT_FALSE(std::filesystem::exists(home.file("config/tovik/registry")));

  // The second start finds the first, asks it to come forward and ends with 0.
  BackgroundProgram second("tovik", {}, env, home.file("second.log"));
  EXPECT_EQ(second.wait(20000), 0) << tovik::test::read_text_file(home.file("second.log"));
  EXPECT_EQ(first.wait(0), -1);  // still running

  first.signal(SIGTERM);
  ASSERT_EQ(first.wait(20000), 0) << tovik::test::read_text_file(home.file("first.log"));
  std::string registry = tovik::test::read_text_file(home.file("config/tovik/registry"));
  EXPECT_NE(registry.find("\"REG_SEARCH_MODE_LAST\"=dword:00000000"), std::string::npos) << registry;
  EXPECT_NE(registry.find("\"REG_GPS_ACTIVATE\"=dword:00000001"), std::string::npos);
  EXPECT_EQ(registry.find("HISTORY"), std::string::npos);  // saved without the history
}

TEST(Program, UsageErrorsAndVersion) {
  auto r = tovik::test::run_program("tovik", {"--version"}, "", {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "tovik Ver 0.2.35.3\n");
  EXPECT_EQ(tovik::test::run_program("tovik", {"--nonsense"}, "", {"QT_QPA_PLATFORM=offscreen"}).exit_code, 2);
}

TEST(Program, DemoUsesTheTestSiteWithAThrowAwayFolderAndAccount) {
  TempDir home;
  std::filesystem::create_directories(home.file("tmp"));
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home.file("config"),
                                  "XDG_DATA_HOME=" + home.file("data"),
                                  "TMPDIR=" + home.file("tmp"),
                                  "TOVIK_CONFIG=",
                                  "QT_QPA_PLATFORM=offscreen",
                                  "XDG_RUNTIME_DIR=" + home.file("tmp"),
                                  "no_proxy=127.0.0.1"};
  BackgroundProgram demo("tovik", {"--demo", "--screen", "240x320"}, env, home.file("demo.log"));
  ASSERT_TRUE(demo.started());
  // The demo names its folder; the account of the site is saved in its registry.
  std::string folder, registry;
  const std::string marker = "tovik: demo in ";
  for (int i = 0; i < 1000; ++i) {
    std::string log = tovik::test::read_text_file(home.file("demo.log"));
    auto at = log.find(marker);
    if (folder.empty() && at != std::string::npos && log.find('\n', at) != std::string::npos)
      folder = log.substr(at + marker.size(), log.find('\n', at) - at - marker.size());
    if (!folder.empty()) registry = tovik::test::read_text_file(folder + "/registry");
    if (registry.find("tovik-demo") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(folder.empty()) << tovik::test::read_text_file(home.file("demo.log"));
  EXPECT_EQ(folder.rfind(home.file("tmp") + "/tovik-demo-", 0), 0u) << folder;
  EXPECT_NE(registry.find("tovik-demo"), std::string::npos) << registry;
  // The GPS is on, playing the walk the site wrote in place of a receiver.
  EXPECT_NE(registry.find("\"REG_GPS_ACTIVATE\"=dword:00000001"), std::string::npos);
  std::string walk = tovik::test::read_text_file(folder + "/data/GPS_Log/NMEA.txt");
  EXPECT_GT(walk.size(), 1000u);
  EXPECT_EQ(walk.rfind("$GPGGA,", 0), 0u);
  std::string conf = tovik::test::read_text_file(folder + "/tovik.conf");
  EXPECT_NE(conf.find("secure_url = https://127.0.0.1:"), std::string::npos) << conf;

  demo.signal(SIGTERM);
  ASSERT_EQ(demo.wait(20000), 0) << tovik::test::read_text_file(home.file("demo.log"));
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The user's own registry and data root are never touched.
  EXPECT_FALSE(std::filesystem::exists(home.file("config/tovik/registry")));
  EXPECT_FALSE(std::filesystem::exists(home.file("data/tovik")));
}

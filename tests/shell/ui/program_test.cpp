// The window program as a process: one instance a user, and the settings
// saved at shutdown.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/test_support.hpp"
#include "ui/shell/program.hpp"

using tovik::test::BackgroundProgram;
using tovik::test::TempDir;

namespace {
bool has_socket(const std::string& folder) {
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_socket() && e.path().filename().string().rfind("tovik-", 0) == 0) return true;
  return false;
}

// The folders of a run of its own, the same for the program started as a
// process and for program_main in a child of the test.
std::vector<std::string> own_folders(const TempDir& home) {
  std::filesystem::create_directories(home.file("tmp"));
  std::filesystem::permissions(home.file("tmp"), std::filesystem::perms::owner_all);
  return {"XDG_CONFIG_HOME=" + home.file("config"),
          "XDG_DATA_HOME=" + home.file("data"),
          "TMPDIR=" + home.file("tmp"),
          "TOVIK_CONFIG=",
          "QT_QPA_PLATFORM=offscreen",
          "XDG_RUNTIME_DIR=" + home.file("tmp")};
}

// Answers each message box as the user would, with its OK button, once it
// shows, and writes its text to standard error.
class BoxAnswerer : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
        QMetaObject::invokeMethod(
            box, [box] { box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject(); },
            Qt::QueuedConnection);
      }
    return false;
  }
};
// Installed as the program makes its application, before start-up shows anything.
void answer_boxes() { QCoreApplication::instance()->installEventFilter(new BoxAnswerer(QCoreApplication::instance())); }

// Whether the process catches SIGTERM already (its handler is installed).
bool catches_sigterm(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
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

// A start that fails after its message ends with a status that says so, once
// the box is answered.
TEST(ProgramDeathTest, AStartThatFailsExitsNonZeroAfterItsBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool without_skin;
    const char* box;
  } cases[] = {
      {"installation settings missing",
       {"--config", "/nonexistent/tovik.conf"},
       false,
       "box: File open failed\\. \\[/nonexistent/tovik.conf\\]"},
      {"no skin for the screen", {"--screen", "240x320"}, true, "box: Unknown screen size\\. \\["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home;
    std::filesystem::create_directories(home.file("empty"));
    auto run = [&] {
      for (const std::string& e : own_folders(home)) {
        auto eq = e.find('=');
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      if (c.without_skin) ::setenv("TOVIK_PROGRAM_FOLDER", home.file("empty").c_str(), 1);
      qAddPreRoutine(answer_boxes);
      std::vector<std::string> words{"tovik"};
      words.insert(words.end(), c.args.begin(), c.args.end());
      std::vector<char*> argv;
      for (auto& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      int argc = static_cast<int>(words.size());
      std::exit(tovik::program_main(argc, argv.data()));
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(tovik::kStartFailed), c.box);
  }
}

// SIGTERM while start-up waits on a message box ends the program there.
TEST(Program, StopSignalAnswersTheBoxOfAFailingStart) {
  TempDir home;
  std::filesystem::create_directories(home.file("empty"));
  std::vector<std::string> env = own_folders(home);
  env.push_back("TOVIK_PROGRAM_FOLDER=" + home.file("empty"));  // no skin: 1100 in a box
  BackgroundProgram program("tovik", {"--screen", "240x320"}, env, home.file("program.log"));
  ASSERT_TRUE(program.started());
  for (int i = 0; i < 1000 && !catches_sigterm(program.pid()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(catches_sigterm(program.pid()));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the box is up, or comes after the signal
  program.signal(SIGTERM);
  EXPECT_EQ(program.wait(20000), tovik::kStartFailed) << tovik::test::read_text_file(home.file("program.log"));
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

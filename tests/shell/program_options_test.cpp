// The window program's command line, and the zoom it remembers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/program_options.hpp"
#include "shell/settings.hpp"
#include "shell/window_state.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {
// Builds the argument list as main receives it: program name, arguments, then a null pointer that
// is not counted. The pointers lead into the strings of args, so the name must be inserted before
// they are taken; a later insertion could leave them dangling.
ProgramStart parse(std::vector<std::string> args, ProgramOptions& out) {
  args.insert(args.begin(), "tovik");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parse_program_arguments(static_cast<int>(args.size()), argv.data(), out);
}
}  // namespace

TEST(ProgramOptions, ReadsTheOptionsAndRefusesBadOnes) {
  ProgramOptions o;
  // The pair -platform xcb must not stop the run, although --frobnicate below does.
  ASSERT_EQ(parse({"--screen", "240x320", "--zoom", "1.5", "--demo", "--data-root", "/d", "-platform", "xcb"}, o),
            ProgramStart::Run);
  EXPECT_EQ(o.screen, "240x320");
  EXPECT_DOUBLE_EQ(o.zoom, 1.5);
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.run.data_root, u"/d");
  // The zoom has a lower and an upper limit, and the whole word must be a number: "1.5x" fails
  // although it begins with one.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--zoom", "5"},
                                       {"--zoom", "x"},
                                       {"--zoom", "0.2"},
                                       {"--zoom", "1.5x"},
                                       // A screen that is no size, or one no skin fits (a square but 240 or 320).
                                       {"--screen", "abc"},
                                       {"--screen", "0x0"},
                                       {"--screen", "999x999"},
                                       {"--frobnicate"}}) {
    ProgramOptions b;
    EXPECT_EQ(parse(bad, b), ProgramStart::UsageError) << bad.back();
  }
  ProgramOptions h;
  testing::internal::CaptureStdout();
  EXPECT_EQ(parse({"--help"}, h), ProgramStart::Done);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("--zoom FACTOR"), std::string::npos);
}

TEST(ProgramOptions, ScreenSizes) {
  int w = 0, h = 0;
  EXPECT_TRUE(parse_screen_size("640x480", w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // 99x200 and 5000x200 are well formed but refused for their size; the others lack a side or
  // carry too much.
  for (const char* bad : {"640", "x480", "99x200", "5000x200", "640x480x2", ""})
    EXPECT_FALSE(parse_screen_size(bad, w, h)) << bad;
}

TEST(WindowState, TheZoomIsRememberedBesideTheRegistry) {
  test::TempDir dir;
  // The zoom file lies in the folder of the registry file, so moving the registry to the temporary
  // folder moves the zoom too.
  set_registry_file_path(dir.upath() + u"/registry");
  EXPECT_DOUBLE_EQ(load_window_zoom(), 1.0);  // nothing saved yet
  ASSERT_TRUE(save_window_zoom(1.75));
  EXPECT_DOUBLE_EQ(load_window_zoom(), 1.75);
  EXPECT_EQ(window_state_file_path(), dir.upath() + u"/window");
  // Unreadable contents give 1.0 again, not the last good value.
  test::write_text_file(dir.file("window"), "garbage\n");
  EXPECT_DOUBLE_EQ(load_window_zoom(), 1.0);
  set_registry_file_path(u"");
}

// The demonstration run's folder: thrown away at the end, kept with its data
// root and registry for the start after a settings import.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shell/settings.hpp"
#include "platform/text.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"
#include "ui/shell/demo_run.hpp"

using namespace tovik;

namespace {

class DemoRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::qt_test_app();
    old_tmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    ::unsetenv(kDemoFolderVariable);
  }
  void TearDown() override {
    ::unsetenv(kDemoFolderVariable);
    if (old_tmp_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", old_tmp_.c_str(), 1);
    set_registry_file_path(u"");
  }
  test::TempDir tmp;
  std::string old_tmp_;
};

}  // namespace

TEST_F(DemoRunTest, ARestartKeepsTheFolderAndTheNextRunContinuesInIt) {
  RunOptions first;
  std::string folder;
  {
    DemoRun run;
    ASSERT_TRUE(run.start(first));
    EXPECT_FALSE(run.continued());
    folder = run.folder().toStdString();
    test::write_text_file(folder + "/data/kept.txt", "downloads");
    run.keep_for_restart();
  }
  ASSERT_TRUE(std::filesystem::exists(folder + "/data/kept.txt"));

  RunOptions second;
  {
    DemoRun run;
    ASSERT_TRUE(run.start(second));
    EXPECT_TRUE(run.continued());
    EXPECT_EQ(run.folder().toStdString(), folder);
    EXPECT_EQ(second.data_root, first.data_root);
    EXPECT_EQ(second.config_file, first.config_file);
    EXPECT_EQ(registry_file_path(), utf8_to_u16(folder + "/registry"));
    EXPECT_EQ(std::getenv(kDemoFolderVariable), nullptr);  // never passed on to programs started later
  }
  EXPECT_FALSE(std::filesystem::exists(folder));  // an ordinary end throws it away
}

// Only a folder of the demo's own name in the temporary folder is taken over
// (and so later removed); anything else named there is left alone.
TEST_F(DemoRunTest, AFolderThatIsNotADemoFolderIsNeverTakenOver) {
  test::TempDir other;
  std::filesystem::create_directories(other.file("tovik-demo-x"));
  std::filesystem::create_directories(tmp.file("not-a-demo"));
  std::filesystem::create_symlink(other.file("tovik-demo-x"), tmp.file("tovik-demo-link"));
  for (const std::string& named : {other.file("tovik-demo-x"), tmp.file("not-a-demo"), tmp.file("tovik-demo-link")}) {
    ::setenv(kDemoFolderVariable, named.c_str(), 1);
    RunOptions options;
    {
      DemoRun run;
      ASSERT_TRUE(run.start(options));
      EXPECT_FALSE(run.continued()) << named;
      EXPECT_NE(run.folder().toStdString(), named);
    }
    EXPECT_TRUE(std::filesystem::exists(named)) << named;
  }
}

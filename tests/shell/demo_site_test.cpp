/*
 * Checks where the demo site program is searched for, in a temporary tree with a usr/bin and a
 * usr/libexec/tovik folder. One test adds files step by step and calls find_demo_site after each
 * change, so every stage builds on the files left by the stage before. The result comes back in
 * two ways, as an outcome with a message and as a path in site.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/text.hpp"
#include "shell/demo_site.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::TempDir;
using tovik::test::write_text_file;

TEST(DemoSite, FoundBesideTheProgramOrInLibexecElseTheMessageNamesItsPackage) {
  TempDir dir;
  const std::string bin = dir.file("usr/bin");
  const std::string installed = dir.file("usr/libexec/tovik/tovik-test-site");
  // The old value shows that a failed search clears the path.
  std::string site = "stale";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(dir.file("usr/libexec/tovik"));

  // A plain install: no site anywhere.
  write_text_file(bin + "/tovik", "");
  Outcome missing = find_demo_site(bin, "libexec", site);
  EXPECT_EQ(missing.status, OutcomeStatus::Failed);
  EXPECT_EQ(missing.message.number, 1193);
  const std::string text = u16_to_utf8(missing.message.text());
  EXPECT_NE(text.find("sudo apt install tovik-demo"), std::string::npos) << text;
  EXPECT_NE(text.find("[" + installed + "]"), std::string::npos) << text;
  EXPECT_EQ(site, "");

  // A file that cannot be run is not the site.
  write_text_file(installed, "");
  ASSERT_EQ(::chmod(installed.c_str(), 0644), 0);
  EXPECT_EQ(find_demo_site(bin, "libexec", site).message.number, 1193);

  ASSERT_EQ(::chmod(installed.c_str(), 0755), 0);
  EXPECT_TRUE(find_demo_site(bin, "libexec", site).ok());
  EXPECT_EQ(site, installed);

  // A build tree has it beside the program, which comes first.
  write_text_file(bin + "/tovik-test-site", "");
  // The installed copy is still runnable here, so this proves the order of the search.
  ASSERT_EQ(::chmod((bin + "/tovik-test-site").c_str(), 0755), 0);
  EXPECT_TRUE(find_demo_site(bin, "libexec", site).ok());
  EXPECT_EQ(site, bin + "/tovik-test-site");
}

/*
 * Checks how numbered messages are loaded, filled in and shown, and how data paths are built,
 * folders created and programs launched. RecordingSink takes the place of the message boxes: it
 * collects what would be shown and hands back queued answers, so texts, numbers and answers can be
 * compared. Functions that return an outcome stay silent until report passes it on to an owner.
 * The path tests change the global settings and the data root override, which their fixture puts
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::RecordingSink;
using tovik::test::TempDir;

TEST(Catalogue, LoadingRule) {
  EXPECT_EQ(load_catalogue_text(1), u"Tovik");
  EXPECT_EQ(load_catalogue_text(1010), u"File open failed. %s");
  // A number without an entry gives ten asterisks, not an empty text, so the mistake can be seen
  // where the text is shown.
  EXPECT_EQ(load_catalogue_text(99999), u"**********");
}

TEST(Catalogue, CapacityExactlyTheLengthGivesHashes) {
  // The capacity has to be one more than the length, as for a closing zero. This text has 20
  // characters, so a capacity of 20 gives the hashes and 21 gives the text.
  std::u16string t = load_catalogue_text(1010);
  EXPECT_EQ(load_catalogue_text(1010, t.size()), u"##########");
  EXPECT_EQ(load_catalogue_text(1010, t.size() + 1), t);
}

TEST(Catalogue, SiteNameComesFromTheInstallation) {
  reset_install_config();
  set_install_setting("site.name", "Example Listings");
  EXPECT_NE(load_catalogue_text(1134).find(u"login Example Listings then check"), std::u16string::npos);
  reset_install_config();
}

TEST(ShowMessage, FormatsTheArgumentIntoTheTextUnderTheCaption) {
  RecordingSink sink;
  // The arguments first fill the small pattern, here giving "[/data/Cache_DB/GC1]". That result
  // then takes the place of the %s in the catalogue text.
  show_message(console_owner(), 1010, BoxStyle::Warning, u"[%s]", {u"/data/Cache_DB/GC1"});
  show_message(console_owner(), 1000, BoxStyle::Warning, u"[%s:%d]", {u"REG_CACHE_LIST_MAX", 3000});
  show_message(console_owner(), 1085, BoxStyle::Warning, u"[%s]", {u"ConnMgrMapURL"});
  auto m = sink.messages();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].text, u"File open failed. [/data/Cache_DB/GC1]");
  EXPECT_EQ(m[0].caption, u"Tovik");
  EXPECT_EQ(m[1].text, u"Memory allocation failed. [REG_CACHE_LIST_MAX:3000]");
  EXPECT_EQ(m[2].text, u"Internet connection [ConnMgrMapURL] failed.");
}

TEST(ShowMessage, AnEmptyArgumentAddsNothing) {
  RecordingSink sink;
  sink.answer(BoxResult::No);
  EXPECT_FALSE(ask(console_owner(), 2013, u""));
  fail(console_owner(), 1043, u"");
  // The pattern is dropped together with its brackets, and no doubled blank is left in the middle
  // of the sentence.
  show_message(console_owner(), 1085, BoxStyle::Warning, u"[%s]", {u""});
  show_message(console_owner(), 1000, BoxStyle::Warning, u"[%s:%d]", {u"", 0});
  auto m = sink.messages();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].text, u"Are you sure want to delete?");
  EXPECT_EQ(m[1].text, u"GPS location has not fixed.");
  EXPECT_EQ(m[2].text, u"Internet connection failed.");
  EXPECT_EQ(m[3].text, u"Memory allocation failed. [:0]");  // a number is an argument
}

TEST(ShowMessage, LongArgumentsAreCutAndNoOwnerMeansSilence) {
  RecordingSink sink;
  // The full text would have 18 + 1 + 1000 + 1 = 1020 characters. It is cut to 255 and its
  // beginning is kept.
  show_message(console_owner(), 1010, BoxStyle::Warning, u"[%s]", {std::u16string(1000, u'x')});
  show_message(kNoOwner, 1010, BoxStyle::Warning, u"[%s]", {u"x"});
  // A question that cannot be shown counts as answered with No, so the caller does not go ahead
  // unasked.
  EXPECT_EQ(show_message(kNoOwner, 2013, BoxStyle::Question, u"", {}), BoxResult::No);
  auto m = sink.messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text.size(), 255u);
  EXPECT_EQ(m[0].text.substr(0, 19), u"File open failed. [");
}

TEST(ShowMessage, QuestionsReturnTheAnswer) {
  RecordingSink sink;
  // One queued answer serves one question. The second question finds none left and gets the sink's
  // own answer, which counts as yes.
  sink.answer(BoxResult::No);
  EXPECT_FALSE(ask(console_owner(), 2013, u"GC1"));
  EXPECT_TRUE(ask(console_owner(), 2013, u"GC1"));
  EXPECT_EQ(sink.messages()[0].style, BoxStyle::Question);
}

// These tests write to the global settings and the data root override. Both are reset after each
// test, or the next one would build its paths on a folder of the last.
class PathsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    set_data_root_override(u"");
    settings = Settings();
  }
};

TEST_F(PathsTest, DataRootAndPathForms) {
  settings.REG_CACHE_DIRECTORY = u"/media/card/tovik/";
  EXPECT_EQ(data_root(), u"/media/card/tovik");  // one trailing slash removed, never doubled
  // A cache has a folder of its own, so its name appears twice in the path. data_file_path_ext
  // puts the file straight into the data folder instead.
  EXPECT_EQ(cache_file_path(kCacheDbFolder, u"GC3VWRT", u"xml"), u"/media/card/tovik/Cache_DB/GC3VWRT/GC3VWRT.xml");
  EXPECT_EQ(data_file_path(kHttpLogFolder, u"08_CachePrev.xml"), u"/media/card/tovik/HTTP_Log/08_CachePrev.xml");
  EXPECT_EQ(data_file_path_ext(kTrackableDbFolder, u"TB1", u"xml"), u"/media/card/tovik/Trackable_DB/TB1.xml");
  EXPECT_EQ(join_path(u"/r", u"/a"), u"/r/a");
  EXPECT_EQ(join_path(u"/r", u"a"), u"/r/a");
  // With no directory set, a default folder is used; only its ending is compared here.
  settings.REG_CACHE_DIRECTORY = u"";
  EXPECT_TRUE(ends_with(data_root(), u"/tovik"));
  set_data_root_override(u"/tmp/run/");
  EXPECT_EQ(data_root(), u"/tmp/run");
  EXPECT_TRUE(ends_with(common_skin_path(u"TargetCursor.txt"), u"/Skin/COMMON/TargetCursor.txt"));
}

TEST_F(PathsTest, CreateDataFolderExistingMissingAndImpossible) {
  TempDir dir;
  // The folder root does not exist yet, so creating a data folder must also create its missing
  // parent.
  set_data_root_override(dir.upath() + u"/root");
  RecordingSink sink;
  EXPECT_TRUE(report(console_owner(), create_data_folder(u"/Cache_DB")));
  EXPECT_TRUE(path_exists(dir.upath() + u"/root/Cache_DB", true));
  // The second argument tells what must stand at the path: true asks for a folder, false for a
  // file. The same path therefore gives both answers.
  EXPECT_FALSE(path_exists(dir.upath() + u"/root/Cache_DB", false));
  // The marker file shows that creating an existing folder succeeds and keeps its contents. The
  // name is also accepted without its leading slash.
  tovik::test::write_text_file(dir.file("root/Cache_DB/marker"), "x");
  EXPECT_TRUE(report(console_owner(), create_data_folder(u"Cache_DB")));  // untouched
  EXPECT_TRUE(path_is_file(dir.upath() + u"/root/Cache_DB/marker"));
  EXPECT_TRUE(report(console_owner(), create_data_subfolder(kCacheDbFolder, u"GC1")));
  ASSERT_TRUE(report(console_owner(), create_data_folder(u"/GPX")));
  ASSERT_TRUE(report(console_owner(), create_data_folder(kHttpLogFolder)));
  struct stat st;
  // The mask drops the file type bits from the mode. Only the owner may enter the folders, and
  // this holds for the data root made on the way too.
  ASSERT_EQ(::stat((dir.path() + "/root/HTTP_Log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dir.path() + "/root").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::rmdir((dir.path() + "/root/HTTP_Log").c_str());
  EXPECT_TRUE(path_is_folder(dir.upath() + u"/root/Cache_DB/GC1"));
  // A file stands where the folder should be.
  tovik::test::write_text_file(dir.file("root/HTTP_Log"), "x");
  // The failure is only returned here, so the sink stays empty. The box with number 1016 appears
  // when report gets the same outcome together with an owner.
  EXPECT_FALSE(create_data_folder(u"/HTTP_Log"));
  EXPECT_TRUE(sink.messages().empty());
  EXPECT_FALSE(report(console_owner(), create_data_folder(u"/HTTP_Log")));
  ASSERT_EQ(sink.numbers(), std::vector<int>{1016});
  EXPECT_EQ(sink.messages()[0].text, u"Directory create failed. [" + dir.upath() + u"/root/HTTP_Log]");
}

TEST_F(PathsTest, AMissingOpenerSaysWhatToInstall) {
  EXPECT_EQ(compose_message(1015, u"[%s]", {missing_program_argument(kDesktopOpener)}),
            u"File not found. [/usr/bin/xdg-open: the desktop's opener is missing, install the package xdg-utils]");
  // The hint about a package belongs to the desktop opener's path; this other program is named by
  // its path alone.
  EXPECT_EQ(missing_program_argument(u"/opt/browser"), u"/opt/browser");
  RecordingSink sink;
  // This part runs only on machines without the opener, so the test passes with or without it.
  if (!path_exists(kDesktopOpener, false)) {
    EXPECT_FALSE(program_present(console_owner(), kDesktopOpener));
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_NE(sink.messages()[0].text.find(u"install the package xdg-utils"), std::u16string::npos);
  }
  EXPECT_FALSE(program_present(console_owner(), u"/no/such/browser"));
  // The last message is taken because the branch above may already have recorded one.
  EXPECT_EQ(sink.messages().back().text, u"File not found. [/no/such/browser]");
}

TEST_F(PathsTest, LaunchWithShellNeedsAnExistingProgram) {
  RecordingSink sink;
  // An empty program name is passed over silently, while a path that does not exist is reported
  // with 1015.
  launch_with_shell(console_owner(), u"", u"x");
  EXPECT_TRUE(sink.messages().empty());
  launch_with_shell(console_owner(), u"/no/such/browser", u"https://example.invalid/");
  EXPECT_EQ(sink.numbers(), std::vector<int>{1015});
  TempDir dir;
  // The argument reaches the program whole, never through a shell.
  std::string script = dir.file("prog.sh");
  tovik::test::write_text_file(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + dir.file("out") + "\"\n");
  ::chmod(script.c_str(), 0755);
  // A shell would split this text at the semicolon and run touch. The script must receive it as
  // one argument, and the file pwned must not appear.
  std::u16string arg = u"a b; touch " + dir.upath() + u"/pwned";
  EXPECT_TRUE(launch_program(console_owner(), utf8_to_u16(script), {arg}));
  // The launched program runs beside the test, so its output is awaited: at most 100 rounds of 20
  // ms, or two seconds.
  for (int i = 0; i < 100 && tovik::test::read_text_file(dir.file("out")).empty(); ++i) ::usleep(20000);
  EXPECT_EQ(tovik::test::read_text_file(dir.file("out")), u16_to_utf8(arg));
  EXPECT_FALSE(path_is_file(dir.upath() + u"/pwned"));
}

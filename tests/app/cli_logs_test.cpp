// tovik-cli log, logs, fieldnotes, mark and reparse-log-form, against the
// test listing site where they go on line.
#include <gtest/gtest.h>

#include "support/cli_runner.hpp"
#include "support/fake_site_runner.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// The fixture starts no site, since the field note and form tests work on local files; the posting
// test starts its own.
class CliLogsTest : public ::testing::Test {
 protected:
  test::ProcessResult cli(std::vector<std::string> args, const std::string& input = "") {
    return runner_.run(std::move(args), input);
  }
  std::string file(const std::string& name) const { return runner_.file(name); }
  test::CliRunner runner_;
};

TEST_F(CliLogsTest, PostsALogAndShowsItAsStored) {
  test::FakeSite site;
  ASSERT_TRUE(site.running());
  runner_.use_site(site);
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "tovik-demo"}).exit_code, 0);
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_PW"}, "demo-pass-42\n").exit_code, 0);
  ASSERT_EQ(cli({"search", "code", "GC3VWRT"}).exit_code, 0);
  auto r = cli({"download", "GC3VWRT"});
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // Refused before anything is posted: a type the form does not offer, no
  // such day, no comment, a trackable that is not in the inventory.
  struct Refusal {
    std::vector<std::string> args;
    std::string input, err;
  } refusals[] = {
      {{"--type", "46"}, "x", "Tovik: 1161 Invalid Type of Log. [46]\n"},
      {{"--type", "2", "--date", "2026-02-30"}, "x", "Tovik: 1151 Invalid date. Please check Day!\n"},
      {{"--type", "2"}, "\n", "Tovik: 1152 Please input comment!\n"},
      {{"--type", "2", "--tb", "TB0000=drop"}, "x", "Tovik: 1160 The Travel Bug does not exist. [TB0000]\n"},
  };
  // Each row adds its arguments to the same log command and is compared with the whole of standard
  // error, so an extra message fails the test too.
  for (auto& f : refusals) {
    std::vector<std::string> args{"log", "GC3VWRT"};
    args.insert(args.end(), f.args.begin(), f.args.end());
    r = cli(args, f.input);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, f.err);
  }
  // Drops the requests of the commands above, so that the count of posts below covers this one log
  // command.
  site.clear_requests();
  // The escaped bytes are two Japanese characters in UTF-8. They and the [:)] code must come back
  // unchanged, while the line break between the lines is stored as a br tag.
  r = cli({"log", "GC3VWRT", "--type", "2", "--date", "2026-03-14", "--tb", "TB1X2Y3=drop"},
          "Nice!\n\xE6\x97\xA5\xE6\x9C\xAC [:)]\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // rfind with position 0 tests for a prefix. The date given as 2026-03-14 comes back in the
  // month/day/year form, 3/14/2026.
  EXPECT_EQ(r.out.rfind("1\tFound it\t3/14/2026\ttovik-demo\tNice!<br />\xE6\x97\xA5\xE6\x9C\xAC [:)]", 0), 0u)
      << r.out;
  int posts = 0;
  for (auto& q : site.requests())
    if (q.method == "POST" && q.path.rfind("/seek/log.aspx", 0) == 0) {
      ++posts;
      // The body is form-encoded, so %2C is the comma that ends the entry. TB1X2Y3=drop is sent as
      // a number for the trackable, joined to the action.
      EXPECT_NE(q.body.find("hdnSelectedActions=2210931_DroppedOff%2C"), std::string::npos);
    }
  EXPECT_EQ(posts, 1);
  // A separate run reads the log back, which proves that it was stored and not just printed by the
  // command that posted it.
  r = cli({"logs", "GC3VWRT"});
  EXPECT_EQ(r.out.rfind("1\tFound it\t3/14/2026\ttovik-demo\t", 0), 0u) << r.out;
  r = cli({"show", "GC3VWRT"});
  EXPECT_NE(r.out.find("\xE6\x97\xA5\xE6\x9C\xAC [:)]"), std::string::npos);
  EXPECT_NE(r.out.find("fit"), std::string::npos);
}

TEST_F(CliLogsTest, FieldNotesAndMarks) {
  // The double quotes and the line break in this text are shown as single quotes and [br], which
  // keeps the listing at one line per note.
  ASSERT_EQ(cli({"fieldnotes", "add", "GC12", "--type", "2", "--date", "2026-03-14"}, "He said \"yes\"\nbye").exit_code,
            0);
  ASSERT_EQ(cli({"fieldnotes", "add", "GC99", "--type", "4", "--date", "2026-03-15"}, "other").exit_code, 0);
  // Marking a cache as dnf adds a field note as well, hence three lines in the list after two
  // added notes.
  ASSERT_EQ(cli({"mark", "GC12", "dnf"}).exit_code, 0);
  auto r = cli({"fieldnotes", "list"});
  ASSERT_EQ(r.exit_code, 0);
  auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
  EXPECT_EQ(lines(r.out), 3);
  EXPECT_EQ(r.out.rfind("0\tGC12\t2026-03-14\tFound it\tHe said 'yes'[br]bye\n", 0), 0u) << r.out;
  EXPECT_TRUE(test::read_text_file(file("data/Cache_DB/GC12/GC12.dnf")).empty());

  // Type and text are replaced, while the cache code, the date and the index stay as they were.
  r = cli({"fieldnotes", "edit", "0", "--type", "45"}, "wet");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "0\tGC12\t2026-03-14\tNeeds Maintenance\twet\n");
  // The notes are numbered from 0, so three of them end at index 2 and 7 names none.
  EXPECT_EQ(cli({"fieldnotes", "edit", "7"}).exit_code, 1);
  EXPECT_EQ(cli({"fieldnotes", "add", "GC12", "--type", "9"}, "").exit_code, 1);
  ASSERT_EQ(cli({"fieldnotes", "delete", "2"}).exit_code, 0);  // the Didn't find it note
  r = cli({"fieldnotes", "list", "GC12"});
  EXPECT_EQ(r.out, "0\tGC12\t2026-03-14\tNeeds Maintenance\twet\n");
  EXPECT_FALSE(test::read_text_file(file("data/Cache_DB/GC12/GC12.dnf")).size() > 0);
  // The file starts with a UTF-8 byte order mark, its lines end in CR LF, and type 4 is written
  // out as "Write note".
  std::string notes = test::read_text_file(file("data/FieldNotes.txt"));
  EXPECT_EQ(notes.rfind("\xEF\xBB\xBFGC12,2026-03-14T", 0), 0u);
  EXPECT_NE(notes.find("Z,Write note,\"other\"\r\n"), std::string::npos);
}

TEST_F(CliLogsTest, ReparseLogFormPrintsTypesAndTrackables) {
  // The option with value -1 must not be printed as a type. Type 45 is labelled NM here but
  // printed as Needs Maintenance, so the name follows the number and not the page's label.
  test::write_text_file(file("form.html"),
                        "<select name=\"ctl00$ContentBody$LogBookPanel1$ddLogType\" id=\"t\"><option value=\"-1\">-"
                        "</option><option value=\"2\">Found it</option><option value=\"45\">NM</option></select>"
                        "<table id=\"tblTravelBugs\"><tr id=\"ctl00_ContentBody_LogBookPanel1_a\">\r\n\t\t\t<td><a "
                        "href=\"/track/details.aspx?tracker=TB1\">TB1</a></td>\r\n\t\t\t<td>Frog &amp; Co</td>"
                        "<td><option value=\"77\">x</option></td></tr></table>");
  auto r = cli({"reparse-log-form", file("form.html")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The trackable line joins three cells of one table row: the code, the name with its entity
  // decoded, and the option value 77.
  EXPECT_EQ(r.out, "type\t2\tFound it\ntype\t45\tNeeds Maintenance\ntrackable\tTB1\tFrog & Co\t77\n");
  test::write_text_file(file("none.html"), "<html></html>");
  r = cli({"reparse-log-form", file("none.html")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1130 [LOG TYPE] not found.\n");
}

}  // namespace
}  // namespace tovik

// tovik-cli trackable as a user runs it: from a downloaded cache's inventory
// to the trackable, its stored copy off line, a posted log read back, a saved
// page read into the store, and the failures with their messages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/cli_runner.hpp"
#include "support/fake_site_runner.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// Drives one long command-line session in which the steps lean on the state earlier ones left
// behind. The login settings come first, then the search, the download and the inventory, which
// must show the guid used for the first lookup. That lookup fills the store that the offline steps
// read, and posting resumes once offline mode is switched off. ASSERT guards steps whose failure
// would make the later results meaningless, while EXPECT lets the session carry on.
TEST(CliTrackable, FromTheInventoryToAPostedLog) {
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  test::FakeSite site;
  ASSERT_TRUE(site.running());
  test::CliRunner runner(site);
  // The second argument is the text fed to the command as input: the password for the settings and
  // the comment for a log.
  auto cli = [&](std::vector<std::string> args, const std::string& input = "") {
    return runner.run(std::move(args), input);
  };
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "tovik-demo"}).exit_code, 0);
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_PW"}, "demo-pass-42\n").exit_code, 0);
  ASSERT_EQ(cli({"search", "near", "35.69397", "139.82838", "--max", "20"}).exit_code, 0);
  ASSERT_EQ(cli({"download", "GC3VWRT"}).exit_code, 0);
  auto r = cli({"show", "GC3VWRT"});
  const std::string guid = "4e4e36a8-0001-4328-b001-000015ba3d99";
  ASSERT_NE(r.out.find(guid), std::string::npos) << r.out;

  r = cli({"trackable", "--guid", guid});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("title: Fox & Hare\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("cache_code: TBG7FNX\n"), std::string::npos);
  EXPECT_NE(r.out.find("log 1: "), std::string::npos);

  // Off line from the store, by reference code.
  r = cli({"settings", "set", "REG_OFFLINE_MODE", "1"});
  r = cli({"--json", "trackable", "show", "TBG7FNX"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Comparing the position with 0 demands that the output begins with this text; finding it
  // further on would fail.
  EXPECT_EQ(r.out.find("{\"record\":\"trackable\",\"type_TB\":1,\"guid\":\"" + guid + "\""), 0u) << r.out;
  r = cli({"trackable", "TBG7FNX"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The plain lookup just before succeeds from the stored copy, but --reload insists on the site,
  // so offline mode refuses it.
  r = cli({"trackable", "TBG7FNX", "--reload"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1190 Internet access denied when Offline mode.\n");
  r = cli({"trackable", "log", "TBG7FNX", "--type", "4"}, "A note\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1190 Internet access denied when Offline mode.\n");
  ASSERT_EQ(cli({"settings", "set", "REG_OFFLINE_MODE", "0"}).exit_code, 0);

  r = cli({"trackable", "log", "TBG7FNX", "--type", "48", "--date", "2012-03-14", "--tracking", "WEPNX4"},
          "Found it in the lantern box.\nOff it goes.\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Log type 48 reads back as record code 18, the date 2012-03-14 as 3/14/2012, and the line break
  // in the input as <br>.
  EXPECT_NE(r.out.find("log 1: 18 | 3/14/2012 | tovik-demo |  |  | Found it in the lantern box.<br>Off it goes."),
            std::string::npos)
      << r.out;

  // A wrong number is still a number, so it passes the entry checks and the site refuses it; the
  // next two entries fail those checks.
  r = cli({"trackable", "log", "TBG7FNX", "--type", "48", "--tracking", "NOTIT1"}, "Again\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1154 Log submit failed.\n");
  r = cli({"trackable", "log", "TBG7FNX", "--type", "48"}, "No number\n");
  EXPECT_EQ(r.err, "Tovik: 1162 Please input Tracking!\n");
  r = cli({"trackable", "log", "TBG7FNX", "--type", "7"}, "x\n");
  EXPECT_EQ(r.err, "Tovik: 1150 Please select Type of Log!\n");
  r = cli({"trackable", "NOSUCH1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1160 The Travel Bug does not exist.\n");
  r = cli({"trackable", "show", "NOSUCH1"});
  EXPECT_EQ(r.exit_code, 1);
  // Incomplete command lines exit with 2, whereas refused requests exit with 1.
  EXPECT_EQ(cli({"trackable"}).exit_code, 2);
  EXPECT_EQ(cli({"trackable", "log", "TBG7FNX"}).exit_code, 2);

  r = cli({"trackable", "reparse", test::source_path("tests/trackables/pages/no_goal.html")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("cache_code: TB2NOGL\n"), std::string::npos);
  EXPECT_EQ(cli({"trackable", "show", "TB2NOGL"}).exit_code, 0);
  // A page saved while logged out is read and stored under its reference
  // code, without a guid; the site's "does not exist" page is refused.
  r = cli({"trackable", "reparse", test::source_path("tests/trackables/pages/logged_out.html")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The line break straight after the colon and space matters: without it, a filled guid would
  // match too.
  EXPECT_NE(r.out.find("guid: \n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("cache_code: TBG7FNX\n"), std::string::npos);
  EXPECT_NE(r.out.find("trackable_log_count: 4\n"), std::string::npos);
  r = cli({"trackable", "reparse", test::source_path("tests/trackables/pages/missing.html")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1160 The Travel Bug does not exist.\n");
}

}  // namespace
}  // namespace tovik

// tovik-cli against the test listing site: an address search, the exports of
// the list it made, the geocoding lookup and the map program.
#include <gtest/gtest.h>

#include "support/cli_runner.hpp"
#include "support/fake_site_runner.hpp"
#include "support/recording_program.hpp"
#include "support/test_support.hpp"

using tovik::test::FakeSite;

namespace {

// One site serves the whole suite, while gtest builds a new fixture, and with it a new cli, for
// each test.
class CliExports : public ::testing::Test {
 protected:
  // Runs once before the first test. The loopback names go into no_proxy before the site starts,
  // so that a proxy set in the environment does not take its requests.
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    site = new FakeSite();
  }
  static void TearDownTestSuite() {
    delete site;
    site = nullptr;
  }
  // A failed ASSERT here makes gtest skip the test body, so no test runs against a dead site or
  // without a login.
  void SetUp() override {
    ASSERT_TRUE(site->running());
    cli.use_site(*site);
    ASSERT_TRUE(cli.log_in_as_demo());
  }
  tovik::test::ProcessResult run(std::vector<std::string> args, const std::string& input = "") const {
    return cli.run(std::move(args), input);
  }
  static FakeSite* site;
  tovik::test::CliRunner cli;
};
FakeSite* CliExports::site = nullptr;

TEST_F(CliExports, AddressSearchThenEveryExport) {
  // The pick fails with status 1, yet the candidates still reach standard output, one
  // tab-separated line each with index, latitude, longitude and address.
  auto r = run({"search", "address", "Springfield", "--pick", "9"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("2\t42.101483\t-72.589811\tSpringfield, MA & Co., USA\n"), std::string::npos) << r.out;
  r = run({"search", "address", "Sumida"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("GC3VWRT"), std::string::npos);

  r = run({"export", "ozi", "Sumida walk"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Standard output holds the path alone and the cache count goes to standard error, so a script
  // can take the output as a file name.
  EXPECT_EQ(r.out, cli.data_root() + "/OziExplorer/Sumida walk.wpt\n");
  EXPECT_NE(r.err.find(" cache(s)\n"), std::string::npos);
  std::string wpt = tovik::test::read_text_file(cli.data_root() + "/OziExplorer/Sumida walk.wpt");
  EXPECT_EQ(wpt.compare(0, 37, "OziExplorer Waypoint File Version 1.1"), 0);
  EXPECT_NE(wpt.find(",RiversideLanternBridge "), std::string::npos);

  r = run({"export", "ov2"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("REG_POI_DIRECTORY"), std::string::npos);
  ASSERT_EQ(::mkdir(cli.file("poi").c_str(), 0755), 0);
  r = run({"--json", "export", "ov2", "--merge", "--folder", cli.file("poi")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // With --json the path line becomes an object, while the progress text stays on standard error.
  EXPECT_EQ(r.out, "{\"path\":\"" + cli.file("poi") + "/000-Tovik.ov2\"}\n");
  EXPECT_NE(r.err.find("Export POI : ["), std::string::npos);

  r = run({"export", "kml"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, cli.data_root() + "/HTTP_Log/GoogleMap.kml\n");
  EXPECT_NE(tovik::test::read_text_file(cli.data_root() + "/HTTP_Log/GoogleMap.kml").find("(GC3VWRT)</name>"),
            std::string::npos);

  // The map program gets the list's file, then a downloaded cache's waypoints.
  tovik::test::RecordingProgram program;
  ASSERT_EQ(run({"settings", "set", "REG_GOOGLE_MAP_PATH", program.path()}).exit_code, 0);
  r = run({"map", "list"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(program.arguments(), cli.data_root() + "/HTTP_Log/GoogleMap.kml\n");
  ASSERT_EQ(run({"download", "GC3VWRT"}).exit_code, 0);
  r = run({"map", "waypoints", "GC3VWRT"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Both map commands hand over the same KML path, so the argument cannot tell them apart; the
  // waypoint picture in the file's text does.
  EXPECT_EQ(program.arguments(), cli.data_root() + "/HTTP_Log/GoogleMap.kml\n");
  EXPECT_NE(tovik::test::read_text_file(cli.data_root() + "/HTTP_Log/GoogleMap.kml").find("wpt_0.jpg</href>"),
            std::string::npos);
  r = run({"map", "waypoints", "GC3VWRT", "99"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("No valid waypoint coordinate."), std::string::npos);

  // A title that would leave the folder is refused with its message.
  r = run({"export", "ozi", "../up"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Please enter title."), std::string::npos);
  // Status 2 stands for an incomplete command line; an unknown list fails while the command runs
  // and gives 1.
  EXPECT_EQ(run({"export", "ozi"}).exit_code, 2);
  EXPECT_EQ(run({"export", "ozi", "x", "--list", "no such list"}).exit_code, 1);
}

TEST_F(CliExports, GeocodePrintsThePlacesOrTheMessage) {
  auto r = run({"geocode", "Springfield", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Each place is an object on a line of its own, so the output is cut at the first line end to
  // compare the place with index 0.
  EXPECT_EQ(
      r.out.substr(0, r.out.find('\n')),
      "{\"index\":0,\"latitude\":39.781721,\"longitude\":-89.650148,\"address\":\"Springfield, IL, USA\"}");
  r = run({"geocode", "nowhere"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Geocoding error code. [602]"), std::string::npos) << r.err;
  // The setting persists for later runs in this test, so this step comes after the lookups that
  // need the site.
  ASSERT_EQ(run({"settings", "set", "REG_OFFLINE_MODE", "1"}).exit_code, 0);
  r = run({"geocode", "Tokyo"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Offline"), std::string::npos);
}

TEST_F(CliExports, MapStartsTheProgramWithThePosition) {
  std::string program = cli.file("map.sh"), out = cli.file("args");
  // The script writes to a .part file and renames it, so the loop below finds either nothing or
  // the finished text, not half of it.
  tovik::test::write_text_file(
      program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out + ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
  ::chmod(program.c_str(), 0755);
  ASSERT_EQ(run({"settings", "set", "REG_GOOGLE_MAP_PATH", program}).exit_code, 0);
  auto r = run({"map", "position", "35.5", "-139.25"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The command may return before the program it started has written, so the test polls, for at
  // most 20 seconds.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (tovik::test::read_text_file(out).empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The script prints one line per argument, so a single line proves a single argument. 35.5 is
  // passed on as 35.500000.
  EXPECT_EQ(tovik::test::read_text_file(out), "geo:35.500000,-139.250000\n");
  r = run({"map", "cache", "GCNOTSTORED"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(run({"map", "position", "x", "1"}).exit_code, 1);  // 1042: not a coordinate
}

}  // namespace

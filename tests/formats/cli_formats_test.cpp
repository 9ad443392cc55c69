// tovik-cli export gpx and import gpx: what the window does, from a shell.
#include <gtest/gtest.h>

#include "gpx_fixture.hpp"
#include "platform/text.hpp"
#include "store/cache_list_files.hpp"

using namespace tovik;
using namespace tovik::test;

namespace {

class CliFormatsTest : public GpxTest {
 protected:
  void SetUp() override {
    GpxTest::SetUp();
    write_text_file(root.file("tovik.conf"), "[gpx]\nauthor_email = tovik@example.org\n");
  }
  ProcessResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-root", root.path() + "/data"});
    return run_program("tovik-cli", args, "",
                       {"XDG_CONFIG_HOME=" + root.file("config"), "XDG_DATA_HOME=" + root.file("xdg"),
                        "TOVIK_CONFIG=" + root.file("tovik.conf"), "TZ=UTC", "LC_ALL=C.UTF-8"});
  }
};

}  // namespace

TEST_F(CliFormatsTest, ExportPrintsBothPathsAndAsksBeforeReplacing) {
  build_fixture_list();
  ASSERT_TRUE(write_cache_list(console_owner(), kHttpLogFolder, kPreviousListFile, false));
  auto r = cli({"export", "gpx", "Fox & Hare"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string main = root.path() + "/data/GPX/Fox & Hare.gpx";
  EXPECT_EQ(r.out, main + "\n" + root.path() + "/data/GPX/Fox & Hare-wpts.gpx\n");
  EXPECT_NE(r.err.find("1 cache(s) without usable coordinates"), std::string::npos) << r.err;
  EXPECT_NE(read_text_file(main).find("<name>GC3VWRT</name>"), std::string::npos);
  // The file exists: refused without --overwrite, written with it.
  r = cli({"export", "gpx", "Fox & Hare"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1018 The title already exists."), std::string::npos) << r.err;
  r = cli({"--json", "export", "gpx", "Fox & Hare", "--overwrite"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\"caches\":2,\"waypoints\":2,\"skipped\":1}"), std::string::npos) << r.out;
  // An unusable title, a saved list that is not there, a usage error.
  r = cli({"export", "gpx", "../up"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1017 Please enter title."), std::string::npos) << r.err;
  r = cli({"export", "gpx", "X", "--list", "Nothing"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(cli({"export", "kml", "X"}).exit_code, 2);
  EXPECT_EQ(cli({"export", "gpx"}).exit_code, 2);
}

TEST_F(CliFormatsTest, ImportGivesTheSameStoreAsTheWindowAndItsCounts) {
  std::string pq = testdata_path("gpx/7545915.gpx");
  if (pq.empty()) GTEST_SKIP() << "no shared test data";
  auto r = cli({"import", "gpx", pq, "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"caches\":1,\"waypoints\":1,\"logs\":6,\"skipped\":0,\"cut_short\":false,\"title\":\"7545915\"}\n");
  r = cli({"import", "gpx", pq});
  EXPECT_EQ(r.out, "1/1 cache(s) [11KB]\n");
  // Standard error is no terminal here: no progress lines, the summary is the output.
  EXPECT_EQ(r.err.find("Importing ("), std::string::npos) << r.err;
  // The previous list is the imported one, and the cache opens offline.
  r = cli({"show", "GC31J2H"});
  EXPECT_NE(r.out.find("waypoint 1: Parkplatz (Parking Area)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("log 6:"), std::string::npos);
  EXPECT_NE(cli({"list"}).out.find("GC31J2H"), std::string::npos);
  // A file that is not there, an empty one.
  r = cli({"import", "gpx", root.file("none.gpx")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1010 File open failed. [" + root.file("none.gpx") + "]"), std::string::npos) << r.err;
  write_text_file(root.file("empty.gpx"), "");
  r = cli({"import", "gpx", root.file("empty.gpx")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1011 Invalid file size."), std::string::npos) << r.err;
}

// tovik-cli export gpx and import gpx: what the window does, from a shell.
#include <gtest/gtest.h>

#include "gpx_fixture.hpp"
#include "platform/text.hpp"
#include "store/cache_list_files.hpp"

using namespace tovik;
using namespace tovik::test;

namespace {

// Each test runs tovik-cli as a process of its own against the fixture's data folder. The list
// built in memory therefore reaches it only through files: the stored records and, once
// write_cache_list has run, the saved previous list.
class CliFormatsTest : public GpxTest {
 protected:
  void SetUp() override {
    GpxTest::SetUp();
    // cli() names this file in TOVIK_CONFIG, so it has to be written before the first run.
    write_text_file(root.file("tovik.conf"), "[gpx]\nauthor_email = tovik@example.org\n");
  }
  ProcessResult cli(std::vector<std::string> args) {
    // The arguments are taken by value because the data root goes in front of them. The
    // configuration variables point into the temporary root, and the zone and locale are fixed, so
    // that output compared as text does not vary with the machine.
    args.insert(args.begin(), {"--data-root", root.path() + "/data"});
    return run_program("tovik-cli", args, "",
                       {"XDG_CONFIG_HOME=" + root.file("config"), "XDG_DATA_HOME=" + root.file("xdg"),
                        "TOVIK_CONFIG=" + root.file("tovik.conf"), "TZ=UTC", "LC_ALL=C.UTF-8"});
  }
};

}  // namespace

TEST_F(CliFormatsTest, ExportPrintsBothPathsAndAsksBeforeReplacing) {
  build_fixture_list();
  // The export below names no --list and takes its caches from this file; the child process cannot
  // see cache_list.
  ASSERT_TRUE(report(console_owner(), write_cache_list(kHttpLogFolder, kPreviousListFile, false)));
  auto r = cli({"export", "gpx", "Fox & Hare"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string main = root.path() + "/data/GPX/Fox & Hare.gpx";
  EXPECT_EQ(r.out, main + "\n" + root.path() + "/data/GPX/Fox & Hare-wpts.gpx\n");
  // The third fixture cache has "NaN" as its latitude. It is reported on standard error, yet the
  // exit code stays 0 because the other caches were written.
  EXPECT_NE(r.err.find("Tovik: 1170 No valid waypoint coordinate. [GCBAD]"), std::string::npos) << r.err;
  EXPECT_NE(read_text_file(main).find("<name>GC3VWRT</name>"), std::string::npos);
  // The file exists: refused without --overwrite, written with it.
  r = cli({"export", "gpx", "Fox & Hare"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1018 The title already exists."), std::string::npos) << r.err;
  r = cli({"--json", "export", "gpx", "Fox & Hare", "--overwrite"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Two of the three caches are written and GCBAD is the one skipped. The final location without
  // coordinates counts neither as a waypoint nor as skipped.
  EXPECT_NE(r.out.find("\"caches\":2,\"waypoints\":3,\"skipped\":1}"), std::string::npos) << r.out;
  // An unusable title, a saved list that is not there, a usage error.
  r = cli({"export", "gpx", "../up"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1017 Please enter title."), std::string::npos) << r.err;
  r = cli({"export", "gpx", "X", "--list", "Nothing"});
  EXPECT_EQ(r.exit_code, 1);
  // Exit code 2 marks a command line that is wrong in itself (unknown format, missing title); 1
  // marks a valid command that failed.
  EXPECT_EQ(cli({"export", "kml", "X"}).exit_code, 2);
  EXPECT_EQ(cli({"export", "gpx"}).exit_code, 2);
}

TEST_F(CliFormatsTest, ImportGivesTheSameStoreAsTheWindowAndItsCounts) {
  std::string pq = testdata_path("gpx/7545915.gpx");
  if (pq.empty()) GTEST_SKIP() << "no shared test data";
  auto r = cli({"import", "gpx", pq, "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The whole output is compared, so the order of the keys and the final line break matter too.
  // Here --json follows the command, in the export test it comes first: both places have to work.
  EXPECT_EQ(r.out,
            "{\"caches\":1,\"waypoints\":1,\"logs\":6,\"skipped\":0,\"failed\":0,\"cut_short\":false,"
            "\"at_capacity\":false,\"title\":\"7545915\"}\n");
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
  // A text file, a file cut short: their message and exit 1.
  write_text_file(root.file("notes.gpx"), "GC31J2H is a nice one\n");
  r = cli({"import", "gpx", root.file("notes.gpx")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1012 File read failed. [" + root.file("notes.gpx") + ": syntax error at line 1]"),
            std::string::npos)
      << r.err;
  r = cli({"import", "gpx", testdata_path("gpx/gc31j2h_err.gpx")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1012 File read failed."), std::string::npos) << r.err;
  // Caches past the list's capacity: the count and exit 1.
  std::string many = read_text_file(pq);
  // The 6 is the length of "</wpt>", so that end lies just past the first cache element.
  std::size_t first = many.find("<wpt "), end = many.find("</wpt>") + 6;
  std::string cache = many.substr(first, end - first), copies;
  for (int n = 0; n < 100; ++n) {
    std::string other = cache;
    // Every occurrence of the code's tail is replaced, so GC31J2H becomes GCZ1000 for n = 0 and
    // GCZ1099 for n = 99. The loop ends because the new text does not contain the searched one.
    for (std::size_t at; (at = other.find("31J2H")) != std::string::npos;)
      other.replace(at, 5, "Z" + std::to_string(1000 + n));
    copies += other;
  }
  // The 100 copies follow the original inside the root element, which makes 101 different caches,
  // one more than the capacity set next.
  many.insert(end, copies);
  write_text_file(root.file("many.gpx"), many);
  ASSERT_EQ(cli({"settings", "set", "REG_CACHE_LIST_MAX", "100"}).exit_code, 0);
  r = cli({"import", "gpx", root.file("many.gpx")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(
                "Tovik: 1133 Limited cache count. 100 of 101 caches imported; the list holds 100 (REG_CACHE_LIST_MAX)"),
            std::string::npos)
      << r.err;
}

// The GPX exchange with other programs: gpsbabel's rewrites of an export
// import whole, gpxpy reads the export, and every list that can be exported
// (including the imported real files) validates against the schemas.
#include <gtest/gtest.h>

#include "formats/gpx_export.hpp"
#include "formats/gpx_import.hpp"
#include "gpx_fixture.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"

using namespace tovik;
using namespace tovik::test;

class GpxPeers : public GpxTest {};

// Takes one exported pair through gpsbabel twice, as GPX 1.0 and as 1.1, and imports each result
// into an empty data root. The pair is on disk before the loop, so it does not matter that each
// import replaces cache_list.
TEST_F(GpxPeers, GpsbabelRewritesInGpx10And11ImportWithEveryCacheAndWaypoint) {
  if (!path_is_file(u"/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
  build_fixture_list();
  GpxExportCounts counts;
  auto path = gpx_export_path(u"Trip");
  ASSERT_TRUE(path && write_gpx(cache_list, *path, &counts, &kTime).ok());
  ASSERT_EQ(counts.caches, 2);
  ASSERT_EQ(counts.waypoints, 3);
  for (const char* format : {"gpx", "gpx,gpxver=1.1"}) {
    SCOPED_TRACE(format);
    TempDir other;
    std::string bab = other.file("bab.gpx");
    // Both files of the pair are converted. The second keeps the "-wpts" ending beside bab.gpx,
    // which is how the import of bab.gpx finds it; the three added waypoints below come from
    // there.
    for (auto [from, to] : {std::pair{u16_to_utf8(*path), bab},
                            std::pair{u16_to_utf8(*gpx_companion_path(*path)), other.file("bab-wpts.gpx")}}) {
      auto r = run_program("/usr/bin/gpsbabel", {"-i", "gpx", "-f", from, "-o", format, "-F", to});
      ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    std::string text = read_text_file(bab);
    // Makes sure gpsbabel really wrote version 1.1; otherwise the second round would only repeat
    // the first.
    if (std::string(format).find("1.1") != std::string::npos) {
      EXPECT_NE(text.find("GPX/1/1"), std::string::npos);
    }
    // Each round gets its own data root, so a record left by the fixture or by the round before
    // cannot stand in for one that the import failed to write.
    set_data_root_override(other.upath() + u"/data");
    Outcome outcome = import_gpx_file(utf8_to_u16(bab));
    EXPECT_TRUE(outcome.ok()) << u16_to_utf8(outcome.message.text());
    ASSERT_EQ(cache_list.cache_count, 2);
    EXPECT_EQ(cache_list.summaries[0].cache_code, u"GC3VWRT");
    EXPECT_EQ(cache_list.summaries[0].cache_title, u"Fox & Hare <\"Old\" Mill> \u6771\u4EAC");
    // Only the first seven characters, "49.3187", are compared, so zeros that the rewriting adds
    // behind them do no harm.
    EXPECT_EQ(cache_list.summaries[0].latitude.substr(0, 7), u"49.3187");
    EXPECT_EQ(cache_list.summaries[1].cache_code, u"GC12345");
    EXPECT_EQ(gpx_import_counters.waypoints_added, 3);
    // The list holds summaries only; the hint and the logs are checked in current_cache, which
    // this load fills.
    ASSERT_TRUE(report(console_owner(), load_cache_record(u"GC3VWRT")));
    EXPECT_EQ(current_cache.hint, u"under the rock<br>left");
    EXPECT_EQ(current_cache.log_count, 5);
    EXPECT_EQ(current_cache.logs[0].log_post_comment, u"TFTC & thanks <b>x</b>");
  }
}

TEST_F(GpxPeers, GpxpyReadsTheExportWithItsNamesAndCoordinates) {
  // A trial import tells by its exit code whether the module is there.
  if (run_program("/usr/bin/python3", {"-c", "import gpxpy"}).exit_code != 0) GTEST_SKIP() << "no python3-gpxpy";
  build_fixture_list();
  auto path = export_list(u"Py");
  const std::string script =
      "import sys, gpxpy\n"
      "for name in sys.argv[1:]:\n"
      "    g = gpxpy.parse(open(name, encoding='utf-8'))\n"
      "    for w in g.waypoints:\n"
      "        print('%s|%.6f|%.6f|%s' % (w.name, w.latitude, w.longitude, w.time))\n";
  // With -c, sys.argv[0] is "-c" itself, so the loop starts at the first path. The main file goes
  // first, which puts the two caches ahead of the three waypoints in the output.
  auto r = run_program("/usr/bin/python3", {"-c", script, u16_to_utf8(path), u16_to_utf8(*gpx_companion_path(path))});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The script prints six decimals, so 8.54565 shows as 8.545650. The three waypoints show the
  // same time as GC3VWRT, whose code they share after the first two letters.
  EXPECT_EQ(r.out,
            "GC3VWRT|49.318700|8.545650|2009-01-04 00:00:00+00:00\n"
            "GC12345|-35.500000|139.250000|2009-05-01 00:00:00+00:00\n"
            "PK3VWRT|49.317517|8.545083|2009-01-04 00:00:00+00:00\n"
            "XX3VWRT|49.316667|8.533333|2009-01-04 00:00:00+00:00\n"
            "RF3VWRT|49.310000|8.540000|2009-01-04 00:00:00+00:00\n");
}

// A cache without a placed date has no time element, and what every real
// file imports to exports as a valid pair.
TEST_F(GpxPeers, EveryListExportsValidAgainstTheSchemas) {
  build_fixture_list();
  cache_list.summaries[1].placed.clear();
  auto path = export_list(u"NoDate");
  std::string main = read_text_file(u16_to_utf8(path));
  std::size_t block = main.find("<name>GC12345</name>");
  ASSERT_NE(block, std::string::npos);
  // The time element comes before the name within a waypoint. Searching backwards from the second
  // cache's name must therefore land on the first cache's time; a time of its own would be found
  // sooner.
  EXPECT_EQ(main.rfind("<time>", block), main.find("<time>2009-01-04"));  // none between
  // schema_errors answers "skip" when it cannot validate and an empty string when the file is
  // valid, so the skip has to be handled before the comparison.
  if (schema_errors(u16_to_utf8(path)) == "skip") GTEST_SKIP() << "xmllint or the schemas are missing";
  EXPECT_EQ(schema_errors(u16_to_utf8(path)), "");
  if (testdata_path("gpx").empty()) GTEST_SKIP() << "no shared test data";
  for (const char* file : {"GCGCA8_2023.gpx", "GCGCA8_nasty.gpx", "gc1bkp3_gpx100.gpx", "7545915.gpx", "challenge.gpx",
                           "geotoad.gpx", "lazy.gpx", "giga_lab_caches.gpx", "ox1ry0y_gpx.gpx"}) {
    SCOPED_TRACE(file);
    use_list_capacity(500);
    ASSERT_TRUE(import_gpx_file(utf8_to_u16(testdata_path(std::string("gpx/") + file))).ok());
    auto out = export_list(u"Again");
    for (const std::u16string& p : {out, *gpx_companion_path(out)}) EXPECT_EQ(schema_errors(u16_to_utf8(p)), "");
  }
}

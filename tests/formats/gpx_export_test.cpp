/*
 * Runs the GPX writer inside the test process and checks the pair of files it leaves: the caches
 * and, beside them, the "-wpts" companion. Most tests fill the shared cache_list through the
 * fixture, get a target from gpx_export_path and pass both to write_gpx with the fixed time kTime,
 * either directly or through export_list. The results are held against golden files, the XML
 * schemas, gpsbabel's reading and the escaping functions. The rules for titles, log dates and the
 * clock are tested without writing an export.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "formats/gpx_export.hpp"
#include "gpx_fixture.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/page_text.hpp"
#include "support/golden.hpp"

using namespace tovik;
using namespace tovik::test;

namespace {

std::string golden_path(const std::string& name) { return source_path("tests/formats/golden/" + name); }

// Compares a file with its golden copy.
void expect_golden(const std::u16string& written, const std::string& name) {
  // The written file comes first here and the golden name second, while the shared helper takes
  // the golden path first.
  tovik::test::expect_golden(golden_path(name), read_text_file(u16_to_utf8(written)));
}

std::time_t local_time(int y, int m, int d) {
  std::tm tm{};
  // The fields of tm count years from 1900 and months from 0, so 2010, 3, 14 is stored as 110, 2,
  // 14. Noon keeps the day right even where mktime shifts the hour for daylight saving time.
  tm.tm_year = y - 1900, tm.tm_mon = m - 1, tm.tm_mday = d, tm.tm_hour = 12;
  return std::mktime(&tm);
}

}  // namespace

using GpxExport = GpxTest;

TEST_F(GpxExport, FixedListGivesTheGoldenPairByteForByte) {
  build_fixture_list();
  GpxExportCounts counts;
  auto path = gpx_export_path(u"Golden");
  ASSERT_TRUE(path);
  // Without the fixed time the metadata would carry the current clock and the bytes would differ
  // on each run.
  ASSERT_TRUE(write_gpx(cache_list, *path, &counts, &kTime).ok());
  EXPECT_EQ(*path, data_path(u"GPX/Golden.gpx"));
  EXPECT_EQ(counts.caches, 2);
  EXPECT_EQ(counts.skipped, 1);    // the NaN latitude
  EXPECT_EQ(counts.waypoints, 3);  // the parking, the point of no known type and the user waypoint
  expect_golden(*path, "Golden.gpx");
  expect_golden(data_path(u"GPX/Golden-wpts.gpx"), "Golden-wpts.gpx");
  // A skipped cache shows only in the counts; the writer itself reports nothing to the sink.
  EXPECT_TRUE(sink.messages().empty());
}

TEST_F(GpxExport, EmptyListGivesMetadataWithZeroBounds) {
  auto path = export_list(u"Empty");
  std::string text = read_text_file(u16_to_utf8(path));
  // With no cache to measure, the bounds have to come out as zeros and not as the start values of
  // a search for the smallest and largest.
  EXPECT_NE(
      text.find("  <bounds minlat=\"0.000000\" minlon=\"0.000000\" maxlat=\"0.000000\" maxlon=\"0.000000\" />\r\n"),
      std::string::npos);
  EXPECT_EQ(text.find("<wpt"), std::string::npos);
  EXPECT_TRUE(text.ends_with("</gpx>\r\n"));
}

TEST_F(GpxExport, TitlesAndFolders) {
  // The title becomes a file name, so separators, the two folder names "." and "..", an empty
  // title and a NUL are refused, while "..." is an ordinary name. The NUL case needs its explicit
  // length, or the string would end after the "a".
  struct Case {
    std::u16string title;
    bool usable;
  } cases[] = {{u"Tokyo", true},
               {u"Fox & Hare <\"x\">", true},
               {u"\u6771\u4EAC", true},
               {u"", false},
               {u"a/b", false},
               {u"a\\b", false},
               {u".", false},
               {u"..", false},
               {std::u16string(u"a\0b", 3), false},
               {u"...", true}};
  for (auto& c : cases) {
    auto path = gpx_export_path(c.title);
    EXPECT_EQ(path.ok(), c.usable) << u16_to_utf8(c.title);
    if (c.usable) {
      EXPECT_EQ(*path, data_path(u"GPX/" + c.title + u".gpx"));
    } else {
      EXPECT_EQ(path.why(), Message::of(1017, c.title));
    }
  }
  // The folder of the setting, created one level deep.
  settings.REG_GPX_DIRECTORY = root.upath() + u"/mine";
  EXPECT_EQ(*gpx_export_path(u"Tokyo"), root.upath() + u"/mine/Tokyo.gpx");
  EXPECT_TRUE(path_is_folder(root.upath() + u"/mine"));
  // Only the last level of the folder may be missing. Here its parents are missing too, so the
  // export is refused with the folder in the message.
  settings.REG_GPX_DIRECTORY = root.upath() + u"/no/such/deep";
  EXPECT_EQ(gpx_export_path(u"Tokyo").why(), Message::of(1016, root.upath() + u"/no/such/deep"));

  // The suffix goes before the extension, which starts at the last dot of the file name: a.b.gpx
  // gives a.b-wpts.gpx. A dot in a folder name does not count, so the last path has no companion.
  EXPECT_EQ(gpx_companion_path(u"/d/Tokyo.gpx"), u"/d/Tokyo-wpts.gpx");
  EXPECT_EQ(gpx_companion_path(u"/d/a.b.gpx"), u"/d/a.b-wpts.gpx");
  EXPECT_EQ(gpx_companion_path(u"/d.x/Tokyo"), std::nullopt);
}

TEST_F(GpxExport, LogDatesTakeTheYearOfTheRecordAndNeverLieAfterIt) {
  std::time_t written = local_time(2010, 3, 14);
  // Only dates without a year are fitted to the record of March 14, 2010: "March 14" is its own
  // day and stays in 2010, "March 15" would lie after it and goes to 2009. A date with a year
  // keeps it, even a later one such as June 7, 2011. A month without a day gives day 00.
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"January 15, 2009", u"2009-01-15T00:00:00"}, {u"March 3", u"2010-03-03T00:00:00"},  // the record's year
      {u"March 14", u"2010-03-14T00:00:00"},                                                // its own day
      {u"March 15", u"2009-03-15T00:00:00"},  // after the record: the year before
      {u"December 30", u"2009-12-30T00:00:00"},      {u"2009-03-03", u"2009-03-03T00:00:00"},  // no month name
      {u"February", u"2010-02-00T00:00:00"},                                                   // no day
      {u"June 7, 2011", u"2011-06-07T00:00:00"},
  };
  for (auto& c : cases) EXPECT_EQ(log_date_to_iso(c.in, written), c.out) << u16_to_utf8(c.in);
}

TEST_F(GpxExport, AFailedWriteKeepsBothOldFiles) {
  build_fixture_list();
  auto path = export_list(u"Kept");
  std::string before = read_text_file(u16_to_utf8(path));
  std::string companion_before = read_text_file(u16_to_utf8(*gpx_companion_path(path)));
  // Forgets whatever the first export reported, so that the check below sees only the failed one.
  sink.clear();
  Outcome outcome;
  {
    // The limit is smaller than the export, so the write breaks off part of the way. The inner
    // block ends it before the checks go on, and outcome is declared outside to survive the block.
    FileSizeLimit limit(1000);
    outcome = write_gpx(cache_list, path, nullptr, &kTime);
  }
  EXPECT_EQ(outcome.status, OutcomeStatus::Failed);
  EXPECT_EQ(outcome.message, Message::of(1013, path));
  EXPECT_TRUE(sink.messages().empty());  // the caller shows it
  EXPECT_EQ(read_text_file(u16_to_utf8(path)), before);
  EXPECT_EQ(read_text_file(u16_to_utf8(*gpx_companion_path(path))), companion_before);
  // Exactly the main file and its companion may remain.
  EXPECT_EQ(list_folder(data_path(u"GPX"), false).size(), 2u);  // no temporary file left
}

TEST_F(GpxExport, TheRecordIsReadWholeAndAnUnreadableOneIsLeftOut) {
  // A long description before the logs: the logs are still found.
  CacheSummary s;
  s.cache_code = u"GCLONG";
  s.latitude = u"1.5";
  s.longitude = u"2.5";
  CacheRecord r;
  r.cache_code = s.cache_code;
  r.short_description = std::u16string(150000, u'a');
  r.description = std::u16string(150000, u'b');
  r.logs[0] = {1, u"January 1, 2010", u"late finder", u"after the long text", 0};
  r.log_count = 1;
  add_cache(s, r);
  // A record that exists but cannot be read (a folder in its place).
  CacheSummary bad = s;
  // This differs from a cache with no record at all, such as GC12345 of the fixture list, which is
  // exported from its list entry. Here something stands at the record's path but cannot be read,
  // so the cache is counted as skipped.
  bad.cache_code = u"GCDIR";
  add_cache(bad, CacheRecord(), false);
  ASSERT_TRUE(make_folders(data_path(u"Cache_DB/GCDIR/GCDIR.xml")));
  GpxExportCounts counts;
  auto path = gpx_export_path(u"Long");
  ASSERT_TRUE(write_gpx(cache_list, *path, &counts, &kTime).ok());
  std::string text = read_text_file(u16_to_utf8(*path));
  EXPECT_NE(text.find("after the long text"), std::string::npos);
  EXPECT_EQ(text.find("GCDIR"), std::string::npos);
  EXPECT_EQ(counts.caches, 1);
  EXPECT_EQ(counts.skipped, 1);
}

TEST_F(GpxExport, ThePairValidatesAgainstTheSchemas) {
  build_fixture_list();
  // The title brings an ampersand and characters beyond Latin-1 into the paths that xmllint has to
  // open.
  auto path = export_list(u"Valid & \u6771\u4EAC");
  for (const std::u16string& p : {path, *gpx_companion_path(path)}) {
    std::string errors = schema_errors(u16_to_utf8(p));
    // "skip" is the helper's word for a missing tool or schema and must be tested before the
    // comparison, which would take it for an error text.
    if (errors == "skip") GTEST_SKIP() << "xmllint or the schemas are missing";
    EXPECT_EQ(errors, "") << u16_to_utf8(p);
  }
}

TEST_F(GpxExport, GpsbabelReadsTheSameWaypointsNamesAndCoordinates) {
  if (!path_is_file(u"/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
  build_fixture_list();
  auto path = export_list(u"Babel");
  auto read = [](const std::u16string& file) {
    auto r = run_program("/usr/bin/gpsbabel", {"-i", "gpx", "-f", u16_to_utf8(file), "-o", "unicsv", "-F", "-"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  };
  std::string main = read(path);
  // Coordinates come back with six decimals, and quotes inside a name are doubled as CSV requires.
  EXPECT_NE(main.find("\n1,49.318700,8.545650,\"GC3VWRT\",\"Fox & Hare <\"\"Old\"\" Mill> \u6771\u4EAC\""),
            std::string::npos)
      << main;
  EXPECT_NE(main.find("\n2,-35.500000,139.250000,\"GC12345\""), std::string::npos) << main;
  EXPECT_EQ(main.find("GCBAD"), std::string::npos);
  std::string wpts = read(*gpx_companion_path(path));
  // The stored position is in degrees and minutes: 49 19.051 is 49 + 19.051 / 60 = 49.317517, and
  // 8 32.705 is 8.545083.
  EXPECT_NE(wpts.find("\n1,49.317517,8.545083,\"PK3VWRT\",\"Park here & pay\""), std::string::npos) << wpts;
  EXPECT_NE(wpts.find("\n2,49.316667,8.533333,\"XX3VWRT\""), std::string::npos) << wpts;  // a type of its own
  // The user waypoint gets the cache's code with RF in place of GC. It is row 3 because the final
  // location, which has no position, takes no row.
  EXPECT_NE(wpts.find("\n3,49.310000,8.540000,\"RF3VWRT\""), std::string::npos) << wpts;
  EXPECT_EQ(wpts.find("FN3VWRT"), std::string::npos);  // no position: left out
}

// Descriptions without an ampersand take a quicker way: the same bytes.
TEST_F(GpxExport, DescriptionsWithAndWithoutAmpersandsAreWrittenAlike) {
  const std::u16string texts[] = {
      u"<p>plain \u00E9 \u010C \u3042 \U0001F600 <b>x</b></p>",
      std::u16string(u"lone \xD800 surrogate <i>"),
      u"tab\there > there",
  };
  for (const std::u16string& t : texts) {
    std::u16string work = t, escaped, expected;
    // What escape_html_for_xml and encode_beyond_latin1 make of it.
    std::u16string cleaned_text;
    // Control characters other than the two line break characters are dropped before escaping, so
    // "tab\there" is expected as "tabhere".
    for (char16_t c : work)
      if (c >= 0x20 || c == u'\r' || c == u'\n') cleaned_text.push_back(c);
    escape_html_for_xml(cleaned_text, escaped, SIZE_MAX);
    encode_beyond_latin1(escaped, expected, SIZE_MAX);
    // Starts the list again for each text, so that every export holds just the one cache whose
    // record was stored last.
    cache_list.cache_count = 0;
    CacheSummary s;
    s.cache_code = u"GCX";
    s.latitude = u"1";
    s.longitude = u"2";
    CacheRecord r;
    r.cache_code = u"GCX";
    r.short_description = t;
    add_cache(s, r);
    std::string text = read_text_file(u16_to_utf8(export_list(u"Quick")));
    std::string element =
        "<groundspeak:short_description html=\"True\">" + u16_to_utf8(expected) + "</groundspeak:short_description>";
    EXPECT_NE(text.find(element), std::string::npos) << u16_to_utf8(t);
  }
}

// The metadata time is UTC whatever the zone of the machine.
TEST(GpxExportClock, TheMetadataTimeIsUtc) {
  // The value is copied at once, since the pointer from getenv need not survive setenv. A null is
  // remembered through old, so that an unset variable is unset again and not left empty.
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  // In POSIX notation JST-9 is nine hours ahead of UTC, so a time taken from the local clock would
  // fail the hour check.
  setenv("TZ", "JST-9", 1);
  tzset();
  std::time_t before = std::time(nullptr);
  GpxExportTime t = gpx_time_now();
  std::tm utc{};
  gmtime_r(&before, &utc);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // The zone is restored before the checks, so a failing one cannot leave the changed zone to
  // later tests.
  tzset();
  EXPECT_EQ(t.year, utc.tm_year + 1900);
  // Within the same minute unless the clock turned one between the two reads.
  EXPECT_TRUE(t.hour == utc.tm_hour || (t.minute == 0 && utc.tm_min == 59));
  EXPECT_GE(t.millisecond, 0);
  EXPECT_LE(t.millisecond, 999);
}

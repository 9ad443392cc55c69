/*
 * Drives the GPX importer end to end and checks what it leaves behind. A test writes a GPX text
 * under the temporary root or picks a shared data file, and may put a companion NAME-wpts.gpx
 * beside it before calling import_gpx_file. The import fills process-wide state: cache_list,
 * gpx_import_counters and the record files under Cache_DB. The tests compare these with the
 * returned Outcome, then load a record into current_cache, which replaces the record held there.
 * An import starts the list anew instead of appending to it, so checks on the list must come
 * before the next import.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/gpx_export.hpp"
#include "formats/gpx_import.hpp"
#include "gpx_fixture.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_list_files.hpp"
#include "store/tagged_record.hpp"

using namespace tovik;
using namespace tovik::test;

namespace {

// One cache element as a pocket query writes it.
std::string cache_element(int n, const std::string& extra = "") {
  // The code is seven characters long for n up to 8999, for example GCT1002 for n = 2. Tests rely
  // on that length when they replace a code in the text, and on the tail T1002, which a companion
  // waypoint such as PKT1002 shares.
  std::string code = "GCT" + std::to_string(1000 + n);
  // The latitude differs per cache, so n = 7 gives 49.100007. The code stands before the cache
  // element, so a search that starts at the code finds the tags of this same cache first.
  return "  <wpt lat=\"49." + std::to_string(100000 + n) +
         "\" lon=\"8.5\">\r\n"
         "    <time>2009-01-04T08:00:00Z</time>\r\n    <name>" +
         code +
         "</name>\r\n"
         "    <sym>Geocache</sym>\r\n"
         "    <groundspeak:cache id=\"" +
         std::to_string(n) +
         "\" available=\"True\" archived=\"False\">\r\n"
         "      <groundspeak:name>Cache " +
         std::to_string(n) +
         "</groundspeak:name>\r\n"
         "      <groundspeak:placed_by>owner</groundspeak:placed_by>\r\n"
         "      <groundspeak:owner id=\"7\">owner</groundspeak:owner>\r\n"
         "      <groundspeak:type>Traditional Cache</groundspeak:type>\r\n"
         "      <groundspeak:container>Small</groundspeak:container>\r\n"
         "      <groundspeak:difficulty>1.5</groundspeak:difficulty>\r\n"
         "      <groundspeak:terrain>2</groundspeak:terrain>\r\n"
         "      <groundspeak:country>Germany</groundspeak:country>\r\n"
         "      <groundspeak:state>Hessen</groundspeak:state>\r\n"
         "      <groundspeak:long_description html=\"True\">" +
         extra +
         "</groundspeak:long_description>\r\n"
         "    </groundspeak:cache>\r\n  </wpt>\r\n";
}

// The start of a file that declares the cache namespace.
const std::string kGpxStart = "<gpx version=\"1.0\" xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\r\n";

// Covers the codes from `from` up to, but not including, `from + count`: gpx_file(0, 240) holds
// GCT1000 to GCT1239. The same `extra` becomes the description of each of them.
std::string gpx_file(int from, int count, const std::string& extra = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + kGpxStart;
  for (int n = from; n < from + count; ++n) text += cache_element(n, extra);
  // The closing tag and its line end are eight characters, a length the capacity test cuts off to
  // leave the file broken.
  return text + "</gpx>\r\n";
}

}  // namespace

class GpxImport : public GpxTest {
 protected:
  // Returns the path as UTF-16, the form import_gpx_file takes. The name matters when a companion
  // is wanted: pq.gpx is paired with pq-wpts.gpx in the same folder.
  std::u16string write_input(const std::string& name, const std::string& text) {
    std::string path = root.file(name);
    write_text_file(path, text);
    return utf8_to_u16(path);
  }
  // The stored record of a code, loaded into the current cache.
  void load(std::u16string_view code) {
    // A fatal assertion in a helper leaves only the helper. The calling test is marked as failed
    // but runs on, with its next checks reading whatever current_cache then holds.
    ASSERT_TRUE(report(console_owner(), load_cache_record(code))) << u16_to_utf8(code);
  }
};

TEST_F(GpxImport, APocketQueryWithItsCompanionGivesListRecordLogsBugsAndWaypoints) {
  // testdata_path gives an empty string when the file is not there, and the test is then skipped
  // instead of failing.
  std::string file = testdata_path("gpx/7545915.gpx");
  if (file.empty()) GTEST_SKIP() << "no shared test data";
  ASSERT_TRUE(import_gpx_file(utf8_to_u16(file)).ok());
  EXPECT_EQ(gpx_import_counters.caches_imported, 1);
  EXPECT_EQ(gpx_import_counters.blocks_seen, 1);
  EXPECT_EQ(cache_list.cache_count, 1);
  EXPECT_EQ(cache_list.list_title, u"7545915");
  EXPECT_TRUE(cache_list.list_from_file);
  const CacheSummary& s = cache_list.summaries[0];
  EXPECT_EQ(s.cache_code, u"GC31J2H");
  EXPECT_EQ(s.cache_type, 2);
  EXPECT_EQ(s.cache_size, 2);
  EXPECT_EQ(s.placed, u"2011-08-05");
  EXPECT_EQ(s.cache_title, u"Hockenheimer City-Brunnen");
  EXPECT_EQ(s.region, u"Baden-W\u00FCrttemberg Germany");
  EXPECT_EQ(s.guid, u"");  // the file's address is not the listing site's of this installation
  EXPECT_EQ(s.latitude, u"49.3187");
  // The list entry keeps the rating as text, while the record below holds a number.
  EXPECT_EQ(s.difficulty, u"2");
  load(u"GC31J2H");
  EXPECT_EQ(current_cache.log_count, 6);
  EXPECT_EQ(current_cache.log_cnd_found, 6);
  EXPECT_EQ(current_cache.logs[0].log_post_date, u"2011-09-16");
  EXPECT_EQ(current_cache.logs[0].log_post_byWhom, u"hanslinde");
  EXPECT_EQ(current_cache.inventory_count, 1);
  EXPECT_EQ(current_cache.inventory[0].inventory_guid, u"TB29V2P");
  // The record has degrees and decimal minutes where the list entry has decimal degrees: 49.3187
  // is 49 degrees and 0.3187 * 60 = 19.122 minutes.
  EXPECT_EQ(current_cache.latitude, u"49 19.122");
  // The record holds twice the rating, so that half steps stay whole numbers: the 2 of the list
  // entry is 4 here, and a rating of 1.5 is stored as 3.
  EXPECT_EQ(current_cache.difficulty, 4);
  EXPECT_EQ(current_cache.terrain, 2);
  EXPECT_NE(current_cache.description.find(u"<!-- HERE IS GPX EXPORT MARKER -->"), std::u16string::npos);
  EXPECT_NE(current_cache.hint.find(u"<br>Final: Oben neben dem Tor"), std::u16string::npos);
  // The companion's parking area, its code "00" standing for "GC".
  ASSERT_EQ(current_cache.waypoint_cnt, 1);
  EXPECT_EQ(current_cache.waypoints[0].waypoint_name, u"Parkplatz (Parking Area)");
  EXPECT_EQ(current_cache.waypoints[0].waypoint_latitude, u"49.317517");
  EXPECT_EQ(current_cache.waypoints[0].waypoint_note,
            u"[0031J2H]<br>Kostenfreies Parken (je nach Parkreihe Parkscheibe erforderlich)");
  EXPECT_TRUE(cache_file_exists(u"GC31J2H", u"fit"));
  EXPECT_FALSE(cache_file_exists(u"GC31J2H", u"dis"));
  // The list files of an imported list.
  EXPECT_TRUE(exists(data("HTTP_Log/08_CachePrev.xml")));
  // Each cache has its own folder named after its code, with the files inside named after the code
  // as well.
  EXPECT_TRUE(exists(data("Cache_DB/GC31J2H/GC31J2H.idx")));
  EXPECT_EQ(gpx_import_result_text(), u"1/1 cache(s) [11KB]");
}

TEST_F(GpxImport, TheRealFilesImportWhatTheyHold) {
  if (testdata_path("gpx").empty()) GTEST_SKIP() << "no shared test data";
  // The number imported is checked in three places that must agree: the counters, the length of
  // the list and the stored count of the outcome. A message number of 0 goes with a run that has
  // nothing to report.
  struct Case {
    const char* file;
    int imported;
    OutcomeStatus status;
    int message;
  } cases[] = {
      {"GCGCA8_2023.gpx", 1, OutcomeStatus::Done, 0},
      {"GCGCA8_nasty.gpx", 1, OutcomeStatus::Done, 0},
      {"gc1bkp3_gpx100.gpx", 1, OutcomeStatus::Done, 0},
      {"7545915.gpx", 1, OutcomeStatus::Done, 0},
      {"challenge.gpx", 130, OutcomeStatus::Done, 0},
      {"geotoad.gpx", 2, OutcomeStatus::Done, 0},
      {"lazy.gpx", 1, OutcomeStatus::Done, 0},
      {"giga_lab_caches.gpx", 10, OutcomeStatus::Done, 0},
      {"ox1ry0y_gpx.gpx", 1, OutcomeStatus::Done, 0},       // lon before lat, no state
      {"gc31j2h_err.gpx", 0, OutcomeStatus::Failed, 1012},  // cut short inside its only cache
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The largest file here holds 130 caches, so a capacity of 500 keeps the limit from ending an
    // import and changing its status.
    use_list_capacity(500);
    Outcome outcome = import_gpx_file(utf8_to_u16(testdata_path(std::string("gpx/") + c.file)));
    EXPECT_EQ(gpx_import_counters.caches_imported, c.imported);
    EXPECT_EQ(cache_list.cache_count, c.imported);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.counts.stored, c.imported);
    EXPECT_EQ(outcome.message.number, c.message);
  }
  // The archived cache with its 25 logs; the site's newer cache extension.
  use_list_capacity(500);
  // Imported once more because the result text read below describes the latest run, and the loop
  // ended with the cut file.
  import_gpx_file(utf8_to_u16(testdata_path("gpx/GCGCA8_2023.gpx")));
  load(u"GCGCA8");
  EXPECT_EQ(current_cache.log_count, 25);
  EXPECT_TRUE(cache_file_exists(u"GCGCA8", u"dis"));
  // A find result of 0 means the text starts this way. The size that follows the bracket is left
  // open.
  EXPECT_EQ(gpx_import_result_text().find(u"1/1 cache(s) ["), 0u);
  // Longitude first, and no state: the country alone.
  use_list_capacity(500);
  import_gpx_file(utf8_to_u16(testdata_path("gpx/ox1ry0y_gpx.gpx")));
  EXPECT_EQ(cache_list.summaries[0].cache_code, u"OX1RY0Y");
  EXPECT_FALSE(cache_list.summaries[0].latitude.empty());
  // The region is the state, a blank and the country, as in "Hessen Germany". Without a state the
  // blank must go too, or the region would start with it.
  EXPECT_NE(cache_list.summaries[0].region.front(), u' ');
  // The cut file says so.
  use_list_capacity(500);
  Outcome cut = import_gpx_file(utf8_to_u16(testdata_path("gpx/gc31j2h_err.gpx")));
  // The failure is told in two places: the result text says in plain words what happened to the
  // import, and the message argument carries the parser's complaint.
  EXPECT_NE(gpx_import_result_text().find(u"ends inside a cache"), std::u16string::npos);
  EXPECT_NE(cut.message.argument.find(u"no element found"), std::u16string::npos) << u16_to_utf8(cut.message.argument);
}

// A 64-bit FNV-1a digest of a text.
std::string digest(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  // The bytes are taken as unsigned char so that those above 0x7F are not sign-extended before the
  // XOR, which would make the result depend on the platform. The product wraps modulo 2^64. The
  // golden files hold results of exactly this arithmetic, so a change to either constant or to the
  // order of the two steps alters every digest in them.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  // Sixteen hex digits and the terminating null.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Each real file reads to the records it read to before: per cache its code,
// markers, counts and a digest of the stored record text (the files' own
// text stays beside the project). TOVIK_BLESS=1 rewrites the expectations
// after a deliberate change.
TEST_F(GpxImport, TheRealFilesReadToTheirGoldenRecords) {
  if (testdata_path("gpx").empty()) GTEST_SKIP() << "no shared test data";
  for (const char* file : {"GCGCA8_2023.gpx", "GCGCA8_nasty.gpx", "gc1bkp3_gpx100.gpx", "7545915.gpx", "challenge.gpx",
                           "geotoad.gpx", "lazy.gpx", "giga_lab_caches.gpx", "ox1ry0y_gpx.gpx"}) {
    SCOPED_TRACE(file);
    // Each file gets its own empty root, so a record, marker or waypoint left by an earlier file
    // cannot slip into the text compared for this one.
    TempDir fresh;
    set_data_root_override(fresh.upath());
    use_list_capacity(500);
    // Set again after the capacity call, so that the import runs in the fresh root whatever that
    // call leaves behind.
    set_data_root_override(fresh.upath());
    ASSERT_TRUE(import_gpx_file(utf8_to_u16(testdata_path(std::string("gpx/") + file))).ok());
    std::string text;
    for (int i = 0; i < cache_list.cache_count; ++i) {
      const std::u16string& code = cache_list.summaries[i].cache_code;
      // The record is read straight from its file, not through the loader, so a change in what is
      // written shows up even if it loads to the same fields. The size and digest below are those
      // of its UTF-8 form, not of the bytes on disk.
      std::string record = u16_to_utf8(from_store_bytes(
          file_bytes(fresh.path() + "/Cache_DB/" + u16_to_utf8(code) + "/" + u16_to_utf8(code) + ".xml")));
      ASSERT_TRUE(report(console_owner(), load_cache_record(code)));
      // One line per cache in list order. For 7545915.gpx it contains "logs 6 waypoints 1 bugs 1
      // markers fit". The readable counts show what changed when a digest differs. Any change to
      // this wording makes the golden files differ too.
      text += u16_to_utf8(code) + " type " + std::to_string(current_cache.cache_type) + " size " +
              std::to_string(current_cache.cache_size) + " logs " + std::to_string(current_cache.log_count) +
              " waypoints " + std::to_string(current_cache.waypoint_cnt) + " bugs " +
              std::to_string(current_cache.inventory_count) + " markers";
      for (const char16_t* marker : {u"dis", u"fit"})
        if (cache_file_exists(code, marker)) text += " " + u16_to_utf8(marker);
      text += " record " + std::to_string(record.size()) + " " + digest(record) + "\n";
    }
    std::string golden = source_path(std::string("tests/formats/golden/import/") + file + ".records");
    // Only the exact value 1 rewrites the file. Such a run compares nothing, but the import and
    // the loading of each record must still succeed.
    if (const char* bless = std::getenv("TOVIK_BLESS"); bless && std::string(bless) == "1") {
      write_text_file(golden, text);
      continue;
    }
    EXPECT_EQ(text, read_text_file(golden)) << "TOVIK_BLESS=1 rewrites " << golden;
  }
}

// One cache written the ways other programs write it: every form reads to
// the same entry and record.
TEST_F(GpxImport, EveryXmlFormOfACacheReadsTheSame) {
  const std::string gpx10 = "http://www.topografix.com/GPX/1/0", gpx11 = "http://www.topografix.com/GPX/1/1";
  const std::string cache10 = "http://www.groundspeak.com/cache/1/0";
  // Builds one cache up to its closing cache tag and leaves the waypoint and the root open,
  // because one form has to close an extensions element first. `p` is the element prefix with its
  // colon, or empty for a default namespace, and must fit the element opened by `cache_open`.
  auto file = [](const std::string& root_attributes, const std::string& wpt_attributes, const std::string& cache_open,
                 const std::string& p, const std::string& state, const std::string& title, const std::string& hint) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<gpx " + root_attributes + ">\n<wpt " + wpt_attributes +
           ">\n<time>2009-01-04T08:00:00Z</time><name>GCX1</name><sym>Geocache Found</sym>\n" + cache_open + "\n<" + p +
           "name>" + title + "</" + p + "name><" + p + "placed_by>Fox</" + p + "placed_by><" + p +
           "owner id=\"7\">Fox</" + p + "owner><" + p + "type>Multi-cache</" + p + "type><" + p + "container>Small</" +
           p + "container><" + p + "difficulty>1.5</" + p + "difficulty><" + p + "terrain>2</" + p + "terrain><" + p +
           "country>Germany</" + p + "country>" + state + "<" + p + "encoded_hints>" + hint + "</" + p +
           "encoded_hints>\n<" + p + "logs><" + p + "log id=\"9\"><" + p + "date>2009-05-01T19:00:00</" + p + "date><" +
           p + "type>Found it</" + p + "type><" + p + "finder id=\"1\">Hare</" + p + "finder><" + p +
           "text encoded=\"False\">TFTC</" + p + "text></" + p + "log></" + p + "logs>\n</" + p + "cache>";
  };
  // `close` goes between the end of the cache and the end of the waypoint. It is empty except for
  // the form that wraps the cache in extensions.
  auto with_end = [](std::string text, const std::string& close) { return text + "\n" + close + "</wpt>\n</gpx>\n"; };
  const std::string gs = "groundspeak:";
  // The prefix is declared on the cache element itself, so the root of this form needs no
  // declaration for it.
  const std::string cache_open =
      "<groundspeak:cache id=\"5\" available=\"False\" archived=\"False\" xmlns:groundspeak=\"" + cache10 + "\">";
  // The forms differ in attribute order and quotes, in the prefix and where it is declared, in the
  // version at the end of the cache namespace, and in how "&" and the line break are written. Two
  // of them have an empty state, which is why the loop does not compare the region.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"the export's own form",
       with_end(file("version=\"1.0\" xmlns=\"" + gpx10 + "\"", "lat=\"49.5\" lon=\"8.25\"", cache_open, gs,
                     "<groundspeak:state>Hessen</groundspeak:state>", "Fox &amp; Hare", "under the rock\nleft"),
                "")},
      {"lon before lat, another prefix, self-closing state",
       with_end(file("version=\"1.0\" xmlns=\"" + gpx10 + "\" xmlns:gc=\"" + cache10 + "\"",
                     "lon=\"8.25\" lat=\"49.5\"", "<gc:cache archived=\"False\" available=\"False\" id=\"5\">",
                     "gc:", "<gc:state/>", "Fox &#38; Hare", "under the rock\nleft"),
                "")},
      {"GPX 1.1 with the cache 1/0/1 extension in extensions, CDATA",
       with_end(
           file("version=\"1.1\" xmlns=\"" + gpx11 + "\"", "lat='49.5' lon='8.25'",
                "<extensions><cache xmlns=\"http://www.groundspeak.com/cache/1/0/1\" id=\"5\" available=\"False\">", "",
                "<state></state>", "<![CDATA[Fox & Hare]]>", "<![CDATA[under the rock\nleft]]>"),
           "</extensions>")},
      {"no namespace at all",
       with_end(file("version=\"1.0\"", "lat=\"49.5\" lon=\"8.25\"",
                     "<groundspeak:cache id=\"5\" available=\"False\" xmlns:groundspeak=\"" + cache10 + "/2\">", gs,
                     "<groundspeak:state>Hessen</groundspeak:state>", "Fox &amp; Hare", "under the rock&#10;left"),
                "")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto path = write_input("form.gpx", c.text);
    Outcome outcome = import_gpx_file(path);
    ASSERT_TRUE(outcome.ok()) << u16_to_utf8(outcome.message.text());
    // All forms use the same code in the same root, so a count of one also shows that the list of
    // the previous pass was replaced.
    ASSERT_EQ(cache_list.cache_count, 1);
    const CacheSummary& s = cache_list.summaries[0];
    EXPECT_EQ(s.cache_code, u"GCX1");
    EXPECT_EQ(s.latitude, u"49.5");
    EXPECT_EQ(s.longitude, u"8.25");
    EXPECT_EQ(s.cache_title, u"Fox & Hare");
    EXPECT_EQ(s.cache_type, 2);
    EXPECT_EQ(s.cache_size, 2);
    // Only the date part of the waypoint's time is kept: 2009-01-04T08:00:00Z becomes 2009-01-04.
    // The log date below is shortened the same way.
    EXPECT_EQ(s.placed, u"2009-01-04");
    EXPECT_EQ(s.cid, u"5");
    // Both markers are due from every form, as each input carries available="False" and the symbol
    // "Geocache Found". Two forms leave out the archived attribute, which must make no difference.
    EXPECT_TRUE(cache_file_exists(u"GCX1", u"dis"));
    EXPECT_TRUE(cache_file_exists(u"GCX1", u"fit"));
    load(u"GCX1");
    // The line break becomes <br> whether it arrives as a plain newline, inside CDATA or as the
    // reference &#10;.
    EXPECT_EQ(current_cache.hint, u"under the rock<br>left");
    ASSERT_EQ(current_cache.log_count, 1);
    EXPECT_EQ(current_cache.logs[0].log_post_byWhom, u"Hare");
    EXPECT_EQ(current_cache.logs[0].log_post_date, u"2009-05-01");
    EXPECT_EQ(current_cache.difficulty, 3);
  }
  // The declared encoding is the file's.
  std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + gpx_file(1, 1).substr(gpx_file(1, 1).find('\n') + 1);
  // The first line with its UTF-8 declaration was exchanged for one naming ISO-8859-1. The byte FC
  // is u-umlaut there and can never occur in UTF-8, so the name comes out right only if the
  // declaration is obeyed.
  latin1.replace(latin1.find("Germany"), 7, "D\xFCsseldorf");
  import_gpx_file(write_input("latin1.gpx", latin1));
  ASSERT_EQ(cache_list.cache_count, 1);
  EXPECT_EQ(cache_list.summaries[0].region, u"Hessen D\u00FCsseldorf");
}

// Oversize content of a well-formed file: the field is cut with its mark and
// the cache is imported.
TEST_F(GpxImport, OversizeContentIsCutAndTheCacheImported) {
  std::string huge_description(10 * 1024 * 1024, 'd');
  std::string nested;
  // Real nested elements, 200,000 levels deep, not escaped text: this tries the depth the reader
  // can take, where the other two inputs try length.
  for (int i = 0; i < 200000; ++i) nested += "<b>";
  for (int i = 0; i < 200000; ++i) nested += "</b>";
  std::string text = gpx_file(1, 3, "");
  // Inserts `what` right behind the first `from` that follows `code`. The tags are the same in
  // each cache, so the code picks the right one. Positions are searched afresh on each call
  // because earlier insertions move the text. Both strings must occur in the text.
  auto put_into = [&](const std::string& code, const std::string& from, const std::string& what) {
    std::size_t at = text.find(from, text.find(code));
    text.insert(at + from.size(), what);
  };
  put_into("GCT1001", "<groundspeak:long_description html=\"True\">", huge_description);
  put_into("GCT1002", "<groundspeak:name>", std::string(20 * 1024 * 1024, 'n'));
  put_into("GCT1003", "<groundspeak:long_description html=\"True\">", nested);
  Outcome outcome = import_gpx_file(write_input("huge.gpx", text));
  ASSERT_TRUE(outcome.ok()) << u16_to_utf8(outcome.message.text());
  ASSERT_EQ(cache_list.cache_count, 3);
  // The limit includes the mark: " (...)" takes 6 characters, which leaves 121 of the title
  // itself.
  EXPECT_EQ(cache_list.summaries[1].cache_title.size(), 127u);
  EXPECT_TRUE(cache_list.summaries[1].cache_title.ends_with(u" (...)"));
  load(u"GCT1001");
  // The mark has to follow the kept text directly. It is searched for, not expected at the very
  // end, and the bound in the next check covers the description as a whole.
  EXPECT_NE(current_cache.description.find(u"ddd (...)"), std::u16string::npos);
  EXPECT_LE(current_cache.description.size(), 199999u);
  load(u"GCT1003");
  // Nothing is asked of the deeply nested description itself. What counts is that the cache around
  // it was stored and can be loaded.
  EXPECT_EQ(current_cache.cache_title, u"Cache 3");
}

// What the import refuses, and what it says about it.
TEST_F(GpxImport, RefusedFilesAndCachesAreNamedAndTheStatusSaysSo) {
  // A text file, a file that declares entities (the expansion is never
  // done), a GPX without caches.
  struct Case {
    // `argument_part` need only occur somewhere in the message argument. In these cases 1012 goes
    // with a text the XML reader rejects, and 1130 with a well-formed file whose waypoint has no
    // cache element, where the argument names the waypoint and the missing element.
    const char* what;
    std::string text;
    int message;
    const char16_t* argument_part;
  } refused[] = {
      {"text", "Just some notes\nabout caches\n", 1012, u"syntax error"},
      {"entities",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
       "<gpx>&b;</gpx>",
       1012, u"entity declaration refused"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><gpx>&x;</gpx>", 1012,
       u"entity declaration refused"},
      {"no caches", "<gpx version=\"1.0\"><wpt lat=\"1\" lon=\"2\"><name>WP1</name></wpt></gpx>", 1130,
       u"WP1 groundspeak:cache"},
  };
  for (auto& c : refused) {
    SCOPED_TRACE(c.what);
    Outcome outcome = import_gpx_file(write_input("refused.gpx", c.text));
    EXPECT_EQ(outcome.status, OutcomeStatus::Failed);
    EXPECT_EQ(outcome.message.number, c.message);
    EXPECT_NE(outcome.message.argument.find(c.argument_part), std::u16string::npos)
        << u16_to_utf8(outcome.message.argument);
    EXPECT_EQ(cache_list.cache_count, 0);
  }
  Outcome empty = import_gpx_file(write_input("empty.gpx", ""));
  EXPECT_EQ(empty.message.number, 1011);
  EXPECT_NE(empty.message.argument.find(u"SIZE:0]"), std::u16string::npos);

  // Caches that cannot be stored: a code that cannot name a folder, a code
  // too long for a file name; the good ones are kept and the run is partial.
  std::string dotdot = cache_element(2), dot = cache_element(3), longcode = cache_element(4), plain = cache_element(5);
  // As folder names, ".." and "." would mean the parent directory and the directory itself, so no
  // record may be stored under them.
  dotdot.replace(dotdot.find("GCT1002"), 7, "..");
  dot.replace(dot.find("GCT1003"), 7, ".");
  longcode.replace(longcode.find("GCT1004"), 7, std::string(5000, 'C'));
  // Removes the whole cache element and keeps the waypoint around it with its name and symbol.
  plain.erase(plain.find("    <groundspeak:cache"), plain.find("  </wpt>") - plain.find("    <groundspeak:cache"));
  Outcome mixed = import_gpx_file(
      write_input("mixed.gpx", kGpxStart + cache_element(1) + dotdot + dot + longcode + plain + "</gpx>\n"));
  EXPECT_EQ(mixed.status, OutcomeStatus::Partial);
  // One cache stored (GCT1001), one waypoint passed over for lack of a cache element, and three
  // failures: the two dot codes and the overlong one.
  EXPECT_EQ(mixed.counts, (Counts{1, 1, 3, 0}));
  std::vector<int> numbers;
  // The problems are listed in file order: the three failed caches, then the waypoint without a
  // cache.
  for (const Message& m : mixed.problems) numbers.push_back(m.number);
  // The code cut to 255 characters names a folder, but no folder can be built under it.
  EXPECT_EQ(numbers, (std::vector<int>{1016, 1016, 1016, 1130}));
  ASSERT_EQ(cache_list.cache_count, 1);  // the list names only caches that can be opened
  EXPECT_EQ(cache_list.summaries[0].cache_code, u"GCT1001");

  // Every cache fails: nothing imported is a failure.
  Outcome none = import_gpx_file(write_input("none.gpx", kGpxStart + dotdot + longcode + "</gpx>\n"));
  EXPECT_EQ(none.status, OutcomeStatus::Failed);
  EXPECT_EQ(none.counts.failed, 2);
}

// A disk that takes no more: every cache whose record cannot be written is a
// failure with its message, and none of them is in the list.
TEST_F(GpxImport, RecordsTheDiskRefusesAreFailuresNotImports) {
  std::string text = gpx_file(1, 3);
  // The opening tag is 42 characters long, so the text lands inside the description of GCT1002.
  // With 20,000 characters that record is past the limit of 16,384 bytes set below, while its
  // neighbours stay short.
  text.insert(text.find("<groundspeak:long_description html=\"True\">", text.find("GCT1002")) + 42,
              std::string(20000, 'd'));
  // Written before a limit is set, since the input is itself larger than 16 KB.
  auto path = write_input("full.gpx", text);
  Outcome some;
  {
    // The inner block ends the limit as soon as the import returns, so that it does not affect the
    // checks that follow. The outcome is declared outside the block to outlive it.
    FileSizeLimit limit(16 * 1024);  // the long record does not fit
    some = import_gpx_file(path);
  }
  EXPECT_EQ(some.status, OutcomeStatus::Partial);
  EXPECT_EQ(some.counts, (Counts{2, 0, 1, 0}));
  ASSERT_EQ(some.problems.size(), 1u);
  EXPECT_EQ(some.problems[0], Message::of(1013, data_path(u"Cache_DB/GCT1002/GCT1002.xml")));
  ASSERT_EQ(cache_list.cache_count, 2);
  // GCT1003 moves up to the second place: the failed cache leaves no gap in the list, and no
  // partly written record file stays behind.
  EXPECT_EQ(cache_list.summaries[1].cache_code, u"GCT1003");
  EXPECT_FALSE(path_is_file(data_path(u"Cache_DB/GCT1002/GCT1002.xml")));
  Outcome none;
  {
    // At 100 bytes not even the short records fit, so all three caches fail and the status changes
    // from Partial to Failed.
    FileSizeLimit limit(100);
    none = import_gpx_file(path);
  }
  EXPECT_EQ(none.status, OutcomeStatus::Failed);
  EXPECT_EQ(none.counts.failed, 3);
  EXPECT_EQ(cache_list.cache_count, 0);
}

// The list's capacity ends the import: it says so, and neither the rest of
// the file nor the companion's waypoints of the caches left out are read.
TEST_F(GpxImport, TheListCapacityEndsTheImportAndSaysSo) {
  std::string filler(5000, 'x');
  // With the filler each cache is over 5,000 bytes and the file over a megabyte.
  std::string text = gpx_file(0, 240, filler);
  auto path = write_input("many.gpx", text.substr(0, text.size() - 8) + "<broken");  // never reached
  // Two waypoints a cache, each with a long comment: the companion is many
  // reads long, and its broken end is never reached either.
  std::string wpts = "<gpx>\n";
  // Waypoints come in the same order as the caches, so those of the caches left out by a smaller
  // capacity are all at the end.
  for (int n = 0; n < 240; ++n)
    for (const char* prefix : {"PK", "FN"})
      wpts += "<wpt lat=\"1\" lon=\"2\"><name>" + std::string(prefix) + "T" + std::to_string(1000 + n) +
              "</name><cmt>" + std::string(6000, 'c') + "</cmt></wpt>\n";
  write_text_file(root.file("many-wpts.gpx"), wpts + "<broken");
  // Room for all 240 caches, so both files are read up to their broken ends. That gives the two
  // problems below, and 240 * 2 = 480 waypoints added.
  use_list_capacity(300);
  Outcome all = import_gpx_file(path);
  EXPECT_EQ(all.status, OutcomeStatus::Partial);  // the broken ends
  EXPECT_EQ(all.problems.size(), 2u);
  EXPECT_EQ(gpx_import_counters.caches_imported, 240);
  EXPECT_EQ(gpx_import_counters.waypoints_added, 480);
  EXPECT_EQ(cache_list.summaries[239].cache_code, u"GCT1239");
  use_list_capacity(200);
  Outcome capped = import_gpx_file(path);
  EXPECT_EQ(capped.status, OutcomeStatus::Partial);
  EXPECT_EQ(capped.message.number, 1133);
  // The import stops at the first cache that finds no room, so it has seen 201 and not the 240 in
  // the file.
  EXPECT_EQ(capped.message.argument, u"200 of 201 caches imported; the list holds 200 (REG_CACHE_LIST_MAX)");
  EXPECT_EQ(capped.problems.size(), 1u);  // neither broken end was reached
  EXPECT_EQ(cache_list.cache_count, 200);
  EXPECT_EQ(cache_list.summaries[199].cache_code, u"GCT1199");
  // Two waypoints for each of the 200 caches in the list.
  EXPECT_EQ(gpx_import_counters.waypoints_added, 400);
  EXPECT_LT(gpx_import_counters.waypoints_done, 480);  // the walk ends at the caches left out
  load(u"GCT1199");
  EXPECT_EQ(current_cache.waypoint_cnt, 2);
  // The arguments are the caches imported, the caches seen and the capacity. Thousands are set off
  // with a comma.
  EXPECT_EQ(gpx_capacity_text(500, 3000, 500),
            u"500 of 3,000 caches imported; the list holds 500 (REG_CACHE_LIST_MAX)");
}

// Waypoints that come before or after their cache's place in the companion
// are added all the same, each record written once more at most.
TEST_F(GpxImport, CompanionWaypointsInAnyOrderReachTheirCaches) {
  auto path = write_input("order.gpx", gpx_file(1, 3));
  std::string wpts = "<gpx>\n";
  // The waypoints of GCT1003 stand at both ends of the file, and PKNONE belongs to no cache, so
  // five of the six are added.
  for (const char* name : {"PKT1003", "PKNONE", "PKT1001", "FNT1001", "PKT1002", "FNT1003"})
    wpts += "<wpt lat=\"1\" lon=\"2\"><name>" + std::string(name) + "</name></wpt>\n";
  write_text_file(root.file("order-wpts.gpx"), wpts + "</gpx>\n");
  ASSERT_TRUE(import_gpx_file(path).ok());
  EXPECT_EQ(gpx_import_counters.waypoints_added, 5);
  // Within a record the waypoints keep the order of the companion. Without a comment the note is
  // only the bracketed code, with no <br> after it.
  for (auto [code, notes] : {std::pair{u"GCT1001", std::vector<std::u16string>{u"[PKT1001]", u"[FNT1001]"}},
                             std::pair{u"GCT1002", std::vector<std::u16string>{u"[PKT1002]"}},
                             std::pair{u"GCT1003", std::vector<std::u16string>{u"[PKT1003]", u"[FNT1003]"}}}) {
    load(code);
    ASSERT_EQ(current_cache.waypoint_cnt, static_cast<int>(notes.size())) << u16_to_utf8(code);
    for (std::size_t k = 0; k < notes.size(); ++k) EXPECT_EQ(current_cache.waypoints[k].waypoint_note, notes[k]);
  }
}

TEST_F(GpxImport, CompanionWaypointsAreAppendedToTheirRecords) {
  auto path = write_input("pq.gpx", gpx_file(1, 1));
  std::string wpts =
      "<gpx>\n<wpt lat=\"49.3\" lon=\"8.5\">\n<name>PKT1001</name>\n<cmt>Park here &amp; pay</cmt>\n"
      "<desc>Parking</desc>\n<sym>Parking Area</sym>\n</wpt>\n"
      "<wpt lat=\"49.4\" lon=\"8.6\">\n<name>FNT1001</name>\n<desc>Final</desc>\n</wpt>\n"
      "<wpt lat=\"1\" lon=\"2\">\n<name>PKNONE</name>\n</wpt>\n"  // no such cache
      "<wpt lat=\"1\">\n<name>PKT1001</name>\n</wpt>\n</gpx>\n";  // no longitude
  // Must be in place before the import, which looks for the companion itself and is never given
  // its path.
  write_text_file(root.file("pq-wpts.gpx"), wpts);
  ASSERT_TRUE(import_gpx_file(path).ok());
  // The total counts each waypoint in the companion, including the one without a cache and the one
  // without a longitude. Only the two usable ones are added.
  EXPECT_EQ(gpx_import_counters.waypoints_total, 4);
  EXPECT_EQ(gpx_import_counters.waypoints_added, 2);
  load(u"GCT1001");
  ASSERT_EQ(current_cache.waypoint_cnt, 2);
  // The name is the description with the symbol in brackets, or the description alone when there
  // is no symbol. The note is the waypoint code in square brackets, followed by <br> and the
  // comment if there is one.
  EXPECT_EQ(current_cache.waypoints[0].waypoint_name, u"Parking (Parking Area)");
  EXPECT_EQ(current_cache.waypoints[0].waypoint_note, u"[PKT1001]<br>Park here & pay");
  EXPECT_EQ(current_cache.waypoints[1].waypoint_name, u"Final");
  EXPECT_EQ(current_cache.waypoints[1].waypoint_note, u"[FNT1001]");
  // Read from the file on disk, to show that the count in the stored record was updated along with
  // the waypoints.
  EXPECT_EQ(read_int_field(from_store_bytes(file_bytes(data("Cache_DB/GCT1001/GCT1001.xml"))), u"waypoint_cnt"), 2);
}

TEST_F(GpxImport, ConvertedDescriptionsAndLogs) {
  // A line break in running text becomes <br />, but inside a tag it would damage the markup, so
  // there it goes and a single blank remains. Escaped angle brackets become real ones.
  EXPECT_EQ(convert_gpx_html(u"a\r\nb &lt;a href=\"x\"\r\n title=1&gt;link&lt;/a&gt; &lt;img\n src=\"y.jpg\"&gt;"),
            u"a<br />b <a href=\"x\" title=1>link</a> <img src=\"y.jpg\">");
  std::string block =
      "<gpx xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\"><wpt><groundspeak:cache><groundspeak:logs>"
      "<groundspeak:log id=\"1\"><groundspeak:date>2009-05-01T19:00:00</groundspeak:date>"
      "<groundspeak:type>Didn't find it</groundspeak:type><groundspeak:finder id=\"2\">Fox &amp; "
      "Hare</groundspeak:finder>"
      "<groundspeak:text encoded=\"False\">line\none &amp;lt;b&amp;gt;</groundspeak:text></groundspeak:log>"
      "<groundspeak:log id=\"3\"><groundspeak:date>2009</groundspeak:date></groundspeak:log>"
      "</groundspeak:logs></groundspeak:cache></wpt></gpx>";
  // Keeps a copy of the fields handed to the callback, so they can still be read once
  // read_gpx_text has returned.
  struct Keep : GpxEvents {
    bool waypoint(const GpxWaypointFields& f) override {
      fields = f;
      return true;
    }
    GpxWaypointFields fields;
  } keep;
  ASSERT_EQ(read_gpx_text(block, keep), XmlStatus::Ok);
  CacheRecord r;
  read_gpx_logs(keep.fields, r);
  ASSERT_EQ(r.log_count, 1);  // the second block lacks three elements
  EXPECT_EQ(r.log_cnt_DNF, 1);
  EXPECT_EQ(r.logs[0].log_post_type, 2);
  EXPECT_EQ(r.logs[0].log_post_date, u"2009-05-01");
  EXPECT_EQ(r.logs[0].log_post_byWhom, u"Fox & Hare");
  // The text was escaped twice: the XML reader turns &amp;lt; into &lt;, and reading the logs
  // turns that into "<". The line break becomes <br> here, not the <br /> of the descriptions.
  EXPECT_EQ(r.logs[0].log_post_comment, u"line<br>one <b>");
}

// Export, import into an empty data root, export again: the same files apart
// from the time line, titles with "&", "<", quotes and other scripts intact.
TEST_F(GpxImport, RoundTripGivesTheSameExport) {
  build_fixture_list();
  auto first = export_list(u"Trip");
  std::string first_main = read_text_file(u16_to_utf8(first));
  // The companion path is dereferenced unchecked, so the export must have produced one. Both texts
  // are read into memory before the data root changes.
  std::string first_wpts = read_text_file(u16_to_utf8(*gpx_companion_path(first)));

  TempDir second_root;
  set_data_root_override(second_root.upath());
  use_list_capacity(50);
  set_data_root_override(second_root.upath());
  std::string copy = second_root.file("Trip.gpx");
  write_text_file(copy, first_main);
  // The companion is copied under the matching name. Without it the waypoints would be missing
  // from the second export.
  write_text_file(second_root.file("Trip-wpts.gpx"), first_wpts);
  ASSERT_TRUE(import_gpx_file(utf8_to_u16(copy)).ok());
  ASSERT_EQ(cache_list.cache_count, 2);
  EXPECT_EQ(cache_list.summaries[0].cache_title, u"Fox & Hare <\"Old\" Mill> \u6771\u4EAC");
  EXPECT_EQ(cache_list.summaries[0].byWhom, u"moss'finder");
  load(u"GC3VWRT");
  EXPECT_EQ(current_cache.log_count, 5);
  EXPECT_EQ(current_cache.logs[0].log_post_byWhom, u"Fox & Hare");
  EXPECT_EQ(current_cache.logs[1].log_post_type, 2);
  // The second export has another title, yet its text must match, so neither file may contain the
  // name it is saved under. Whole texts are compared, so both exports also need the same export
  // time.
  auto again = export_list(u"Again");
  std::string again_main = read_text_file(u16_to_utf8(again));
  std::string again_wpts = read_text_file(u16_to_utf8(*gpx_companion_path(again)));
  EXPECT_EQ(again_main, first_main);
  EXPECT_EQ(again_wpts, first_wpts);
}

// A pocket query imported, exported, imported into an empty root and
// exported again: the two exports are the same.
TEST_F(GpxImport, APocketQueryReachesAFixedPointAfterOneRoundTrip) {
  std::string pq = testdata_path("gpx/7545915.gpx");
  if (pq.empty()) GTEST_SKIP() << "no shared test data";
  ASSERT_TRUE(import_gpx_file(utf8_to_u16(pq)).ok());
  // The export, not the original query, is the basis of the comparison, because the import already
  // rewrites parts of what it reads, such as line breaks in texts.
  auto first = export_list(u"PQ");
  TempDir second_root;
  use_list_capacity(50);
  // The root has to change before the second export: both use the title PQ, and in one root the
  // second would replace the first and be compared with itself. The path in `first` still leads to
  // the old root, where the import also finds the companion.
  set_data_root_override(second_root.upath());
  ASSERT_TRUE(import_gpx_file(first).ok());
  EXPECT_EQ(gpx_import_counters.waypoints_added, 1);
  auto again = export_list(u"PQ");
  EXPECT_EQ(read_text_file(u16_to_utf8(again)), read_text_file(u16_to_utf8(first)));
  EXPECT_EQ(read_text_file(u16_to_utf8(*gpx_companion_path(again))),
            read_text_file(u16_to_utf8(*gpx_companion_path(first))));
  // The companion's description came back as the site wrote it.
  EXPECT_NE(read_text_file(u16_to_utf8(*gpx_companion_path(again))).find("<desc>Parkplatz</desc>"), std::string::npos);
}

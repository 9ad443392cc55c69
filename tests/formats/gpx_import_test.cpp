#include <gtest/gtest.h>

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
  std::string code = "GCT" + std::to_string(1000 + n);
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

std::string gpx_file(int from, int count, const std::string& extra = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx version=\"1.0\">\r\n";
  for (int n = from; n < from + count; ++n) text += cache_element(n, extra);
  return text + "</gpx>\r\n";
}

}  // namespace

class GpxImport : public GpxTest {
 protected:
  std::u16string write_input(const std::string& name, const std::string& text) {
    std::string path = root.file(name);
    write_text_file(path, text);
    return utf8_to_u16(path);
  }
  // The stored record of a code, loaded into the current cache.
  void load(std::u16string_view code) { ASSERT_TRUE(load_cache_record(console_owner(), code)) << u16_to_utf8(code); }
};

TEST_F(GpxImport, APocketQueryWithItsCompanionGivesListRecordLogsBugsAndWaypoints) {
  std::string file = testdata_path("gpx/7545915.gpx");
  if (file.empty()) GTEST_SKIP() << "no shared test data";
  ASSERT_TRUE(import_gpx_file(console_owner(), utf8_to_u16(file)));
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
  EXPECT_EQ(s.difficulty, u"2");
  load(u"GC31J2H");
  EXPECT_EQ(current_cache.log_count, 6);
  EXPECT_EQ(current_cache.log_cnd_found, 6);
  EXPECT_EQ(current_cache.logs[0].log_post_date, u"2011-09-16");
  EXPECT_EQ(current_cache.logs[0].log_post_byWhom, u"hanslinde");
  EXPECT_EQ(current_cache.inventory_count, 1);
  EXPECT_EQ(current_cache.inventory[0].inventory_guid, u"TB29V2P");
  EXPECT_EQ(current_cache.latitude, u"49 19.122");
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
  EXPECT_TRUE(exists(data("Cache_DB/GC31J2H/GC31J2H.idx")));
  EXPECT_EQ(gpx_import_result_text(), u"1/1 cache(s) [11KB]");
}

TEST_F(GpxImport, TheRealFilesImportWhatTheyHold) {
  if (testdata_path("gpx").empty()) GTEST_SKIP() << "no shared test data";
  struct Case {
    const char* file;
    int imported, seen;
    bool cut_short;
  } cases[] = {
      {"GCGCA8_2023.gpx", 1, 1, false},   {"gc1bkp3_gpx100.gpx", 1, 1, false},
      {"challenge.gpx", 130, 130, false}, {"gc31j2h_err.gpx", 0, 0, true},  // cut short inside its only cache
      {"ox1ry0y_gpx.gpx", 0, 0, false},                                     // lon before lat: not a cache element
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    use_list_capacity(500);
    EXPECT_TRUE(import_gpx_file(console_owner(), utf8_to_u16(testdata_path(std::string("gpx/") + c.file))));
    EXPECT_EQ(gpx_import_counters.caches_imported, c.imported);
    EXPECT_EQ(gpx_import_counters.blocks_seen, c.seen);
    EXPECT_EQ(gpx_import_counters.cut_short, c.cut_short);
    EXPECT_EQ(cache_list.cache_count, c.imported);
  }
  // The archived cache with its 25 logs; the site's newer cache extension.
  use_list_capacity(500);
  import_gpx_file(console_owner(), utf8_to_u16(testdata_path("gpx/GCGCA8_2023.gpx")));
  load(u"GCGCA8");
  EXPECT_EQ(current_cache.log_count, 25);
  EXPECT_TRUE(cache_file_exists(u"GCGCA8", u"dis"));
  EXPECT_EQ(gpx_import_result_text().find(u"1/1 cache(s) ["), 0u);
  // The cut file says so.
  use_list_capacity(500);
  import_gpx_file(console_owner(), utf8_to_u16(testdata_path("gpx/gc31j2h_err.gpx")));
  EXPECT_NE(gpx_import_result_text().find(u"ends inside a cache"), std::u16string::npos);
}

TEST_F(GpxImport, ChunksEndAfterACompleteElementAndTheListLimitHolds) {
  // More than two chunks of caches, each with a description of some size.
  std::string filler(5000, 'x');
  auto path = write_input("many.gpx", gpx_file(0, 240, filler));
  use_list_capacity(300);
  ASSERT_TRUE(import_gpx_file(console_owner(), path));
  EXPECT_EQ(gpx_import_counters.caches_imported, 240);
  EXPECT_EQ(cache_list.summaries[239].cache_code, u"GCT1239");
  // REG_CACHE_LIST_MAX 200 takes the first 200.
  use_list_capacity(200);
  ASSERT_TRUE(import_gpx_file(console_owner(), path));
  EXPECT_EQ(gpx_import_counters.caches_imported, 200);
  EXPECT_EQ(cache_list.cache_count, 200);
  EXPECT_EQ(cache_list.summaries[199].cache_code, u"GCT1199");
}

TEST_F(GpxImport, BlocksWithoutRequiredElementsAndUnsafeCodesAreSkipped) {
  std::string good = cache_element(1);
  std::string no_state = cache_element(2);
  no_state.erase(no_state.find("      <groundspeak:state>"),
                 std::string("      <groundspeak:state>Hessen</groundspeak:state>\r\n").size());
  std::string dotdot = cache_element(3);
  dotdot.replace(dotdot.find("GCT1003"), 7, "..");
  std::string slash = cache_element(4);
  slash.replace(slash.find("GCT1004"), 7, "../../etc");
  std::string empty_state = cache_element(5);
  empty_state.replace(empty_state.find(">Hessen<"), 8, "><");
  auto path = write_input("mixed.gpx", "<gpx>\n" + good + no_state + dotdot + slash + empty_state + "</gpx>\n");
  ASSERT_TRUE(import_gpx_file(console_owner(), path));
  EXPECT_EQ(gpx_import_counters.blocks_seen, 5);
  // "../../etc" is made a plain name (".._.._etc"); ".." is refused.
  EXPECT_EQ(gpx_import_counters.caches_imported, 3);
  EXPECT_EQ(cache_list.summaries[1].cache_code, u".._.._etc");
  EXPECT_EQ(cache_list.summaries[2].region, u" Germany");  // an empty state leaves a leading space
  EXPECT_FALSE(path_is_file(root.upath() + u"/etc"));
  EXPECT_TRUE(path_is_file(data_path(u"Cache_DB/.._.._etc/.._.._etc.xml")));
}

TEST_F(GpxImport, CompanionWaypointsAreAppendedToTheirRecords) {
  auto path = write_input("pq.gpx", gpx_file(1, 1));
  std::string wpts =
      "<gpx>\n<wpt lat=\"49.3\" lon=\"8.5\">\n<name>PKT1001</name>\n<cmt>Park here &amp; pay</cmt>\n"
      "<desc>Parking</desc>\n<sym>Parking Area</sym>\n</wpt>\n"
      "<wpt lat=\"49.4\" lon=\"8.6\">\n<name>FNT1001</name>\n<desc>Final</desc>\n</wpt>\n"
      "<wpt lat=\"1\" lon=\"2\">\n<name>PKNONE</name>\n</wpt>\n"  // no such cache
      "<wpt lat=\"1\">\n<name>PKT1001</name>\n</wpt>\n</gpx>\n";  // no longitude
  write_text_file(root.file("pq-wpts.gpx"), wpts);
  ASSERT_TRUE(import_gpx_file(console_owner(), path));
  EXPECT_EQ(gpx_import_counters.waypoints_total, 4);
  EXPECT_EQ(gpx_import_counters.waypoints_added, 2);
  load(u"GCT1001");
  ASSERT_EQ(current_cache.waypoint_cnt, 2);
  EXPECT_EQ(current_cache.waypoints[0].waypoint_name, u"Parking (Parking Area)");
  EXPECT_EQ(current_cache.waypoints[0].waypoint_note, u"[PKT1001]<br>Park here & pay");
  EXPECT_EQ(current_cache.waypoints[1].waypoint_name, u"Final");
  EXPECT_EQ(current_cache.waypoints[1].waypoint_note, u"[FNT1001]");
  EXPECT_EQ(read_int_field(from_store_bytes(file_bytes(data("Cache_DB/GCT1001/GCT1001.xml"))), u"waypoint_cnt"), 2);
}

TEST_F(GpxImport, AnEmptyOrUnreadableFileIsRefusedWithItsMessage) {
  auto path = write_input("empty.gpx", "");
  EXPECT_FALSE(import_gpx_file(console_owner(), path));
  ASSERT_EQ(sink.numbers(), std::vector<int>{1011});
  EXPECT_NE(sink.messages()[0].text.find(u"SIZE:0]"), std::u16string::npos);
  EXPECT_EQ(cache_list.cache_count, 0);
  EXPECT_EQ(gpx_import_result_text(), u"0/0 cache(s) [0KB]");
}

TEST_F(GpxImport, ConvertedDescriptionsAndLogs) {
  EXPECT_EQ(convert_gpx_html(u"a\r\nb &lt;a href=\"x\"\r\n title=1&gt;link&lt;/a&gt; &lt;img\n src=\"y.jpg\"&gt;"),
            u"a<br />b <a href=\"x\" title=1>link</a> <img src=\"y.jpg\">");
  std::u16string block =
      u"<groundspeak:log id=\"1\"><groundspeak:date>2009-05-01T19:00:00</groundspeak:date>"
      u"<groundspeak:type>Didn't find it</groundspeak:type><groundspeak:finder id=\"2\">Fox &amp; "
      u"Hare</groundspeak:finder>"
      u"<groundspeak:text encoded=\"False\">line\none &amp;lt;b&amp;gt;</groundspeak:text></groundspeak:log>"
      u"<groundspeak:log id=\"3\"><groundspeak:date>2009</groundspeak:date></groundspeak:log>";
  CacheRecord r;
  read_gpx_logs(block, r);
  ASSERT_EQ(r.log_count, 1);  // the second block lacks three elements
  EXPECT_EQ(r.log_cnt_DNF, 1);
  EXPECT_EQ(r.logs[0].log_post_type, 2);
  EXPECT_EQ(r.logs[0].log_post_date, u"2009-05-01");
  EXPECT_EQ(r.logs[0].log_post_byWhom, u"Fox & Hare");
  EXPECT_EQ(r.logs[0].log_post_comment, u"line<br>one <b>");
}

// Export, import into an empty data root, export again: the same files apart
// from the time line, titles with "&", "<", quotes and other scripts intact.
TEST_F(GpxImport, RoundTripGivesTheSameExport) {
  build_fixture_list();
  auto first = export_list(u"Trip");
  std::string first_main = read_text_file(u16_to_utf8(first));
  std::string first_wpts = read_text_file(u16_to_utf8(*gpx_companion_path(first)));

  TempDir second_root;
  set_data_root_override(second_root.upath());
  use_list_capacity(50);
  set_data_root_override(second_root.upath());
  std::string copy = second_root.file("Trip.gpx");
  write_text_file(copy, first_main);
  write_text_file(second_root.file("Trip-wpts.gpx"), first_wpts);
  ASSERT_TRUE(import_gpx_file(console_owner(), utf8_to_u16(copy)));
  ASSERT_EQ(cache_list.cache_count, 2);
  EXPECT_EQ(cache_list.summaries[0].cache_title, u"Fox & Hare <\"Old\" Mill> \u6771\u4EAC");
  EXPECT_EQ(cache_list.summaries[0].byWhom, u"moss'finder");
  load(u"GC3VWRT");
  EXPECT_EQ(current_cache.log_count, 5);
  EXPECT_EQ(current_cache.logs[0].log_post_byWhom, u"Fox & Hare");
  EXPECT_EQ(current_cache.logs[1].log_post_type, 2);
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
  ASSERT_TRUE(import_gpx_file(console_owner(), utf8_to_u16(pq)));
  auto first = export_list(u"PQ");
  TempDir second_root;
  use_list_capacity(50);
  set_data_root_override(second_root.upath());
  ASSERT_TRUE(import_gpx_file(console_owner(), first));
  EXPECT_EQ(gpx_import_counters.waypoints_added, 1);
  auto again = export_list(u"PQ");
  EXPECT_EQ(read_text_file(u16_to_utf8(again)), read_text_file(u16_to_utf8(first)));
  EXPECT_EQ(read_text_file(u16_to_utf8(*gpx_companion_path(again))), read_text_file(u16_to_utf8(*gpx_companion_path(first))));
  // The companion's description came back as the site wrote it.
  EXPECT_NE(read_text_file(u16_to_utf8(*gpx_companion_path(again))).find("<desc>Parkplatz</desc>"), std::string::npos);
}

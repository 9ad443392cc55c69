/*
 * Builds the list that the GPX tests export and gives them the steps they share.
 * build_fixture_list adds one cache with a full record, one without a record and one with an
 * unusable latitude, and also sets markers, a user waypoint file and the record's file time.
 * export_list then writes the shared cache_list under a title, and schema_errors validates a file
 * written that way. The golden files and the counts in the tests rest on these values, so a change
 * here changes what they must hold.
 */
#include "gpx_fixture.hpp"

#include <utime.h>

#include <ctime>

#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_document.hpp"
#include "store/tagged_record.hpp"

namespace tovik::test {

void GpxTest::build_fixture_list() {
  CacheSummary a;
  a.cache_code = u"GC3VWRT";
  a.cache_type = 2;
  a.cache_size = 2;
  a.placed = u"4 Jan 09";
  a.guid = u"5f1a-77&x";
  a.cache_title = u"Fox & Hare <\"Old\" Mill> \u6771\u4EAC";
  a.byWhom = u"moss'finder";
  a.region = u"Baden-W\u00FCrttemberg Germany";
  a.cid = u"2406611";
  a.latitude = u"49.3187";
  a.longitude = u"8.54565";
  a.difficulty = u"2";
  a.terrain = u"1.5";
  a.owner_id = u"3639006";
  CacheRecord r;
  r.cache_code = a.cache_code;
  r.short_description = u"Short R&amp;D <b>bold</b>\ttab \u3042 \u00E9 \u010C";
  r.description = u"Long&nbsp;text<br>line <img src='x.jpg'>" + std::u16string(u"<!-- HERE IS GPX EXPORT MARKER -->") +
                  u"<hr>area maps";
  wrap_description_images(r.description, site_base_address());  // as a download stores it
  r.hint = u"under the rock<br>left";
  for (int k = 0; k < 7; ++k) {
    CacheLog& l = r.logs[k];
    l.log_post_type = k == 1 ? 2 : (k == 6 ? 19 : 1);
    // The first two dates have no year. With the file time set below, "December 30" falls in 2009
    // and "March 3" in 2010.
    l.log_post_date = k == 0 ? u"December 30" : (k == 1 ? u"March 3" : u"January 15, 2009");
    l.log_post_byWhom = k == 0 ? u"Fox & Hare" : u"finder" + format_int16(k);
    l.log_post_comment = k == 0 ? u"TFTC & thanks <b>x</b>" : u"log " + format_int16(k);
  }
  r.log_count = 7;
  r.waypoint_cnt = 3;
  r.waypoints[0] = {u"Parking Area", u"49 19.051", u"8 32.705", u"[PK3VWRT]<br>Park here & pay"};
  // Dashes stand for a position that is not given, so this waypoint is left out of the export.
  r.waypoints[1] = {u"Final Location", u"---", u"---", u"[FN3VWRT]<br>hidden"};
  r.waypoints[2] = {u"Some Point", u"49 19.000", u"8 32.000", u"[XX3VWRT]"};
  // The same waypoints are also kept as text blocks in the record, so both forms have to agree.
  for (int k = 0; k < 3; ++k) append_waypoint_block(r.waypoint, r.waypoints[k]);
  add_cache(a, r);
  // The record was written on the day of the export's clock: log dates
  // without a year take its year.
  {
    std::tm tm{};
    tm.tm_year = 2010 - 1900, tm.tm_mon = 2, tm.tm_mday = 14, tm.tm_hour = 12;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    // This has to follow add_cache, because writing the record would set its file time to the
    // present again.
    ASSERT_EQ(::utime(data("Cache_DB/GC3VWRT/GC3VWRT.xml").c_str(), &times), 0);
  }
  ASSERT_TRUE(report(console_owner(), set_cache_marker(a.cache_code, u"fit", true)));
  // A user waypoint of the first cache.
  {
    std::u16string text;
    // This position is in decimal degrees, unlike the degrees and minutes of the record's
    // waypoints, so the export meets both notations.
    append_waypoint_block(text, {u"My car", u"49.31", u"8.54", u"parked \"here\""});
    auto path = data_path(u"Cache_DB/GC3VWRT/GC3VWRT.wpt");
    ASSERT_TRUE(write_file_atomic(path, to_store_bytes(text)));
  }

  CacheSummary b;
  b.cache_code = u"GC12345";
  b.cache_type = 0;
  b.cache_size = 9;
  b.placed = u"2009-05-01";
  b.cache_title = u"No record";
  b.byWhom = u"owner";
  b.region = u" Japan";
  b.cid = u"17";
  b.latitude = u"-35.5";
  b.longitude = u"139.25";
  add_cache(b, CacheRecord(), false);
  ASSERT_TRUE(report(console_owner(), set_cache_marker(b.cache_code, u"dis", true)));

  // A copy of the second cache apart from its code and latitude, so the latitude alone is the
  // reason for skipping it.
  CacheSummary c = b;
  c.cache_code = u"GCBAD";
  c.latitude = u"NaN";
  add_cache(c, CacheRecord(), false);
}

std::u16string GpxTest::export_list(const std::u16string& title) {
  auto path = gpx_export_path(title);
  EXPECT_TRUE(path);
  // EXPECT_TRUE does not end the function, and ASSERT_TRUE cannot be used in one that returns a
  // value, so the missing path is caught here before it is dereferenced.
  if (!path) return u"";
  EXPECT_TRUE(write_gpx(cache_list, *path, nullptr, &kTime).ok());
  return *path;
}

std::string GpxTest::schema_errors(const std::string& path) {
  std::string gpx = testdata_path("schemas/gpx10.xsd");
  std::string cache = testdata_path("schemas/groundspeak_cache_1_0.xsd");
  if (gpx.empty() || cache.empty() || !path_is_file(u"/usr/bin/xmllint")) return "skip";
  // One schema that brings in both namespaces.
  std::string wrapper = path + ".xsd";
  // xmllint is given a single schema here, while the exported file uses elements of two
  // namespaces. The wrapper lies beside the checked file only for the run and is removed before
  // the result is returned.
  write_text_file(wrapper,
                  "<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                  "targetNamespace=\"urn:tovik:test\">\n"
                  "  <xs:import namespace=\"http://www.topografix.com/GPX/1/0\" schemaLocation=\"" +
                      gpx +
                      "\"/>\n"
                      "  <xs:import namespace=\"http://www.groundspeak.com/cache/1/0\" schemaLocation=\"" +
                      cache + "\"/>\n</xs:schema>\n");
  // --nonet keeps xmllint from fetching anything over the network, so only local schema files are
  // used.
  auto r = run_program("/usr/bin/xmllint", {"--noout", "--nonet", "--schema", wrapper, path});
  remove_file(utf8_to_u16(wrapper));
  return r.exit_code == 0 ? "" : r.err;
}

}  // namespace tovik::test

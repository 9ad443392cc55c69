/*
 * Checks the OV2 point-of-interest export at three depths: the bytes of one record, the files
 * written for a cache list, and what another reader makes of them. Bytes from poi_record or
 * write_poi go back through read_ov2, and records_of and names_of turn them into values to
 * compare. The settings steer the export and must be in place before write_poi runs, since it is
 * given only the list and an optional result.
 */
#include <gtest/gtest.h>

#include "formats/export_fixture.hpp"
#include "formats/poi_export.hpp"

namespace tovik::test {
namespace {

std::vector<Ov2Record> records_of(const std::string& bytes) {
  std::vector<Ov2Record> r;
  EXPECT_TRUE(read_ov2(bytes, r)) << "records do not walk to the end";
  return r;
}

// The POI names (before ">+") of a file's type-2 records.
std::vector<std::string> names_of(const std::string& bytes) {
  std::vector<std::string> out;
  // The head record has another type and is left out, so an empty list means a file without
  // points. Text without ">+" is kept whole, as find gives npos and substr then runs to the end.
  for (auto& r : records_of(bytes))
    if (r.type == 2) out.push_back(r.text.substr(0, r.text.find(">+")));
  return out;
}

TEST(PoiRecord, LengthIsCountedFromTheBytesWritten) {
  std::string r = poi_record(u"Old Mill", u"GC3VWRT", 35.69488, 139.828383);
  // Type 1 byte, length 4, longitude 4 and latitude 4 make 13 bytes; the text "Old Mill>+GC3VWRT"
  // adds 17 and its closing zero 1, which gives 31.
  ASSERT_EQ(r.size(), 31u);
  EXPECT_EQ(r[0], 2);
  // The length field counts the whole record, itself included, lowest byte first: 0x1f is 31. The
  // explicit 4 keeps the zero bytes, which would otherwise end the string after one character.
  EXPECT_EQ(std::string(r.data() + 1, 4), std::string("\x1f\0\0\0", 4));
  std::vector<Ov2Record> records;
  ASSERT_TRUE(read_ov2(r, records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].length, 31u);
  EXPECT_EQ(records[0].longitude, 13982838);
  EXPECT_EQ(records[0].latitude, 3569488);
  EXPECT_EQ(records[0].text, "Old Mill>+GC3VWRT");

  // Truncated toward zero, signed.
  EXPECT_EQ(records_of(poi_record(u"a", u"b", -33.856789, -0.000005))[0].longitude, 0);
  // Degrees are stored as whole hundred-thousandths. -0.000005 scales to -0.5 and gives 0,
  // -0.000015 to -1.5 and gives -1; rounding down would give -1 and -2 instead.
  EXPECT_EQ(records_of(poi_record(u"a", u"b", -33.856789, -0.000015))[0].longitude, -1);
  EXPECT_EQ(records_of(poi_record(u"a", u"b", -33.856789, 0))[0].latitude, -3385678);

  // Latin-1 as its byte, anything beyond as "?", a line break as a space.
  auto z = records_of(poi_record(u"Zürich ☃ \U0001F600\n!", u"GC1", 1, 1))[0];
  EXPECT_EQ(z.text, "Z\xFCrich ? ? !>+GC1");
  // The name is 12 bytes, as the emoji's two UTF-16 units yield one "?", and the code is 3. The 16
  // is the 13 bytes ahead of the text plus ">+" and the closing zero.
  EXPECT_EQ(z.length, 16u + 12u + 3u);
}

TEST(PoiRecord, HeadRecordIsTheFixedOne) {
  // The length 21 is given because the bytes include zeros, at the first of which a plain C string
  // would end.
  EXPECT_EQ(poi_head_record(), std::string_view("\x64\x15\0\0\0\x4F\x04\0\0\0\0\0\0\x80\0\x4C\0\0\0\0\0", 21));
}

class PoiExport : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    folder = root.path() + "/poi";
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test here starts
    // without its folder.
    ASSERT_TRUE(make_folder(utf8_to_u16(folder)));
    settings.REG_POI_DIRECTORY = utf8_to_u16(folder);
  }
  std::string file(const std::string& name) const { return folder + "/" + name; }
  std::string folder;
};

TEST_F(PoiExport, WritesOneFilePerTypeStateAndWaypointType) {
  build_fixture();
  PoiResult result;
  ASSERT_TRUE(shown(write_poi(cache_list, &result)));
  // Counts caches, not records: "Old Mill" lands in both 000-Tovik and 001-Traditional yet counts
  // once.
  EXPECT_EQ(result.caches, 4);
  EXPECT_EQ(result.files.size(), 27u);
  EXPECT_EQ(sink.numbers(), std::vector<int>{2116});
  EXPECT_EQ(sink.messages()[0].text, u"Export POI : [4]");

  // The third name is split into two literals since a hex escape takes as many hex digits as
  // follow: \xE1 joined to "blice" would read the b as a third digit.
  EXPECT_EQ(names_of(bytes_of(file("000-Tovik.ov2"))), (std::vector<std::string>{"Old Mill", "Little Steps, #106  7,x",
                                                                                 "Z\xFCrich ?\xE1"
                                                                                 "blice ? Pond",
                                                                                 "my little cache, 2"}));
  EXPECT_EQ(names_of(bytes_of(file("001-Traditional.ov2"))), std::vector<std::string>{"Old Mill"});
  // Disabled only; found and disabled goes to found only; the own cache.
  EXPECT_EQ(names_of(bytes_of(file("017-Disabled.ov2"))), std::vector<std::string>{"Little Steps, #106  7,x"});
  EXPECT_EQ(names_of(bytes_of(file("015-FoundIt.ov2"))).size(), 1u);
  EXPECT_TRUE(names_of(bytes_of(file("003-APE.ov2"))).empty());
  EXPECT_TRUE(names_of(bytes_of(file("008-MegaEvent.ov2"))).empty());
  EXPECT_EQ(names_of(bytes_of(file("018-MyCache.ov2"))), std::vector<std::string>{"my little cache, 2"});
  EXPECT_TRUE(names_of(bytes_of(file("002-Multi.ov2"))).empty());
  EXPECT_EQ(names_of(bytes_of(file("019-ParkingArea.ov2"))), std::vector<std::string>{"Parking Area"});
  EXPECT_EQ(names_of(bytes_of(file("019-FinalLocation.ov2"))),
            std::vector<std::string>{"Final Location (Final Location)"});
  EXPECT_TRUE(names_of(bytes_of(file("019-Waypoints.ov2"))).empty());  // the "---" one has no position
  EXPECT_EQ(names_of(bytes_of(file("020-MyWaypoints.ov2"))), std::vector<std::string>{"My car, red"});
  // Waypoints carry their cache's code.
  EXPECT_EQ(records_of(bytes_of(file("020-MyWaypoints.ov2")))[1].text, "My car, red>+GC3VWRT");
  // Every file starts with the head record, beside its icon.
  for (auto name : poi_file_names()) {
    std::string n = u16_to_utf8(name);
    EXPECT_EQ(bytes_of(file(n + ".ov2")).substr(0, 21), std::string(poi_head_record())) << n;
    EXPECT_TRUE(path_is_file(utf8_to_u16(file(n + ".bmp")))) << n;
    EXPECT_EQ(bytes_of(file(n + ".bmp")).substr(0, 2), "BM") << n;
  }
  expect_golden("000-Tovik.ov2", bytes_of(file("000-Tovik.ov2")));
  expect_golden("019-FinalLocation.ov2", bytes_of(file("019-FinalLocation.ov2")));
}

TEST_F(PoiExport, MergedWritesTheAllInOneFileOnlyAndKeepsIcons) {
  build_fixture();
  // Placed before the export, so that an icon already there can be told from one the export would
  // write.
  write_text_file(file("000-Tovik.bmp"), "mine");
  settings.REG_POI_MERGE_ALL_CACHE_IN_ONE = 1;
  ASSERT_TRUE(shown(write_poi(cache_list)));
  EXPECT_EQ(list_folder(utf8_to_u16(folder), false), (std::vector<std::u16string>{u"000-Tovik.bmp", u"000-Tovik.ov2"}));
  EXPECT_EQ(read_text_file(file("000-Tovik.bmp")), "mine");
  EXPECT_EQ(sink.messages()[0].text, u"Export POI : [4]");
}

TEST_F(PoiExport, NoFolderWritesNothingAndFailuresAreNumbered) {
  build_fixture();
  settings.REG_POI_DIRECTORY.clear();
  EXPECT_FALSE(shown(write_poi(cache_list)));
  EXPECT_TRUE(sink.messages().empty());
  EXPECT_TRUE(list_folder(utf8_to_u16(folder), false).empty());

  settings.REG_POI_DIRECTORY = utf8_to_u16(folder + "/missing");
  EXPECT_FALSE(shown(write_poi(cache_list)));
  // The lone 1010 also relies on the first attempt having left the sink empty.
  EXPECT_EQ(sink.numbers(), std::vector<int>{1010});
}

TEST_F(PoiExport, GpsbabelWalksEveryFile) {
  if (!gpsbabel_available()) GTEST_SKIP() << "gpsbabel is not installed";
  build_fixture();
  ASSERT_TRUE(shown(write_poi(cache_list)));
  std::string error;
  auto rows = gpsbabel_read("tomtom", file("000-Tovik.ov2"), &error);
  ASSERT_EQ(rows.size(), 4u) << error;
  EXPECT_EQ(rows[0].name, "Old Mill>+GC3VWRT");
  EXPECT_NEAR(rows[0].latitude, 35.69488, 1e-5);
  EXPECT_NEAR(rows[0].longitude, 139.83012, 1e-5);
  EXPECT_NEAR(rows[1].latitude, -33.85678, 1e-5);
  EXPECT_NEAR(rows[1].longitude, -151.215, 1e-5);
  EXPECT_NEAR(rows[3].longitude, 0.0, 1e-5);
  auto waypoints = gpsbabel_read("tomtom", file("020-MyWaypoints.ov2"), &error);
  ASSERT_EQ(waypoints.size(), 1u) << error;
  EXPECT_NEAR(waypoints[0].latitude, 35.693333, 1e-5);
  EXPECT_NEAR(waypoints[0].longitude, 139.828333, 1e-5);
  EXPECT_TRUE(gpsbabel_read("tomtom", file("002-Multi.ov2"), &error).empty()) << error;
}

// Another writer's file walks record by record to its end with the same
// arithmetic, and holds the points its GPX decoding names.
TEST(PoiRealFile, RecordsWalkToTheEnd) {
  std::string ov2 = testdata_path("ov2/tomtom.ov2");
  if (ov2.empty()) GTEST_SKIP() << "no real-world test files";
  std::string bytes = read_text_file(ov2);
  std::vector<Ov2Record> records;
  ASSERT_TRUE(read_ov2(bytes, records));
  int skippers = 0, pois = 0;
  // The conditional picks the counter and the right side decides whether it moves: type 1 adds to
  // skippers, type 2 to pois, and a record of another type picks pois but adds 0.
  for (auto& r : records) (r.type == 1 ? skippers : pois) += r.type == 1 || r.type == 2 ? 1 : 0;
  EXPECT_EQ(skippers, 7);
  EXPECT_EQ(pois, 54);
  std::string gpx = read_text_file(testdata_path("ov2/tomtom.gpx"));
  std::size_t wpts = 0;
  for (std::size_t at = gpx.find("<wpt "); at != std::string::npos; at = gpx.find("<wpt ", at + 1)) ++wpts;
  EXPECT_EQ(wpts, 54u);
}

}  // namespace
}  // namespace tovik::test

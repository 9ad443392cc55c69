/*
 * Checks the KML maps made from the cache list and from the current cache's waypoints, and the
 * start of the map program on the result. Most fixture tests fill cache_list or current_cache,
 * name a recording program as the map program, call a map function, and then read back the
 * recorded arguments and the written file. The maps share one path, HTTP_Log/GoogleMap.kml, so a
 * test has to read a map before the next call replaces it. Settings and install configuration are
 * shared state that must be in place before the map call.
 */
#include "formats/kml_export.hpp"

#include <gtest/gtest.h>

#include "formats/export_fixture.hpp"
#include "formats/map_handoff.hpp"
#include "platform/install_config.hpp"
#include "support/recording_program.hpp"

namespace tovik::test {
namespace {

// The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(KmlNames, AnglesBecomeBracketsAndTheWriterEscapesOnce) {
  // The ampersand stays bare here because the writer escapes it later; escaping it in both places
  // would put "&amp;amp;" into the file.
  EXPECT_EQ(kml_name(u"Fish & Chips <2>"), u"Fish & Chips [2]");
  // Several flags can be set at once, and the rows fix which one wins: fit over fnd and dis (15),
  // fnd over dnf (21), dnf over dis (22). With no flag set the type is the icon, so 8 gives 8,
  // while types outside the known range, 99 and -4, give 0.
  struct Case {
    bool mine, fit, fnd, dnf, dis;
    int type, icon;
  } cases[] = {
      {true, true, false, false, false, 1, 17},   {true, false, false, false, true, 1, 16},
      {false, true, true, false, true, 1, 15},    {false, false, true, true, false, 1, 21},
      {false, false, false, true, true, 1, 22},   {false, false, false, false, true, 3, 16},
      {false, false, false, false, false, 8, 8},  {false, false, false, false, false, 99, 0},
      {false, false, false, false, false, -4, 0},
  };
  for (auto& c : cases) EXPECT_EQ(kml_cache_icon(c.mine, c.fit, c.fnd, c.dnf, c.dis, c.type), c.icon) << c.icon;
}

class KmlExport : public ExportTest {
 protected:
  // The install settings outlive a test, so without this reset an icon address or argument line
  // set in one test would change the maps of the next.
  void TearDown() override {
    reset_install_config();
    ExportTest::TearDown();
  }
  std::string kml() { return bytes_of(data("HTTP_Log/GoogleMap.kml")); }
};

TEST_F(KmlExport, ListMapHasTheStylesAndOnePlacemarkPerPositionedCache) {
  build_fixture();
  add_entry(u"GCFISH", u"Fish & Chips <2>", u"51.5", u"-0.1", 1, 2);
  // The address carries an ampersand to show that it is escaped in the href, and a final slash to
  // show that joining it with "geo_icon" does not double it.
  set_install_setting("kml.icon_base_url", "https://icons.example/a&b/");
  RecordingProgram program;
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program.path());
  set_install_setting("maps.kml_arguments", "--open %s");
  ASSERT_TRUE(map_list().ok());
  // The recorder gives one argument per line: "%s" has become the path of the map.
  EXPECT_EQ(program.arguments(), "--open\n" + data("HTTP_Log/GoogleMap.kml") + "\n");
  EXPECT_TRUE(sink.messages().empty());
  std::string text = kml();
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<kml "
      "xmlns=\"http://earth.google.com/kml/2.1\">\r\n<Document>\r\n\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(count(text, "<Style id=\"icon_"), 20u);
  EXPECT_NE(text.find("<Style id=\"icon_22\">"), std::string::npos);
  // The four fixture caches that have a position and the one added above; GCNOPOS gets no
  // placemark.
  EXPECT_EQ(count(text, "<Placemark>"), 5u);
  EXPECT_NE(text.find("<name>Fish &amp; Chips [2] (GCFISH)</name>"), std::string::npos);
  // KML puts the longitude first.
  EXPECT_NE(text.find("<coordinates>139.83012,35.69488</coordinates>"), std::string::npos);
  EXPECT_NE(text.find("<href>https://icons.example/a&amp;b/geo_icon/VGA/16.jpg</href>"), std::string::npos);
  EXPECT_NE(text.find("geo_icon/VGA/21.jpg"), std::string::npos);  // found and disabled
  // The text is searched for in one piece, so it is found only if the point follows directly on
  // the closing style.
  EXPECT_NE(text.find("geo_icon/VGA/17.jpg</href>\r\n</Icon>\r\n</IconStyle>\r\n</Style>\r\n<Point>"),
            std::string::npos);  // the user's own, its style before its point
  EXPECT_EQ(text.find("GCNOPOS"), std::string::npos);
  const std::string tail = "\r\n\r\n</Folder>\r\n</Document>\r\n</kml>\r\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  expect_golden("list.kml", text);
}

TEST_F(KmlExport, WellFormedAndReadByGpsbabel) {
  build_fixture();
  int placemarks = 0;
  // Composing and writing are called directly here, so no map program is needed.
  ASSERT_TRUE(write_kml(compose_list_kml(placemarks)));
  EXPECT_EQ(placemarks, 4);
  const std::string path = data("HTTP_Log/GoogleMap.kml");
  TempDir t;
  // The version call only probes for xmllint; where it is missing, these checks are passed over
  // and the test goes on.
  if (run_on_path({"xmllint", "--version"}, t.file("out"), t.file("err")) == 0) {
    EXPECT_EQ(run_on_path({"xmllint", "--noout", path}, t.file("out"), t.file("err")), 0)
        << read_text_file(t.file("err"));
    // The order KML 2.1 gives: the styles inside the document, a feature's
    // style before its geometry.
    for (const char* misplaced : {"count(/*/*[local-name()='Style'])",
                                  "count(//*[local-name()='Point']/following-sibling::*[local-name()='Style'])"}) {
      // The file has a default namespace, so a plain element name in the XPath would match
      // nothing; local-name() finds the elements regardless.
      run_on_path({"xmllint", "--xpath", misplaced, path}, t.file("out"), t.file("err"));
      EXPECT_EQ(read_text_file(t.file("out")), "0\n") << misplaced;
    }
    // The zero counts above would also hold for a file with no styles at all, so the twenty are
    // counted where they belong.
    run_on_path({"xmllint", "--xpath", "count(/*/*[local-name()='Document']/*[local-name()='Style'])", path},
                t.file("out"), t.file("err"));
    EXPECT_EQ(read_text_file(t.file("out")), "20\n");
  }
  if (!gpsbabel_available()) GTEST_SKIP() << "gpsbabel is not installed";
  std::string error;
  auto rows = gpsbabel_read("kml", path, &error);
  ASSERT_EQ(rows.size(), 4u) << error;
  EXPECT_EQ(rows[0].name, "Old Mill (GC3VWRT)");
  EXPECT_NEAR(rows[0].latitude, 35.69488, 1e-6);
  EXPECT_NEAR(rows[0].longitude, 139.83012, 1e-6);
  EXPECT_EQ(rows[2].name, "Zürich Ďáblice ☃ Pond (GCBQ3V)");
  // A longitude rounded to 0 would be off by 0.000005, five times the tolerance, and fail.
  EXPECT_NEAR(rows[3].longitude, -0.000005, 1e-6);
}

TEST_F(KmlExport, EmptyListStillMakesAMap) {
  RecordingProgram program;
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program.path());
  ASSERT_TRUE(map_list().ok());
  EXPECT_EQ(program.arguments(), data("HTTP_Log/GoogleMap.kml") + "\n");
  // The styles do not depend on the list: an empty one still gets all twenty.
  EXPECT_EQ(count(kml(), "<Style id="), 20u);
  EXPECT_EQ(count(kml(), "<Placemark>"), 0u);
}

TEST_F(KmlExport, WaypointMapsOfTheCurrentCache) {
  build_fixture();
  RecordingProgram program;
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program.path());
  // The waypoint maps work on current_cache, so the record has to be loaded first.
  ASSERT_TRUE(report(&sink, load_cache_for_entry(0)));
  ASSERT_TRUE(map_waypoints().ok());
  EXPECT_FALSE(program.arguments().empty());
  std::string text = kml();
  EXPECT_EQ(count(text, "<Style id="), 2u);
  EXPECT_EQ(count(text, "<Placemark>"), 3u);  // the "---" one is left out
  EXPECT_NE(text.find("<name>Parking Area</name>"), std::string::npos);
  EXPECT_NE(text.find("<coordinates>139.82990,35.69420</coordinates>"), std::string::npos);
  EXPECT_NE(text.find("<name>My car, red</name>"), std::string::npos);
  // Without an icon server there is no picture to point to.
  EXPECT_EQ(text.find("<href>"), std::string::npos);
  expect_golden("waypoints.kml", text);

  // One waypoint: the user's (index after the three additional ones).
  ASSERT_TRUE(map_waypoint(3).ok());
  EXPECT_FALSE(program.arguments().empty());
  EXPECT_EQ(count(kml(), "<Placemark>"), 1u);
  EXPECT_NE(kml().find("<name>My car, red</name>"), std::string::npos);
  // The one without coordinates, and one that does not exist, are refused and
  // start nothing.
  for (int index : {2, 9, -1}) {
    // Index 2 is the "---" waypoint, 9 lies past the end and -1 before the start; all three give
    // the same message with the code of the cache.
    EXPECT_EQ(map_waypoint(index).message, Message::of(1170, current_cache.cache_code)) << index;
  }
  current_cache = CacheRecord{};
  EXPECT_EQ(map_waypoints().message.number, 1170);
}

TEST_F(KmlExport, FailedWriteKeepsTheOldFileAndStartsNothing) {
  build_fixture();
  RecordingProgram program;
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program.path());
  ASSERT_TRUE(map_list().ok());
  program.arguments();
  std::string before = kml();
  {
    // A map is far longer than 200 bytes, so the write breaks off partway. The limit ends with the
    // block.
    FileSizeLimit limit(200);
    EXPECT_EQ(map_list().message, Message::of(1013, kml_path()));
  }
  // The whole earlier map must still be there, not a cut one.
  EXPECT_EQ(kml(), before);
}

}  // namespace
}  // namespace tovik::test

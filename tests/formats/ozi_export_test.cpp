/*
 * Checks the OziExplorer waypoint files written from the cache list: the short titles, the exact
 * lines, the choice of folder, and what happens when a write fails. The fixture tests build the
 * shared list, get a path from ozi_file_path, pass it to write_ozi, and read the file back through
 * small splitters for lines and fields. Outcomes go through shown, after which the sink holds the
 * message the user would see. Where gpsbabel or real files are available, the same layout is
 * compared with what other software reads and writes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formats/export_fixture.hpp"
#include "formats/ozi_export.hpp"

namespace tovik::test {
namespace {

// Splits at CR LF only, so a lone line feed stays inside its line and spoils the comparison there.
// A final CR LF adds no empty line: "a\r\nb\r\n" gives two.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    // Text after the last CR LF is kept as a line of its own, so an unfinished end of file is not
    // lost to the checks.
    if (end == std::string::npos) {
      out.push_back(text.substr(pos));
      break;
    }
    out.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

std::vector<std::string> fields_of(const std::string& line) {
  // Starting with one empty field makes the result one longer than the number of commas: "a,,b"
  // gives three fields and an empty line gives one. Quotes have no special meaning.
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

TEST(OziShortTitle, RunsWordsTogetherInUpperCase) {
  // Words lose the spaces between them and start with a capital, and a comma becomes a point,
  // since commas separate the fields: "my little cache, 2" turns into "MyLittleCache.2". A leading
  // ß stays as it is.
  struct Case {
    std::u16string title, name;
  } cases[] = {
      {u"my little cache, 2", u"MyLittleCache.2"},
      {u"Old Mill", u"OldMill"},
      {u"old  mill   ", u"OldMill"},
      {u"über straße", u"ÜberStraße"},
      {u"étang à côté", u"ÉtangÀCôté"},
      {u"čertovo ňadro", u"ČertovoŇadro"},
      {u"ßmall", u"ßmall"},
      {u"", u""},
  };
  for (auto& c : cases) EXPECT_EQ(ozi_short_title(c.title), c.name) << u16_to_utf8(c.title);
}

class OziExport : public ExportTest {};

TEST_F(OziExport, WritesTheListLineByLine) {
  build_fixture();
  auto chosen = ozi_file_path(u"Fixture");
  // The path is optional, and a refused name leaves it empty, so this check must come before it is
  // read.
  ASSERT_TRUE(chosen);
  std::u16string path = *chosen;
  OziCounts counts;
  ASSERT_TRUE(shown(write_ozi(cache_list, path, &counts)));
  EXPECT_EQ(path, root.upath() + u"/data/OziExplorer/Fixture.wpt");
  // GCNOPOS has no usable position: no line. The "---" waypoint is skipped.
  EXPECT_EQ(counts.caches, 4);
  EXPECT_EQ(counts.waypoints, 3);
  auto messages = sink.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].style, BoxStyle::Information);
  // The same totals as in counts, put into words for the user.
  EXPECT_EQ(messages[0].text, u"4 cache(s)\n3 waypoint(s)");

  std::string text = bytes_of(data("OziExplorer/Fixture.wpt"));
  // The four header lines with their line ends take 39 + 8 + 12 + 12 = 71 characters; the points
  // start right after them.
  ASSERT_EQ(text.substr(0, 71), "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n");
  auto lines = lines_of(text.substr(71));
  // Four caches and three waypoints, one line each.
  ASSERT_EQ(lines.size(), 7u);
  // Commas, CR and LF inside texts never add fields or lines.
  for (auto& l : lines) EXPECT_EQ(fields_of(l).size(), 21u) << l;
  EXPECT_EQ(lines[0],
            "1,OldMill 15/3,35.69488,139.83012,0,0,1,3,0,65280,3VWRT/TS/under the rock/Old Mill/mossfinder,0,0,0,-777,"
            "6,0,17,0,10,2");
  // Waypoints follow directly on their cache and share its numbering, so the first one is number
  // 2. Its coordinates have six decimals, whereas the cache line above shows five.
  EXPECT_EQ(lines[1],
            "2,PK3VWRT 1 PA,35.694200,139.829900,0,0,1,3,0,16711680,Parking Area(Parking)[PK3VWRT] Free on weekends.,0,"
            "0,0,-777,6,0,17,0,10,2");
  // "(Final Location)" leaves the name; the label follows.
  EXPECT_EQ(fields_of(lines[2])[1], "FN3VWRT 2 Final");
  EXPECT_EQ(fields_of(lines[2])[10], "Final Location (Final)[FN3VWRT] Look under it");
  EXPECT_EQ(fields_of(lines[2])[9], "8421376");
  // The user waypoint continues the count; its note's line break is a space.
  EXPECT_EQ(fields_of(lines[3])[1], "3VWRT 3 --");
  // The comma of "My car, red" has become a point, which keeps the text within one field.
  EXPECT_EQ(fields_of(lines[3])[10], "My car. red(--)parked  here");
  // A disabled cache is red whatever its type; the hint is cut to 63
  // characters, then its <br> become spaces.
  auto b = fields_of(lines[4]);
  EXPECT_EQ(b[1], "LittleSteps.#106  7.x 2/5");
  EXPECT_EQ(b[8], "0");
  EXPECT_EQ(b[9], "255");
  EXPECT_EQ(b[10], "BDZ6/PL/line one line two three. four/Little Steps. #106  7.x/sakura. seeker");
  auto c = fields_of(lines[5]);
  EXPECT_EQ(c[1], "ZürichĎáblice☃Pond 15/3");
  EXPECT_EQ(c[9], "255");  // disabled, if found too
  // Without a hint its part is left out together with the slash, so four parts remain where the
  // first line has five.
  EXPECT_EQ(c[10], "BQ3V/EU/Zürich Ďáblice ☃ Pond/mossfinder");
  auto d = fields_of(lines[6]);
  EXPECT_EQ(d[2], "0.5");
  // So small a number has to appear as a plain decimal, not with an exponent.
  EXPECT_EQ(d[3], "-0.000005");
  EXPECT_EQ(d[10], "8RKC/MV/my little cache. 2/mossfinder");
  expect_golden("fixture.wpt", text);
}

TEST_F(OziExport, FolderSettingTitlesAndFailures) {
  build_fixture();
  // A name that would lead out of the folder is refused, and the message repeats it; an empty name
  // is refused with the same number.
  EXPECT_EQ(ozi_file_path(u"../escape").why(), Message::of(1017, u"../escape"));
  EXPECT_EQ(ozi_file_path(u"").why().number, 1017);

  // A folder of the setting is created (one level).
  settings.REG_OZIEXPLORER_DIRECTORY = root.upath() + u"/ozi";
  auto chosen = ozi_file_path(u"Run");
  ASSERT_TRUE(chosen);
  const std::u16string path = *chosen;
  EXPECT_EQ(path, root.upath() + u"/ozi/Run.wpt");
  ASSERT_TRUE(shown(write_ozi(cache_list, path)));
  EXPECT_TRUE(path_is_file(path));

  // One that cannot be created is 1016; a failed write keeps the old file.
  settings.REG_OZIEXPLORER_DIRECTORY = root.upath() + u"/missing/deeper";
  // The sink still holds the message of the successful write, and the check below compares the
  // complete list of numbers.
  sink.clear();
  // The parent folder "missing" does not exist either, and only one level is ever created.
  EXPECT_FALSE(shown(write_ozi(cache_list, root.upath() + u"/missing/deeper/Run.wpt")));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1016});
  settings.REG_OZIEXPLORER_DIRECTORY = root.upath() + u"/ozi";
  std::string before = bytes_of(root.path() + "/ozi/Run.wpt");
  sink.clear();
  {
    // The header alone takes 71 bytes, so a limit of 100 stops the write among the points, after
    // part of the file has gone out.
    FileSizeLimit limit(100);
    EXPECT_FALSE(shown(write_ozi(cache_list, path)));
  }
  EXPECT_EQ(sink.numbers(), std::vector<int>{1013});
  // The file from the first run must be unchanged to the byte.
  EXPECT_EQ(bytes_of(root.path() + "/ozi/Run.wpt"), before);
}

TEST_F(OziExport, GpsbabelReadsTheSamePoints) {
  if (!gpsbabel_available()) GTEST_SKIP() << "gpsbabel is not installed";
  build_fixture();
  auto chosen = ozi_file_path(u"Fixture");
  ASSERT_TRUE(chosen);
  std::u16string path = *chosen;
  ASSERT_TRUE(shown(write_ozi(cache_list, path)));
  std::string error;
  // The names hold letters such as Ď and the sign ☃, so gpsbabel has to be told that the file is
  // UTF-8.
  auto rows = gpsbabel_read("ozi,codec=UTF-8", u16_to_utf8(path), &error);
  // The loop below indexes expected by row, so the number of rows must be settled first.
  ASSERT_EQ(rows.size(), 7u) << error;
  struct Expected {
    const char* name;
    double lat, lon;
  } expected[] = {
      {"OldMill 15/3", 35.69488, 139.83012},
      {"PK3VWRT 1 PA", 35.6942, 139.8299},
      {"FN3VWRT 2 Final", 35.694883, 139.830117},
      {"3VWRT 3 --", 35.693333, 139.828333},
      {"LittleSteps.#106  7.x 2/5", -33.85678, -151.215},
      {"ZürichĎáblice☃Pond 15/3", 47.3769, 8.5417},
      {"MyLittleCache.2 15/3", 0.5, -0.000005},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_NEAR(rows[i].latitude, expected[i].lat, 1e-6) << expected[i].name;
    EXPECT_NEAR(rows[i].longitude, expected[i].lon, 1e-6) << expected[i].name;
  }
}

// Another writer's file has the same layout: the header, then lines whose
// first fields are number, name, latitude and longitude.
TEST(OziRealFile, OtherWritersUseTheSameLayout) {
  std::string path = testdata_path("ozi/gpsbabel_ozi.wpt");
  if (path.empty()) GTEST_SKIP() << "no real-world test files";
  std::string text = read_text_file(path);
  ASSERT_EQ(text.compare(0, 37, "OziExplorer Waypoint File Version 1.1"), 0);
  std::size_t lines = 0, pos = 0;
  while ((pos = text.find('\n', pos)) != std::string::npos) ++lines, ++pos;
  // More than four line ends means that at least one point follows the header.
  EXPECT_GT(lines, 4u);
  std::size_t first = 0;
  // Each step moves to the character after the next line feed, so four steps reach the first
  // point. Searching for the line feed alone works for files with either kind of line end.
  for (int k = 0; k < 4; ++k) first = text.find('\n', first) + 1;
  std::string line = text.substr(first, text.find('\n', first) - first);
  auto f = fields_of(line);
  EXPECT_EQ(f[0], "1");
  // std::stod throws on text that is no number, which fails the test, but it accepts "nan" and
  // "inf"; isfinite rules those out.
  EXPECT_TRUE(std::isfinite(std::stod(f[2])));
  EXPECT_TRUE(std::isfinite(std::stod(f[3])));
}

}  // namespace
}  // namespace tovik::test

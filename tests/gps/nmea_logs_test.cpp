// Real receiver logs against gpsd: the positions gpsd decoded (the .chk file
// beside each log, and gpsdecode when it is installed) and ours agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "support/golden.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

const char* const kLogs[] = {"bu353s4.log", "garmin-geko201.log", "mtk-3301.log", "triton400.log", "ublox-lea-5h.log"};

struct LatLonValue {
  double lat, lon;
};

// "lat" and "lon" of a gpsd TPV report, when it has them.
std::optional<LatLonValue> tpv_position(const std::string& json) {
  if (json.find("\"class\":\"TPV\"") == std::string::npos) return std::nullopt;
  auto lat = json.find("\"lat\":"), lon = json.find("\"lon\":");
  if (lat == std::string::npos || lon == std::string::npos) return std::nullopt;
  return LatLonValue{std::stod(json.substr(lat + 6)), std::stod(json.substr(lon + 6))};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r')) line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

LatLonValue signed_position(const GpsFix& f) {
  return {signed_degrees(f.latitude, f.north), signed_degrees(f.longitude, f.east)};
}

std::string cli_config(const test::TempDir& dir) {
  test::write_text_file(dir.file("tovik.conf"), "");
  return "TOVIK_CONFIG=" + dir.file("tovik.conf");
}

TEST(NmeaLogs, EveryGgaPositionAgreesWithGpsd) {
  if (test::testdata_path("nmea").empty()) GTEST_SKIP() << "no real-world logs";
  for (const char* name : kLogs) {
    std::string chk = test::read_text_file(test::testdata_path(std::string("nmea/") + name + ".chk"));
    ASSERT_FALSE(chk.empty()) << name;
    GpsState s;
    reset_fix(s, true);
    std::string last_sentence;
    int compared = 0;
    for (const std::string& line : lines_of(chk)) {
      if (!line.empty() && line[0] == '$') {
        apply_nmea_sentence(s, line);
        last_sentence = line;
        continue;
      }
      auto gpsd = tpv_position(line);
      // gpsd's report right after a GGA is that GGA's position.
      if (!gpsd || last_sentence.rfind("$GPGGA", 0) != 0) continue;
      LatLonValue ours = signed_position(s.fix);
      EXPECT_NEAR(ours.lat, gpsd->lat, 1e-6) << name << ": " << last_sentence;
      EXPECT_NEAR(ours.lon, gpsd->lon, 1e-6) << name << ": " << last_sentence;
      ++compared;
    }
    EXPECT_GT(compared, 0) << name;
  }
}

// gpsd's last reported position of a log: from the .chk file.
std::optional<LatLonValue> last_gpsd_position(const std::string& text) {
  std::optional<LatLonValue> last;
  for (const std::string& line : lines_of(text))
    if (auto p = tpv_position(line)) last = p;
  return last;
}

// "$GPGGA,…*hh" at a position that moves with i, with its checksum.
std::string moving_gga(int i) {
  char body[96];
  std::snprintf(body, sizeof body, "$GPGGA,123519,35%02d.%03d,N,139%02d.%03d,E,1,08,0.9,545.4,M,46.9,M,,", 10 + i % 40,
                i % 1000, 10 + i % 45, (i * 7) % 1000);
  unsigned x = 0;
  for (const char* c = body + 1; *c; ++c) x ^= static_cast<unsigned char>(*c);
  char line[112];
  std::snprintf(line, sizeof line, "%s*%02X", body, x);
  return line;
}

// The command reads a log in blocks: sentences cut by the end of a block, a
// line longer than a block and one without a final line break are read as a
// whole file would be, from a file and from standard input alike.
TEST(NmeaLogs, LongLogsReadAcrossBlocks) {
  test::TempDir dir;
  std::string config = cli_config(dir);
  const int count = 4000;  // about 300 KB: several blocks
  std::string log;
  for (int i = 0; i < count; ++i) {
    log += moving_gga(i) + (i % 3 ? "\r\n" : "\n");
    if (i == 1500) log += "$GPTXT," + std::string(200000, 'x') + "\n";  // longer than a block: refused
  }
  log += moving_gga(count);  // no line break at the end
  std::string path = dir.file("long.log");
  {
    std::ofstream out(path, std::ios::binary);
    out << log;
  }
  auto each = test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea", "--each", path}, "", {config});
  ASSERT_EQ(each.exit_code, 0) << each.err;
  EXPECT_EQ(lines_of(each.out).size(), static_cast<std::size_t>(count + 1));
  auto end = test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea", path}, "", {config});
  auto piped = test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea", "-"}, log, {config});
  ASSERT_EQ(end.exit_code, 0) << end.err;
  EXPECT_EQ(end.out, lines_of(each.out).back() + "\n");
  EXPECT_EQ(piped.out, end.out);
}

TEST(NmeaLogs, CommandAgreesWithGpsdAtTheEnd) {
  if (test::testdata_path("nmea").empty()) GTEST_SKIP() << "no real-world logs";
  test::TempDir dir;
  std::string config = cli_config(dir);
  for (const char* name : kLogs) {
    std::string log = test::testdata_path(std::string("nmea/") + name);
    auto r = test::run_program("tovik-cli", {"--data-root", dir.path(), "--json", "nmea", log}, "", {config});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto ours = tpv_position("{\"class\":\"TPV\"," + r.out.substr(1));
    // The demonstration log ends in simulation mode, where gpsd reports no
    // fix; the program does not read the status and keeps the positions.
    if (std::string(name) == "garmin-geko201.log") {
      ASSERT_TRUE(ours);
      continue;
    }
    auto gpsd = last_gpsd_position(test::read_text_file(log + ".chk"));
    ASSERT_TRUE(gpsd && ours) << name << "\n" << r.out;
    EXPECT_NEAR(ours->lat, gpsd->lat, 1e-6) << name;
    EXPECT_NEAR(ours->lon, gpsd->lon, 1e-6) << name;
  }
}

TEST(NmeaLogs, CommandAgreesWithGpsdecode) {
  if (test::testdata_path("nmea").empty()) GTEST_SKIP() << "no real-world logs";
  if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) GTEST_SKIP() << "gpsdecode is not installed";
  test::TempDir dir;
  std::string config = cli_config(dir);
  int compared = 0;
  for (const char* name : kLogs) {
    std::string log = test::testdata_path(std::string("nmea/") + name);
    std::string out = dir.file("gpsdecode.json");
    ASSERT_EQ(std::system(("gpsdecode < '" + log + "' > '" + out + "' 2>/dev/null").c_str()), 0);
    auto gpsd = last_gpsd_position(test::read_text_file(out));
    if (!gpsd) continue;  // no fix in the whole log
    auto r = test::run_program("tovik-cli", {"--data-root", dir.path(), "--json", "nmea", log}, "", {config});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto ours = tpv_position("{\"class\":\"TPV\"," + r.out.substr(1));
    ASSERT_TRUE(ours) << name;
    EXPECT_NEAR(ours->lat, gpsd->lat, 1e-6) << name;
    EXPECT_NEAR(ours->lon, gpsd->lon, 1e-6) << name;
    ++compared;
  }
  EXPECT_GE(compared, 4);
}

// The whole fix at the end of each log (position, quality, satellites used
// and in view with their signals, DOPs, course, speed, time, trail, average)
// against tests/gps/expected/NAME.fix, through the parser (tovik-cli nmea) and
// through the reader playing the log as a replay (tovik-cli gps --replay).
// TOVIK_BLESS=1 writes the expectations anew.
TEST(NmeaLogs, WholeFixAtTheEndMatchesItsExpectation) {
  if (test::testdata_path("nmea").empty()) GTEST_SKIP() << "no real-world logs";
  test::TempDir dir;
  std::string config = cli_config(dir);
  for (const char* name : kLogs) {
    SCOPED_TRACE(name);
    std::string log = test::testdata_path(std::string("nmea/") + name);
    std::string expected_path = test::source_path(std::string("tests/gps/expected/") + name + ".fix");
    auto parsed = test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea", log}, "", {config});
    ASSERT_EQ(parsed.exit_code, 0) << parsed.err;
    test::expect_golden(expected_path, parsed.out);
    std::string expected = test::read_text_file(expected_path);
    auto played = test::run_program("tovik-cli", {"--data-root", dir.path(), "gps", "--replay", log}, "", {config});
    ASSERT_EQ(played.exit_code, 0) << played.err;
    std::vector<std::string> lines = lines_of(played.out);
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_EQ(lines.back() + "\n", expected) << name << " replayed";
  }
}

TEST(NmeaLogs, BadChecksumsGiveNoPosition) {
  if (test::testdata_path("nmea").empty()) GTEST_SKIP() << "no real-world logs";
  // A real log whose every checksum is off by one.
  std::string text = test::read_text_file(test::testdata_path("nmea/bu353s4.log"));
  std::string spoilt;
  for (std::string line : lines_of(text)) {
    if (line.size() > 3 && line[0] == '$' && line[line.size() - 3] == '*') {
      unsigned v = std::stoul(line.substr(line.size() - 2), nullptr, 16);
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", (v + 1) & 0xFF);
      line = line.substr(0, line.size() - 2) + buf;
    }
    spoilt += line + "\r\n";
  }
  test::TempDir dir;
  std::string config = cli_config(dir);
  test::write_text_file(dir.file("bad.log"), spoilt);
  auto r =
      test::run_program("tovik-cli", {"--data-root", dir.path(), "--json", "nmea", dir.file("bad.log")}, "", {config});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"lat\":null,\"lon\":null,", 0), 0u) << r.out;
  auto plain = test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea", dir.file("bad.log")}, "", {config});
  EXPECT_EQ(plain.out.rfind("lat=- lon=- ", 0), 0u) << plain.out;
}

TEST(NmeaCommand, EachAcceptedSentenceAndErrors) {
  test::TempDir dir;
  std::string config = cli_config(dir);
  std::string input =
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n"
      "# a comment\n"
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48\n"
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n";
  auto r = test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea", "-", "--each"}, input, {config});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "lat=48.117300 lon=11.516667 quality=1 used=0 view=0 pdop=0.00 hdop=0.90 course=0 speed_kmh=0.000 "
            "time=123519 date=- trail=0 average=48.117300,11.516667 average_count=1 satellites=-\n"
            "lat=48.117300 lon=11.516667 quality=1 used=0 view=0 pdop=0.00 hdop=0.90 course=84 speed_kmh=41.485 "
            "time=123519 date=230394 trail=0 average=48.117300,11.516667 average_count=1 satellites=-\n");
  auto missing =
      test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea", dir.file("none.log")}, "", {config});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("Tovik: 1015 File not found. ["), std::string::npos) << missing.err;
  EXPECT_EQ(test::run_program("tovik-cli", {"--data-root", dir.path(), "nmea"}, "", {config}).exit_code, 2);
}

TEST(GeoCommand, PlainValuesAndRefusals) {
  test::TempDir dir;
  std::string config = cli_config(dir);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  } cases[] = {
      {{"geo", "distance", "35", "139", "35", "139.001"}, 0, "91\n"},
      {{"geo", "bearing", "10", "179.5", "10", "-179.5"}, 0, "90\n"},
      {{"geo", "destination", "0.0", "0.0", "90", "111319.49079327357"}, 0, "0.000000 1.000000\n"},
      {{"geo", "format", "1.0166666666666666"}, 0, "1 1.0\n"},
      {{"geo", "format", "-35.69396666"}, 0, "-35 41.638\n"},
      {{"geo", "parse", "-35 41.638"}, 0, "-35.693967\n"},
      {{"--json", "geo", "distance", "35", "139", "35", "139.001"}, 0, "{\"metres\":91}\n"},
      {{"geo", "parse", "north"}, 1, ""},
      {{"geo", "distance", "95", "139", "35", "139"}, 1, ""},
      {{"geo", "distance", "35", "139"}, 2, ""},
      {{"geo", "teleport"}, 2, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--data-root", dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = test::run_program("tovik-cli", args, "", {config});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[1] << " " << r.err;
    if (c.exit_code == 0) {
      EXPECT_EQ(r.out, c.out) << c.args[1];
    }
    if (c.exit_code == 1) {
      EXPECT_NE(r.err.find("Tovik: 1042 Invalid location value. ["), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace tovik

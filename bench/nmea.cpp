// NMEA sentences parsed per second: a receiver's one-second cycle of GGA, GSA,
// three GSV and RMC, moving a little each cycle so the trail and the averages
// do their work too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"

namespace {

// Builds complete NMEA lines in memory and feeds them one at a time to the parser, first with a
// private GPS state and then through the shared one; a last benchmark copies the shared state out.
// The lines are generated before the timed loops, and each parsing benchmark starts from a reset
// fix.
std::string with_checksum(const std::string& body) {
  unsigned x = 0;
  // The checksum is the XOR of the characters between $ and *, so index 0 is skipped and the star
  // is added afterwards. "$AB" gives 41 xor 42 = 03, hence "*03".
  for (std::size_t i = 1; i < body.size(); ++i) x ^= static_cast<unsigned char>(body[i]);
  char buf[8];
  std::snprintf(buf, sizeof buf, "*%02X", x);
  return body + buf;
}

std::vector<std::string> cycles(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    // Each cycle shifts the position slightly; time and satellites stay the same.
    double lat = 37.78 + i * 0.00002, lon = 175.31 + i * 0.00003;
    // NMEA writes degrees and minutes run together, with two digits of degrees for latitude and
    // three for longitude: 37.78 becomes 37 degrees 46.8 minutes. The hemisphere letter follows as
    // a separate field.
    std::string la = tovik::u16_to_utf8(tovik::format_degrees_minutes(lat, u"%02d%02d.%s"));
    std::string lo = tovik::u16_to_utf8(tovik::format_degrees_minutes(lon, u"%03d%02d.%s"));
    out.push_back(with_checksum("$GPGGA,030719.000," + la + ",S," + lo + ",E,1,08,1.1,59.9,M,23.7,M,,0000"));
    out.push_back(with_checksum("$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5"));
    out.push_back(with_checksum("$GPGSV,3,1,12,17,72,207,32,28,59,095,31,06,35,347,25,01,29,132,23"));
    out.push_back(with_checksum("$GPGSV,3,2,12,30,23,011,29,20,17,069,20,26,09,293,23,13,07,304,10"));
    out.push_back(with_checksum("$GPGSV,3,3,12,11,12,132,04,08,38,008,,02,35,348,,03,14,091,"));
    out.push_back(with_checksum("$GPRMC,030719.000,A," + la + ",S," + lo + ",E,4.69,181.39,311214,,,A"));
  }
  return out;
}

void BM_ParseSentences(benchmark::State& state) {
  // Static, because the library may call this function several times while it looks for an
  // iteration count.
  static const std::vector<std::string> lines = cycles(1000);
  static tovik::GpsState s;
  tovik::reset_fix(s, true);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::apply_nmea_sentence(s, lines[i]));
    // 1,000 cycles of six sentences make 6,000 lines; after the last one the track jumps back to
    // its start.
    if (++i == lines.size()) i = 0;
  }
  // An item is one sentence, not a one-second cycle.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseSentences);

// The same through the process-wide fix and its lock, as the reader thread runs it.
void BM_ParseSentencesShared(benchmark::State& state) {
  static const std::vector<std::string> lines = cycles(1000);
  tovik::reset_fix(true);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::parse_nmea_sentence(std::string_view(lines[i])));
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseSentencesShared);

// Copies whatever the process-wide state holds at that moment; nothing is parsed here, so the
// figure is the cost of the copy alone.
void BM_Snapshot(benchmark::State& state) {
  static tovik::GpsState copy;
  for (auto _ : state) {
    tovik::gps_snapshot(copy);
    benchmark::DoNotOptimize(copy.fix.latitude);
  }
}
BENCHMARK(BM_Snapshot);

}  // namespace

// The GPS reader: the sentence assembler, the synthesized sentences of the
// driver, NMEA logs and replay files, and the reader thread on a
// pseudo-terminal, on replay files and against a real gpsd (gpsfake).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pty.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "gps/gps_reader.hpp"
#include "gps/nmea.hpp"
#include "gps/nmea_log.hpp"
#include "gps/nmea_synthesis.hpp"
#include "gps/sentence_assembler.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "support/test_support.hpp"

// Checks each stage of the path from raw bytes to a fix: sentences cut from a stream, sentences
// built from driver reports, logs written and replayed, and the whole run on its own thread or
// inside tovik-cli. The expected fix mostly comes from applying the same sentences directly to a
// local GpsState, so that the threaded path is compared with the plain one. The reader, its fix
// and its logging switch are shared by the process, so the fixture resets them around each test.
// Because the reader works on another thread, tests poll a counter or state under a time limit
// before they look at a snapshot.
extern char** environ;

namespace tovik {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for a condition with a clock limit.
bool wait_for(const std::function<bool()>& done, int ms = 10000) {
  // Polls every 2 ms against the steady clock, which a change of the system time does not move.
  // Running out of time gives false instead of a test failure, so callers wrap the call in an
  // assertion.
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last look after the deadline, so a condition that came true during the final sleep still
  // counts.
  return done();
}

// Splits at LF and drops one CR before it. Empty lines in between are kept and a last line without
// LF is returned too: "a\r\n\nb" gives "a", "" and "b". Text that ends in LF adds no empty line at
// the end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Without a further LF the rest of the text is the line; start then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// Everything of the fix a view shows, as one line.
std::string describe(const GpsState& s) {
  // Joining the fields into one string lets two states be compared with one EXPECT_EQ, and a
  // mismatch prints both in full. Positions go through signed_degrees, so the hemisphere flags are
  // part of the comparison.
  const GpsFix& f = s.fix;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.6f %.6f q%d u%d v%d p%.2f h%.2f c%d s%.3f t%d a%d",
                signed_degrees(f.latitude, f.north), signed_degrees(f.longitude, f.east), f.fix_quality,
                f.satellites_used, f.satellites_in_view, f.pdop, f.hdop, f.course, f.speed_kmh, trail_length(f),
                s.average.count);
  std::string out = buf;
  // A PRN of 0 marks an empty slot. The others are written in slot order, so the same satellites
  // in different slots count as a difference.
  for (int i = 0; i < kSatelliteCapacity; ++i)
    if (f.sat_prn[i]) out += " " + std::to_string(f.sat_prn[i]) + "/" + std::to_string(f.sat_snr[i]);
  return out;
}

std::string with_checksum(const std::string& body) {
  // The body is passed without the leading '$'. The line ending is cut off because callers add
  // their own or compare with lines that have already lost it.
  std::string s = nmea_with_checksum(body);
  return s.substr(0, s.size() - 2);  // without CR LF
}

// ---- the assembler

TEST(SentenceAssembler, CutsSentencesOutOfAByteStream) {
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  std::string long_one = "$GPTXT," + std::string(260, 'x') + "*00";
  // 1 + 251 + 3 characters make exactly 255, the longest sentence that is kept; long_one above has
  // 7 + 260 + 3 = 270 and must vanish.
  std::string exactly_255 = "$" + std::string(251, 'y') + "*AB";
  ASSERT_EQ(exactly_255.size(), 255u);
  // In the case with trailing junk the second sentence has no line ending and is still expected: a
  // sentence is complete at the second checksum digit, not at CR LF.
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> expected;
  } cases[] = {
      {"split across reads", {gga.substr(0, 20), gga.substr(20) + "\r\n"}, {gga}},
      {"a '$' restarts", {"$GPGSA,A,3,0" + gga + "\r\n"}, {gga}},
      {"bytes after the checksum are ignored", {gga + "trailing junk\r\n" + gga}, {gga, gga}},
      {"255 bytes are kept", {exactly_255 + "\r\n"}, {exactly_255}},
      {"a longer sentence is dropped, the next kept", {long_one + "\r\n" + gga + "\r\n"}, {gga}},
      {"text between sentences", {"garbage\n\n" + gga}, {gga}},
  };
  for (const Case& c : cases) {
    // A new assembler for each case, so a half-read sentence from one cannot leak into the next.
    // The callback receives a view, and storing it as std::string copies the bytes while they are
    // there to read.
    SentenceAssembler a;
    std::vector<std::string> got;
    for (const std::string& piece : c.pieces)
      feed_assembler(a, piece, [&](std::string_view s) { got.emplace_back(s); });
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// ---- the driver's sentences

DriverPosition sample_position() {
  // A southern latitude and a negative variation make the writer choose S and W. The geoid
  // separation is not set here, so the GGA has to derive it: 80.1 - 58.2 = 21.90.
  DriverPosition p;
  p.latitude = -33.8567844;
  p.longitude = 151.2152967;
  p.speed_knots = 3.5;
  p.heading = 271.25;
  p.magnetic_variation = -12.3;
  p.altitude_sea_level = 58.2;
  p.altitude_ellipsoid = 80.1;
  p.hdop = 1.2;
  p.pdop = 2.1;
  p.vdop = 1.7;
  p.satellites_in_view = 5;
  int prns[5] = {3, 7, 11, 19, 28};
  // Each satellite gets its own numbers, so a swapped field shows. The last one, i = 4, is PRN 28
  // with elevation 70, azimuth 160 and SNR 24, which is how the second GSV sentence below begins.
  for (int i = 0; i < 5; ++i) p.in_view[i] = {prns[i], 10 + 15 * i, 40 * i, 20 + i};
  p.used_prn[0] = 3, p.used_prn[1] = 7, p.used_prn[2] = 19;
  p.satellites_used = 3;
  return p;
}

TEST(SynthesizeNmea, SentencesParseBackIntoTheRecord) {
  std::string text;
  // 3723 seconds are 1 h 2 min 3 s, hence 010203.00 in the GGA and RMC.
  synthesize_nmea(sample_position(), 1766534400 + 3723, text);  // 2025-12-24 01:02:03 UTC
  std::vector<std::string> lines = lines_of(text);
  // One GGA, one GSA, four GSV and one RMC, in that order. The GSV count stays at four although
  // five satellites would fit into two; unused places are filled with zeros.
  ASSERT_EQ(lines.size(), 7u);
  // Minutes carry up to five decimals: 0.8567844 * 60 = 51.40706, and 0.2152967 * 60 = 12.91780,
  // whose trailing zero is dropped to give 12.9178.
  EXPECT_EQ(lines[0], "$GPGGA,010203.00,3351.40706,S,15112.9178,E,1,03,1.2,58.20,M,21.90,M,0.0,0*6A");
  EXPECT_EQ(lines[1], "$GPGSA,A,3,03,07,19,,,,,,,,,,2.1,1.2,1.7*38");
  EXPECT_EQ(lines[3], "$GPGSV,4,2,5,28,70,160,24,00,00,000,00,00,00,000,00,00,00,000,00*46");
  EXPECT_EQ(lines[5], "$GPGSV,4,4,5,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00*4C");
  EXPECT_EQ(lines[6], "$GPRMC,010203.00,A,3351.40706,S,15112.9178,E,3.5,271.2,241225,12.3,W,A*38");
  GpsState s;
  reset_fix(s, true);
  for (const std::string& l : lines) EXPECT_TRUE(apply_nmea_sentence(s, l)) << l;
  // The sentence holds fewer digits than the driver's value, and signed_degrees rounds to six
  // decimals: 33 + 51.40706 / 60 becomes 33.856784, which is why the comparison is not with
  // -33.8567844.
  EXPECT_NEAR(signed_degrees(s.fix.latitude, s.fix.north), -33.856784, 1e-6);
  EXPECT_NEAR(signed_degrees(s.fix.longitude, s.fix.east), 151.215297, 1e-6);
  EXPECT_EQ(s.fix.satellites_used, 3);
  EXPECT_EQ(s.fix.satellites_in_view, 5);
  EXPECT_EQ(s.fix.sat_prn[4], 28);
  // The zero-filled places of the GSV sentences must not turn into satellites, so the slot after
  // the fifth stays empty.
  EXPECT_EQ(s.fix.sat_prn[5], 0);
  EXPECT_DOUBLE_EQ(s.fix.pdop, 2.1);
  EXPECT_EQ(s.fix.course, 271);
  EXPECT_NEAR(s.fix.speed_kmh, 3.5 * 1.852, 1e-9);
}

// The GGA's second height is the geoid's separation, as the receiver sent it
// (gpsd's geoid_sep), else the difference of the two altitudes.
TEST(SynthesizeNmea, GgaCarriesTheGeoidSeparation) {
  // The third row gives -40.0 - (-12.5) = -27.50, so a negative separation keeps its sign. In the
  // last row the ellipsoid height is 0, which counts as not known: the field is 0.00, not -58.20.
  struct Case {
    double sea_level, ellipsoid, separation;
    const char* heights;
  } cases[] = {
      {695.7, 747.3, 51.6, ",695.70,M,51.60,M,"},
      {695.7, 747.3, 0.0, ",695.70,M,51.60,M,"},
      {-12.5, -40.0, 0.0, ",-12.50,M,-27.50,M,"},
      {58.2, 0.0, 0.0, ",58.20,M,0.00,M,"},
  };
  for (const Case& c : cases) {
    DriverPosition p = sample_position();
    p.altitude_sea_level = c.sea_level;
    p.altitude_ellipsoid = c.ellipsoid;
    p.geoid_separation = c.separation;
    std::string text;
    synthesize_nmea(p, 0, text);
    std::string gga = lines_of(text)[0];
    EXPECT_NE(gga.find(c.heights), std::string::npos) << gga;
    // The checksum covers the height fields, so it is checked again for each set of heights.
    EXPECT_TRUE(validate_nmea_checksum(gga)) << gga;
  }
}

// A default DriverPosition has no position. Comparing with rfind(prefix, 0) == 0 tests only the
// start of the line; the checksum behind it is verified separately for all seven sentences,
// including the GSV ones whose text is not compared here.
TEST(SynthesizeNmea, NoPositionGivesEmptyFieldsAndVoidStatus) {
  DriverPosition p;
  std::string text;
  synthesize_nmea(p, 0, text);
  std::vector<std::string> lines = lines_of(text);
  EXPECT_EQ(lines[0].rfind("$GPGGA,000000.00,,,,,0,00,", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("$GPGSA,A,1,,,,,,,,,,,,,,,*", 0), 0u) << lines[1];
  EXPECT_EQ(lines[6].rfind("$GPRMC,000000.00,V,,,,,0.0,0.0,010170,0.0,W,N*", 0), 0u) << lines[6];
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(validate_nmea_checksum(lines[static_cast<std::size_t>(i)])) << i;
}

// ---- logs and replay files

TEST(NmeaLogFiles, NamesFromTheLocalTimeAndNoOverwriteInTheSameSecond) {
  test::TempDir dir;
  std::u16string folder = dir.upath() + u"/GPS_Log";
  const std::int64_t t = 1766534400 + 3723;  // TZ=UTC in tests
  EXPECT_EQ(nmea_log_name(t, false), u"20251224_010203");
  EXPECT_EQ(nmea_log_name(t, true), u"20251224_010203_API");
  NmeaLog a, b;
  ASSERT_TRUE(open_nmea_log(a, folder, t, false));
  ASSERT_TRUE(write_nmea_log(a, "$GPGGA,first*00"));
  // The second log is opened for the same second while the first is still open and already holds a
  // line. It has to take the suffix _2, and the contents read at the end show that neither log
  // wrote into the other.
  ASSERT_TRUE(open_nmea_log(b, folder, t, false));
  EXPECT_EQ(a.path, folder + u"/20251224_010203.txt");
  EXPECT_EQ(b.path, folder + u"/20251224_010203_2.txt");
  ASSERT_TRUE(write_nmea_log(b, "$GPGGA,second*00"));
  EXPECT_TRUE(close_nmea_log(a));
  EXPECT_TRUE(close_nmea_log(b));
  EXPECT_EQ(test::read_text_file(u16_to_utf8(a.path)), "$GPGGA,first*00\n");
  EXPECT_EQ(test::read_text_file(u16_to_utf8(b.path)), "$GPGGA,second*00\n");
  // A folder that cannot be made fails with the path.
  test::write_text_file(dir.file("plain"), "x");
  NmeaLog c;
  // The parent of the folder is a plain file here, so creating the folder fails; the log must then
  // stay closed.
  EXPECT_FALSE(open_nmea_log(c, dir.upath() + u"/plain/GPS_Log", t, false));
  EXPECT_FALSE(c.is_open());
}

TEST(NmeaLogFiles, ReplayLinesLoopAndKeepTheirLimit) {
  ReplayBuffer r;
  // The 300 characters exceed the 255 limit and come out in two pieces, 255 and 45, with nothing
  // lost. "unfinished" has no line feed and is never returned: the read after "two" starts again
  // at "one".
  r.bytes = "one\r\n" + std::string(300, 'x') + "\ntwo\nunfinished";
  std::vector<std::string> got;
  std::vector<bool> wraps;
  // One pass has four lines, so six reads reach the second pass. The wrapped flag is set just for
  // the fifth read, the first line after the restart, and is false again on the sixth.
  for (int i = 0; i < 6; ++i) {
    std::string line;
    bool wrapped;
    ASSERT_TRUE(next_replay_line(r, line, wrapped));
    got.push_back(line);
    wraps.push_back(wrapped);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"one", std::string(255, 'x'), std::string(45, 'x'), "two", "one",
                                           std::string(255, 'x')}));
  EXPECT_EQ(wraps, (std::vector<bool>{false, false, false, false, true, false}));
  // A buffer without a single line feed has no line to give, and the call must say so with false
  // instead of looping over it without end.
  ReplayBuffer empty;
  empty.bytes = "no line feed";
  std::string line;
  bool wrapped;
  EXPECT_FALSE(next_replay_line(empty, line, wrapped));
}

// ---- the reader thread

class GpsReaderThreads : public ::testing::Test {
 protected:
  // The handler captures this, so it must be taken away again before the fixture is destroyed;
  // TearDown does that.
  void SetUp() override {
    reset_fix(true);
    set_nmea_logging(false);
    set_gps_failure_handler([this] { ++failures; });
  }
  // The order matters. The reader is stopped first so that nothing new is posted, then waiting
  // posts are delivered while the handler and the counter still exist, and only then is the
  // handler removed. Otherwise a late failure could reach the next test.
  void TearDown() override {
    stop_reader(console_owner());
    drain_gps_posts();
    set_gps_failure_handler(nullptr);
    set_nmea_logging(false);
    reset_fix(true);
  }
  // Logs go below the temporary folder. GPS_Log itself is not created here, so a test can tell
  // from its absence that nothing was logged.
  GpsReaderConfig config() {
    GpsReaderConfig c;
    c.log_folder = dir.upath() + u"/GPS_Log";
    return c;
  }

  test::TempDir dir;
  test::RecordingSink sink;
  int failures = 0;
};

// A pseudo-terminal pair: the reader opens the slave by its path; the test
// writes into the master at a chosen baud rate.
struct Pty {
  // Both ends stay open until the destructor runs, so the pair outlives the reader opening and
  // closing the slave. When openpty fails, path stays empty; tests that need the port assert on
  // that first.
  int master = -1, slave = -1;
  std::string path;
  Pty() {
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  // Writes in pieces of `chunk` bytes, paced as `baud` would carry them.
  void write_paced(std::string_view bytes, int baud, std::size_t chunk = 7) {
    // A serial byte takes 10 bits: start, eight data bits and stop. Seven bytes at 4800 baud
    // therefore pause for 70 * 1000000 / 4800 = 14583 microseconds. The odd default chunk makes
    // the cuts fall at changing places within the sentences. A failed ASSERT leaves just this
    // function, not the calling test.
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
      std::string_view piece = bytes.substr(i, chunk);
      ASSERT_EQ(::write(master, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
      std::this_thread::sleep_for(std::chrono::microseconds(piece.size() * 10 * 1000000 / baud));
    }
  }
};

TEST_F(GpsReaderThreads, SerialReceiverOnAPseudoTerminal) {
  std::string log = test::testdata_path("nmea/ublox-lea-5h.log");
  if (log.empty()) GTEST_SKIP() << "no real-world logs";
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  std::string text = test::read_text_file(log);
  // A sentence over 255 bytes with a position of its own must never arrive.
  std::string oversize =
      with_checksum("GPGGA,120000,1000.000,N,01000.000,E,1,08,0.9," + std::string(260, '5') + ",M,46.9,M,,");
  // Looks for a GGA line in the second half of the log, so sentences stand on both sides of the
  // oversized one. Inserting at middle + 1 leaves the line feed with the line before it.
  std::size_t middle = text.find("\n$GPGGA", text.size() / 2);
  ASSERT_NE(middle, std::string::npos);
  text.insert(middle + 1, oversize + "\r\n");
  GpsState expected;
  reset_fix(expected, true);
  // Counts what a direct run accepts, leaving out lines over 255 characters as the assembler
  // would. The reader's own counter has to reach this number before its snapshot can be compared.
  long long accepted = 0;
  for (const std::string& line : lines_of(text))
    if (line.size() <= 255 && apply_nmea_sentence(expected, line)) ++accepted;

  GpsReaderConfig c = config();
  c.device = pty.path;
  c.baud = 115200;
  ASSERT_TRUE(start_reader(console_owner(), c));
  pty.write_paced(text, 115200);
  ASSERT_TRUE(wait_for([&] { return gps_sentences_applied() >= accepted; })) << gps_sentences_applied();
  EXPECT_EQ(describe(gps_snapshot()), describe(expected));
  EXPECT_GT(gps_snapshot().fix.latitude, 50.0);

  // At 4800 baud a few sentences arrive as slowly as from a real receiver.
  std::string gga = with_checksum("GPGGA,120001,5155.000,N,00434.000,E,1,08,0.9,1.0,M,46.9,M,,") + "\r\n";
  long long before = gps_sentences_applied();
  pty.write_paced(gga + gga, 4800, 16);
  ASSERT_TRUE(wait_for([&] { return gps_sentences_applied() >= before + 2; }));
  // 5155.000 means 51 degrees and 55 minutes: 51 + 55 / 60 = 51.916667.
  EXPECT_NEAR(signed_degrees(gps_snapshot().fix.latitude, gps_snapshot().fix.north), 51.916667, 1e-6);
  EXPECT_TRUE(stop_reader(console_owner()));
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(GpsReaderThreads, PortFailuresShowTheirMessageWithPathAndBaudAndFail) {
  struct Case {
    std::string device;
    int baud;
    int number;
    std::u16string text;
  } cases[] = {
      {dir.file("ttyNONE"), 9600, 1020, u"COM port open failed. "},
      {"/dev/null", 4800, 1021, u"Get COM status failed. "},  // not a terminal
  };
  // Both cases share one fixture, so the recorded messages and the failure count are cleared each
  // time. The missing path fails on opening; /dev/null opens but has no terminal settings to read,
  // which gives the other message.
  for (const Case& c : cases) {
    sink.clear();
    failures = 0;
    GpsReaderConfig config_for = config();
    config_for.device = c.device;
    config_for.baud = c.baud;
    // Starting succeeds even for a port that cannot be opened: the port is opened on the reader
    // thread, and the failure shows only once that thread has ended and its posts are drained.
    ASSERT_TRUE(start_reader(console_owner(), config_for));
    ASSERT_TRUE(wait_for([&] { return !gps_reader_running(); }));
    EXPECT_TRUE(sink.numbers().empty());  // nothing is shown on the reader thread
    drain_gps_posts();
    ASSERT_EQ(sink.numbers(), std::vector<int>{c.number});
    EXPECT_EQ(sink.messages()[0].text, c.text + u"[" + utf8_to_u16(c.device) + u" " + format_int16(c.baud) + u"]");
    EXPECT_EQ(failures, 1);
  }
}

TEST_F(GpsReaderThreads, LoggingStartAndStopMakeTwoLogsAndReplayGivesTheSameFix) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  GpsReaderConfig c = config();
  c.device = pty.path;
  ASSERT_TRUE(start_reader(console_owner(), c));
  std::vector<std::string> first, second;
  for (int i = 0; i < 8; ++i) {
    char body[128];
    std::snprintf(body, sizeof body, "GPGGA,1200%02d,3541.%03d,N,13949.700,E,1,07,1.0,5.0,M,39.0,M,,", i, 600 + i * 7);
    (i < 5 ? first : second).push_back(with_checksum(body));
  }
  std::string rmc = with_checksum("GPRMC,120009,A,3541.700,N,13949.700,E,2.5,45.0,241225,,,A");
  // Waits until the sentence has been applied before returning, so each change of the logging
  // switch falls between two known sentences and the expected contents of both logs are exact.
  auto send = [&](const std::string& s) {
    long long before = gps_sentences_applied();
    pty.write_paced(s + "\r\n", 115200, 64);
    ASSERT_TRUE(wait_for([&] { return gps_sentences_applied() > before; }));
  };
  set_nmea_logging(true);
  for (const std::string& s : first) send(s);
  set_nmea_logging(false);
  send(rmc);  // closes the first log
  // Has to be read before logging is switched on again, because the next log replaces this path.
  // Both logs may well start within the same second and still need different names.
  std::u16string first_log = last_nmea_log_path();
  set_nmea_logging(true);
  for (const std::string& s : second) send(s);
  std::u16string second_log = last_nmea_log_path();
  GpsState live = gps_snapshot();
  ASSERT_TRUE(stop_reader(console_owner()));
  ASSERT_FALSE(first_log.empty());
  EXPECT_NE(first_log, second_log);
  std::string want_first, want_second;
  for (const std::string& s : first) want_first += s + "\n";
  for (const std::string& s : second) want_second += s + "\n";
  EXPECT_EQ(test::read_text_file(u16_to_utf8(first_log)), want_first);
  EXPECT_EQ(test::read_text_file(u16_to_utf8(second_log)), want_second);

  // Both logs replayed give the fix the live run ended with.
  test::write_text_file(dir.file("both.txt"), want_first + rmc + "\n" + want_second);
  // The fix is cleared so that the replay has to rebuild it. The RMC was applied live while
  // logging was off and is in neither log; it is put back between them because speed and course
  // come from it.
  reset_fix(true);
  // The configuration still names the pseudo-terminal, but with a replay file set the reader plays
  // the file. With replay_once it ends by itself after the last line, which is what the wait below
  // relies on.
  c.replay_file = dir.upath() + u"/both.txt";
  c.replay_once = true;
  c.replay_step_ms = 0;
  ASSERT_TRUE(start_reader(console_owner(), c));
  ASSERT_TRUE(wait_for([&] { return !gps_reader_running(); }));
  EXPECT_EQ(describe(gps_snapshot()), describe(live));
  EXPECT_EQ(failures, 0);
}

TEST_F(GpsReaderThreads, ReplayLoopsWithoutLoggingAndClearsTheTrailAtTheWrap) {
  std::string text;
  for (int i = 0; i < 12; ++i) {
    char body[128];
    std::snprintf(body, sizeof body, "GPGGA,1200%02d,3541.%03d,N,13949.700,E,1,07,1.0,5.0,M,39.0,M,,", i, 100 + i * 50);
    text += with_checksum(body) + "\r\n";
  }
  test::write_text_file(dir.file("NMEA.txt"), text);
  GpsReaderConfig c = config();
  c.replay_file = dir.upath() + u"/NMEA.txt";
  c.replay_step_ms = 1;
  // Logging is on purpose left on: a replay must not write its sentences to a new log, and the
  // missing log folder at the end proves it.
  set_nmea_logging(true);
  ASSERT_TRUE(start_reader(console_owner(), c));
  // Seven positions make the first trail point; twelve make six; played
  // again, the wrap empties the trail before the file starts over.
  ASSERT_TRUE(wait_for([&] { return gps_sentences_applied() >= 30; }));
  ASSERT_TRUE(stop_reader(console_owner()));
  // Thirty sentences are two full passes of twelve and six more. A trail that survived the wrap
  // would by then be longer than the six points of one pass.
  EXPECT_LE(trail_length(gps_snapshot().fix), 6);
  EXPECT_FALSE(path_is_folder(c.log_folder));
  EXPECT_EQ(failures, 0);
}

TEST_F(GpsReaderThreads, TurningOnAndOffQuicklyLeavesOneReaderOrNone) {
  test::write_text_file(dir.file("NMEA.txt"), "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n");
  Pty pty;
  for (int i = 0; i < 100; ++i) {
    GpsReaderConfig c = config();
    // Serial ports, a missing one and a replay file in turn.
    if (i % 3 == 0) c.replay_file = dir.upath() + u"/NMEA.txt";
    c.device = i % 3 == 1 ? pty.path : dir.file("missing");
    ASSERT_TRUE(start_reader(console_owner(), c));
    EXPECT_LE(gps_reader_threads(), 1);
    if (i % 5 == 4) continue;  // started again without a stop: the previous one is joined first
    ASSERT_TRUE(stop_reader(console_owner()));
    EXPECT_EQ(gps_reader_threads(), 0);
    EXPECT_FALSE(gps_reader_running());
  }
  // The last turn, i = 99, skips its stop because 99 % 5 is 4, so a looping replay is still
  // running here and has to be ended.
  ASSERT_TRUE(stop_reader(console_owner()));
  EXPECT_EQ(gps_reader_threads(), 0);
  // Failures of readers that were replaced are dropped.
  drain_gps_posts();
  EXPECT_LE(failures, 1);
}

// ---- against a real gpsd

int free_port() {
  // Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
  // closed before returning, so nothing holds the number afterwards. A result of 0 means failure.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    ::close(fd);
    return 0;
  }
  ::close(fd);
  return ntohs(a.sin_port);
}

bool accepts_connections(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

struct GpsFake {
  pid_t pid = -1;
  GpsFake(const std::string& log, int port) {
    std::string p = std::to_string(port);
    std::vector<std::string> args = {"gpsfake", "-q", "-c", "0.01", "-P", p, log};
    // The pointers refer to the strings in args, which must stay unchanged until the spawn call
    // returns. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "gpsfake", &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~GpsFake() {
    // Without this check a failed start would call kill with -1, which signals every process the
    // user may signal.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status;
    // Allows up to 300 * 10 ms = 3 seconds for an orderly end, so that gpsfake can also stop the
    // gpsd it runs.
    for (int i = 0; i < 300 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
};

// gpsd's TPV positions of a .chk file.
std::vector<std::pair<double, double>> chk_positions(const std::string& text) {
  std::vector<std::pair<double, double>> out;
  for (const std::string& line : lines_of(text)) {
    if (line.find("\"class\":\"TPV\"") == std::string::npos) continue;
    auto lat = line.find("\"lat\":"), lon = line.find("\"lon\":");
    if (lat == std::string::npos || lon == std::string::npos) continue;
    // Both keys, with quotes and colon, are six characters long; stod stops at the comma behind
    // the number. Reports without a position were skipped above.
    out.emplace_back(std::stod(line.substr(lat + 6)), std::stod(line.substr(lon + 6)));
  }
  return out;
}

// The geoid separations (GGA field 11) of a receiver's log.
std::vector<double> gga_separations(const std::string& text) {
  std::vector<double> out;
  for (const std::string& line : lines_of(text)) {
    if (line.find("GGA,") == std::string::npos) continue;
    std::vector<std::string> fields;
    std::size_t at = 0;
    // Only fields followed by a comma are collected, which is enough because field 11 never comes
    // last in a GGA. Index 0 is the sentence name, so the indexes match the usual field numbers.
    for (std::size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1)
      fields.push_back(line.substr(at, comma - at));
    if (fields.size() > 11 && !fields[11].empty()) out.push_back(std::stod(fields[11]));
  }
  return out;
}

TEST(GpsdSource, PositionsFromARealGpsdAreThoseOfItsLog) {
  if (test::testdata_path("nmea").empty()) GTEST_SKIP() << "no real-world logs";
  if (std::system("command -v gpsfake >/dev/null 2>&1") != 0) GTEST_SKIP() << "gpsfake is not installed";
  test::TempDir dir;
  test::write_text_file(dir.file("tovik.conf"), "");
  // Points the program at an empty configuration in the temporary folder, so the settings of the
  // person running the test play no part.
  std::vector<std::string> env = {"TOVIK_CONFIG=" + dir.file("tovik.conf"), "XDG_CONFIG_HOME=" + dir.file("config")};
  // The logs are years old, and the default maximum age of a fix stands: a
  // fix is as old as its report, not as the receiver's clock says.
  for (const char* name : {"ublox-lea-5h.log", "bu353s4.log"}) {
    std::string log = test::testdata_path(std::string("nmea/") + name);
    auto expected = chk_positions(test::read_text_file(log + ".chk"));
    ASSERT_FALSE(expected.empty());
    int port = free_port();
    ASSERT_GT(port, 0);
    GpsFake fake(log, port);
    ASSERT_GT(fake.pid, 0);
    ASSERT_TRUE(wait_for([&] { return accepts_connections(port); })) << "gpsfake did not start";
    auto r = test::run_program("tovik-cli",
                               {"--data-root", dir.path(), "gps", "--gpsd", "127.0.0.1:" + std::to_string(port),
                                "--seconds", "3", "--json", "--log"},
                               "", env);
    ASSERT_EQ(r.exit_code, 0) << name << r.err;
    // The GGA sentences written from gpsd's reports carry the geoid
    // separation the receiver sent, not the height above the ellipsoid.
    auto separations = gga_separations(test::read_text_file(log));
    ASSERT_FALSE(separations.empty()) << name;
    int ggas = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/GPS_Log")) {
      for (const std::string& line : lines_of(test::read_text_file(entry.path().string()))) {
        std::vector<double> own = gga_separations(line);
        // Only the reports with the receiver's heights: without them gpsd
        // gives a separation of its own model (and no height above sea level).
        if (own.empty() || line.find(",0.00,M,") != std::string::npos) continue;
        bool sent = false;
        // The written separation has two decimals, so it can be off by 0.005 from the value the
        // receiver sent.
        for (double s : separations) sent = sent || std::fabs(s - own[0]) < 0.006;
        EXPECT_TRUE(sent) << name << ": " << line;
        ++ggas;
      }
      // Removed so that the next receiver's turn compares only its own log.
      std::filesystem::remove(entry.path());
    }
    // Lines without usable heights were skipped, so a minimum count keeps the test from passing
    // with nothing compared.
    EXPECT_GE(ggas, 2) << name;
    int compared = 0;
    for (const std::string& line : lines_of(r.out)) {
      // Only lines that begin with a latitude count, and a null latitude means no fix yet. The
      // position may match any report in the .chk file, since the program can join the stream at
      // any point.
      if (line.rfind("{\"lat\":", 0) != 0 || line.rfind("{\"lat\":null", 0) == 0) continue;
      double lat = std::stod(line.substr(7)), lon = std::stod(line.substr(line.find("\"lon\":") + 6));
      bool found = false;
      for (auto& [elat, elon] : expected)
        found = found || (std::fabs(elat - lat) < 2e-6 && std::fabs(elon - lon) < 2e-6);
      EXPECT_TRUE(found) << name << ": " << line;
      ++compared;
    }
    EXPECT_GE(compared, 2) << name << "\n" << r.out << r.err;
  }
}

TEST(GpsdSource, NoGpsdShows1034AndExitsWithFailure) {
  test::TempDir dir;
  test::write_text_file(dir.file("tovik.conf"), "");
  // The port was free a moment ago and nothing listens on it, so the connection is refused.
  int port = free_port();
  auto r = test::run_program(
      "tovik-cli", {"--data-root", dir.path(), "gps", "--gpsd", "127.0.0.1:" + std::to_string(port), "--seconds", "5"},
      "", {"TOVIK_CONFIG=" + dir.file("tovik.conf")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1034 GPS device open failed. [127.0.0.1:" + std::to_string(port) + "]"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// tovik-cli gps on a serial receiver: the fix once a second, the NMEA log
// written as the window writes it, and Ctrl+C ending it cleanly with the log
// closed and its path printed.
TEST(GpsCommandThreads, SerialWithLogStopsCleanlyOnInterrupt) {
  test::TempDir dir;
  test::write_text_file(dir.file("tovik.conf"), "");
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  test::BackgroundProgram cli("tovik-cli",
                              {"--data-root", dir.path(), "gps", "--serial", pty.path, "--baud", "4800", "--log"},
                              {"TOVIK_CONFIG=" + dir.file("tovik.conf")}, dir.file("out.txt"));
  ASSERT_TRUE(cli.started());
  std::string gga = with_checksum("GPGGA,120001,5155.000,N,00434.000,E,1,08,0.9,1.0,M,46.9,M,,");
  std::string folder = dir.file("GPS_Log");
  // Gives an empty string while the folder or the file does not exist yet, so it can be polled.
  // The temporary folder starts empty and one run writes one log, so the first entry is the right
  // one.
  auto log_text = [&] {
    if (!std::filesystem::is_directory(folder)) return std::string();
    for (auto& e : std::filesystem::directory_iterator(folder)) return test::read_text_file(e.path().string());
    return std::string();
  };
  // Sentences until the log holds one (the reader may still be opening the port).
  ASSERT_TRUE(wait_for([&] {
    (void)!::write(pty.master, (gga + "\r\n").data(), gga.size() + 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !log_text().empty();
  }));
  ASSERT_TRUE(
      wait_for([&] { return test::read_text_file(dir.file("out.txt")).find("lat=51.916667") != std::string::npos; }));
  // Sent only after a fix has been printed and the log holds a sentence, so the interrupt hits a
  // program in full operation.
  cli.signal(SIGINT);
  ASSERT_EQ(cli.wait(10000), 0);
  std::vector<std::string> out = lines_of(test::read_text_file(dir.file("out.txt")));
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.back().rfind("log=" + folder + "/", 0), 0u) << out.back();
  // Drops the four characters of "log=" to get the path. The log must begin with a whole sentence
  // and end in a line feed, so no line was cut off at the end.
  std::string logged = test::read_text_file(out.back().substr(4));
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.substr(0, gga.size() + 1), gga + "\n");
  EXPECT_EQ(logged.back(), '\n');
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

TEST(GpsCommand, UsageErrorsAndMissingFiles) {
  test::TempDir dir;
  test::write_text_file(dir.file("tovik.conf"), "");
  // Exit code 2 is for arguments that do not fit: two sources at once, a host without a port, a
  // port above 65535, a duration that is no number, a baud rate for gpsd. A well-formed call whose
  // file is missing ends with 1.
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  } cases[] = {
      {{"--replay", dir.file("none.txt")}, 1, "Tovik: 1015 File not found. [" + dir.file("none.txt") + "]"},
      {{"--replay", dir.file("a"), "--serial", "/dev/ttyS9"}, 2, "usage: tovik-cli gps"},
      {{"--gpsd", "localhost"}, 2, "usage: tovik-cli gps"},
      {{"--gpsd", "localhost:99999"}, 2, "usage: tovik-cli gps"},
      {{"--seconds", "soon"}, 2, "usage: tovik-cli gps"},
      {{"--baud", "4800", "--gpsd", "localhost:2947"}, 2, "usage: tovik-cli gps"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--data-root", dir.path(), "gps"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = test::run_program("tovik-cli", args, "", {"TOVIK_CONFIG=" + dir.file("tovik.conf")});
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tovik

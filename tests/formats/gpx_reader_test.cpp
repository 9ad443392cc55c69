// The streaming reader under the GPX import: a file fed in pieces of any size
// reads as when fed whole, and the XML's own refusals reach the caller.
#include <gtest/gtest.h>

#include "formats/gpx_reader.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {

// What a reading found, each waypoint ending in a record separator.
struct Lines : GpxEvents {
  std::string text;
  bool waypoint(const GpxWaypointFields& f) override {
    text += f.name.text + "|" + f.lat.text + "|" + f.lon.text + "|" + f.cache_name.text + "|" +
            std::to_string(f.long_description.text.size()) + "|" + f.hints.text + "|" + std::to_string(f.logs.size()) +
            "\x1e";
    return true;
  }
};

std::string read_in_pieces(std::string_view bytes, std::size_t piece, XmlStatus& status) {
  Lines lines;
  GpxReader reader(lines);
  status = XmlStatus::Ok;
  for (std::size_t at = 0; status == XmlStatus::Ok;) {
    std::size_t n = std::min(piece, bytes.size() - at);
    status = reader.feed(bytes.substr(at, n), at + n == bytes.size());
    at += n;
    if (at == bytes.size()) break;
  }
  return lines.text;
}

}  // namespace

TEST(GpxReader, PiecesOfAnySizeReadAsTheWholeFile) {
  std::string file = tovik::test::read_text_file(std::string(TOVIK_SOURCE_DIR) + "/tests/formats/golden/Golden.gpx");
  ASSERT_FALSE(file.empty());
  XmlStatus whole_status;
  std::string whole = read_in_pieces(file, file.size(), whole_status);
  ASSERT_EQ(whole_status, XmlStatus::Ok);
  EXPECT_EQ(whole.substr(0, whole.find('\x1e')),
            "GC3VWRT|49.3187|8.54565|Fox &amp; Hare &lt;\"Old\" Mill&gt; \xE6\x9D\xB1\xE4\xBA\xAC|47|"
            "under the rock\nleft|5");
  for (std::size_t piece : {1, 2, 7, 4096}) {
    XmlStatus status;
    EXPECT_EQ(read_in_pieces(file, piece, status), whole) << piece;
    EXPECT_EQ(status, XmlStatus::Ok) << piece;
  }
}

TEST(GpxReader, WhatTheXmlRefusesIsAnError) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"nested entities", "<!DOCTYPE g [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">]><gpx>&b;</gpx>", "entity declaration"},
      {"an undeclared prefix", "<gpx><gs:cache/></gpx>", "unbound prefix"},
      {"a cut file", "<gpx><wpt lat=\"1\" lon=\"2\"><name>GC1</name>", "no element found"},
      {"a NUL reference", "<gpx><wpt lat=\"1\" lon=\"2\"><name>GC&#0;</name></wpt></gpx>", "reference to invalid"},
  };
  for (auto& c : cases) {
    Lines lines;
    std::string error;
    EXPECT_EQ(read_gpx_text(c.text, lines, &error), XmlStatus::Error) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// The reader's memory stays bounded: a text of any length streams through,
// a single tag too long to hold is refused.
TEST(GpxReader, LongTextStreamsAndAnEndlessTagIsRefused) {
  const std::string big(40 * 1024 * 1024, 'x');
  Lines lines;
  std::string error;
  EXPECT_EQ(read_gpx_text("<gpx><wpt lat=\"1\" lon=\"2\"><name>GC1</name><desc>" + big + "</desc></wpt></gpx>", lines,
                          &error),
            XmlStatus::Ok)
      << error;
  EXPECT_EQ(lines.text.substr(0, 4), "GC1|");
  EXPECT_EQ(read_gpx_text("<gpx><wpt lat=\"1\" lon=\"" + big + "\"></wpt></gpx>", lines, &error), XmlStatus::Error);
  EXPECT_NE(error.find("a token of more than 32 MB"), std::string::npos) << error;
}

// Coordinate texts: parsing what users and the site write, and writing
// degrees and decimal minutes without losing a carry.
#include "gps/coordinates.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support/test_support.hpp"

namespace tovik {
namespace {

TEST(ParseCoordinateText, AcceptedForms) {
  struct Case {
    const char16_t* text;
    double expected;
  } cases[] = {
      {u"35 41.638", 35.0 + 41.638 / 60},
      {u"-35 41.638", -(35.0 + 41.638 / 60)},
      {u"-0 30.000", -0.5},
      {u"35 41 38.28", 35.0 + 41.0 / 60 + 38.28 / 3600},
      {u"  35.5  ", 35.5},
      {u"35  41.638", 35.0 + 41.638 / 60},  // two spaces read as one
      {u"35 41 .638", 35.0 + 41.638 / 60},  // a space before the '.' goes
      {u"35 41.6 38", 35.0 + 41.638 / 60},  // spaces after the '.' go
      {u"35.5.7", 35.57},                   // only the first '.' stays
      {u"-139.75", -139.75},
      {u"-077 02.000", -(77.0 + 2.0 / 60)},
      {u"", 0.0},
      {u"   ", 0.0},
      {u"abc", 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(parse_coordinate_text(c.text), c.expected, 1e-9) << u16_to_utf8(c.text);
}

TEST(FormatDegreesMinutes, KeepsEveryCarry) {
  struct Case {
    double value;
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {35.69396666, u"%d %d.%s", u"35 41.638"},
      {35.5, u"%d %d.%s", u"35 30.0"},
      {35.0 + 41.999996 / 60, u"%d %d.%s", u"35 42.0"},
      // Whole minutes: rounding then truncating used to lose the minute.
      {1.0 + 1.0 / 60, u"%d %d.%s", u"1 1.0"},
      {10.0 + 7.0 / 60, u"%d %d.%s", u"10 7.0"},
      {139.0 + 59.0 / 60, u"%d %d.%s", u"139 59.0"},
      // Minutes that round up to 60 carry into the degrees.
      {35.99999999, u"%d %d.%s", u"36 0.0"},
      {-12.0 - 3.5 / 60, u"%d %d.%s", u"12 3.5"},  // the absolute value is written
      {48.1173, u"%02d%02d.%s", u"4807.038"},
      {11.516666666, u"%03d%02d.%s", u"01131.0"},
      {0.0, u"%d %d.%s", u"0 0.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(u16_to_utf8(format_degrees_minutes(c.value, c.format)), u16_to_utf8(c.expected)) << c.value;
}

TEST(FormatDegreesMinutes, EveryWholeMinuteOfADegree) {
  for (int d : {0, 1, 35, 89, 179}) {
    for (int m = 0; m < 60; ++m) {
      double v = d + m / 60.0;
      std::u16string want = format_text(u"%d %d.0", {static_cast<long long>(d), static_cast<long long>(m)});
      ASSERT_EQ(u16_to_utf8(format_degrees_minutes(v, u"%d %d.%s")), u16_to_utf8(want));
    }
  }
}

TEST(FormatDegreesMinutes, FiveDecimalsNeverShowSixtyMinutes) {
  EXPECT_EQ(u16_to_utf8(format_degrees_minutes_5(35.99999999)), "36 0.00000");
  EXPECT_EQ(u16_to_utf8(format_degrees_minutes_5(1.0 + 1.0 / 60)), "1 1.00000");
  EXPECT_EQ(u16_to_utf8(format_degrees_minutes_5(35.69396666)), "35 41.63800");
  EXPECT_EQ(u16_to_utf8(format_degrees_minutes_5(0.5 + 0.00012 / 60)), "0 30.00012");
}

TEST(FormatCoordinateField, EmptyForNoPosition) {
  EXPECT_EQ(format_coordinate_field(0.0), u"");
  EXPECT_EQ(u16_to_utf8(format_coordinate_field(35.5)), "35 30.0");
}

TEST(FormatAndParse, RoundTripWithinAHundredThousandthOfAMinute) {
  for (double v = -179.99; v < 180; v += 0.7312345) {
    std::u16string text = (v < 0 ? u"-" : u"") + format_degrees_minutes(v, u"%d %d.%s");
    EXPECT_NEAR(parse_coordinate_text(text), v, 0.5e-5 / 60 + 1e-12) << u16_to_utf8(text);
  }
}

TEST(SignedDegrees, SignAndSixDecimals) {
  EXPECT_DOUBLE_EQ(signed_degrees(48.1173, 1), 48.1173);
  EXPECT_DOUBLE_EQ(signed_degrees(48.1173, 0), -48.1173);
  EXPECT_DOUBLE_EQ(signed_degrees(11.516666666, 1), 11.516667);
  EXPECT_DOUBLE_EQ(signed_degrees(3.6527166666, 0), -3.652717);
}

TEST(SplitSiteCoordinates, SiteTexts) {
  auto [lat, lon] = split_site_coordinates(u"N 35\u00B0 41.638 E 139\u00B0 49.703");
  EXPECT_EQ(u16_to_utf8(lat), "35 41.638");
  EXPECT_EQ(u16_to_utf8(lon), "139 49.703");
  auto [slat, slon] = split_site_coordinates(u"S 12\u00B0 03.500 W 077\u00B0 02.000");
  EXPECT_EQ(u16_to_utf8(slat), "-12 03.500");
  EXPECT_EQ(u16_to_utf8(slon), "-077 02.000");
  EXPECT_NEAR(parse_coordinate_text(slon), -(77 + 2.0 / 60), 1e-12);
  // Half-width katakana sequences the site may send in place of the '.'.
  auto [klat, klon] = split_site_coordinates(u"N 35\u00B0 41\uFF82\uFF70638 E 139\u00B0 49\uFF70.703");
  EXPECT_EQ(u16_to_utf8(klat), "35 41.638");
  EXPECT_EQ(u16_to_utf8(klon), "139 49.703");
}

TEST(ReadCoordinateEntry, RefusesEmptyFieldsWithTheirMessages) {
  test::RecordingSink sink;
  EnteredPosition p;
  CoordinateEntry e{0, u"", 0, u"139 49.703"};
  EXPECT_FALSE(read_coordinate_entry(console_owner(), e, p));
  e = CoordinateEntry{0, u"35 41.638", 0, u""};
  EXPECT_FALSE(read_coordinate_entry(console_owner(), e, p));
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1040, 1041}));

  e = CoordinateEntry{1, u"12 03.5", 1, u"77 2"};
  ASSERT_TRUE(read_coordinate_entry(console_owner(), e, p));
  EXPECT_EQ(p.north, 0);
  EXPECT_EQ(p.east, 0);
  EXPECT_NEAR(p.latitude, 12 + 3.5 / 60, 1e-12);
  EXPECT_NEAR(p.longitude, 77 + 2.0 / 60, 1e-12);
}

// What people type or paste, each form once, and each refusal: nothing that
// is not one of the forms reads as some other number.
TEST(ReadTypedCoordinate, EveryFormAndEveryRefusal) {
  constexpr double kListing = 35.0 + 41.638 / 60;
  constexpr Axis Lat = Axis::Latitude, Lon = Axis::Longitude;
  struct Case {
    const char16_t* text;
    Axis axis;
    std::optional<double> expected;  // nothing: refused
  } cases[] = {
      // Degrees and decimal minutes, as the listing writes them and without the sign.
      {u"N 35\u00B0 41.638", Lat, kListing},
      {u"N35\u00B041.638", Lat, kListing},
      {u"35 41.638", Lat, kListing},
      {u"35\u00B0 41.638'", Lat, kListing},
      {u"S 35\u00B0 41.638", Lat, -kListing},
      {u"-35 41.638", Lat, -kListing},
      {u"35 41.638 S", Lat, -kListing},
      {u"E 139\u00B0 49.703", Lon, 139.0 + 49.703 / 60},
      {u"W 077\u00B0 02.000", Lon, -(77.0 + 2.0 / 60)},
      {u"-0 30.000", Lat, -0.5},
      // Decimal degrees with a sign or a hemisphere letter.
      {u"35.69397", Lat, 35.69397},
      {u"  -35.69397  ", Lat, -35.69397},
      {u"+35.5", Lat, 35.5},
      {u"S 35.5", Lat, -35.5},
      {u"35.5S", Lat, -35.5},
      {u"139.82838\u00B0 E", Lon, 139.82838},
      {u"-139.82838", Lon, -139.82838},
      {u"35,5", Lat, 35.5},  // one value: the comma is its decimal point
      {u"35 41,638", Lat, kListing},
      // Degrees, minutes, seconds.
      {u"35 41 38.28", Lat, 35.0 + 41.0 / 60 + 38.28 / 3600},
      {u"N 35\u00B0 41' 38.28\"", Lat, 35.0 + 41.0 / 60 + 38.28 / 3600},
      {u"35\u00B041\u203238.28\u2033", Lat, 35.0 + 41.0 / 60 + 38.28 / 3600},
      {u"90", Lat, 90.0},
      {u"180 0.0 W", Lon, -180.0},
      // Refused: what used to read as something else, and what never was a coordinate.
      {u"N 95 00.000", Lat, std::nullopt},   // read as 1.583333
      {u"35 75.000", Lat, std::nullopt},     // read as 36.25
      {u"35 41 60", Lat, std::nullopt},      // 60 seconds
      {u"90 0.001", Lat, std::nullopt},      // past the pole
      {u"181", Lon, std::nullopt},
      {u"E 35 41.638", Lat, std::nullopt},   // the other axis's letter
      {u"N 139 49.703", Lon, std::nullopt},
      {u"S -35 41.638", Lat, std::nullopt},  // a letter and a sign
      {u"N 35 41.638 S", Lat, std::nullopt},
      {u"35.5 30", Lat, std::nullopt},       // a fraction before more parts
      {u"35 41.5 30", Lat, std::nullopt},
      {u"35 41 38 12", Lat, std::nullopt},   // four parts
      {u"35.5.7", Lat, std::nullopt},
      {u"35,5,7", Lat, std::nullopt},
      {u"35'", Lat, std::nullopt},           // a minute mark on the degrees
      {u"35 41\u00B0", Lat, std::nullopt},
      {u"abc", Lat, std::nullopt},
      {u"35abc", Lat, std::nullopt},
      {u"1e3", Lat, std::nullopt},
      {u"", Lat, std::nullopt},
      {u"   ", Lat, std::nullopt},
      {u"-", Lat, std::nullopt},
      {u"N", Lat, std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = read_typed_coordinate(c.text, c.axis);
    ASSERT_EQ(r.has_value(), c.expected.has_value()) << u16_to_utf8(c.text);
    if (r) EXPECT_NEAR(r->degrees, *c.expected, 1e-9) << u16_to_utf8(c.text);
  }
}

TEST(ReadTypedPosition, PairsCutOneWayOnly) {
  struct Case {
    const char16_t* text;
    bool read;
    double latitude, longitude;
  } cases[] = {
      {u"N 35\u00B0 41.638 E 139\u00B0 49.703", true, 35.0 + 41.638 / 60, 139.0 + 49.703 / 60},
      {u"S 12\u00B0 03.500 W 077\u00B0 02.000", true, -(12.0 + 3.5 / 60), -(77.0 + 2.0 / 60)},
      {u"35.5N 139.5E", true, 35.5, 139.5},
      {u"35.69397, 139.82838", true, 35.69397, 139.82838},
      {u"35.69397,139.82838", true, 35.69397, 139.82838},
      {u"-35.5;-139.5", true, -35.5, -139.5},
      {u"35,69397 139,82838", true, 35.69397, 139.82838},  // a comma inside each value
      {u"35 41.638 139 49.703", true, 35.0 + 41.638 / 60, 139.0 + 49.703 / 60},
      {u"35,5,139,5", false, 0, 0},  // cut after the first or the second comma?
      {u"35, 5, 139", false, 0, 0},
      {u"35 41.638 139", false, 0, 0},
      {u"N 35 41.638", false, 0, 0},
      {u"95.0, 139.0", false, 0, 0},
  };
  for (const Case& c : cases) {
    auto r = read_typed_position(c.text);
    ASSERT_EQ(r.has_value(), c.read) << u16_to_utf8(c.text);
    if (!r) continue;
    EXPECT_NEAR(r->latitude.degrees, c.latitude, 1e-9) << u16_to_utf8(c.text);
    EXPECT_NEAR(r->longitude.degrees, c.longitude, 1e-9) << u16_to_utf8(c.text);
  }
}

// The dialogs' hemisphere boxes and what is typed beside them.
TEST(CheckCoordinateEntry, HemisphereBoxAndTypedHemisphere) {
  struct Case {
    CoordinateEntry entry;
    int number;  // 0: read
    int north, east;
  } cases[] = {
      {{0, u"N 35\u00B0 41.638", 0, u"E 139\u00B0 49.703"}, 0, 1, 1},
      {{0, u"S 35 41.638", 0, u"-139.5"}, 0, 0, 0},  // beside N and E a letter or a sign decides
      {{1, u"S 35 41.638", 1, u"W 139.5"}, 0, 0, 0},  // beside S and W a matching letter is fine
      {{1, u"35 41.638", 1, u"139.5"}, 0, 0, 0},
      {{1, u"-35 41.638", 0, u"139.5"}, 1042, 0, 0},  // a sign beside S would turn it back
      {{1, u"N 35 41.638", 0, u"139.5"}, 1042, 0, 0},
      {{0, u"35 41.638", 1, u"E 139.5"}, 1042, 0, 0},
      {{0, u"35 75.0", 0, u"139.5"}, 1042, 0, 0},
      {{0, u"", 0, u"139.5"}, 1040, 0, 0},
      {{0, u"35", 0, u""}, 1041, 0, 0},
  };
  for (const Case& c : cases) {
    EnteredPosition p;
    Message m = check_coordinate_entry(c.entry, p);
    EXPECT_EQ(m.number, c.number) << u16_to_utf8(c.entry.latitude_text) << " " << u16_to_utf8(c.entry.longitude_text);
    if (m) continue;
    EXPECT_EQ(p.north, c.north) << u16_to_utf8(c.entry.latitude_text);
    EXPECT_EQ(p.east, c.east) << u16_to_utf8(c.entry.longitude_text);
    EXPECT_GT(p.latitude, 0.0);
  }
}

TEST(StoredCoordinateText, TheFilesOwnForm) {
  EXPECT_EQ(u16_to_utf8(stored_coordinate_text(35.0 + 41.638 / 60)), "35 41.638");
  EXPECT_EQ(u16_to_utf8(stored_coordinate_text(-(139.0 + 49.703 / 60))), "-139 49.703");
  EXPECT_EQ(u16_to_utf8(stored_coordinate_text(-0.5)), "-0 30.0");
}

}  // namespace
}  // namespace tovik

// Coordinate texts: how a latitude or longitude typed by the user or read from
// the listing site's pages becomes a number, and how a number becomes a
// degrees-and-decimal-minutes text.
//
// A latitude or longitude is held either in absolute form (a non-negative
// double in decimal degrees plus a hemisphere flag, 1 = N or E, 0 = S or W) or
// in signed form (negative for S and W). A value of exactly 0.0 means that
// there is no position.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/messages.hpp"
#include "shell/outcome.hpp"

namespace tovik {

// The signed value of an absolute value and its flag: negated when the flag is
// not 1, then rounded to 6 decimals.
double signed_degrees(double absolute, int flag);

// Whole degrees (truncated) and the minutes that remain.
struct DegreesAndMinutes {
  int degrees = 0;
  double minutes = 0.0;
};
DegreesAndMinutes split_degrees(double value);

// A value rounded to 1/100000 of a minute and split in whole numbers, so that
// the minutes never read 60 and a whole minute never loses its carry.
struct DegreesMinutesParts {
  long long degrees = 0;
  int minutes = 0;           // 0..59
  int minutes_fraction = 0;  // 0..99999, in 1/100000 of a minute
};
// Of the absolute value of `value`.
DegreesMinutesParts degrees_minutes_parts(double value);

// The digits after the decimal point of the minutes: 1 to 5 characters,
// trailing zeros removed, "0" when nothing is left.
std::u16string minutes_fraction_text(int minutes_fraction);

// The absolute value written with a format taking (degrees, whole minutes,
// fraction text): "%d %d.%s" for dialogs and fields, "%02d%02d.%s" and
// "%03d%02d.%s" for NMEA latitude and longitude texts.
std::u16string format_degrees_minutes(double value, std::u16string_view format);

// "%d %d.%05d": degrees, minutes and always five decimals of the minutes, for
// the displays that show the minutes with five decimals.
std::u16string format_degrees_minutes_5(double value);

// "%d %d.%s" of the absolute value, or an empty text when the value is 0.
std::u16string format_coordinate_field(double value);

// Signed decimal degrees from a text of decimal degrees, of degrees and decimal
// minutes, or of degrees, minutes and decimal seconds separated by spaces. A
// leading '-' makes the result negative. Unreadable numbers read as 0.
double parse_coordinate_text(std::u16string_view text);

// What a person types or pastes for one latitude or longitude:
//   "N 35° 41.638", "35 41.638", "35°41.638'", "-35 41.638"  degrees, decimal minutes
//   "35.69397", "-35.69397", "S 35.69397", "35.69397S"       decimal degrees
//   "35 41 38.28", "N 35° 41' 38.28\""                        degrees, minutes, seconds
// A hemisphere letter (N or S for a latitude, E or W for a longitude, before
// or after the value) or a sign, not both; a comma may stand for the decimal
// point, as one value has nothing to separate. Degrees beyond 90 (or 180),
// minutes or seconds of 60 or more, a fraction before further parts, a letter
// of the other axis and anything else are refused.
enum class Axis { Latitude, Longitude };
struct TypedCoordinate {
  double degrees = 0.0;   // signed: negative for S and W
  enum Mark { None, Sign, Letter } mark = None;  // how the hemisphere was given
};
std::optional<TypedCoordinate> read_typed_coordinate(std::u16string_view text, Axis axis);

// A latitude and a longitude typed or pasted in one text: "N 35° 41.638 E
// 139° 49.703", "35.69397, 139.82838", "35,69397 139,82838" (a comma inside
// each value), "35 41.638 139 49.703". A comma between two values separates
// them; a text that could be cut more than one way is refused.
struct TypedPosition {
  TypedCoordinate latitude, longitude;
};
std::optional<TypedPosition> read_typed_position(std::u16string_view text);

// The listing site's coordinate text ("N 35° 41.638 E 139° 49.703") as a
// latitude text and a longitude text for parse_coordinate_text.
std::pair<std::u16string, std::u16string> split_site_coordinates(std::u16string_view page_text);

// What a coordinate dialog holds.
struct CoordinateEntry {
  int north_index = 0;  // 0 = "N", 1 = "S"
  std::u16string latitude_text;
  int east_index = 0;  // 0 = "E", 1 = "W"
  std::u16string longitude_text;
};

// A position read from a CoordinateEntry: the parsed values and the flags of
// the hemisphere choices.
struct EnteredPosition {
  double latitude = 0.0;
  int north = 1;
  double longitude = 0.0;
  int east = 1;
};

// The parsed reading of a coordinate dialog: an empty latitude shows 1040, an
// empty longitude 1041, and the entry is refused. Each text is read with
// read_typed_coordinate; a sign or a hemisphere letter in a text beside N or
// E decides the hemisphere, beside S or W only a matching letter is taken
// (a minus sign would turn the position back), anything else shows 1042.
bool read_coordinate_entry(Owner owner, const CoordinateEntry& entry, EnteredPosition& out);
// The same without a window: the message that refuses the entry, or nothing.
Message check_coordinate_entry(const CoordinateEntry& entry, EnteredPosition& out);

// A typed value as the stores keep coordinate texts: "35 41.638" with a "-"
// before it for S or W.
std::u16string stored_coordinate_text(double signed_degrees);

}  // namespace tovik

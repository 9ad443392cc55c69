// The NMEA 0183 parser: the checksum test, the field table and the four
// sentences the program reads ($GPGGA position, $GPGSA satellites used and
// dilution, $GPGSV satellites in view, $GPRMC speed and course). Applying a
// sentence to a GpsState is apply_nmea_sentence (gps_fix.hpp).
#pragma once

#include <string_view>

namespace tovik {

inline constexpr int kNmeaFieldSlots = 30;
inline constexpr int kNmeaFieldLength = 19;

// True when the sentence starts with '$', has '*' third from the end followed
// by two hex digits (either case), and those digits equal the XOR of the low 8
// bits of every character between '$' and '*'. A line shorter than 4
// characters is refused first.
bool validate_nmea_checksum(std::u16string_view line);
bool validate_nmea_checksum(std::string_view line);

// The field table of a sentence whose checksum was tested: slot 0 is the
// sentence name, slot k the k-th field, the last slot the checksum; each is cut
// to 19 characters. Returns the number of slots, or 0 when there would be more
// than 30 (the sentence is then ignored).
int split_nmea_fields(std::u16string_view line, std::u16string_view (&slots)[kNmeaFieldSlots]);
int split_nmea_fields(std::string_view line, std::string_view (&slots)[kNmeaFieldSlots]);

// A latitude (degree_digits 2, "ddmm.mmmm") or longitude (3, "dddmm.mmmm")
// field in absolute degrees. Only digits and one '.' are read; a field too
// short, minutes of 60 or more, a latitude above 90 or a longitude above 180
// give 0.0, which means no position.
double parse_nmea_coordinate(std::u16string_view text, int degree_digits);
double parse_nmea_coordinate(std::string_view text, int degree_digits);

}  // namespace tovik

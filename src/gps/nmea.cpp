/*
 * Checks one complete NMEA sentence and folds its values into the shared GpsState, for 8-bit and
 * 16-bit text alike. A line is matched against a table of known sentences, passes the checksum
 * test, is split into views of the caller's text, and reaches its decoder only when the field
 * count fits. Sentences influence one another through the state: speed from RMC and PDOP from GSA
 * decide how strongly later GGA positions are smoothed into the trail. Counters in the fix bridge
 * short gaps in reception.
 */
#include "gps/nmea.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "gps/averaging.hpp"
#include "gps/coordinates.hpp"
#include "gps/geodesy.hpp"
#include "gps/gps_fix.hpp"

namespace tovik {

namespace {

template <class C>
using View = std::basic_string_view<C>;

int hex_value(unsigned c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

template <class C>
bool checksum_ok(View<C> line) {
  if (line.size() < 4) return false;
  std::size_t n = line.size();
  if (line[0] != C('$') || line[n - 3] != C('*')) return false;
  int hi = hex_value(static_cast<unsigned>(line[n - 2]));
  int lo = hex_value(static_cast<unsigned>(line[n - 1]));
  if (hi < 0 || lo < 0) return false;
  unsigned x = 0;
  for (std::size_t i = 1; i < n - 3; ++i) x ^= static_cast<unsigned>(line[i]) & 0xFFu;
  return x == static_cast<unsigned>(hi * 16 + lo);
}

// Splits at the commas into at most kNmeaFieldSlots fields, each cut to
// kNmeaFieldLength; 0 when there are more.
template <class C>
int split_fields(View<C> line, View<C> (&slots)[kNmeaFieldSlots]) {
  // The checksum counts as one more field after the last one.
  const std::size_t body_end = line.size() >= 3 ? line.size() - 3 : 0;
  const C* text = line.data();
  int count = 0;
  // Counting goes on past the last slot without storing, so the total reveals a sentence with too
  // many fields. The slots are views into the line, which must outlive them.
  auto put = [&](std::size_t from, std::size_t to) {
    if (count < kNmeaFieldSlots)
      slots[count] = View<C>(text + from, std::min<std::size_t>(to - from, kNmeaFieldLength));
    ++count;
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < body_end; ++i) {
    if (text[i] == C(',')) {
      put(start, i);
      start = i + 1;
    }
  }
  put(start, body_end);
  // Steps over the '*' so that the last slot holds just the two hex digits: "$GPGSA,A*hh" gives
  // "$GPGSA", "A" and "hh", a count of 3.
  put(body_end + (line.size() >= 3 ? 1 : 0), line.size());
  if (count > kNmeaFieldSlots) return 0;
  return count;
}

template <class C>
bool equals(View<C> field, const char* ascii) {
  std::size_t i = 0;
  for (; ascii[i]; ++i)
    if (i >= field.size() || field[i] != C(ascii[i])) return false;
  return i == field.size();
}

// The integer value of a field as atoi reads it: leading digits, 0 otherwise.
// A number beyond the range of an int is no reading at all: the field counts
// as empty (0), as a field without digits does.
template <class C>
long long int_of(View<C> f) {
  constexpr long long kLargest = std::numeric_limits<int>::max();
  std::size_t i = 0;
  bool neg = false;
  if (i < f.size() && (f[i] == C('-') || f[i] == C('+'))) neg = f[i++] == C('-');
  long long v = 0;
  for (; i < f.size() && f[i] >= C('0') && f[i] <= C('9'); ++i) {
    v = v * 10 + (f[i] - C('0'));
    // Tested after each digit, so v stays small enough that the next multiplication cannot
    // overflow a long long.
    if (v > kLargest) return 0;
  }
  return neg ? -v : v;
}

// The decimal value of a field as atof reads it (without exponents): 0.0 when
// there is no number.
template <class C>
double decimal_of(View<C> f) {
  char buf[kNmeaFieldLength + 1];
  std::size_t n = 0, i = 0;
  if (i < f.size() && (f[i] == C('-') || f[i] == C('+'))) {
    if (f[i] == C('-')) buf[n++] = '-';
    ++i;
  }
  bool dot = false;
  for (; i < f.size() && n < kNmeaFieldLength; ++i) {
    C c = f[i];
    if (c >= C('0') && c <= C('9'))
      buf[n++] = static_cast<char>(c);
    else if (c == C('.') && !dot)
      buf[n++] = '.', dot = true;
    else
      break;
  }
  double v = 0.0;
  // from_chars ignores the locale, so '.' is the decimal point whatever the user's settings; an
  // empty buffer is an error and thus gives 0.0.
  auto r = std::from_chars(buf, buf + n, v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

// Cuts the text after the degree digits and turns the minutes into a fraction of a degree:
// "3539.5000" with 2 degree digits gives 35 + 39.5 / 60 = 35.6583. The result carries no sign; the
// caller takes the hemisphere from the following field.
template <class C>
double coordinate_of(View<C> text, int degree_digits) {
  if (text.size() < static_cast<std::size_t>(degree_digits) + 1) return 0.0;
  int dots = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    C c = text[i];
    if (c == C('.')) {
      if (++dots > 1 || i < static_cast<std::size_t>(degree_digits)) return 0.0;
    } else if (c < C('0') || c > C('9')) {
      return 0.0;
    }
  }
  double degrees = static_cast<double>(int_of(text.substr(0, degree_digits)));
  double minutes = decimal_of(text.substr(degree_digits));
  if (!(minutes < 60.0)) return 0.0;
  double v = degrees + minutes * (1.0 / 60.0);
  if (!std::isfinite(v) || v > (degree_digits == 2 ? 90.0 : 180.0)) return 0.0;
  return v;
}

template <class C, std::size_t N>
void copy_text(char16_t (&to)[N], View<C> from) {
  std::size_t n = std::min(from.size(), N - 1);
  for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<char16_t>(from[i]);
  to[n] = 0;
}

// Updates the position and, from it, the trail. Time, quality and HDOP are taken even when the
// sentence has no position. A usable position goes to both averages and to the front of recent; a
// trail point is considered only when recent was already full before this sentence.
template <class C>
void apply_gga(GpsState& s, View<C> (&f)[kNmeaFieldSlots]) {
  GpsFix& fix = s.fix;
  copy_text(fix.utc_time, f[1]);
  fix.fix_quality = static_cast<int>(int_of(f[6]));
  fix.hdop = decimal_of(f[8]);

  double lat = coordinate_of(f[2], 2);
  double lon = coordinate_of(f[4], 3);
  int north = equals(f[3], "S") ? 0 : 1;
  int east = equals(f[5], "W") ? 0 : 1;
  // coordinate_of gives 0.0 for an empty or malformed field, so 0.0 in either value counts as no
  // position.
  bool have = lat != 0.0 && lon != 0.0;
  if (have) {
    double slat = north ? lat : -lat, slon = east ? lon : -lon;
    add_to_averager(s.averager, slat, slon);
    add_to_average_trace(s.average, slat, slon);
  }
  // Up to three sentences in a row without a position leave the current one standing; a valid
  // position or the fourth empty sentence resets the counter.
  if (!have && fix.missing_position_count < 3) {
    ++fix.missing_position_count;
    return;
  }
  fix.missing_position_count = 0;
  if (!have) {
    // The fourth empty sentence in a row: back to the last raw position.
    fix.latitude = fix.recent[0].latitude;
    fix.north = fix.recent[0].north;
    fix.longitude = fix.recent[0].longitude;
    fix.east = fix.recent[0].east;
    return;
  }
  fix.latitude = lat;
  fix.north = north;
  fix.longitude = lon;
  fix.east = east;
  // The ranges overlap and the entries move towards the end, so the copy has to run backwards; a
  // forward copy would spread entry 0 over the array.
  std::copy_backward(fix.recent, fix.recent + kRecentCapacity - 1, fix.recent + kRecentCapacity);
  fix.recent[0] = TrailPoint{lat, north, lon, east};
  if (fix.recent_count < kRecentCapacity) {
    ++fix.recent_count;
    return;
  }

  // The trail point: a weighted mean of the newest positions, newest heaviest.
  int n = smoothing_sample_count(fix);
  double wsum = 0, mlat = 0, mlon = 0;
  for (int j = 0; j < n; ++j) {
    // With n = 3 the weights are 3, 2 and 1 and wsum becomes 6. South and west enter as negative
    // values so that a mean across the equator or the prime meridian comes out right.
    double w = n - j;
    const TrailPoint& p = fix.recent[j];
    mlat += w * (p.north ? p.latitude : -p.latitude);
    mlon += w * (p.east ? p.longitude : -p.longitude);
    wsum += w;
  }
  mlat *= 1.0 / wsum;
  mlon *= 1.0 / wsum;
  const TrailPoint& last = fix.trail[0];
  if (!last.empty()) {
    int d = hubeny_distance_m(
        PositionPair{mlat, mlon, signed_degrees(last.latitude, last.north), signed_degrees(last.longitude, last.east)});
    // A point too close to the last one is dropped, which keeps jitter out of the trail: under 1 m
    // when standing still, under 3 m when moving.
    if (fix.speed_kmh == 0.0 ? d < 1 : d < 3) return;
  }
  std::copy_backward(fix.trail, fix.trail + kTrailCapacity - 1, fix.trail + kTrailCapacity);
  fix.trail[0] = TrailPoint{signed_degrees(std::fabs(mlat), 1), mlat >= 0 ? 1 : 0, signed_degrees(std::fabs(mlon), 1),
                            mlon >= 0 ? 1 : 0};
}

template <class C>
void apply_gsa(GpsState& s, View<C> (&f)[kNmeaFieldSlots]) {
  GpsFix& fix = s.fix;
  // Fix type 1 means no fix. The first three in a row keep the earlier satellites and dilution;
  // the fourth is applied like any other sentence.
  if (int_of(f[2]) == 1 && fix.no_fix_count < 3) {
    ++fix.no_fix_count;
    return;
  }
  fix.no_fix_count = 0;
  fix.satellites_used = 0;
  std::fill(std::begin(fix.used_prn), std::end(fix.used_prn), 0);
  for (int k = 3; k <= 14; ++k) {
    long long prn = int_of(f[k]);
    // Empty PRN fields read as 0 and are skipped, so the used PRNs stand packed at the front of
    // the array.
    if (prn != 0) fix.used_prn[fix.satellites_used++] = static_cast<int>(prn);
  }
  // PDOP, HDOP and VDOP are fields 15 to 17 in every version; NMEA 4.1 adds a
  // system id after them.
  fix.pdop = decimal_of(f[15]);
  fix.hdop = decimal_of(f[16]);
}

// Message 1 clears the pending arrays and the last message copies them to the sat_ arrays, so that
// list stays unchanged while a set is coming in; satellites_in_view is updated at once. The first
// satellite of message 2 goes to index (2 - 1) * 4 + 0 = 4. A message number outside 1 to messages
// is refused before anything changes.
template <class C>
bool apply_gsv(GpsState& s, View<C> (&f)[kNmeaFieldSlots], int satellites) {
  GpsFix& fix = s.fix;
  long long messages = int_of(f[1]);
  long long number = int_of(f[2]);
  if (number < 1 || number > messages) return false;
  if (number == 1) {
    std::fill(std::begin(fix.pending_prn), std::end(fix.pending_prn), 0);
    std::fill(std::begin(fix.pending_elevation), std::end(fix.pending_elevation), 0);
    std::fill(std::begin(fix.pending_azimuth), std::end(fix.pending_azimuth), 0);
    std::fill(std::begin(fix.pending_snr), std::end(fix.pending_snr), 0);
  }
  fix.satellites_in_view = static_cast<int>(int_of(f[3]));
  for (int i = 0; i < satellites; ++i) {
    long long index = (number - 1) * 4 + i;
    if (index < 0 || index >= kSatelliteCapacity) continue;  // beyond the arrays: kept nowhere
    fix.pending_prn[index] = static_cast<int>(int_of(f[4 + 4 * i]));
    fix.pending_elevation[index] = static_cast<int>(int_of(f[5 + 4 * i]));
    fix.pending_azimuth[index] = static_cast<int>(int_of(f[6 + 4 * i]));
    fix.pending_snr[index] = static_cast<int>(int_of(f[7 + 4 * i]));
  }
  if (number == messages) {
    std::copy(std::begin(fix.pending_prn), std::end(fix.pending_prn), fix.sat_prn);
    std::copy(std::begin(fix.pending_elevation), std::end(fix.pending_elevation), fix.sat_elevation);
    std::copy(std::begin(fix.pending_azimuth), std::end(fix.pending_azimuth), fix.sat_azimuth);
    std::copy(std::begin(fix.pending_snr), std::end(fix.pending_snr), fix.sat_snr);
  }
  return true;
}

template <class C>
void apply_rmc(GpsState& s, View<C> (&f)[kNmeaFieldSlots]) {
  GpsFix& fix = s.fix;
  copy_text(fix.utc_time, f[1]);
  copy_text(fix.utc_date, f[9]);
  fix.speed_kmh = decimal_of(f[7]) * 1.852;
  // Adding 0.5 rounds to whole degrees: 87.6 becomes 88. An empty field reads as 0.0, gives 0.5
  // and keeps the previous course; the outer limits keep the conversion within the range of an
  // int.
  double c = decimal_of(f[8]) + 0.5;
  if (c >= 1.0 && c < 1e6)
    fix.course = static_cast<int>(c);
  else if (c <= -1.0 && c > -1e6)
    fix.course = static_cast<int>(c);
}

// The sentences the program reads: the name, the rule its field count must
// meet (the name and the checksum are fields too) and its decoder.
template <class C>
using Fields = View<C> (&)[kNmeaFieldSlots];

template <class C>
struct SentenceKind {
  const char* name;
  bool (*count_ok)(int count);
  bool (*decode)(GpsState& state, Fields<C> fields, int count);  // false: refused after all
};

// GGA has the name, 14 fields and the checksum, hence 16. A GSV sentence has 5 slots besides its
// satellites, so 13 slots mean (13 - 5) / 4 = 2 satellites. The counts keep a decoder from reading
// the checksum or an unfilled slot as data.
template <class C>
constexpr SentenceKind<C> kSentenceKinds[] = {
    {"$GPGGA", [](int n) { return n == 16; },
     [](GpsState& s, Fields<C> f, int) {
       apply_gga(s, f);
       return true;
     }},
    {"$GPGSA", [](int n) { return n >= 19; },
     [](GpsState& s, Fields<C> f, int) {
       apply_gsa(s, f);
       return true;
     }},
    // 1 to 4 satellites of four fields each.
    {"$GPGSV", [](int n) { return n == 9 || n == 13 || n == 17 || n == 21; },
     [](GpsState& s, Fields<C> f, int n) { return apply_gsv(s, f, (n - 5) / 4); }},
    {"$GPRMC", [](int n) { return n >= 13; },
     [](GpsState& s, Fields<C> f, int) {
       apply_rmc(s, f);
       return true;
     }},
};

template <class C>
bool apply(GpsState& s, View<C> line) {
  // Sentences of other kinds are refused before their checksum is worked out:
  // a receiver sends many that the fix does not use.
  const SentenceKind<C>* kind = nullptr;
  for (const SentenceKind<C>& k : kSentenceKinds<C>) {
    View<C> name = line.substr(0, 6);
    // The character after the name must end it, so "$GPGGAX" is not taken for "$GPGGA".
    if (equals(name, k.name) && (line.size() == 6 || line[6] == C(',') || line[6] == C('*'))) kind = &k;
  }
  if (!kind || !checksum_ok(line)) return false;
  View<C> f[kNmeaFieldSlots];
  int n = split_fields(line, f);
  if (n == 0 || !equals(f[0], kind->name)) return false;
  return kind->count_ok(n) && kind->decode(s, f, n);
}

}  // namespace

bool validate_nmea_checksum(std::u16string_view line) { return checksum_ok(line); }
bool validate_nmea_checksum(std::string_view line) { return checksum_ok(line); }

int split_nmea_fields(std::u16string_view line, std::u16string_view (&slots)[kNmeaFieldSlots]) {
  return split_fields(line, slots);
}
int split_nmea_fields(std::string_view line, std::string_view (&slots)[kNmeaFieldSlots]) {
  return split_fields(line, slots);
}

double parse_nmea_coordinate(std::u16string_view text, int degree_digits) { return coordinate_of(text, degree_digits); }
double parse_nmea_coordinate(std::string_view text, int degree_digits) { return coordinate_of(text, degree_digits); }

// Slower movement and a higher PDOP both raise the number of samples. At 2.5 km/h with a PDOP of
// 12 the count is 3 + 2 = 5. The result lies between 2 and 6, and standing still gives 6 at once.
int smoothing_sample_count(const GpsFix& fix) {
  int n;
  double v = fix.speed_kmh;
  if (v == 0.0)
    n = 6;
  else if (v < 1.0)
    n = 5;
  else if (v < 2.0)
    n = 4;
  else if (v < 3.0)
    n = 3;
  else
    n = 2;
  double p = fix.pdop;
  if (p < 5.0)
    n += 0;
  else if (p < 10.0)
    n += 1;
  else if (p < 50.0)
    n += 2;
  else
    n += 3;
  return std::min(n, 6);
}

bool apply_nmea_sentence(GpsState& state, std::u16string_view line) { return apply(state, line); }
bool apply_nmea_sentence(GpsState& state, std::string_view line) { return apply(state, line); }

}  // namespace tovik

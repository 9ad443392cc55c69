/*
 * Turns latitude and longitude texts into numbers, and numbers back into degrees-and-minutes
 * texts. There are two readers: parse_coordinate_text is lenient and takes unreadable numbers as
 * 0, while read_typed_coordinate is strict and returns nothing unless the whole text fits. The
 * strict one serves pasted pairs, which cut_pair divides first, and dialog fields, where
 * check_coordinate_entry weighs the text against the hemisphere choice. The degrees-and-minutes
 * writers go through degrees_minutes_parts, which drops the sign, so a caller that needs it adds
 * it back as stored_coordinate_text does. Nothing is kept between calls.
 */
#include "gps/coordinates.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/text.hpp"

namespace tovik {

namespace {

// The decimal number at the start of a text, as the C library's atof would
// read it but without the locale, exponents or "inf": spaces, a sign, digits,
// one '.', digits. Anything unreadable is 0.
double leading_decimal(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  std::string digits;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    // Only '-' is copied, because from_chars accepts a leading minus but not a leading plus.
    if (text[i] == u'-') digits.push_back('-');
    ++i;
  }
  bool dot = false;
  bool any = false;
  for (; i < text.size() && digits.size() < 64; ++i) {
    char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits.push_back(static_cast<char>(c));
      any = true;
    } else if (c == u'.' && !dot) {
      digits.push_back('.');
      dot = true;
    } else {
      break;
    }
  }
  // A lone sign or '.' has no digit and reads as 0.
  if (!any) return 0.0;
  double v = 0.0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

}  // namespace

double signed_degrees(double absolute, int flag) {
  double v = flag != 1 ? -absolute : absolute;
  // NaN, infinity and absurd sizes become 0.0, the value that means no position, before any text
  // is made of them.
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return 0.0;
  // Written with six decimals and read back.
  return parse_double(format_fixed(v, 6)).value_or(0.0);
}

DegreesAndMinutes split_degrees(double value) {
  DegreesAndMinutes r;
  // The limit also keeps the cast to int below within range.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return r;
  // The cast truncates toward zero, so a negative value gives two negative parts: -35.5 becomes
  // -35 degrees and -30 minutes.
  r.degrees = static_cast<int>(value);
  r.minutes = (value - r.degrees) * 60.0;
  return r;
}

DegreesMinutesParts degrees_minutes_parts(double value) {
  DegreesMinutesParts p;
  double a = std::fabs(value);
  // Up to 1e9 degrees the count below stays near 6e15, which fits a long long.
  if (!std::isfinite(a) || a > 1e9) return p;
  // Counted in 1/100000 of a minute: 6,000,000 to the degree.
  long long t = std::llround(a * 6000000.0);
  // Rounding once, before the split, lets the carry run through: 35.99999999 counts as 216,000,000
  // and gives 36 degrees 0 minutes. For 35.69397 the count is 214,163,820, which gives 35 degrees,
  // 41 minutes and a fraction of 63820.
  p.degrees = t / 6000000;
  long long rest = t % 6000000;
  p.minutes = static_cast<int>(rest / 100000);
  p.minutes_fraction = static_cast<int>(rest % 100000);
  return p;
}

std::u16string minutes_fraction_text(int minutes_fraction) {
  char16_t digits[5];
  // A negative fraction counts as 0 and one of 100000 or more keeps its last five digits, so five
  // places are enough.
  int f = minutes_fraction < 0 ? 0 : minutes_fraction % 100000;
  // Filled from the right so that leading zeros stay: 500 becomes "00500" and, once trimmed,
  // "005". Without them it would read as .5 of a minute.
  for (int i = 4; i >= 0; --i) {
    digits[i] = static_cast<char16_t>(u'0' + f % 10);
    f /= 10;
  }
  int n = 5;
  while (n > 0 && digits[n - 1] == u'0') --n;
  if (n == 0) return u"0";
  return std::u16string(digits, n);
}

std::u16string format_degrees_minutes(double value, std::u16string_view format) {
  DegreesMinutesParts p = degrees_minutes_parts(value);
  std::u16string fraction = minutes_fraction_text(p.minutes_fraction);
  return format_text(format, {p.degrees, static_cast<long long>(p.minutes), std::u16string_view(fraction)});
}

std::u16string format_degrees_minutes_5(double value) {
  DegreesMinutesParts p = degrees_minutes_parts(value);
  // The fraction is a whole number here, so the %05d supplies its leading zeros: 500 must show as
  // .00500.
  return format_text(u"%d %d.%05d",
                     {p.degrees, static_cast<long long>(p.minutes), static_cast<long long>(p.minutes_fraction)});
}

std::u16string format_coordinate_field(double value) {
  // 0.0 stands for no position, so the field stays blank instead of showing "0 0.0".
  if (value == 0.0) return {};
  return format_degrees_minutes(value, u"%d %d.%s");
}

double parse_coordinate_text(std::u16string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  std::u16string_view trimmed = text.substr(b, e - b);

  // Normalise: one '.', at most two single spaces, none after the '.'.
  std::u16string t;
  t.reserve(trimmed.size());
  bool dot = false;
  int spaces = 0;
  for (char16_t c : trimmed) {
    if (c == u'.') {
      // Later points are dropped, so "35.41.638" goes on as "35.41638".
      if (dot) continue;
      dot = true;
      // A space just before the point goes too, and is uncounted: "35 .5" becomes "35.5", one
      // number instead of two.
      if (!t.empty() && t.back() == u' ') {
        t.pop_back();
        --spaces;
      }
      t.push_back(c);
    } else if (c == u' ') {
      // After the point spaces are dropped, so the fraction always belongs to the last number.
      // Before it, runs of spaces shrink to one, and the limit of two leaves at most three
      // numbers.
      if (dot || spaces >= 2 || (!t.empty() && t.back() == u' ')) continue;
      t.push_back(c);
      ++spaces;
    } else {
      t.push_back(c);
    }
  }

  std::size_t s1 = t.find(u' ');
  // With no space the text is plain decimal degrees, and leading_decimal handles the sign itself.
  if (s1 == std::u16string::npos) return leading_decimal(t);
  std::u16string_view first = std::u16string_view(t).substr(0, s1);
  long long d = leading_int(first);
  double v;
  std::size_t s2 = t.find(u' ', s1 + 1);
  if (s2 == std::u16string::npos) {
    // Two numbers are degrees and decimal minutes: "35 41.638" gives 35 + 41.638 / 60, about
    // 35.693967.
    v = leading_decimal(std::u16string_view(t).substr(s1 + 1)) * (1.0 / 60.0);
  } else {
    double m = leading_decimal(std::u16string_view(t).substr(s1 + 1, s2 - s1 - 1));
    double s = leading_decimal(std::u16string_view(t).substr(s2 + 1));
    v = s * (1.0 / 3600.0) + m * (1.0 / 60.0);
  }
  double r;
  // The sign stands on the degrees but covers the whole value, so the minutes are taken away from
  // a negative number: "-35 30" is -35.5. "-0 30" needs its own case, since the integer 0 has lost
  // the minus; the text is checked for it and the result is -0.5.
  if (d < 0)
    r = static_cast<double>(d) - v;
  else if (d == 0 && !first.empty() && first[0] == u'-')
    r = -v;
  else
    r = static_cast<double>(d) + v;
  return std::isfinite(r) ? r : 0.0;
}

std::pair<std::u16string, std::u16string> split_site_coordinates(std::u16string_view page_text) {
  std::u16string mapped;
  // W is the one character that grows, into two, hence a little room to spare.
  mapped.reserve(page_text.size() + 4);
  // True only right after U+FF82. That character followed directly by U+FF70 becomes a '.'; either
  // one alone is dropped.
  bool after_ff82 = false;
  for (char16_t c : page_text) {
    bool was_ff82 = after_ff82;
    after_ff82 = false;
    switch (c) {
      // Blanks of the page are dropped so that the first space in the mapped text is the one put
      // in for E or W, where the cut is made.
      case u' ':
      case u'N':
      case u'\u00C2': break;
      case u'\u00B0': mapped.push_back(u'*'); break;
      case u'S': mapped.push_back(u'-'); break;
      case u'E': mapped.push_back(u' '); break;
      case u'W': mapped += u" -"; break;
      case u'\uFF82': after_ff82 = true; break;
      case u'\uFF70':
        if (was_ff82) mapped.push_back(u'.');
        break;
      default: mapped.push_back(c);
    }
  }
  // "N 35° 41.638 E 139° 49.703" is now "35*41.638 139*49.703". It is cut at the space, and the
  // stars then become spaces, giving "35 41.638" and "139 49.703". Without E or W the longitude
  // text is empty.
  std::size_t cut = mapped.find(u' ');
  std::u16string lat = mapped.substr(0, cut);
  std::u16string lon = cut == std::u16string::npos ? std::u16string() : mapped.substr(cut + 1);
  for (auto* part : {&lat, &lon})
    for (char16_t& c : *part)
      if (c == u'*') c = u' ';
  return {lat, lon};
}

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The mark that may follow the part at `position` (0 degrees, 1 minutes, 2
// seconds), and whether `c` is one.
bool is_unit_mark(char16_t c, int position) {
  switch (position) {
    case 0: return c == u'\u00B0' || c == u'\u00BA';  // degree sign, and the ordinal sign keyboards give for it
    case 1: return c == u'\'' || c == u'\u2032' || c == u'\u2019';
    case 2: return c == u'"' || c == u'\u2033' || c == u'\u201D';
    default: return false;
  }
}

int hemisphere_of(char16_t c, Axis axis) {  // 1 positive, -1 negative, 0 not a letter of this axis
  // Lower-case letters count as well, so "35.5s" is south.
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (axis == Axis::Latitude) return c == u'N' ? 1 : c == u'S' ? -1 : 0;
  return c == u'E' ? 1 : c == u'W' ? -1 : 0;
}

bool is_any_letter(char16_t c) {
  return hemisphere_of(c, Axis::Latitude) != 0 || hemisphere_of(c, Axis::Longitude) != 0;
}

struct Part {
  double value = 0.0;
  // True when a decimal point or comma was read; no further part may follow such a number.
  bool fraction = false;
};

// One unsigned decimal at `i` ("41.638", "41,638"): digits, at most one
// decimal point with digits on both sides or after it.
std::optional<Part> read_number(std::u16string_view t, std::size_t& i) {
  // On success `i` stands just past the number. A second point ends the number and is left for the
  // caller to refuse.
  std::string digits;
  bool point = false, any = false;
  while (i < t.size() && digits.size() < 40) {
    char16_t c = t[i];
    if (is_digit(c)) {
      digits.push_back(static_cast<char>(c));
      any = true;
    } else if ((c == u'.' || c == u',') && !point) {
      // ".5" is read as "0.5".
      if (!any) digits.push_back('0');
      digits.push_back('.');
      point = true;
    } else {
      break;
    }
    ++i;
  }
  // Refuses a number that ends in its point, such as "35.", and one that filled the 40 characters,
  // since its tail may not have been read.
  if (!any || digits.back() == '.' || digits.size() >= 40) return std::nullopt;
  double v = 0.0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return Part{v, point};
}

}  // namespace

std::optional<TypedCoordinate> read_typed_coordinate(std::u16string_view t, Axis axis) {
  std::size_t i = 0, end = t.size();
  while (i < end && is_blank(t[i])) ++i;
  while (end > i && is_blank(t[end - 1])) --end;
  // Only the end is cut off, so `i` remains a valid index into the shortened text.
  t = t.substr(0, end);
  if (i == end) return std::nullopt;

  TypedCoordinate out;
  int hemisphere = 0;
  if (is_any_letter(t[i])) {
    hemisphere = hemisphere_of(t[i], axis);
    if (hemisphere == 0) return std::nullopt;  // the other axis's letter
    out.mark = TypedCoordinate::Letter;
    ++i;
    while (i < end && is_blank(t[i])) ++i;
  }
  // The bounds check matters: a lone "N" has already used up the text, and is refused below for
  // having no number.
  if (i < end && (t[i] == u'-' || t[i] == u'+' || t[i] == u'\u2212')) {
    if (out.mark == TypedCoordinate::Letter) return std::nullopt;  // "S -35": which one?
    hemisphere = t[i] == u'+' ? 1 : -1;
    out.mark = TypedCoordinate::Sign;
    ++i;
  }

  Part parts[3];
  int count = 0;
  while (i < end) {
    // A letter after the value names its hemisphere: "35.5S", "35 30.000 N".
    if (count > 0 && is_any_letter(t[i])) {
      hemisphere = hemisphere_of(t[i], axis);
      // A trailing letter must be of this axis, the last character, and the only sign of the
      // hemisphere: "-35.5S" and "N 35.5N" are both refused.
      if (hemisphere == 0 || out.mark != TypedCoordinate::None || i + 1 != end) return std::nullopt;
      out.mark = TypedCoordinate::Letter;
      break;
    }
    if (count == 3) return std::nullopt;
    if (count > 0 && parts[count - 1].fraction) return std::nullopt;  // "35.5 30": a fraction ends the value
    auto part = read_number(t, i);
    if (!part) return std::nullopt;
    parts[count] = *part;
    // `count` is still the index of the part just read, so the degree sign fits only the first
    // number, a minute mark the second and a second mark the third.
    bool marked = i < end && is_unit_mark(t[i], count);
    if (marked) ++i;
    ++count;
    bool blank = false;
    while (i < end && is_blank(t[i])) ++i, blank = true;
    // Parts are set apart by a mark or a blank; a mark of the wrong part or
    // anything else after a number is refused by the next read.
    if (i < end && !marked && !blank && !is_any_letter(t[i])) return std::nullopt;
  }
  if (count == 0) return std::nullopt;
  // The degrees need no check here, because the limit on the sum below covers them.
  if (count >= 2 && parts[1].value >= 60.0) return std::nullopt;
  if (count == 3 && parts[2].value >= 60.0) return std::nullopt;
  // "35 41 38.28" adds up as 35 + 0.683333 + 0.010633, about 35.693967. The sum is unsigned; the
  // hemisphere is applied last.
  double v = parts[0].value;
  if (count >= 2) v += parts[1].value / 60.0;
  if (count == 3) v += parts[2].value / 3600.0;
  // Tested on the sum, so "90" passes as a latitude and "90 0.001" does not.
  if (v > (axis == Axis::Latitude ? 90.0 : 180.0)) return std::nullopt;
  out.degrees = hemisphere < 0 ? -v : v;
  return out;
}

namespace {

// Cuts a pasted pair into its two texts, or nothing when no single cut fits.
std::optional<std::pair<std::u16string_view, std::u16string_view>> cut_pair(std::u16string_view t) {
  // "N 35 41.638 E 139 49.703": the longitude letter begins the longitude;
  // "35.5N 139.5E": the latitude letter ends the latitude.
  bool leading = hemisphere_of(t[0], Axis::Latitude) != 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    // The longitude letter goes with the second text, while in the next line the latitude letter
    // stays with the first.
    if (leading && hemisphere_of(t[i], Axis::Longitude) != 0) return std::pair{t.substr(0, i), t.substr(i)};
    if (!leading && hemisphere_of(t[i], Axis::Latitude) != 0) return std::pair{t.substr(0, i + 1), t.substr(i + 1)};
  }
  // A text that opens with N or S but names no E or W is not guessed at.
  if (leading) return std::nullopt;
  // A comma that separates: ", " or ";", or the one comma of a text whose
  // decimals use points.
  std::size_t sep = std::u16string_view::npos;
  int separators = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    bool before_blank = i + 1 < t.size() && is_blank(t[i + 1]);
    // A comma followed by a blank separates. Any other comma does so only if the text has a point
    // somewhere: "35.69397,139.82838" is cut at its comma, while in "35,69397 139,82838" both
    // commas are decimal and the blank decides.
    if (t[i] == u';' || (t[i] == u',' && (before_blank || t.find(u'.') != std::u16string_view::npos)))
      sep = i, ++separators;
  }
  if (separators > 1) return std::nullopt;
  if (separators == 1) return std::pair{t.substr(0, sep), t.substr(sep + 1)};
  // Otherwise the blank-separated numbers split in half: 2, 4 or 6 of them.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!is_blank(t[i]) && (i == 0 || is_blank(t[i - 1]))) starts.push_back(i);
  // An odd count has no middle, and more than six would give one value over three parts.
  if (starts.size() != 2 && starts.size() != 4 && starts.size() != 6) return std::nullopt;
  // "35 41.638 139 49.703" has four starts, so the longitude begins at the third, "139".
  std::size_t half = starts[starts.size() / 2];
  return std::pair{t.substr(0, half), t.substr(half)};
}

}  // namespace

std::optional<TypedPosition> read_typed_position(std::u16string_view text) {
  auto cut = cut_pair(text);
  if (!cut) return std::nullopt;
  // cut_pair only finds a place to cut. Whether each half is a coordinate of its axis is decided
  // here, and one bad half refuses the pair.
  auto lat = read_typed_coordinate(cut->first, Axis::Latitude);
  auto lon = read_typed_coordinate(cut->second, Axis::Longitude);
  if (!lat || !lon) return std::nullopt;
  return TypedPosition{*lat, *lon};
}

std::u16string stored_coordinate_text(double value) {
  std::u16string text = format_degrees_minutes(value, u"%d %d.%s");
  // The minus goes before the whole text, where parse_coordinate_text looks for it: -0.5 is stored
  // as "-0 30.0" and reads back as -0.5.
  return value < 0 ? u"-" + text : text;
}

Message check_coordinate_entry(const CoordinateEntry& entry, EnteredPosition& out) {
  if (entry.latitude_text.empty()) return Message::of(1040);
  if (entry.longitude_text.empty()) return Message::of(1041);
  // Filled in place of `out`, which is written only once both fields have passed.
  EnteredPosition pos;
  // Ties a text and its hemisphere choice to the members of `pos` they fill; value and flag are
  // references, so the loop writes straight into `pos`.
  struct Field {
    const std::u16string& text;
    int index;
    Axis axis;
    double& value;
    int& flag;
  } fields[] = {{entry.latitude_text, entry.north_index, Axis::Latitude, pos.latitude, pos.north},
                {entry.longitude_text, entry.east_index, Axis::Longitude, pos.longitude, pos.east}};
  for (Field& f : fields) {
    auto typed = read_typed_coordinate(f.text, f.axis);
    if (!typed) return Message::of(1042, f.text);
    bool negative = typed->degrees < 0;
    // Index 1 is S or W. There "35.5" and "S 35.5" are taken as south, while "-35.5", "+35.5" and
    // "N 35.5" are refused.
    if (f.index == 1) {
      // Beside S or W a sign would turn the position back; a letter must agree.
      if (typed->mark == TypedCoordinate::Sign || (typed->mark == TypedCoordinate::Letter && !negative))
        return Message::of(1042, f.text);
      negative = true;
    }
    // Kept in absolute form with a flag: "-35.5" beside N becomes 35.5 with flag 0.
    f.value = std::fabs(typed->degrees);
    f.flag = negative ? 0 : 1;
  }
  out = pos;
  return {};
}

bool read_coordinate_entry(Owner owner, const CoordinateEntry& entry, EnteredPosition& out) {
  Message m = check_coordinate_entry(entry, out);
  // An empty message means the entry was accepted and `out` is filled; otherwise `out` is left as
  // it was.
  if (!m) return true;
  show_message(owner, m.number, BoxStyle::Warning, u"%s", {std::u16string_view(m.argument)});
  return false;
}

}  // namespace tovik

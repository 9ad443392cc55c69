#include "gps/coordinates.hpp"

#include <charconv>
#include <cmath>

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
  if (!any) return 0.0;
  double v = 0.0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

}  // namespace

double signed_degrees(double absolute, int flag) {
  double v = flag != 1 ? -absolute : absolute;
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return 0.0;
  // Written with six decimals and read back.
  return parse_double(format_fixed(v, 6)).value_or(0.0);
}

DegreesAndMinutes split_degrees(double value) {
  DegreesAndMinutes r;
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return r;
  r.degrees = static_cast<int>(value);
  r.minutes = (value - r.degrees) * 60.0;
  return r;
}

DegreesMinutesParts degrees_minutes_parts(double value) {
  DegreesMinutesParts p;
  double a = std::fabs(value);
  if (!std::isfinite(a) || a > 1e9) return p;
  // Counted in 1/100000 of a minute: 6,000,000 to the degree.
  long long t = std::llround(a * 6000000.0);
  p.degrees = t / 6000000;
  long long rest = t % 6000000;
  p.minutes = static_cast<int>(rest / 100000);
  p.minutes_fraction = static_cast<int>(rest % 100000);
  return p;
}

std::u16string minutes_fraction_text(int minutes_fraction) {
  char16_t digits[5];
  int f = minutes_fraction < 0 ? 0 : minutes_fraction % 100000;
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
  return format_text(u"%d %d.%05d",
                     {p.degrees, static_cast<long long>(p.minutes), static_cast<long long>(p.minutes_fraction)});
}

std::u16string format_coordinate_field(double value) {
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
      if (dot) continue;
      dot = true;
      if (!t.empty() && t.back() == u' ') {
        t.pop_back();
        --spaces;
      }
      t.push_back(c);
    } else if (c == u' ') {
      if (dot || spaces >= 2 || (!t.empty() && t.back() == u' ')) continue;
      t.push_back(c);
      ++spaces;
    } else {
      t.push_back(c);
    }
  }

  std::size_t s1 = t.find(u' ');
  if (s1 == std::u16string::npos) return leading_decimal(t);
  std::u16string_view first = std::u16string_view(t).substr(0, s1);
  long long d = leading_int(first);
  double v;
  std::size_t s2 = t.find(u' ', s1 + 1);
  if (s2 == std::u16string::npos) {
    v = leading_decimal(std::u16string_view(t).substr(s1 + 1)) * (1.0 / 60.0);
  } else {
    double m = leading_decimal(std::u16string_view(t).substr(s1 + 1, s2 - s1 - 1));
    double s = leading_decimal(std::u16string_view(t).substr(s2 + 1));
    v = s * (1.0 / 3600.0) + m * (1.0 / 60.0);
  }
  double r;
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
  mapped.reserve(page_text.size() + 4);
  bool after_ff82 = false;
  for (char16_t c : page_text) {
    bool was_ff82 = after_ff82;
    after_ff82 = false;
    switch (c) {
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
  std::size_t cut = mapped.find(u' ');
  std::u16string lat = mapped.substr(0, cut);
  std::u16string lon = cut == std::u16string::npos ? std::u16string() : mapped.substr(cut + 1);
  for (auto* part : {&lat, &lon})
    for (char16_t& c : *part)
      if (c == u'*') c = u' ';
  return {lat, lon};
}

bool read_coordinate_entry(Owner owner, const CoordinateEntry& entry, EnteredPosition& out) {
  if (entry.latitude_text.empty()) {
    show_message(owner, 1040, BoxStyle::Warning, u"", {});
    return false;
  }
  if (entry.longitude_text.empty()) {
    show_message(owner, 1041, BoxStyle::Warning, u"", {});
    return false;
  }
  out.north = entry.north_index == 0 ? 1 : 0;
  out.east = entry.east_index == 0 ? 1 : 0;
  out.latitude = parse_coordinate_text(entry.latitude_text);
  out.longitude = parse_coordinate_text(entry.longitude_text);
  // A minus sign stands for S or W beside N or E; beside S or W it would turn
  // the position back north or east, so it is refused.
  if (out.latitude < 0) {
    if (out.north == 0) return fail(owner, 1042, entry.latitude_text);
    out.latitude = -out.latitude, out.north = 0;
  }
  if (out.longitude < 0) {
    if (out.east == 0) return fail(owner, 1042, entry.longitude_text);
    out.longitude = -out.longitude, out.east = 0;
  }
  return true;
}

}  // namespace tovik

/*
 * Converts text between UTF-8 and UTF-16, turns numbers into text and back, fills message
 * templates and tests prefixes and suffixes. The conversions loop over the header's one-character
 * helpers, which put U+FFFD for malformed input, so bad text is replaced and not reported.
 * parse_int and parse_double narrow UTF-16 text and hand it to their byte versions, while
 * format_text gets its numbers from format_int16. Nothing here keeps state between calls.
 */
#include "platform/text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovik {

std::u16string utf8_to_u16(std::string_view in) {
  // Runs of ASCII, nearly all of a page, are widened sixteen bytes at a time
  // without decoding.
  std::u16string out;
  // No UTF-8 sequence yields more units than it has bytes, so this is room enough for the whole
  // result.
  out.reserve(in.size());
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n;) {
#if defined(__SSE2__)
    if (n - i >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // A byte with its top bit set sends only the next character to the decoder; the block test
      // is tried again right after it.
      if (_mm_movemask_epi8(bytes) == 0) {
        const __m128i zero = _mm_setzero_si128();
        char16_t wide[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 8), _mm_unpackhi_epi8(bytes, zero));
        out.append(wide, 16);
        i += 16;
        continue;
      }
    }
#endif
    char32_t cp;
    i += decode_utf8_char(s, n, i, cp);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here: its top ten bits, 0x3D, give 0xD83D and its low ten bits,
      // 0x200, give 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string u16_to_utf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  unsigned char bytes[4];
  for (std::size_t i = 0; i < in.size();) {
    std::size_t n = encode_utf8_char(next_utf16_char(in, i), bytes);
    out.append(reinterpret_cast<const char*>(bytes), n);
  }
  return out;
}

std::string format_int(long long value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::u16string format_int16(long long value) { return utf8_to_u16(format_int(value)); }

std::string format_fixed(double value, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  // A value too long for the buffer comes back as "0". The largest double has 309 digits before
  // the point, so only a large `decimals` leads here.
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::optional<long long> parse_int(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes a minus but no plus, so a leading plus is skipped first.
  std::size_t start = (text[0] == '+') ? 1 : 0;
  long long v = 0;
  auto r = std::from_chars(text.data() + start, text.data() + text.size(), v);
  // Overflow and characters left over both give nullopt.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

static std::string narrow_ascii(std::u16string_view text) {
  std::string s;
  s.reserve(text.size());
  // A non-ASCII unit becomes 0x7f, which no number contains, so the parse fails; a plain cast
  // could turn such a unit into a digit.
  for (char16_t c : text) s.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
  return s;
}

std::optional<long long> parse_int(std::u16string_view text) { return parse_int(narrow_ascii(text)); }

long long leading_int(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n')) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) neg = text[i++] == u'-';
  long long v = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    // Once v has 18 digits, further ones are consumed but dropped, so v cannot overflow.
    if (v < 100000000000000000LL) v = v * 10 + (text[i] - u'0');
    ++i;
  }
  return neg ? -v : v;
}

std::optional<double> parse_double(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t start = (text[0] == '+') ? 1 : 0;
  double v = 0;
  auto r = std::from_chars(text.data() + start, text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> parse_double(std::u16string_view text) { return parse_double(narrow_ascii(text)); }

std::u16string format_text(std::u16string_view fmt, std::initializer_list<FormatArg> args) {
  std::u16string out;
  auto it = args.begin();
  auto next = [&]() -> const FormatArg* { return it == args.end() ? nullptr : &*it++; };
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    char16_t c = fmt[i];
    if (c != u'%' || i + 1 >= fmt.size()) {
      out.push_back(c);
      continue;
    }
    std::size_t j = i + 1;
    if (fmt[j] == u'%') {
      out.push_back(u'%');
      i = j;
      continue;
    }
    bool zero = false;
    if (fmt[j] == u'0') zero = true, ++j;
    int width = 0;
    while (j < fmt.size() && fmt[j] >= u'0' && fmt[j] <= u'9') width = width * 10 + (fmt[j++] - u'0');
    // An unknown form uses up no argument: the % is copied and the loop goes on with the character
    // after it, so "%x" stays "%x".
    if (j >= fmt.size() || (fmt[j] != u's' && fmt[j] != u'd')) {
      out.push_back(c);
      continue;
    }
    const FormatArg* a = next();
    std::u16string piece;
    if (a) {
      // The argument's own type decides how it is formatted, not the letter s or d.
      if (auto* s = std::get_if<std::u16string_view>(a))
        piece = std::u16string(*s);
      else
        piece = format_int16(std::get<long long>(*a));
    }
    if (static_cast<int>(piece.size()) < width) {
      std::u16string pad(width - piece.size(), zero ? u'0' : u' ');
      // Zeros go between the sign and the digits: -7 under %03d is "-07", not "0-7".
      if (zero && !piece.empty() && piece[0] == u'-')
        piece = u"-" + pad + piece.substr(1);
      else
        piece = pad + piece;
    }
    out += piece;
    i = j;
  }
  return out;
}

std::u16string cut_to_capacity(std::u16string_view text, std::size_t capacity) {
  // Handled apart because capacity - 1 would wrap round to the largest size.
  if (capacity == 0) return {};
  return std::u16string(text.substr(0, std::min(text.size(), capacity - 1)));
}

bool starts_with(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

template <class Char>
static bool starts_nocase(std::basic_string_view<Char> text, std::basic_string_view<Char> prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    Char c = text[i];
    // Only the text is folded, so an upper-case letter in the prefix matches nothing.
    if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool starts_with_ascii_nocase(std::u16string_view text, std::u16string_view prefix) {
  return starts_nocase(text, prefix);
}
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) { return starts_nocase(text, prefix); }

bool ends_with(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace tovik

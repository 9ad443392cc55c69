// Text helpers shared by every subsystem: UTF-8 and UTF-16 conversion,
// locale-independent numbers and the small printf-like formatter that message
// texts and path forms use.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tovik {

// One character of UTF-8 at s[i] (i < n): its code point, and the number of
// bytes it takes. A malformed or truncated sequence is U+FFFD taking one byte.
inline std::size_t decode_utf8_char(const unsigned char* s, std::size_t n, std::size_t i, char32_t& cp);
// The UTF-8 bytes of one code point into out (room for 4); returns how many.
inline std::size_t encode_utf8_char(char32_t cp, unsigned char out[4]);
// The code point of the UTF-16 text at text[i], moving i past a surrogate
// pair; a lone surrogate is U+FFFD.
inline char32_t next_utf16_char(std::u16string_view text, std::size_t& i);

// The one name of each whole-text conversion (the page buffers have their
// own bounded ones in site/encoding). Decodes UTF-8. A malformed or truncated sequence becomes U+FFFD and only its
// first byte is consumed; four-byte sequences become surrogate pairs. Decoding
// stops at the end of the input (a NUL byte is kept as U+0000).
std::u16string utf8_to_u16(std::string_view bytes);

// Encodes UTF-16 as UTF-8. Surrogate pairs become four-byte sequences; a lone
// surrogate becomes U+FFFD.
std::string u16_to_utf8(std::u16string_view text);

// Numbers, independent of the C library's locale.
std::string format_int(long long value);
std::u16string format_int16(long long value);
// "%.Nf" with a '.' whatever the locale.
std::string format_fixed(double value, int decimals);
// Whole text must be a decimal integer (optional sign); no spaces.
std::optional<long long> parse_int(std::string_view text);
std::optional<long long> parse_int(std::u16string_view text);
// Leading decimal integer as the C library's atoi would read it ("12abc" -> 12,
// "abc" -> 0), without the locale.
long long leading_int(std::u16string_view text);
std::optional<double> parse_double(std::string_view text);
std::optional<double> parse_double(std::u16string_view text);

// One argument of format_text.
using FormatArg = std::variant<std::u16string_view, long long>;

// printf-like formatting for message texts and path forms: %s, %d, %02d (any
// width and a 0 flag), %% and, for the catalogue, %%d. Missing arguments format
// as empty; extra arguments are ignored.
std::u16string format_text(std::u16string_view format, std::initializer_list<FormatArg> args);

// Cuts a text to at most capacity-1 UTF-16 units (a capacity of N keeps N-1).
std::u16string cut_to_capacity(std::u16string_view text, std::size_t capacity);

bool starts_with(std::u16string_view text, std::u16string_view prefix);
// Whether the text begins with the prefix, ASCII letters compared without case
// (the prefix is given in lower case: "http://").
bool starts_with_ascii_nocase(std::u16string_view text, std::u16string_view prefix);
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix);
bool ends_with(std::u16string_view text, std::u16string_view suffix);

// ------------------------------------------------------------------ inline

inline std::size_t decode_utf8_char(const unsigned char* s, std::size_t n, std::size_t i, char32_t& cp) {
  unsigned char c = s[i];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, min = 0x10000;
  }
  bool ok = len > 0 && len <= n - i;
  for (std::size_t k = 1; ok && k < len; ++k) {
    if ((s[i + k] & 0xC0) != 0x80)
      ok = false;
    else
      cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
  if (!ok) {
    cp = 0xFFFD;
    return 1;
  }
  return len;
}

inline std::size_t encode_utf8_char(char32_t cp, unsigned char out[4]) {
  if (cp < 0x80) {
    out[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

inline char32_t next_utf16_char(std::u16string_view text, std::size_t& i) {
  char32_t cp = text[i];
  if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    ++i;
  } else if (cp >= 0xD800 && cp <= 0xDFFF) {
    cp = 0xFFFD;
  }
  ++i;
  return cp;
}

}  // namespace tovik

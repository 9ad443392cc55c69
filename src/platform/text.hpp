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

// Decodes UTF-8. A malformed or truncated sequence becomes U+FFFD and only its
// first byte is consumed; four-byte sequences become surrogate pairs. Decoding
// stops at the end of the input (a NUL byte is kept as U+0000).
std::u16string utf8_to_u16(std::string_view bytes);

// Encodes UTF-16 as UTF-8. Surrogate pairs become four-byte sequences; a lone
// surrogate becomes U+FFFD.
std::string u16_to_utf8(std::u16string_view text);

// ASCII or UTF-8 literal to UTF-16, for program texts.
inline std::u16string u16(std::string_view utf8) { return utf8_to_u16(utf8); }
inline std::string u8(std::u16string_view text) { return u16_to_utf8(text); }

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

}  // namespace tovik

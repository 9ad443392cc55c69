// The text encodings of pages, form bodies and files: UTF-8 in both
// directions, the device's ANSI code page in both directions, and the bounded
// wide copy that fills every fixed-width text field.
//
// Every routine is bounded by its destination: nothing is ever written past
// `capacity` units, and a text that does not fit is cut or refused as each
// routine says, never overrun.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"

namespace tovik {

// Encodes the UTF-16 text as UTF-8 into dest, without a terminator. A surrogate
// pair becomes one four-byte sequence, a lone surrogate U+FFFD (three bytes).
// With capacity 0 nothing is written and the number of bytes the whole text
// needs is returned. Otherwise encoding stops before the first character that
// would not fit whole, and the number of bytes written is returned. A capacity
// with no destination returns 0.
std::size_t encode_utf8_into(char* dest, std::size_t capacity, std::u16string_view text);

// The page decoding: decodes UTF-8 bytes up to the first NUL byte (or the end of
// the view) into dest and terminates it. A malformed or truncated sequence
// becomes U+FFFD and only its first byte is consumed; a four-byte sequence
// becomes a surrogate pair. With count_only nothing is stored and the number of
// UTF-16 units the text decodes to is returned. Otherwise at most capacity - 1
// units are stored (a pair is never split), each byte-swapped (big-endian)
// unless no_swap is set, a terminator follows, and the number of units stored is
// returned. A capacity of 0 or no destination stores nothing and returns 0.
std::size_t decode_page_text(char16_t* dest, std::size_t capacity, std::string_view bytes, bool count_only,
                             bool no_swap);

// Copies at most n - 1 units of the source and always terminates at or before
// position n - 1; n = 0 writes nothing. Returns the number of units copied.
std::size_t copy_wide_bounded(char16_t* dest, std::u16string_view source, std::size_t n);
// The same rule for a text field held as a string: it keeps at most n - 1 units.
void copy_wide_bounded(std::u16string& dest, std::u16string_view source, std::size_t n);

// Whole-text conversions to and from the device's ANSI code page into a
// destination of `capacity` bytes or units, terminator included. A text that
// does not fit (or a conversion that cannot run) leaves the destination empty
// and is refused with message 1140 "MAX_STR_LEN overflow." and
// "[needed/capacity]".
Step wide_to_ansi(std::u16string_view text, char* dest, std::size_t capacity);
Step ansi_to_wide(std::string_view bytes, char16_t* dest, std::size_t capacity);

}  // namespace tovik

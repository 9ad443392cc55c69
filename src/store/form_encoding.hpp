// Form values for the site's requests: application/x-www-form-urlencoded
// values in the two forms the site's forms take, and the escapes of texts that
// go into a form body or a page as they stand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_scan.hpp"

namespace tovik {

// Every "&" replaced by "%26", for a text that is otherwise already URL-safe.
bool escape_ampersand(std::u16string_view source, std::u16string& destination, std::size_t maximum);

enum class UrlEncoding {
  ncr,   // everything beyond ASCII as an escaped numeric reference
  utf8,  // Latin-1 and the two-byte letters as UTF-8 bytes, the rest as references
};

// The text as an application/x-www-form-urlencoded value (pure ASCII). False
// when it would not fit the capacity (the destination is then empty).
bool url_encode(std::u16string_view text, std::u16string& destination, UrlEncoding mode,
                std::size_t capacity = kPageTextCapacity);

// True for the letters of Latin Extended-A that the site's forms take as UTF-8.
bool is_two_byte_letter(char32_t c);

// Latin-1 and the two-byte letters copied, everything else as "&amp;#N;".
bool encode_beyond_latin1(std::u16string_view text, std::u16string& destination,
                          std::size_t capacity = kPageTextCapacity);

}  // namespace tovik

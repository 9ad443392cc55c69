// Text operations the page parsers, exporters and importers cut HTML with: the
// text between two markers, replacing a marker, decoding character references
// and encoding form values. There is no document tree: every parser relies on
// these operations behaving exactly so when a marker is missing or a text is
// too long.
//
// A character here is one UTF-16 unit and every search is exact and
// case-sensitive. Capacities count UTF-16 units and, as everywhere in Tovik, a
// capacity of N keeps at most N-1 characters. Each operation builds its result
// in storage of its own before storing it, so a destination may be the same
// string as the source, and the operations may run on more than one thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_scan.hpp"
#include "shell/messages.hpp"

namespace tovik {

// True when the text has at most `maximum` characters (nothing is written).
// Otherwise message 1140 with "[length+1/maximum]", the first maximum-1
// characters in the destination, and false.
bool fit_length(Owner owner, std::u16string_view text, std::u16string& destination, std::size_t maximum);

// One row of the named-reference table: the reference with its ampersand and
// semicolon, and the character that replaces it.
struct NamedReference {
  std::u16string_view reference;
  char16_t character;
};
// The rows in the order they are applied.
std::span<const NamedReference> named_references();

// Named references decoded as if each row of the table were replaced over the
// whole text in row order: "&amp;lt;" becomes "<", "&amp;quot;" stays
// "&quot;". A text over `maximum` is refused by fit_length (the shortened,
// undecoded copy is the result, and false).
bool decode_named_entities(Owner owner, std::u16string_view source, std::u16string& destination, std::size_t maximum);
// Named, then numeric references ("&#65;", "&#x42;").
bool decode_entities(Owner owner, std::u16string_view source, std::u16string& destination, std::size_t maximum);

// Every "&" replaced by "%26", for a text that is otherwise already URL-safe.
bool escape_ampersand(Owner owner, std::u16string_view source, std::u16string& destination, std::size_t maximum);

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

// HTML made fit for an XML element: non-breaking spaces to spaces, escaped
// ampersands to plain ones, then every ampersand escaped twice and angle
// brackets once. `text` is used as work space and is overwritten.
bool escape_html_for_xml(std::u16string& text, std::u16string& destination, std::size_t capacity = kPageTextCapacity);

// A shortened, entity-decoded copy: at most capacity-1 characters, the last six
// of them " (...)" when the text was cut. The result is left in `text`;
// `destination` holds the undecoded copy.
void shorten_with_ellipsis(std::u16string& text, std::u16string& destination, std::size_t capacity);

// Only the ASCII letters and digits of the text, at most 255 of them.
void keep_alphanumeric(std::u16string& text);

}  // namespace tovik

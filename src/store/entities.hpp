// Character references of the site's pages: the named-reference table and
// decoding named and numeric references. The table and its order are the
// site's own: "&amp;quot;" decodes to "&quot;" while "&amp;lt;" decodes all the
// way to "<".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tovik {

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
// undecoded copy is the result, and false; the caller reports it).
bool decode_named_entities(std::u16string_view source, std::u16string& destination, std::size_t maximum);
// Named, then numeric references ("&#65;", "&#x42;").
bool decode_entities(std::u16string_view source, std::u16string& destination, std::size_t maximum);

}  // namespace tovik

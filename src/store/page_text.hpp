// Text operations the page parsers, exporters and importers cut HTML with: the
// text between two markers, replacing a marker (platform/text_scan), decoding
// character references (store/entities), encoding form values
// (store/form_encoding), and the bounded copies below; one include for all.
// There is no document tree: every parser relies on these operations behaving
// exactly so when a marker is missing or a text is too long.
//
// A character here is one UTF-16 unit and every search is exact and
// case-sensitive. Capacities count UTF-16 units and, as everywhere in Tovik, a
// capacity of N keeps at most N-1 characters. Each operation builds its result
// in storage of its own before storing it, so a destination may be the same
// string as the source, and the operations may run on more than one thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_scan.hpp"
#include "shell/outcome.hpp"
#include "store/entities.hpp"
#include "store/form_encoding.hpp"

namespace tovik {

// True when the text has at most `maximum` characters (nothing is written).
// Otherwise the first maximum-1 characters in the destination, and false;
// the caller reports length_overflow.
bool fit_length(std::u16string_view text, std::u16string& destination, std::size_t maximum);
// Message 1140 for a text of `length` characters refused by a limit:
// "[length+1/maximum]".
Message length_overflow(std::size_t length, std::size_t maximum);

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

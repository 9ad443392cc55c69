// The tagged record format every store file shares: UTF-16LE text without a
// byte order mark, fields written as <Tvk_NAME>value</Tvk_NAME> and repeated
// groups as <Tvk_GROUP> blocks. A field is read by the first occurrence of its
// opening text up to the next closing text, cut to capacity.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_scan.hpp"

namespace tovik {

// "<Tvk_NAME>" and "</Tvk_NAME>".
std::u16string open_tag(std::u16string_view name);
std::u16string close_tag(std::u16string_view name);

// The value of the first field NAME in the text, cut to the extraction
// capacity and then to the field's capacity; "" when either tag is missing.
std::u16string read_text_field(std::u16string_view text, std::u16string_view name, std::size_t extraction_capacity,
                               std::size_t capacity);
// The same read as a number the way _wtol reads it: leading spaces, a sign and
// the leading digits; anything else, and a missing field, give 0. A value
// beyond the range of int is clamped.
int read_int_field(std::u16string_view text, std::u16string_view name);

// The next block <Tvk_GROUP>...</Tvk_GROUP> at or after `from`: its content
// and where the search for the following one starts. Nothing when no opening
// text follows or it has no closing text.
std::optional<TextSpan> next_block(std::u16string_view text, std::u16string_view group, std::size_t from);

// Outside text inside a value: "<Tvk_" is written as "&lt;Tvk_" (and so
// "</Tvk_" as "&lt;/Tvk_"), so a description or comment can never forge a
// later field or block. HTML shows both the same.
std::u16string escape_tags_in_value(std::u16string_view value);

// Appends <Tvk_NAME>value</Tvk_NAME> (the value escaped as above).
void append_field(std::u16string& out, std::u16string_view name, std::u16string_view value);
void append_field(std::u16string& out, std::u16string_view name, long long value);

// UTF-16LE bytes without a byte order mark, and back (an odd last byte is
// dropped).
std::string to_store_bytes(std::u16string_view text);
std::u16string from_store_bytes(std::string_view bytes);

// Whether bytes read from a record file are a record: UTF-16LE text that
// begins with a field's opening text "<Tvk_" (as every record the store
// writes does; an image or other file in its place does not).
bool is_record_bytes(std::string_view bytes);

}  // namespace tovik

// The tagged record format every store file shares: UTF-16LE text without a
// byte order mark, fields written as <Tvk_NAME>value</Tvk_NAME> and repeated
// groups as <Tvk_GROUP> blocks. A field is read by the first occurrence of its
// opening text up to the next closing text, cut to capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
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

// One row of a field table of the tagged format: a text member of T with its
// capacity, or a number member. The cache record, its logs and inventory, the
// list blocks and the trackable record and its logs each have one table.
template <typename T>
struct TaggedField {
  std::u16string_view tag;
  std::u16string T::*text = nullptr;  // nullptr for a number
  int T::*number = nullptr;           // nullptr for a text
  std::size_t capacity = 0;
};

// Each field of the table as `before`<Tvk_NAME>value</Tvk_NAME>`after`.
template <typename T>
void append_fields(std::u16string& out, const T& record, std::span<const TaggedField<T>> fields,
                   std::u16string_view before, std::u16string_view after) {
  for (const auto& f : fields) {
    out += before;
    if (f.number)
      append_field(out, f.tag, static_cast<long long>(record.*f.number));
    else
      append_field(out, f.tag, record.*f.text);
    out += after;
  }
}

// One block numbered n: <Tvk_GROUP>, then the <Tvk_idx> line and the fields,
// each indented by a TAB and ended by CR LF, then </Tvk_GROUP> CR LF.
template <typename T>
void append_block(std::u16string& out, std::u16string_view group, int n, const T& record,
                  std::span<const TaggedField<T>> fields) {
  out += u"<Tvk_";
  out += group;
  out += u">\r\n\t";
  append_field(out, u"idx", static_cast<long long>(n));
  out += u"\r\n";
  append_fields(out, record, fields, u"\t", u"\r\n");
  out += u"</Tvk_";
  out += group;
  out += u">\r\n";
}

// The pieces of one read: whether "<Tvk_NAME>" starts at `at`; the first
// "</Tvk_NAME>" at or after `from` (npos when none); a value cut to the
// extraction capacity and then to the field's capacity; a number read the way
// read_int_field reads it.
bool opening_tag_at(std::u16string_view text, std::size_t at, std::u16string_view name);
std::size_t find_closing_tag(std::u16string_view text, std::u16string_view name, std::size_t from);
void assign_field_value(std::u16string& destination, std::u16string_view value, std::size_t extraction_capacity,
                        std::size_t capacity);
int parse_int_value(std::u16string_view value);

// Whether no tag is listed twice in the table (a constant array: the answer is
// kept for the table last asked about).
template <typename T>
bool tags_are_distinct(std::span<const TaggedField<T>> fields) {
  thread_local const TaggedField<T>* table = nullptr;
  thread_local std::size_t size = 0;
  thread_local bool distinct = true;
  if (fields.data() != table || fields.size() != size) {
    table = fields.data();
    size = fields.size();
    distinct = true;
    for (std::size_t i = 0; i < size && distinct; ++i)
      for (std::size_t j = i + 1; j < size && distinct; ++j) distinct = fields[i].tag != fields[j].tag;
  }
  return distinct;
}

// Reads each field of the table from the text (a missing one: "" or 0), each
// by the first occurrence of its opening text as read_text_field does. One
// forward pass over the openings finds them all: a table's fields are met in
// its order in every file the store writes, and in any other order too.
template <typename T>
void read_fields(std::u16string_view text, T& record, std::span<const TaggedField<T>> fields,
                 std::size_t extraction_capacity) {
  constexpr std::size_t npos = std::u16string_view::npos;
  constexpr std::size_t kMaxFields = 128;
  std::size_t first[kMaxFields];
  const std::size_t count = fields.size();
  if (count > kMaxFields || !tags_are_distinct(fields)) {
    for (const auto& f : fields) {
      if (f.number)
        record.*f.number = read_int_field(text, f.tag);
      else
        record.*f.text = read_text_field(text, f.tag, extraction_capacity, f.capacity);
    }
    return;
  }
  std::fill(first, first + count, npos);
  std::size_t left = count, expected = 0;
  for (std::size_t p = find_text(text, u"<Tvk_"); left > 0 && p != npos; p = find_text(text, u"<Tvk_", p + 5)) {
    std::size_t hit = npos;
    if (expected < count && first[expected] == npos && opening_tag_at(text, p, fields[expected].tag)) {
      hit = expected;
    } else {
      for (std::size_t i = 0; i < count && hit == npos; ++i)
        if (first[i] == npos && opening_tag_at(text, p, fields[i].tag)) hit = i;
    }
    if (hit == npos) continue;
    first[hit] = p;
    --left;
    expected = hit + 1;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto& f = fields[i];
    std::size_t begin = first[i] == npos ? npos : first[i] + f.tag.size() + 6;
    std::size_t end = begin == npos ? npos : find_closing_tag(text, f.tag, begin);
    if (end == npos) {
      if (f.number)
        record.*f.number = 0;
      else
        (record.*f.text).clear();
    } else if (f.number) {
      record.*f.number = parse_int_value(text.substr(begin, end - begin));
    } else {
      assign_field_value(record.*f.text, text.substr(begin, end - begin), extraction_capacity, f.capacity);
    }
  }
}

// Reads the <Tvk_GROUP> blocks from the start of the text into the entries,
// at most as many as there are entries; how many were read.
template <typename T>
int read_blocks(std::u16string_view text, std::u16string_view group, std::span<T> entries,
                std::span<const TaggedField<T>> fields, std::size_t extraction_capacity) {
  std::size_t n = 0, from = 0;
  while (n < entries.size()) {
    auto block = next_block(text, group, from);
    if (!block) break;
    read_fields(text.substr(block->begin, block->end - block->begin), entries[n++], fields, extraction_capacity);
    from = block->next;
  }
  return static_cast<int>(n);
}

// UTF-16LE bytes without a byte order mark, and back (an odd last byte is
// dropped). The second forms reuse the destination's storage.
std::string to_store_bytes(std::u16string_view text);
void to_store_bytes(std::u16string_view text, std::string& bytes);
std::u16string from_store_bytes(std::string_view bytes);
void from_store_bytes(std::string_view bytes, std::u16string& text);

// Whether bytes read from a record file are a record: UTF-16LE text that
// begins with a field's opening text "<Tvk_" (as every record the store
// writes does; an image or other file in its place does not).
bool is_record_bytes(std::string_view bytes);

}  // namespace tovik

/*
 * Reads and writes the tagged fields of the store files. Writing goes through append_field, which
 * defuses tag-like text in the value, and then to_store_bytes; reading starts with
 * from_store_bytes and takes fields by name. The header's read_fields uses opening_tag_at,
 * find_closing_tag, assign_field_value and parse_int_value for its single pass, but falls back to
 * read_text_field and read_int_field for some tables, so both routes have to cut and parse alike.
 */
#include "store/tagged_record.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstring>

#include "platform/text.hpp"

namespace tovik {

std::u16string open_tag(std::u16string_view name) { return u"<Tvk_" + std::u16string(name) + u">"; }
std::u16string close_tag(std::u16string_view name) { return u"</Tvk_" + std::u16string(name) + u">"; }

std::u16string read_text_field(std::u16string_view text, std::u16string_view name, std::size_t extraction_capacity,
                               std::size_t capacity) {
  std::u16string value;
  if (!extract_between(text, open_tag(name), close_tag(name), value, extraction_capacity)) return {};
  // A capacity of 0 means the field sets no limit of its own; otherwise one unit is held back, so
  // a capacity of 10 keeps 9 characters.
  if (capacity > 0 && value.size() > capacity - 1) value.resize(capacity - 1);
  return value;
}

int read_int_field(std::u16string_view text, std::u16string_view name) {
  auto span = find_between(text, open_tag(name), close_tag(name));
  if (!span) return 0;
  return parse_int_value(text.substr(span->begin, span->end - span->begin));
}

int parse_int_value(std::u16string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == u' ' || v[i] == u'\t' || v[i] == u'\r' || v[i] == u'\n')) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
  long long n = 0;
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
    n = n * 10 + (v[i] - u'0');
    // Holding n at INT_MAX + 1 keeps a long run of digits from overflowing, yet leaves room for
    // INT_MIN once the sign is applied.
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  if (n < INT_MIN) n = INT_MIN;
  return static_cast<int>(n);
}

bool opening_tag_at(std::u16string_view text, std::size_t at, std::u16string_view name) {
  std::size_t end = at + 5 + name.size();
  // The bounds test has to come first: it keeps the index and both substr calls inside the text.
  // For "idx" at 10, the name starts at 15 and ">" must stand at 18.
  return end < text.size() && text[end] == u'>' && text.substr(at + 5, name.size()) == name &&
         text.substr(at, 5) == u"<Tvk_";
}

std::size_t find_closing_tag(std::u16string_view text, std::u16string_view name, std::size_t from) {
  for (std::size_t p = find_text(text, u"</Tvk_", from); p != std::u16string_view::npos;
       p = find_text(text, u"</Tvk_", p + 6)) {
    std::size_t end = p + 6 + name.size();
    // Comparing the name in place avoids building a closing tag for each search, and requiring ">"
    // right after it keeps "idx" from matching a longer name that begins the same way.
    if (end < text.size() && text[end] == u'>' && text.substr(p + 6, name.size()) == name) return p;
  }
  return std::u16string_view::npos;
}

void assign_field_value(std::u16string& destination, std::u16string_view value, std::size_t extraction_capacity,
                        std::size_t capacity) {
  // An extraction capacity of 0 keeps nothing, whereas a field capacity of 0 sets no limit. A
  // value of 12 characters with capacities 10 and 5 is cut to 9, then to 4.
  std::size_t n = extraction_capacity == 0 ? 0 : std::min(value.size(), extraction_capacity - 1);
  if (capacity > 0) n = std::min(n, capacity - 1);
  destination.assign(value.substr(0, n));
}

std::optional<TextSpan> next_block(std::u16string_view text, std::u16string_view group, std::size_t from) {
  return find_between(text, open_tag(group), close_tag(group), from);
}

namespace {

// "<" written as "&lt;" wherever "Tvk_" or "/Tvk_" follows it: the same text
// as replacing "<Tvk_" and then "</Tvk_", in one pass.
void append_escaped_value(std::u16string& out, std::u16string_view value) {
  // Start of the text not yet copied; it moves only when a "<" is replaced, so other markup is
  // copied through unchanged.
  std::size_t from = 0;
  for (std::size_t p = value.find(u'<'); p != std::u16string_view::npos; p = value.find(u'<', p + 1)) {
    std::u16string_view rest = value.substr(p + 1);
    if (!rest.starts_with(u"Tvk_") && !rest.starts_with(u"/Tvk_")) continue;
    out += value.substr(from, p - from);
    out += u"&lt;";
    // Skips just the "<", leaving the rest of the tag to the next copy: "a<Tvk_b" gives "a",
    // "&lt;" and then "Tvk_b".
    from = p + 1;
  }
  out += value.substr(from);
}

}  // namespace

std::u16string escape_tags_in_value(std::u16string_view value) {
  std::u16string out;
  append_escaped_value(out, value);
  return out;
}

void append_field(std::u16string& out, std::u16string_view name, std::u16string_view value) {
  // Views of the constant texts: appended without measuring them each time.
  static constexpr std::u16string_view kOpen = u"<Tvk_", kClose = u"</Tvk_";
  out.append(kOpen).append(name).push_back(u'>');
  append_escaped_value(out, value);
  out.append(kClose).append(name).push_back(u'>');
}

void append_field(std::u16string& out, std::u16string_view name, long long value) {
  // A 64-bit number takes at most 20 characters with its sign, so the conversion cannot run out of
  // room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  char16_t digits[24];
  std::size_t n = static_cast<std::size_t>(r.ptr - buf);
  for (std::size_t i = 0; i < n; ++i) digits[i] = static_cast<char16_t>(buf[i]);
  append_field(out, name, std::u16string_view(digits, n));
}

std::string to_store_bytes(std::u16string_view text) {
  std::string bytes;
  to_store_bytes(text, bytes);
  return bytes;
}

void to_store_bytes(std::u16string_view text, std::string& bytes) {
  bytes.resize(text.size() * 2);
  // On a little-endian machine the characters already lie in memory as the file wants them, so one
  // copy does; other machines go through the loop, low byte first.
  if constexpr (std::endian::native == std::endian::little) {
    if (!text.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
}

std::u16string from_store_bytes(std::string_view bytes) {
  std::u16string text;
  from_store_bytes(bytes, text);
  return text;
}

void from_store_bytes(std::string_view bytes, std::u16string& text) {
  // Halving rounds down, which drops an odd last byte.
  text.resize(bytes.size() / 2);
  if constexpr (std::endian::native == std::endian::little) {
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return;
  }
  // The bytes are widened as unsigned because a signed char of 0xE9 would extend its sign and
  // overwrite the high byte.
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
}

bool is_record_bytes(std::string_view bytes) {
  // The length is given because the literal contains zero bytes, and without it the view would end
  // after "<". Input shorter than these 10 bytes compares unequal and is refused.
  static constexpr std::string_view kOpening("<\0T\0v\0k\0_\0", 10);
  return bytes.substr(0, kOpening.size()) == kOpening;
}

}  // namespace tovik

#include "store/tagged_record.hpp"

#include <bit>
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
  if (capacity > 0 && value.size() > capacity - 1) value.resize(capacity - 1);
  return value;
}

int read_int_field(std::u16string_view text, std::u16string_view name) {
  auto span = find_between(text, open_tag(name), close_tag(name));
  if (!span) return 0;
  std::u16string_view v = text.substr(span->begin, span->end - span->begin);
  std::size_t i = 0;
  while (i < v.size() && (v[i] == u' ' || v[i] == u'\t' || v[i] == u'\r' || v[i] == u'\n')) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
  long long n = 0;
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
    n = n * 10 + (v[i] - u'0');
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  if (n < INT_MIN) n = INT_MIN;
  return static_cast<int>(n);
}

std::optional<TextSpan> next_block(std::u16string_view text, std::u16string_view group, std::size_t from) {
  return find_between(text, open_tag(group), close_tag(group), from);
}

std::u16string escape_tags_in_value(std::u16string_view value) {
  if (value.find(u"<Tvk_") == std::u16string_view::npos && value.find(u"</Tvk_") == std::u16string_view::npos)
    return std::u16string(value);
  std::u16string a, b;
  replace_all(value, u"<Tvk_", u"&lt;Tvk_", a, SIZE_MAX);
  replace_all(a, u"</Tvk_", u"&lt;/Tvk_", b, SIZE_MAX);
  return b;
}

void append_field(std::u16string& out, std::u16string_view name, std::u16string_view value) {
  out += u"<Tvk_";
  out += name;
  out += u'>';
  if (value.find(u"Tvk_") == std::u16string_view::npos)
    out += value;
  else
    out += escape_tags_in_value(value);
  out += u"</Tvk_";
  out += name;
  out += u'>';
}

void append_field(std::u16string& out, std::u16string_view name, long long value) {
  append_field(out, name, std::u16string_view(format_int16(value)));
}

std::string to_store_bytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  if constexpr (std::endian::native == std::endian::little) {
    // The store's byte order is the machine's: one copy.
    if (!text.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

std::u16string from_store_bytes(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  if constexpr (std::endian::native == std::endian::little) {
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return text;
}

bool is_record_bytes(std::string_view bytes) {
  static constexpr std::string_view kOpening("<\0T\0v\0k\0_\0", 10);
  return bytes.substr(0, kOpening.size()) == kOpening;
}

}  // namespace tovik

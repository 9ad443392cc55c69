/*
 * Prepares text for form posts and for pages that take only some characters directly. Text is read
 * one code point at a time, and what cannot go as it is becomes a decimal character reference
 * whose ampersand is itself escaped: "%26#8364;" in a form, "&amp;#8364;" in markup. Both encoders
 * share one list of extra letters that need no reference.
 */
#include "store/form_encoding.hpp"

#include "platform/text.hpp"
#include "store/page_text.hpp"

namespace tovik {

namespace {

void append_decimal(std::u16string& out, unsigned long value) { out += format_int16(static_cast<long long>(value)); }

const char16_t kHex[] = u"0123456789ABCDEF";

void append_percent(std::u16string& out, unsigned byte) {
  out.push_back(u'%');
  out.push_back(kHex[(byte >> 4) & 0xF]);
  out.push_back(kHex[byte & 0xF]);
}

// The code point starting at text[i] and how many units it takes: a valid
// surrogate pair is one character; a lone surrogate stands for U+FFFD.
char32_t code_point_at(std::u16string_view text, std::size_t i, std::size_t& units) {
  char16_t c = text[i];
  units = 1;
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    units = 2;
    // Ten bits from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
  }
  if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
  return c;
}

}  // namespace

bool escape_ampersand(std::u16string_view source, std::u16string& destination, std::size_t maximum) {
  // The limit applies to the source, before each "&" grows to three characters.
  if (!fit_length(source, destination, maximum)) return false;
  return replace_all(source, u"&", u"%26", destination);
}

// A letter added here affects both encoders and must lie below U+0800, as url_encode writes it in
// two bytes.
bool is_two_byte_letter(char32_t c) {
  switch (c) {
    case 0x010C:
    case 0x010D:
    case 0x010E:
    case 0x010F:
    case 0x011A:
    case 0x011B:
    case 0x0147:
    case 0x0148:
    case 0x0158:
    case 0x0159:
    case 0x0160:
    case 0x0161:
    case 0x0164:
    case 0x0165:
    case 0x016E:
    case 0x016F:
    case 0x017D:
    case 0x017E: return true;
    default: return false;
  }
}

bool url_encode(std::u16string_view text, std::u16string& destination, UrlEncoding mode, std::size_t capacity) {
  std::u16string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units;
    char32_t c = code_point_at(text, i, units);
    i += units;
    if (c == 0x0A || c == 0x0D || (c >= 0x21 && c <= 0x7F)) {
      // Letters and digits are escaped too: "A" goes as "%41".
      append_percent(out, c);
    } else if (c == 0x20) {
      out.push_back(u'+');
    } else if (mode == UrlEncoding::utf8 && ((c >= 0x80 && c <= 0xFF) || is_two_byte_letter(c))) {
      // The two-byte UTF-8 form: U+010C gives C4 8C, written "%C4%8C".
      append_percent(out, 0xC0 | (c >> 6));
      append_percent(out, 0x80 | (c & 0x3F));
    } else {
      // A surrogate pair goes as its one character, which is what the site's
      // pages decode; the halves on their own would name no character.
      out += u"%26#";
      append_decimal(out, c);
      out.push_back(u';');
    }
    // The result must stay shorter than `capacity`; otherwise the destination is left empty.
    if (out.size() >= capacity) {
      destination.clear();
      return false;
    }
  }
  destination = std::move(out);
  return true;
}

bool encode_beyond_latin1(std::u16string_view text, std::u16string& destination, std::size_t capacity) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units;
    char32_t c = code_point_at(text, i, units);
    if (c <= 0xFF || is_two_byte_letter(c)) {
      // One unit suffices, since no character accepted here is a surrogate pair.
      out.push_back(text[i]);
    } else {
      out += u"&amp;#";
      append_decimal(out, c);
      out.push_back(u';');
    }
    i += units;
  }
  return store_bounded(out, destination, capacity);
}

}  // namespace tovik

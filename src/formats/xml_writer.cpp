/*
 * Builds XML output in one growing byte buffer. Markup is appended as it comes, while outside text
 * passes through append, whose mode decides how much is escaped. The writing methods return the
 * writer so that calls chain, and the order and nesting of elements is up to the caller. The
 * coordinate functions don't touch the buffer: they check a value and hand back a string, or
 * nothing when it can't be used.
 */
#include "formats/xml_writer.hpp"

#include <cmath>

#include "platform/text.hpp"

namespace tovik {

namespace {

bool in_range(double value, CoordinateAxis axis) {
  double limit = axis == CoordinateAxis::latitude ? 90.0 : 180.0;
  return std::isfinite(value) && value >= -limit && value <= limit;
}

// Optional sign, digits, optionally a point and more digits: the form of
// xsd:decimal, which every reader of these files takes.
bool is_plain_decimal(std::u16string_view text) {
  // At least one digit is required, so "-" and "." fail, while "5." and ".5" pass. An exponent or
  // a second point ends the scan with false.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      ++digits;
    } else if (text[i] == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0;
}

}  // namespace

std::optional<std::string> xml_coordinate(std::u16string_view stored, CoordinateAxis axis, int decimals) {
  auto value = parse_double(stored);
  if (!value || !in_range(*value, axis)) return std::nullopt;
  // A plain decimal keeps its stored digits, so "35.69396" stays as it is and is not padded to six
  // places. Only other notations are formatted anew, "3.5e1" becoming "35.000000".
  if (is_plain_decimal(stored)) return u16_to_utf8(stored);
  return format_fixed(*value, decimals);
}

std::optional<std::string> xml_coordinate(double value, CoordinateAxis axis, int decimals) {
  if (!in_range(value, axis)) return std::nullopt;
  return format_fixed(value, decimals);
}

bool xml_allows(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

XmlWriter& XmlWriter::markup(std::string_view bytes) {
  out_.append(bytes);
  return *this;
}

XmlWriter& XmlWriter::end_line() {
  out_.append(line_end_ == LineEnd::crlf ? "\r\n" : "\n");
  return *this;
}

XmlWriter& XmlWriter::text(std::u16string_view value) {
  append(value, Mode::text);
  return *this;
}

XmlWriter& XmlWriter::attribute_value(std::u16string_view value) {
  append(value, Mode::attribute);
  return *this;
}

XmlWriter& XmlWriter::attribute(std::string_view name, std::u16string_view value) {
  out_.push_back(' ');
  out_.append(name);
  out_.append("=\"");
  append(value, Mode::attribute);
  out_.push_back('"');
  return *this;
}

XmlWriter& XmlWriter::prepared(std::u16string_view value) {
  append(value, Mode::prepared);
  return *this;
}

XmlWriter& XmlWriter::text_element(std::string_view indent, std::string_view name, std::u16string_view value) {
  out_.append(indent);
  out_.push_back('<');
  out_.append(name);
  out_.push_back('>');
  append(value, Mode::text);
  out_.append("</");
  out_.append(name);
  out_.push_back('>');
  return end_line();
}

std::string XmlWriter::take() {
  // The swap leaves out_ empty, so the next piece starts without the bytes already handed over.
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}

void XmlWriter::append(std::u16string_view value, Mode mode) {
  out_.reserve(out_.size() + value.size());
  unsigned char utf8[4];
  for (std::size_t i = 0; i < value.size(); ++i) {
    char32_t c = value[i];
    // Most text is plain ASCII: letters, digits and spaces go straight in.
    if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U' ') {
      out_.push_back(static_cast<char>(c));
      continue;
    }
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The extra ++i skips the low half. A surrogate without its partner stays as it is
    // and is dropped by xml_allows below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 && value[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (value[i + 1] - 0xDC00);
      ++i;
    }
    if (!xml_allows(c)) continue;
    // Prepared text skips this step because its references are already in place; escaping again
    // would turn "&lt;" into "&amp;lt;".
    if (mode != Mode::prepared) {
      const char* reference = nullptr;
      switch (c) {
        case U'&': reference = "&amp;"; break;
        case U'<': reference = "&lt;"; break;
        case U'>': reference = "&gt;"; break;
        case U'"': reference = "&quot;"; break;
        case U'\'': reference = "&apos;"; break;
        // An XML parser turns a raw TAB or line break inside an attribute into a space, so these
        // three become references there. In element text they are written raw.
        case U'\t': reference = mode == Mode::attribute ? "&#9;" : nullptr; break;
        case U'\n': reference = mode == Mode::attribute ? "&#10;" : nullptr; break;
        case U'\r': reference = mode == Mode::attribute ? "&#13;" : nullptr; break;
        default: break;
      }
      if (reference) {
        out_.append(reference);
        continue;
      }
    }
    std::size_t n = encode_utf8_char(c, utf8);
    out_.append(reinterpret_cast<const char*>(utf8), n);
  }
}

}  // namespace tovik

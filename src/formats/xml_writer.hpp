// The one writer of every XML file Tovik writes (GPX, KML): the program's own
// markup goes out as given, while every text and attribute value taken from
// outside (titles, owners, logs, notes) is escaped exactly once and stripped of
// the characters XML 1.0 does not allow, so any reader gets back the text the
// program held. Input is the program's UTF-16 text, output UTF-8 bytes;
// numbers are written in the C locale whatever the user's locale is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik {

enum class LineEnd { crlf, lf };
enum class CoordinateAxis { latitude, longitude };

// A coordinate as it may appear in a file: the text when it reads as a finite
// decimal number within -90..90 (latitude) or -180..180 (longitude); a stored
// text in another notation ("3.5e1") is rewritten in `decimals` places.
// Nothing for anything else ("", "NaN", "91", "35,5").
std::optional<std::string> xml_coordinate(std::u16string_view stored, CoordinateAxis axis, int decimals = 6);
// The value in `decimals` places ("%.6f"), when finite and in range.
std::optional<std::string> xml_coordinate(double value, CoordinateAxis axis, int decimals = 6);

// Whether XML 1.0 allows the code point in a document (TAB, LF, CR and
// U+0020.. except the surrogates, U+FFFE and U+FFFF).
bool xml_allows(char32_t c);

class XmlWriter {
 public:
  explicit XmlWriter(LineEnd line_end = LineEnd::crlf) : line_end_(line_end) {}

  // The program's own markup and literal text, ASCII or UTF-8, written as given.
  XmlWriter& markup(std::string_view bytes);
  // The line end of the file's format.
  XmlWriter& end_line();
  // markup, then the line end.
  XmlWriter& line(std::string_view bytes) { return markup(bytes).end_line(); }

  // Character data: "&", "<", ">", '"' and "'" escaped once; characters XML
  // forbids dropped.
  XmlWriter& text(std::u16string_view value);
  // An attribute value (without its quotes): escaped as text, and TAB, LF and
  // CR written as references so a reader's normalisation keeps them.
  XmlWriter& attribute_value(std::u16string_view value);
  // ` name="value"` with the value escaped.
  XmlWriter& attribute(std::string_view name, std::u16string_view value);
  // Text that the caller has already put into the form the file must hold
  // (HTML escaped for an element): forbidden characters are dropped, nothing
  // else changes.
  XmlWriter& prepared(std::u16string_view value);

  // One element on a line of its own: indent, "<name>", the escaped text,
  // "</name>", line end.
  XmlWriter& text_element(std::string_view indent, std::string_view name, std::u16string_view value);

  const std::string& bytes() const { return out_; }
  std::size_t size() const { return out_.size(); }
  // Hands the bytes written so far to the caller (for writing a file in
  // pieces) and starts again empty.
  std::string take();
  void clear() { out_.clear(); }

 private:
  enum class Mode { text, attribute, prepared };
  void append(std::u16string_view value, Mode mode);

  LineEnd line_end_;
  std::string out_;
};

}  // namespace tovik

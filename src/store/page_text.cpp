#include "store/page_text.hpp"

#include <algorithm>
#include <iterator>

namespace tovik {

bool fit_length(std::u16string_view text, std::u16string& destination, std::size_t maximum) {
  if (text.size() <= maximum) return true;
  destination.assign(text.substr(0, maximum > 0 ? maximum - 1 : 0));
  return false;
}

Message length_overflow(std::size_t length, std::size_t maximum) {
  return Message::formatted(1140, u"[%d/%d]", {static_cast<long long>(length + 1), static_cast<long long>(maximum)});
}

bool escape_html_for_xml(std::u16string& text, std::u16string& destination, std::size_t capacity) {
  static constexpr std::u16string_view kPasses[][2] = {
      {u"&amp;nbsp;", u" "}, {u"&nbsp;", u" "}, {u"&amp;amp;", u"&"}, {u"&amp;", u"&"},
      {u"&", u"&amp;amp;"},  {u"<", u"&lt;"},   {u">", u"&gt;"},
  };
  // Each pass works on the previous result, alternating between the
  // destination and the text, so the last result lands in the destination.
  bool fits = true;
  for (std::size_t k = 0; k < std::size(kPasses); ++k) {
    if (k % 2 == 0)
      fits = replace_all(text, kPasses[k][0], kPasses[k][1], destination, capacity) && fits;
    else
      fits = replace_all(destination, kPasses[k][0], kPasses[k][1], text, capacity) && fits;
  }
  return fits;
}

void shorten_with_ellipsis(std::u16string& text, std::u16string& destination, std::size_t capacity) {
  static constexpr std::u16string_view kEllipsis = u" (...)";
  std::size_t keep = capacity > 0 ? capacity - 1 : 0;
  bool cut = text.size() > keep;
  destination.assign(std::u16string_view(text).substr(0, std::min(text.size(), keep)));
  // With no room for the mark the plain cut stands: the mark never reaches
  // before the start of the copy.
  if (cut && destination.size() >= kEllipsis.size())
    destination.replace(destination.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis);
  decode_entities(destination, text, capacity);
}

void keep_alphanumeric(std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    if (out.size() >= 255) break;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) out.push_back(c);
  }
  text = std::move(out);
}

}  // namespace tovik

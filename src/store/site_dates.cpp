/*
 * Rewrites a day, month name and two-digit year as an ISO date that sorts as text.
 */
#include "store/site_dates.hpp"

#include "platform/text.hpp"

namespace tovik {

std::u16string site_date_to_iso(std::u16string_view text) {
  static const std::u16string_view months[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                               u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  int month = 0;
  for (int k = 0; k < 12 && month == 0; ++k)
    if (text.find(months[k]) != std::u16string_view::npos) month = k + 1;
  std::size_t first = text.find(u' ');
  // Without a first space this stays npos, so the one test below covers both missing spaces.
  std::size_t second = first == std::u16string_view::npos ? first : text.find(u' ', first + 1);
  if (month == 0 || second == std::u16string_view::npos) return std::u16string(text);
  std::u16string day(text.substr(0, first));
  // A text that starts with its first space has no day: " Jan 09" becomes "2009-01-01".
  if (day.empty()) day = u"01";
  if (day.size() == 1) day = u"0" + day;
  std::u16string year(text.substr(second + 1));
  return format_text(u"20%s-%02d-%s", {year, static_cast<long long>(month), day});
}

}  // namespace tovik

// The dates of the listing site's pages ("4 Jan 09") in the ISO form that
// sorting and the GPX files use.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// "4 Jan 09" -> "2009-01-04"; a text without a month name or with fewer than
// two spaces is returned unchanged.
std::u16string site_date_to_iso(std::u16string_view text);

}  // namespace tovik

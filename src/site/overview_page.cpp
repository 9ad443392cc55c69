#include "site/overview_page.hpp"

#include <algorithm>

#include "platform/text_scan.hpp"
#include "shell/outcome.hpp"

namespace tovik {

namespace {

// The markers of the overview page, each with a line of the HTML it matches.
namespace markers {
// <table class="Table"> … </table>   (the overview's tables; the first two are read)
constexpr std::u16string_view kTable = u"<table class=\"Table\">";
constexpr std::u16string_view kTableStart = u"<table ";
constexpr std::u16string_view kTableEnd = u"</table>";
// <a class="lnk" href="/seek/cache_details.aspx?guid=…">   (links made absolute)
constexpr std::u16string_view kCacheLink = u"class=\"lnk\" href=\"/seek/";
constexpr std::u16string_view kCacheLinkPath = u"/seek/";
// <a href="/track/details.aspx?guid=…">
constexpr std::u16string_view kTrackableLink = u"<a href=\"/track/";
constexpr std::u16string_view kTrackableLinkPath = u"/track/";
// <h3>List of Geocaches found</h3>, <h3>List of items owned</h3>   (a line break follows)
constexpr std::u16string_view kFoundHeading = u"List of Geocaches found";
constexpr std::u16string_view kOwnedHeading = u"List of items owned";
// <img src="/images/wpttypes/2.gif" …>   (cache type icons, from the site's WptTypes folder)
constexpr std::u16string_view kTypeIcon = u"<img src=\"/images/wpttypes/";
constexpr std::u16string_view kTypeIconPath = u"/images/WptTypes/";
}  // namespace markers

}  // namespace

std::u16string overview_document(std::u16string_view page, bool trackables, std::u16string_view site_base) {
  namespace m = markers;
  std::u16string doc;
  std::size_t from = page.find(m::kTable);
  for (int n = 0; n < 2 && from != std::u16string_view::npos; ++n) {
    auto span = find_between(page, m::kTableStart, m::kTableEnd, from);
    if (!span) break;
    std::u16string_view inner = page.substr(span->begin, std::min<std::size_t>(span->end - span->begin, 199999));
    doc += u"<hr><table " + std::u16string(inner) + (n == 0 ? u"</table><br><br>" : u"</table><br><br><br>");
    from = page.find(m::kTable, span->next);
  }
  if (doc.empty())
    return u"<html><body><hr><b>" + Message{trackables ? 1181 : 1180, {}}.text() + u"</b><hr></body></html>";
  const std::u16string base(site_base);
  std::u16string out;
  replace_all(doc, m::kCacheLink, u"<a href=\"" + base + std::u16string(m::kCacheLinkPath), out);
  replace_all(out, m::kTrackableLink, u"<a href=\"" + base + std::u16string(m::kTrackableLinkPath), doc);
  replace_all(doc, m::kFoundHeading, std::u16string(m::kFoundHeading) + u"<br>", out);
  replace_all(out, m::kOwnedHeading, std::u16string(m::kOwnedHeading) + u"<br>", doc);
  if (!trackables) {
    replace_all(doc, m::kTypeIcon, u"<img src=\"" + base + std::u16string(m::kTypeIconPath), out);
    doc = out;
  }
  return doc;
}

}  // namespace tovik

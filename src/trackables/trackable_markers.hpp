// The markers the trackable page reader cuts a trackable's details page
// with, each with a line of the HTML it matches (a "…" stands for what
// varies, "\r\n" for the page's line breaks, whose indentation is part of the
// marker). When the site changes its markup, the change is made here and
// nowhere else.
#pragma once

#include <string_view>

namespace tovik::trackable_markers {

// ---- The head: the log link (its guid), the type image, the name.
// <a id="ctl00_ContentBody_LogLink" title="Found it? Log it!" href="log.aspx?wid=5e1f…">
inline constexpr std::u16string_view kGuidStart =
    u"<a id=\"ctl00_ContentBody_LogLink\" title=\"Found it? Log it!\" href=\"log.aspx?wid=";
inline constexpr std::u16string_view kAttributeEnd = u"\">";
// <img id="ctl00_ContentBody_BugTypeImage" class="…" src="/images/wpttypes/21.gif" alt="" />
inline constexpr std::u16string_view kTypeImageStart = u"<img id=\"ctl00_ContentBody_BugTypeImage\"";
inline constexpr std::u16string_view kGifEnd = u".gif";
inline constexpr std::u16string_view kTypeFolder = u"/images/wpttypes/";
inline constexpr std::u16string_view kTravelBugType = u"21";
// <span id="ctl00_ContentBody_lbHeading">Hiker the Heron</span>
inline constexpr std::u16string_view kTitleStart = u"<span id=\"ctl00_ContentBody_lbHeading\">";
inline constexpr std::u16string_view kSpanEnd = u"</span>";
// … Use <strong>TB7H1ST</strong> to reference this item.
inline constexpr std::u16string_view kCodeStart = u"Use <strong>";
inline constexpr std::u16string_view kCodeEnd = u"</strong> to reference this item.";

// ---- The details list.
// <a id="ctl00_ContentBody_BugDetails_BugOwner" title="Visit User's Profile" href="…/profile/?guid=…">Name</a></dd>
inline constexpr std::u16string_view kOwnerStart = u"<a id=\"ctl00_ContentBody_BugDetails_BugOwner\" title=\"Visit ";
inline constexpr std::u16string_view kDetailEnd = u"</dd>";
inline constexpr std::u16string_view kProfileLink = u"/profile/?guid=";
inline constexpr std::u16string_view kLinkEnd = u"</a>";
// <span id="ctl00_ContentBody_BugDetails_BugReleaseDate">Friday, 03 June 2011</span>
inline constexpr std::u16string_view kReleasedStart = u"<span id=\"ctl00_ContentBody_BugDetails_BugReleaseDate\">";
// <span id="ctl00_ContentBody_BugDetails_BugOrigin">Tokyo, Japan</span>
inline constexpr std::u16string_view kOriginStart = u"<span id=\"ctl00_ContentBody_BugDetails_BugOrigin\">";
// <a id="ctl00_ContentBody_BugDetails_BugLocation" title="Visit Listing" href="…">Lantern Walk</a></dd>
inline constexpr std::u16string_view kLocationStart = u"<a id=\"ctl00_ContentBody_BugDetails_BugLocation\"";
inline constexpr std::u16string_view kTagEnd = u">";

// ---- Goal and about. The site wraps each in a div of its own; pages
// without the divs are read too.
// <h3>\r\n    Current GOAL\r\n</h3>\r\n<div id="TrackableGoal">\r\n<p>\r\n    Visit …\r\n</p>\r\n</div>
inline constexpr std::u16string_view kGoalStart =
    u"<h3>\r\n    Current GOAL\r\n</h3>\r\n<div id=\"TrackableGoal\">\r\n<p>\r\n    ";
// <h3>\r\n    Current GOAL\r\n</h3>\r\n<p>\r\n    Visit …</p>
inline constexpr std::u16string_view kBareGoalStart = u"<h3>\r\n    Current GOAL\r\n</h3>\r\n<p>\r\n    ";
inline constexpr std::u16string_view kParagraphEnd = u"</p>";
inline constexpr std::u16string_view kNoGoal = u"There is currently no goal for this item.";
// <h3>\r\n    About This Item\r\n</h3>\r\n<div id="TrackableDetails">\r\n<p>\r\n    <img …/>\r\n</p>\r\n
// <p>\r\n    A wooden heron…\r\n</p>\r\n</div>\r\n<div id="ctl00_ContentBody_BugDetails_uxAbuseReport">
// (without the div: …</p>\r\n<p>\r\n    A wooden heron…</p>\r\n<div id="ctl00_…)
inline constexpr std::u16string_view kAboutSectionStart = u"<h3>\r\n    About This Item\r\n</h3>\r\n";
inline constexpr std::u16string_view kAbuseReport = u"<div id=\"ctl00_ContentBody_BugDetails_uxAbuseReport\">";
inline constexpr std::u16string_view kAboutStart = u"</p>\r\n<p>\r\n    ";
inline constexpr std::u16string_view kAboutEnd = u"</p>\r\n</div>\r\n<div id=";
inline constexpr std::u16string_view kBareAboutEnd = u"</p>\r\n<div id=";
inline constexpr std::u16string_view kNoAbout = u"No additional details available.";

// ---- Gallery, distance, map, record count.
// <a href="gallery.aspx?ID=77123" title='View Gallery Images'>View All 3 Gallery Images</a>
inline constexpr std::u16string_view kGalleryIdStart = u"<a href=\"gallery.aspx?ID=";
inline constexpr std::u16string_view kQuote = u"\"";
inline constexpr std::u16string_view kGalleryCountStart = u">View All ";
inline constexpr std::u16string_view kGalleryCountEnd = u"Gallery Images</a>";
inline constexpr std::u16string_view kOneGalleryImage = u"'View Gallery Images'>View 1 Gallery Image";
// Tracking History (8451.9km&nbsp;) or Tracking History (17229.9mi)
inline constexpr std::u16string_view kDistanceStart = u"Tracking History (";
inline constexpr std::u16string_view kDistanceEnd = u")";
inline constexpr std::u16string_view kNoBreakSpace = u"&nbsp;";
// <a href="map_gm.aspx?ID=77124" …
inline constexpr std::u16string_view kMapIdStart = u"<a href=\"map_gm.aspx?ID=";
// <li class="pager-info">Showing 1 to 10 of 37 records &nbsp;</li>
inline constexpr std::u16string_view kPagerStart = u"<li class=\"pager-info\">";
inline constexpr std::u16string_view kPagerEnd = u"</li>";
inline constexpr std::u16string_view kRecordsStart = u"of ";
inline constexpr std::u16string_view kRecordsEnd = u" records ";

// ---- The history: one row from its data line to the end of its comment.
// <tr class="Data BorderTop"> … \r\n            </td>\r\n        </tr>\r\n    \r\n
inline constexpr std::u16string_view kRowStart = u"<tr class=\"Data";
inline constexpr std::u16string_view kRowEnd = u"            </td>\r\n        </tr>\r\n    \r\n";
// <img src="…/images/icons/icon_visited.gif" alt="" />&nbsp;3/14/2012\r\n
inline constexpr std::u16string_view kIconStart = u"/images/icons/";
inline constexpr std::u16string_view kIconEnd = u".gif\"";
// Later pages give the site's log type number instead:
// <img src="/images/logtypes/14.png" width="16" height="16" alt="Dropped Off" … />&nbsp;11/14/2012\r\n
inline constexpr std::u16string_view kLogTypeIconStart = u"/images/logtypes/";
inline constexpr std::u16string_view kLogTypeIconEnd = u".png\"";
inline constexpr std::u16string_view kDateStart = u">&nbsp;";
inline constexpr std::u16string_view kLineEnd = u"\r\n";
// <a href="…/profile/?guid=…">mossfinder</a>
inline constexpr std::u16string_view kUserEnd = u"/a>";
inline constexpr std::u16string_view kNameEnd = u"<";
// <a href="…/seek/cache_details.aspx?guid=…">Lantern Walk</a></td>\r\n            <td>  Tokyo, Japan&nbsp;</td>
inline constexpr std::u16string_view kCacheLink = u"/seek/cache_details.aspx?guid=";
inline constexpr std::u16string_view kRegionStart = u"</a></td>\r\n            <td>";
inline constexpr std::u16string_view kRegionEnd = u"&nbsp;<";
// The site's own rows put the cells on lines of their own:
// …">TB-Hotel</a>\r\n            </td>\r\n            <td>\r\n                Nordrhein-Westfalen, Germany\r\n
//                  - 47.02 km&nbsp;\r\n            </td>
inline constexpr std::u16string_view kRegionCellStart = u"</a>\r\n            </td>\r\n            <td>\r\n";
// <td colspan="4">\r\n                Moved on …\r\n            </td>
inline constexpr std::u16string_view kCommentStart = u"<td colspan=\"4\">\r\n                ";
inline constexpr std::u16string_view kCellEnd = u"</td>";
// The site's smileys end in a border attribute: <img src="…icon_smile.gif" border="0" />
inline constexpr std::u16string_view kSmileyBorder = u"\" border=\"0\" />";
inline constexpr std::u16string_view kSmileyClosed = u"\" />";

// ---- The login form the site answers with when the session ran out.
inline constexpr std::u16string_view kLoginUserField = u"name=\"ctl00$SiteContent$tbUsername\"";

}  // namespace tovik::trackable_markers

// The markers the search readers cut the site's pages with, one table per
// page, each marker with a line of the HTML it matches. When the site changes
// its markup, the change is made here and nowhere else.
//
// Markers are matched exactly and case-sensitively; the line breaks of the
// site's pages are "\r\n", and the indentation of a marker that spans lines is
// part of it.
#pragma once

#include <string_view>

namespace tovik {

// The result page of a search (nearest.aspx), one row per cache.
namespace result_page_markers {
// <form name="aspnetForm" method="post" action="nearest.aspx?lat=35.69&amp;lng=139.82" id="aspnetForm">
inline constexpr std::u16string_view kFormActionStart =
    u"<form name=\"aspnetForm\" method=\"post\" action=\"nearest.aspx";
inline constexpr std::u16string_view kFormActionEnd = u"\" id=\"aspnetForm\">";
// Total Records: <b>45</b>
inline constexpr std::u16string_view kTotalRecordsStart = u"Total Records: <b>";
inline constexpr std::u16string_view kTotalRecordsEnd = u"</b>";
// <tr class="Data BorderTop"> … </tr>   (every row, the header row too)
inline constexpr std::u16string_view kRowStart = u"<tr class=\"";
inline constexpr std::u16string_view kRowEnd = u"</tr>";
// <tr class="BorderTop">   (the header row, skipped)
inline constexpr std::u16string_view kHeaderRow = u"<tr class=\"BorderTop\">";
}  // namespace result_page_markers

// One row of the result page.
namespace result_row_markers {
// <img src="../ImgGen/seek/CacheDir.ashx?k=%1E%53%4F" />
inline constexpr std::u16string_view kDirectionStart = u"src=\"../ImgGen/seek/CacheDir.ashx?k=";
inline constexpr std::u16string_view kDirectionEnd = u"\"";
// <img id="ctl00_…_uxFoundStatusIcon" title="My Cache" src="../images/silk/star.png" style="border-width:0px;" />
inline constexpr std::u16string_view kMyCache =
    u"_uxFoundStatusIcon\" title=\"My Cache\" src=\"../images/silk/star.png\" style=\"border-width:0px;\" />";
// <img id="ctl00_…_uxFoundStatusIcon" title="Found It!" src="../images/icons/icon_smile.gif" …
inline constexpr std::u16string_view kFoundIt = u"_uxFoundStatusIcon\" title=\"Found It!\"";
// <a href="/seek/cache_details.aspx?guid=0d4c…"><img src="/images/wpttypes/2.gif" alt="Traditional Cache" /></a>
inline constexpr std::u16string_view kLinkStart = u"<a href=\"/seek/cache_details.aspx?guid=";
inline constexpr std::u16string_view kLinkEnd = u"</a>";
inline constexpr std::u16string_view kTypeIconStart = u"images/wpttypes/";
inline constexpr std::u16string_view kTypeIconEnd = u".gif";
// <img src="/images/small_profile.gif" alt="Premium Member Only Cache" …
inline constexpr std::u16string_view kMemberOnly = u"alt=\"Premium Member Only Cache\"";
// <img src="/images/new3.gif" alt="New!" title="New!" />
inline constexpr std::u16string_view kNew = u".gif\" alt=\"New!\" title=\"New!\" />";
// /seek/cache_details.aspx?guid=0d4c…"
inline constexpr std::u16string_view kGuidStart = u"/seek/cache_details.aspx?guid=";
inline constexpr std::u16string_view kGuidEnd = u"\"";
// <a href="/seek/cache_details.aspx?guid=0d4c…" class="lnk"><span>Tokyo Tower</span></a>\r\n
// (the name segment runs from the guid's closing quote to "</a>\r\n")
inline constexpr std::u16string_view kNameEnd = u"</a>\r\n";
inline constexpr std::u16string_view kTitleStart = u"<span>";
inline constexpr std::u16string_view kTitleEnd = u"</span>";
// <font color="red">Tokyo Tower</font>   (inside the title)
inline constexpr std::u16string_view kRedTitleStart = u"<font color=\"red\">";
inline constexpr std::u16string_view kRedTitleEnd = u"</font>";
//  class="lnk  Strike">   and   class="lnk OldWarning Strike Strike"   (disabled or archived)
inline constexpr std::u16string_view kStruck = u" class=\"lnk  Strike\">";
inline constexpr std::u16string_view kStruckArchived = u" class=\"lnk OldWarning Strike Strike\"";
// </span></a>
//                         <br />
//                         <span class="small">
//                             by Owner Name
//                             |
//                             GC1234
//                             |
//                             Tokyo, Japan</span>
//                         <br />
inline constexpr std::u16string_view kOwnerSegmentStart =
    u"</span></a>\r\n                        <br />\r\n                        <span class=\"small\">\r\n"
    u"                            ";
inline constexpr std::u16string_view kOwnerSegmentEnd = u"\r\n                        <br />";
inline constexpr std::u16string_view kOwnerStart = u"by ";
inline constexpr std::u16string_view kOwnerEnd = u"\r\n";
// The separator between owner, code and region: "\r\n" + 28 spaces + "|\r\n" + 28 spaces.
inline constexpr std::u16string_view kFieldSeparator =
    u"\r\n                            |\r\n                            ";
// The code ends at "\r\n" + 28 spaces + "|".
inline constexpr std::u16string_view kCodeEnd = u"\r\n                            |";
inline constexpr std::u16string_view kRegionEnd = u"</span>\r\n";
// <img src="../ImgGen/seek/CacheInfo.ashx?v=…" /></span>
//                             <span class="small">
//                             12 Jun 10<br />
inline constexpr std::u16string_view kInfoStart = u"src=\"../ImgGen/seek/CacheInfo.ashx?v=";
inline constexpr std::u16string_view kLineEnd = u"<br />\r\n";
inline constexpr std::u16string_view kInfoSpanEnd = u"</span>\r\n";
inline constexpr std::u16string_view kLastFoundStart = u"small\">\r\n                            ";
// <input type="checkbox" name="CID" value="123456" />
inline constexpr std::u16string_view kCidStart = u"<input type=\"checkbox\" name=\"CID\" value=\"";
inline constexpr std::u16string_view kCidEnd = u"\"";
// (1.5/2)<br />   (difficulty and terrain)
inline constexpr std::u16string_view kRatingsEnd = u")<br />";
// <span class="favorite-rank">12</span>
inline constexpr std::u16string_view kFavouritesStart = u"class=\"favorite-rank\">";
inline constexpr std::u16string_view kFavouritesEnd = u"</span>";
}  // namespace result_row_markers

// The LOC waypoint file the result page's "Download Waypoints" returns.
namespace loc_file_markers {
// <waypoint> … </waypoint>
inline constexpr std::u16string_view kWaypointStart = u"<waypoint>";
inline constexpr std::u16string_view kWaypointEnd = u"</waypoint>";
// <name id="GC1234"><![CDATA[Tokyo Tower by Owner]]></name>
inline constexpr std::u16string_view kCodeStart = u"<name id=\"";
inline constexpr std::u16string_view kCodeEnd = u"\">";
// <coord lat="35.69397" lon="139.82838"/>
inline constexpr std::u16string_view kLatitudeStart = u"lat=\"";
inline constexpr std::u16string_view kLongitudeStart = u"lon=\"";
inline constexpr std::u16string_view kQuote = u"\"";
// <difficulty>1.5</difficulty><terrain>2</terrain><container>8</container>
inline constexpr std::u16string_view kDifficultyStart = u"<difficulty>";
inline constexpr std::u16string_view kDifficultyEnd = u"</difficulty>";
inline constexpr std::u16string_view kTerrainStart = u"<terrain>";
inline constexpr std::u16string_view kTerrainEnd = u"</terrain>";
inline constexpr std::u16string_view kContainerStart = u"<container>";
inline constexpr std::u16string_view kContainerEnd = u"</container>";
// You have not agreed to the license agreement. The license agreement is required before you can start
// downloading GPX or LOC files from <site name>   (instead of a LOC file; the site's name follows)
inline constexpr std::u16string_view kAgreementRefused =
    u"You have not agreed to the license agreement. The license agreement is required before you can start "
    u"downloading GPX or LOC files from ";
}  // namespace loc_file_markers

// The reply of the search by code.
namespace code_search_markers {
// <h2>Cache is Unpublished</h2>
inline constexpr std::u16string_view kUnpublished = u"Cache is Unpublished";
// <a href="nearest.aspx?lat=35.69397&lon=139.82838&…">
inline constexpr std::u16string_view kLatitudeStart = u"lat=";
inline constexpr std::u16string_view kLongitudeStart = u"lon=";
inline constexpr std::u16string_view kValueEnd = u"&";
}  // namespace code_search_markers

// The reply of the owner and finder searches.
namespace form_search_markers {
// <p class="Warning">That username does not exist in the system.</p>
inline constexpr std::u16string_view kUnknownUser = u"That username does not exist in the system";
}  // namespace form_search_markers

}  // namespace tovik

// The markers the details page reader cuts a cache's listing with, grouped
// by the part of the page they read, each with a line of the HTML it matches
// (a "…" stands for what varies, "\r\n" for the page's line breaks, whose
// indentation is part of the marker). When the site changes its markup, the
// change is made here and nowhere else.
#pragma once

#include <string_view>

namespace tovik::details_markers {

// ---- Instead of the listing.
// <p class="Warning">Owner Name has chosen to make this cache listing visible to Premium Members only.</p>
inline constexpr std::u16string_view kMemberOnly =
    u"has chosen to make this cache listing visible to Premium Members only.";

// ---- The head of the page: code, type, name, owner, date, size and ratings.
// <span id="ctl00_ContentBody_uxWaypointName" class="GCCode">GC1234</span>
inline constexpr std::u16string_view kCodeStart = u"<span id=\"ctl00_ContentBody_uxWaypointName\" class=\"GCCode\">";
inline constexpr std::u16string_view kSpanEnd = u"</span>";
// <a href="/about/cache_types.aspx" target="_blank" title="About Cache Types"><img src="/images/WptTypes/2.gif"
// alt="Traditional Cache" …
inline constexpr std::u16string_view kTypeStart =
    u"/about/cache_types.aspx\" target=\"_blank\" title=\"About Cache Types\"><img src=\"";
inline constexpr std::u16string_view kImageEnd = u".gif\" alt=\"";
inline constexpr std::u16string_view kTypeIconFolder = u"/images/WptTypes/";
// <span id="ctl00_ContentBody_CacheName">Tokyo Tower</span>
inline constexpr std::u16string_view kTitleStart = u"<span id=\"ctl00_ContentBody_CacheName\">";
// A cache\r\n                by <a href="/profile/?guid=5f1e…">Owner Name</a></span>
inline constexpr std::u16string_view kOwnerStart = u"cache\r\n                by <a href=\"";
inline constexpr std::u16string_view kProfileLink = u"/profile/?guid=";
inline constexpr std::u16string_view kOwnerNameStart = u"\">";
inline constexpr std::u16string_view kLinkEnd = u"</a>";
// Hidden\r\n                    :\r\n                    6/12/2010</span>
inline constexpr std::u16string_view kHiddenStart = u"Hidden\r\n                    :\r\n                    ";
// Event Date:\r\n                7/4/2011</span>   (events)
inline constexpr std::u16string_view kEventDateStart = u"Event Date:\r\n                ";
// <img src="/images/icons/container/micro.gif" alt="Size: micro" />
inline constexpr std::u16string_view kSizeStart = u"/images/icons/container/";
inline constexpr std::u16string_view kSizeEnd = u".gif\" alt=\"Size: ";
// <span id="ctl00_ContentBody_uxLegendScale" …><img src="/images/stars/stars1_5.gif" alt="1.5 out of 5" />
inline constexpr std::u16string_view kDifficultyAnchor = u"ctl00_ContentBody_uxLegendScale";
// <span id="ctl00_ContentBody_Localize12" …><img src="/images/stars/stars2.gif" alt="2 out of 5" />
inline constexpr std::u16string_view kTerrainAnchor = u"ctl00_ContentBody_Localize";
inline constexpr std::u16string_view kStarFolder = u"/images/stars/";

// ---- The status of the cache and of the user's visit.
// <p class="Warning">This cache is temporarily unavailable. Read the logs below to read the status for this cache.</p>
inline constexpr std::u16string_view kDisabled =
    u"This cache is temporarily unavailable. Read the logs below to read the status for this cache.";
// <p class="Warning">This cache has been archived, but is available for viewing for archival purposes.</p>
inline constexpr std::u16string_view kArchived =
    u"This cache has been archived, but is available for viewing for archival purposes.";
// <p class="OldWarning">You logged this as Found on 5/1/2011.</p>
inline constexpr std::u16string_view kFound = u">You logged this as Found ";

// ---- The position: log link, coordinates, conversions and location.
// <a href="/seek/log.aspx?ID=123456" class="lnk">Log your visit</a>
inline constexpr std::u16string_view kLogIdStart = u"/seek/log.aspx?ID=";
inline constexpr std::u16string_view kLogIdEnd = u"\" class=\"lnk\">";
// <span id="ctl00_ContentBody_LatLon" style="font-weight:bold;">N 35° 41.638 E 139° 49.703</span>
inline constexpr std::u16string_view kLatLonStart =
    u"<span id=\"ctl00_ContentBody_LatLon\" style=\"font-weight:bold;\">";
// <a id="ctl00_ContentBody_lnkConversions" title="Other Conversions"
// href="/wpt/?lat=35.69397&amp;lon=139.82838&amp;detail=1" target="_blank">
inline constexpr std::u16string_view kConversionsStart =
    u"<a id=\"ctl00_ContentBody_lnkConversions\" title=\"Other Conversions\" href=\"";
inline constexpr std::u16string_view kConversionsEnd = u"detail=1\" target=\"_blank\">";
inline constexpr std::u16string_view kConversionsQuery = u"/wpt/?";
inline constexpr std::u16string_view kDecimalLatitudeStart = u"lat=";
inline constexpr std::u16string_view kDecimalLongitudeStart = u"&amp;lon=";
inline constexpr std::u16string_view kDecimalEnd = u"&amp;";
// <span id="ctl00_ContentBody_Location">In Tokyo, Japan<br /><small><a href="/map/default.aspx?lat=…">View
// Map</a></small></span>
inline constexpr std::u16string_view kLocationStart = u"<span id=\"ctl00_ContentBody_Location\">";
inline constexpr std::u16string_view kLocationMapLink = u"<small><a href=\"/map/default.aspx";

// ---- The descriptions, attributes and spoiler images.
// <span id="ctl00_ContentBody_ShortDescription">A short walk.</span>
inline constexpr std::u16string_view kShortDescriptionStart = u"<span id=\"ctl00_ContentBody_ShortDescription\">";
// <span id="ctl00_ContentBody_LongDescription">…</span> … <strong>\r\n                Additional Hints</strong>
inline constexpr std::u16string_view kLongDescriptionStart = u"<span id=\"ctl00_ContentBody_LongDescription\">";
inline constexpr std::u16string_view kLongDescriptionEnd = u"<strong>\r\n                Additional Hints</strong>";
// <p id="cache_note" class="NoBottomSpacing">\r\n                    The owner's note</p>
inline constexpr std::u16string_view kNoteStart =
    u"<p id=\"cache_note\" class=\"NoBottomSpacing\">\r\n                    ";
inline constexpr std::u16string_view kNoteEnd = u"</p>";
// <img src=\r\n"…">   (a line break the site puts before the address)
inline constexpr std::u16string_view kBrokenImageTag = u"<img src=\r\n";
inline constexpr std::u16string_view kJoinedImageTag = u"<img src=";
// Attributes</h3>\r\n            <div class="WidgetBody"><img src="/images/attributes/dogs-yes.gif" … /><p
// class="NoBottomSpacing">…</p></div>
inline constexpr std::u16string_view kAttributesStart = u"Attributes</h3>\r\n            <div class=\"WidgetBody\">";
inline constexpr std::u16string_view kAttributesEnd = u"</div>";
inline constexpr std::u16string_view kAttributesLegend = u"<p class=\"NoBottomSpacing\">";
inline constexpr std::u16string_view kNoAttributes = u"No attributes available";
inline constexpr std::u16string_view kAttributeFolder = u"/images/attributes/";
// <span id="ctl00_ContentBody_Images"><a href="http://img…/a.jpg" rel="lightbox"><span>Spoiler</span></a></span>\r\n
// </p>
inline constexpr std::u16string_view kImagesStart = u"<span id=\"ctl00_ContentBody_Images\">";
inline constexpr std::u16string_view kImagesEnd = u"</span>\r\n                </p>";
inline constexpr std::u16string_view kLinkStart = u"<a ";
inline constexpr std::u16string_view kLinkClose = u"/a>";
inline constexpr std::u16string_view kHrefStart = u"href=\"";
inline constexpr std::u16string_view kQuote = u"\"";
inline constexpr std::u16string_view kImageTitleStart = u"<span>";
inline constexpr std::u16string_view kImageTitleEnd = u"</span></a>";

// ---- The hint and the log counts.
// <a …">No hints available.</a>
inline constexpr std::u16string_view kNoHint = u"\">No hints available.</a>";
// <div id="div_hint" class="span-8 WrapFix">\r\n            Haqre n ebpx.</div>
inline constexpr std::u16string_view kHintStart = u"<div id=\"div_hint\" class=\"span-8 WrapFix\">\r\n            ";
inline constexpr std::u16string_view kHintEnd = u"</div>";
// <h3 class="clear">\r\n                        42 Logged Visits
inline constexpr std::u16string_view kVisitsStart = u"<h3 class=\"clear\">\r\n                        ";
inline constexpr std::u16string_view kVisitsEnd = u" Logged Visits";
// <img src="/images/icons/icon_smile.gif" alt="Found it" title="Found it" />38&nbsp;
inline constexpr std::u16string_view kFoundCountStart = u"title=\"Found it\" />";
// <img src="/images/icons/icon_sad.gif" alt="Didn't find it" title="Didn't find it" />2&nbsp;
inline constexpr std::u16string_view kDnfCountStart = u"title=\"Didn't find it\" />";
inline constexpr std::u16string_view kCountEnd = u"&nbsp;";
// <a … title="View the Image Gallery" href="gallery.aspx?guid=0d4c…">View the Image Gallery of 7 images</a>
inline constexpr std::u16string_view kGalleryCountStart = u">View the Image Gallery of ";
inline constexpr std::u16string_view kGalleryCountEnd = u" image";
inline constexpr std::u16string_view kGallery = u">View the Image Gallery";
inline constexpr std::u16string_view kGalleryGuidStart = u"View the Image Gallery\" href=\"gallery.aspx?guid=";
// <span class="favorite-value">12</span>
inline constexpr std::u16string_view kFavouritesStart = u"<span class=\"favorite-value\">";

// ---- The additional waypoints table.
// <span id="ctl00_ContentBody_WaypointsInfo" …">Additional Waypoints</span> <table …> … </table>
inline constexpr std::u16string_view kWaypointsStart = u"\">Additional Waypoints</span>";
inline constexpr std::u16string_view kWaypointsEnd = u"</table>";
// <td class="AlignCenter"><img src="/images/wpttypes/sm/pkg.jpg" …/></td>
inline constexpr std::u16string_view kWaypointRow = u"<td class=\"AlignCenter\">";
inline constexpr std::u16string_view kCell = u"<td>";
// <span id="…Prefix">\r\n                    PK</span>
inline constexpr std::u16string_view kPrefixStart = u"\">\r\n                    ";
// <td>\r\n                Parking (Parking Area)\r\n            </td>
inline constexpr std::u16string_view kWaypointCellStart = u"<td>\r\n                ";
inline constexpr std::u16string_view kWaypointCellEnd = u"\r\n            </td>";
inline constexpr std::u16string_view kNameLinkStart = u"<a href=\"";
inline constexpr std::u16string_view kNameLinkEnd = u"\">";
// <td>\r\n                N 35° 41.700 E 139° 49.800&nbsp;\r\n            </td>   ("???" when hidden)
inline constexpr std::u16string_view kCoordinatesEnd = u"&nbsp;\r\n";
inline constexpr std::u16string_view kDegreeSign = u"\u00B0 ";
// <td colspan="6">\r\n                Park here.</td>
inline constexpr std::u16string_view kWaypointNoteStart = u"<td colspan=\"6\">\r\n                ";
inline constexpr std::u16string_view kWaypointNoteEnd = u"</td>";

// ---- The inventory of trackables (the site's base address comes between the parts of an item).
// <span id="ctl00_ContentBody_uxTravelBugList_uxInventoryLabel">Inventory</span>
inline constexpr std::u16string_view kInventoryStart =
    u"<span id=\"ctl00_ContentBody_uxTravelBugList_uxInventoryLabel\">Inventory</span>";
// <li>\r\n                    <a href="BASE/track/details.aspx?guid=…"><img src="BASE/images/wpttypes/sm/21.gif" …
// /><span>Bug</span></a></li>\r\n
inline constexpr std::u16string_view kItemStart = u"<li>\r\n                    <a href=\"";
inline constexpr std::u16string_view kItemPath = u"/track/details.aspx?";
inline constexpr std::u16string_view kItemEnd = u"</li>\r\n";
inline constexpr std::u16string_view kItemIconStart = u"<img src=\"";
inline constexpr std::u16string_view kItemIconPath = u"/images/wpttypes/sm/";
inline constexpr std::u16string_view kItemIconEnd = u".gif";
inline constexpr std::u16string_view kItemGuidStart = u"guid=";
inline constexpr std::u16string_view kItemNameStart = u"<span>";
inline constexpr std::u16string_view kItemNameEnd = u"</span>";
//    (the icon of a trackable; any other is a geocoin)
inline constexpr std::u16string_view kTrackableIcon = u"21";

// ---- The logs.
// <table class="LogsTable"><tr><td …><strong><img src="/images/icons/icon_smile.gif" … />&nbsp;May 1 by <a
// href="/profile/?guid=…">Finder</a></strong> (12 found)<br /><br />Thanks!<br /><br /><small><a
// href="log.aspx?LUID=…">View Log</a></small></td></tr>
inline constexpr std::u16string_view kLogsStart = u"<table class=\"LogsTable\">";
inline constexpr std::u16string_view kLogStart = u"><strong><";
inline constexpr std::u16string_view kLogEnd = u"</td></tr>";
inline constexpr std::u16string_view kLogIconStart = u"icons/";
inline constexpr std::u16string_view kLogIconEnd = u".gif";
inline constexpr std::u16string_view kLogDateStart = u"/>&nbsp;";
inline constexpr std::u16string_view kLogDateEnd = u" by <a ";
inline constexpr std::u16string_view kLogProfile = u"/profile/?guid=";
inline constexpr std::u16string_view kLogWhoEnd = u"</strong>";
inline constexpr std::u16string_view kLogNameStart = u"'>";
inline constexpr std::u16string_view kLogNameEnd = u"</a>";
inline constexpr std::u16string_view kCommentEnd = u"<small><a href=\"log.aspx?LUID=";
//    (the first of three forms of the comment's start)
inline constexpr std::u16string_view kCommentStart = u")<br/><br/>";
inline constexpr std::u16string_view kCommentStartNoCount = u"</a></strong><br /><br />";
inline constexpr std::u16string_view kCommentStartSpaced = u")<br /><br />";
// <tr><td><a href="http://img…/l.jpg" title="Photo&nbsp;…">…</a>
inline constexpr std::u16string_view kLogImagesStart = u"<tr><td>";
inline constexpr std::u16string_view kLogImageTitleStart = u"title=\"";
inline constexpr std::u16string_view kLogImageTitleEnd = u"&nbsp;";

}  // namespace tovik::details_markers

// The markers of the login page, its reply and the hidden form state every
// page of the site carries, each with a line of the HTML it matches. When the
// site changes its markup, the change is made here and nowhere else.
#pragma once

#include <string_view>

namespace tovik::login_markers {

// <p>You are logged in as <strong>tovik-demo</strong></p>   (every page of a logged-in session)
inline constexpr std::u16string_view kLoggedIn = u"You are logged in as ";

// <input type="hidden" name="__VIEWSTATE" id="__VIEWSTATE" value="dDw+Lz4=" />
// (the field's name goes between the parts, twice)
inline constexpr std::string_view kHiddenFieldStart = "<input type=\"hidden\" name=\"";
inline constexpr std::string_view kHiddenFieldId = "\" id=\"";
inline constexpr std::string_view kHiddenFieldValue = "\" value=\"";
inline constexpr std::string_view kHiddenFieldEnd = "\" />";
inline constexpr std::string_view kViewState = "__VIEWSTATE";
inline constexpr std::string_view kViewState1 = "__VIEWSTATE1";

// <input type="hidden" name="__VIEWSTATEFIELDCOUNT" id="__VIEWSTATEFIELDCOUNT" value="2" />
// (a page whose view state comes in two parts)
inline constexpr std::string_view kSplitViewState = "name=\"__VIEWSTATEFIELDCOUNT\"";

}  // namespace tovik::login_markers

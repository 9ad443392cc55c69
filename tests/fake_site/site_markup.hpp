// The markup around every page of the test listing site: the head with its
// style and script blocks, the navigation, the account box and the footer, so
// that pages are as large and as noisy as the real ones (100-200 KB) and the
// markers the parsers read are needles in them.
#pragma once

#include <string>

namespace tovik::site {

// A whole page. account: the logged-in user ("" = the logged-out header).
std::string site_page(const std::string& title, const std::string& account, const std::string& body);

// A server-side form with its hidden fields: __EVENTTARGET, __EVENTARGUMENT,
// __LASTFOCUS, the view state (split into two parts when viewstate1 is not
// empty) and the content.
std::string site_form(const std::string& action, const std::string& viewstate, const std::string& viewstate1,
                      const std::string& content);

// The page the site gives for a form post it cannot take.
std::string server_error_page(const std::string& reason);

}  // namespace tovik::site

// Logging in to the listing site and the hidden form state of its pages.
//
// The site's pages are server-side forms that carry their state in hidden
// fields (__VIEWSTATE, and on large pages a second part __VIEWSTATE1). A user
// action is a POST of the form back to the page with those values, captured
// here already escaped for a form body.
#pragma once

#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "site/transport.hpp"

namespace tovik {

inline constexpr std::size_t kHiddenFieldCapacity = 50000;  // bytes, terminator included

// A captured view state pair, escaped for a form body. An empty second part
// means the page had none, and its fields are left out of the body.
struct FormState {
  std::string viewstate;
  std::string viewstate1;
};

// The result list's state (first result page, refreshed every tenth turn) and
// the search form's (the keyword, owner and finder searches, the log forms).
extern FormState result_list_state;
extern FormState search_form_state;

// Whether the page is one of a logged-in session (the login page then needs
// no post, and the login reply accepted the account).
bool is_logged_in_page(std::u16string_view page);

// A form value: url_encode in mode utf8, in the device code page, bounded
// like the buffers it goes into (1140 when it does not fit).
bool encode_for_form(SiteSession& site, std::u16string_view text, std::string& out);

// Opens the HTTP stack and makes sure it holds a logged-in cookie: fetches the
// login page and, unless it already says the user is logged in, posts the
// stored identifier and password. None after the transport's message (a
// reply other than 2xx among them), or after 1052 when the site refuses the
// account.
InternetHandle log_in(SiteSession& site);

// The value of the hidden input `name` of the page, with "/", "+" and "="
// escaped as %2F, %2B and %3D, into destination. False (destination untouched)
// when the field is not there; a value that does not fit the 50,000-byte
// buffer after escaping is refused with 1140.
bool capture_hidden_field(SiteSession& site, std::string_view page, std::string_view name, std::string& destination);
bool capture_viewstate(SiteSession& site, std::string_view page, std::string& destination);
bool capture_viewstate1(SiteSession& site, std::string_view page, std::string& destination);

// Whether the page announces a second view-state part.
bool has_split_viewstate(std::string_view page);

// Captures a form's state from the session's last page: __VIEWSTATE always,
// and __VIEWSTATE1 when the page announces it (else it is emptied). Missing
// fields end with 1130 and "[VIEWSTATE]" or "[VIEWSTATE1]".
bool capture_form_state(SiteSession& site, FormState& state);

// The data side of the login dialog: refuses an empty identifier (1050) or
// password (1051); otherwise stores both (at most 255 characters each) and
// saves the settings. A changed account starts a new site session (the
// cookies of the old one are dropped).
Step apply_login(std::u16string_view id, std::u16string_view password);

}  // namespace tovik

// Reading what clients post: form bodies and the session of a request.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include "fake_site/site_fixture.hpp"

namespace tovik::site {

// The fields of an application/x-www-form-urlencoded body, decoded, in order.
struct FormFields {
  std::vector<std::pair<std::string, std::string>> fields;
  // The first value of a field, or nothing.
  std::optional<std::string> get(const std::string& name) const;
  std::vector<std::string> all(const std::string& name) const;
  bool has(const std::string& name) const { return get(name).has_value(); }
};
FormFields parse_form(const std::string& body);

// The session cookie of the request, or "" when it carries none the site knows.
std::string session_of(const httplib::Request& request);
// Sends a client without a session to the login page, as the site does.
void redirect_to_login(const httplib::Request& request, httplib::Response& response);

}  // namespace tovik::site

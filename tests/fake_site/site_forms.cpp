/*
 * Turns what a client posts into decoded name and value pairs, and a request's cookie into a
 * session known to Sessions. A field may repeat, so the pairs stay in a list in body order.
 */
#include "fake_site/site_forms.hpp"

namespace tovik::site {

std::optional<std::string> FormFields::get(const std::string& name) const {
  for (auto& [k, v] : fields)
    if (k == name) return v;
  return std::nullopt;
}

std::vector<std::string> FormFields::all(const std::string& name) const {
  std::vector<std::string> out;
  for (auto& [k, v] : fields)
    if (k == name) out.push_back(v);
  return out;
}

FormFields parse_form(const std::string& body) {
  FormFields f;
  std::size_t pos = 0;
  // A trailing "&" leaves pos equal to the size, where substr still gives an empty part. "a=1&&b"
  // yields ("a", "1") and ("b", "").
  while (pos <= body.size() && !body.empty()) {
    std::size_t amp = body.find('&', pos);
    std::string part = body.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    if (!part.empty()) {
      std::size_t eq = part.find('=');
      f.fields.emplace_back(url_decode(part.substr(0, eq)),
                            eq == std::string::npos ? "" : url_decode(part.substr(eq + 1)));
    }
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return f;
}

std::string session_of(const httplib::Request& request) {
  std::string cookie = session_cookie_of(request.get_header_value("Cookie"));
  // The empty callback makes with() a mere existence test, so a cookie of a closed session counts
  // as none.
  if (cookie.empty()) return "";
  bool known = Sessions::instance().with(cookie, [](Session&) {});
  return known ? cookie : "";
}

void redirect_to_login(const httplib::Request& request, httplib::Response& response) {
  response.set_redirect("/login/default.aspx?RESET=Y&redir=" + httplib::detail::encode_query_param(request.path), 302);
}

}  // namespace tovik::site

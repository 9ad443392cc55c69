// The login page: the form, and its answer to a post (logged in, or the
// account refused).
#include "fake_site/site_fixture.hpp"
#include "fake_site/site_forms.hpp"
#include "fake_site/site_markup.hpp"
#include "fake_site/site_server.hpp"

namespace tovik::site {

namespace {

// Serves the login address with one form that both handlers share. A GET shows the form, or a
// greeting when the request already carries a session; a POST checks the form's fields and either
// shows the form again with a warning or opens a session and sends its cookie. The notice goes
// into the page as finished markup, so callers must pass HTML. Later requests lead from the cookie
// back to the account through Sessions.
std::string login_form(const std::string& notice) {
  std::string content =
      "<div id=\"SignIn\">\r\n" + notice +
      "<p><label for=\"ctl00_SiteContent_tbUsername\">Username:</label>\r\n"
      "<input name=\"ctl00$SiteContent$tbUsername\" type=\"text\" id=\"ctl00_SiteContent_tbUsername\" /></p>\r\n"
      "<p><label for=\"ctl00_SiteContent_tbPassword\">Password:</label>\r\n"
      "<input name=\"ctl00$SiteContent$tbPassword\" type=\"password\" id=\"ctl00_SiteContent_tbPassword\" /></p>\r\n"
      "<p><input type=\"submit\" name=\"ctl00$SiteContent$btnSignIn\" value=\"Login\" "
      "id=\"ctl00_SiteContent_btnSignIn\" /></p>\r\n</div>\r\n";
  return site_page("Log in", "", site_form("default.aspx", new_viewstate(200), "", content));
}

std::string account_of(const std::string& cookie) {
  std::string account;
  Sessions::instance().with(cookie, [&](Session& s) { account = s.account; });
  return account;
}

void login_get(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string cookie = session_of(request);
  // RESET=Y shows the form even to a visitor with a session; the session itself is left as it is.
  if (!cookie.empty() && request.get_param_value("RESET") != "Y") {
    std::string account = account_of(cookie);
    response.set_content(site_page("Log in", account, "<p>Welcome back, " + account + ".</p>"),
                         "text/html; charset=utf-8");
    return;
  }
  response.set_content(login_form(""), "text/html; charset=utf-8");
}

void login_post(const httplib::Request& request, httplib::Response& response, SiteState&) {
  FormFields form = parse_form(request.body);
  auto id = form.get("ctl00$SiteContent$tbUsername");
  auto password = form.get("ctl00$SiteContent$tbPassword");
  const SiteAccount* account = id ? account_named(*id) : nullptr;
  // The null tests must come first, since an unknown name leaves account null and a missing field
  // leaves password empty. The button's value and the presence of a view state are required too,
  // but the view state's content is not compared with anything.
  bool ok = account && password && *password == account->password &&
            form.get("ctl00$SiteContent$btnSignIn") == "Login" && form.has("__VIEWSTATE");
  if (!ok) {
    response.set_content(
        login_form("<p class=\"Warning\">The username or password you entered does not match.</p>\r\n"),
        "text/html; charset=utf-8");
    return;
  }
  // The session is opened only after every check has passed, so a refused login sends no cookie.
  std::string cookie = Sessions::instance().open(account->login_id);
  response.headers.emplace("Set-Cookie", std::string(kSessionCookie) + "=" + cookie + "; path=/; secure; HttpOnly");
  response.set_content(site_page("Log in", account->login_id, "<p>Welcome, " + account->login_id + ".</p>"),
                       "text/html; charset=utf-8");
}

}  // namespace

void add_account_pages(Router& router) {
  router.add("GET", "/login/default.aspx", login_get);
  router.add("POST", "/login/default.aspx", login_post);
}

}  // namespace tovik::site

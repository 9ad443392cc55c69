/*
 * Keeps the program logged in to the site and lifts the hidden state fields out of its pages. A
 * login fetches the login page first and posts the stored account only when that page shows no
 * running session; the same page test then judges the reply. capture_form_state works on the bytes
 * of the session's last page, so it has to run before another fetch replaces them. Two
 * process-wide form states are defined here to hold such captures between requests.
 */
#include "site/login.hpp"

#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/encoding.hpp"
#include "site/login_markers.hpp"
#include "site/page_text.hpp"

namespace tovik {

FormState result_list_state;
FormState search_form_state;

bool encode_for_form(SiteSession& site, std::u16string_view text, std::string& out) {
  std::u16string encoded;
  if (!url_encode(text, encoded, UrlEncoding::utf8, kFormBodyCapacity))
    return site.fail(Message::formatted(1140, u"[%d]", {static_cast<long long>(kFormBodyCapacity)}));
  // The buffer has the full body capacity whatever the length of the text, so the result is read
  // back only up to its first zero byte; taking the whole buffer would send the padding too.
  std::string bytes(kFormBodyCapacity, '\0');
  if (!wide_to_ansi(encoded, bytes.data(), bytes.size()))
    return site.fail(Message::formatted(1140, u"[%d]", {static_cast<long long>(kFormBodyCapacity)}));
  out.assign(bytes.c_str());
  return true;
}

// A missing field returns false without setting a failure, so the caller can name it, as
// capture_form_state does with 1130.
bool capture_hidden_field(SiteSession& site, std::string_view page, std::string_view name, std::string& destination) {
  namespace m = login_markers;
  // The quote that closes the name is part of the pattern, so a search for __VIEWSTATE does not
  // stop at __VIEWSTATE1 or __VIEWSTATEFIELDCOUNT.
  std::string pattern = std::string(m::kHiddenFieldStart) + std::string(name) + std::string(m::kHiddenFieldId) +
                        std::string(name) + std::string(m::kHiddenFieldValue);
  auto start = page.find(pattern);
  if (start == std::string_view::npos) return false;
  start += pattern.size();
  auto end = page.find(login_markers::kHiddenFieldEnd, start);
  if (end == std::string_view::npos) return false;
  std::string escaped;
  escaped.reserve(end - start + 64);
  // The value "dDw+Lz4=" becomes "dDw%2BLz4%3D". A plain "+" in a form body would be read as a
  // space.
  for (char c : page.substr(start, end - start)) {
    switch (c) {
      case '/': escaped += "%2F"; break;
      case '+': escaped += "%2B"; break;
      case '=': escaped += "%3D"; break;
      default: escaped.push_back(c);
    }
  }
  // One byte is kept for the terminator: 49,999 escaped bytes pass, while 50,000 are refused and
  // reported as 50001/50000.
  if (escaped.size() >= kHiddenFieldCapacity) {
    return site.fail(Message::formatted(
        1140, u"[%d/%d]", {static_cast<long long>(escaped.size() + 1), static_cast<long long>(kHiddenFieldCapacity)}));
  }
  destination = std::move(escaped);
  return true;
}

bool capture_viewstate(SiteSession& site, std::string_view page, std::string& destination) {
  return capture_hidden_field(site, page, login_markers::kViewState, destination);
}

bool capture_viewstate1(SiteSession& site, std::string_view page, std::string& destination) {
  return capture_hidden_field(site, page, login_markers::kViewState1, destination);
}

bool is_logged_in_page(std::u16string_view page) {
  return page.find(login_markers::kLoggedIn) != std::u16string_view::npos;
}

bool has_split_viewstate(std::string_view page) {
  return page.find(login_markers::kSplitViewState) != std::string_view::npos;
}

bool capture_form_state(SiteSession& site, FormState& state) {
  std::string_view page = site.page_bytes;
  if (!capture_viewstate(site, page, state.viewstate)) return site.fail(1130, u"VIEWSTATE");
  if (has_split_viewstate(page)) {
    if (!capture_viewstate1(site, page, state.viewstate1)) return site.fail(1130, u"VIEWSTATE1");
  } else {
    // The state object is reused from page to page; a second part left from an earlier page would
    // otherwise be paired with this page's first part.
    state.viewstate1.clear();
  }
  return true;
}

InternetHandle log_in(SiteSession& site) {
  InternetHandle internet = open_internet(site);
  if (!internet) return nullptr;
  std::u16string login_url = utf8_to_u16(install_setting("site.secure_url")) + u"/login/default.aspx";
  // A server error is no refusal of the account: it is named as it is.
  if (!fetch_page(site, internet.get(), login_url, kHttpLogFolder, u"01_LoginAuth.html", false)) return nullptr;
  // The cookie of an earlier login is still good.
  if (is_logged_in_page(site.page_text)) return internet;

  std::string id, password;
  if (!encode_for_form(site, settings.REG_LOGIN_ID, id)) return nullptr;
  if (!encode_for_form(site, settings.REG_LOGIN_PW, password)) return nullptr;
  // The field names go with their literal "$" characters.
  std::string body = "__VIEWSTATE=&ctl00$SiteContent$tbUsername=" + id + "&ctl00$SiteContent$tbPassword=" + password +
                     "&ctl00$SiteContent$btnSignIn=Login";
  // Identifier and password were each checked alone; together with the field names they can still
  // exceed the limit.
  bool fits = body.size() < kFormBodyCapacity;
  // The body holds its own copy of the password by now. That one must last until the post returns
  // and is then overwritten whether or not the post succeeded.
  std::fill(password.begin(), password.end(), '\0');
  if (!fits) {
    std::fill(body.begin(), body.end(), '\0');
    site.fail(Message::formatted(1140, u"[%d]", {static_cast<long long>(kFormBodyCapacity)}));
    return nullptr;
  }
  bool posted = post_form(site, internet.get(), u"/login/default.aspx", body, u"02_LoginResult.html");
  std::fill(body.begin(), body.end(), '\0');
  if (!posted) return nullptr;
  if (is_logged_in_page(site.page_text)) return internet;
  site.fail_plain(1052);
  return nullptr;
}

Step apply_login(std::u16string_view id, std::u16string_view password) {
  if (id.empty()) return Step::refused(1050);
  if (password.empty()) return Step::refused(1051);
  // Both values are cut before they are compared with the stored ones, which were cut the same
  // way. Otherwise re-entering an overlong value would count as a new account and drop the
  // cookies. A real change must drop them, because log_in accepts any logged-in page without
  // checking whose it is.
  std::u16string new_id = cut_to_capacity(id, kSettingTextCapacity);
  std::u16string new_password = cut_to_capacity(password, kSettingTextCapacity);
  // Another account must not go on in the session of the one before.
  if (new_id != settings.REG_LOGIN_ID || new_password != settings.REG_LOGIN_PW) clear_http_cookies();
  settings.REG_LOGIN_ID = std::move(new_id);
  settings.REG_LOGIN_PW = std::move(new_password);
  save_settings(false);
  return {};
}

}  // namespace tovik

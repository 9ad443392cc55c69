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

bool encode_for_form(Owner owner, std::u16string_view text, std::string& out) {
  std::u16string encoded;
  if (!url_encode(text, encoded, UrlEncoding::utf8, kFormBodyCapacity)) {
    show_message(owner, 1140, BoxStyle::Warning, u"[%d]", {static_cast<long long>(kFormBodyCapacity)});
    return false;
  }
  std::string bytes(kFormBodyCapacity, '\0');
  if (!wide_to_ansi(owner, encoded, bytes.data(), bytes.size())) return false;
  out.assign(bytes.c_str());
  return true;
}

bool capture_hidden_field(Owner owner, std::string_view page, std::string_view name, std::string& destination) {
  namespace m = login_markers;
  std::string pattern = std::string(m::kHiddenFieldStart) + std::string(name) + std::string(m::kHiddenFieldId) +
                        std::string(name) + std::string(m::kHiddenFieldValue);
  auto start = page.find(pattern);
  if (start == std::string_view::npos) return false;
  start += pattern.size();
  auto end = page.find(login_markers::kHiddenFieldEnd, start);
  if (end == std::string_view::npos) return false;
  std::string escaped;
  escaped.reserve(end - start + 64);
  for (char c : page.substr(start, end - start)) {
    switch (c) {
      case '/': escaped += "%2F"; break;
      case '+': escaped += "%2B"; break;
      case '=': escaped += "%3D"; break;
      default: escaped.push_back(c);
    }
  }
  if (escaped.size() >= kHiddenFieldCapacity) {
    show_message(owner, 1140, BoxStyle::Warning, u"[%d/%d]",
                 {static_cast<long long>(escaped.size() + 1), static_cast<long long>(kHiddenFieldCapacity)});
    return false;
  }
  destination = std::move(escaped);
  return true;
}

bool capture_viewstate(Owner owner, std::string_view page, std::string& destination) {
  return capture_hidden_field(owner, page, login_markers::kViewState, destination);
}

bool capture_viewstate1(Owner owner, std::string_view page, std::string& destination) {
  return capture_hidden_field(owner, page, login_markers::kViewState1, destination);
}

bool is_logged_in_page(std::u16string_view page) {
  return page.find(login_markers::kLoggedIn) != std::u16string_view::npos;
}

bool has_split_viewstate(std::string_view page) {
  return page.find(login_markers::kSplitViewState) != std::string_view::npos;
}

bool capture_form_state(Owner owner, std::string_view page, FormState& state) {
  if (!capture_viewstate(owner, page, state.viewstate)) return fail(owner, 1130, u"VIEWSTATE");
  if (has_split_viewstate(page)) {
    if (!capture_viewstate1(owner, page, state.viewstate1)) return fail(owner, 1130, u"VIEWSTATE1");
  } else {
    state.viewstate1.clear();
  }
  return true;
}

InternetHandle log_in(Owner owner) {
  InternetHandle internet = open_internet(owner);
  if (!internet) return nullptr;
  std::u16string login_url = utf8_to_u16(install_setting("site.secure_url")) + u"/login/default.aspx";
  if (!fetch_url(owner, internet.get(), login_url, kHttpLogFolder, u"01_LoginAuth.html", false)) return nullptr;
  // A server error is no refusal of the account: it is named as it is.
  if (!reply_was_success(owner, u"01_LoginAuth.html")) return nullptr;
  // The cookie of an earlier login is still good.
  if (is_logged_in_page(page_text_view())) return internet;

  std::string id, password;
  if (!encode_for_form(owner, settings.REG_LOGIN_ID, id)) return nullptr;
  if (!encode_for_form(owner, settings.REG_LOGIN_PW, password)) return nullptr;
  // The field names go with their literal "$" characters.
  std::string body = "__VIEWSTATE=&ctl00$SiteContent$tbUsername=" + id + "&ctl00$SiteContent$tbPassword=" + password +
                     "&ctl00$SiteContent$btnSignIn=Login";
  bool fits = body.size() < kFormBodyCapacity;
  std::fill(password.begin(), password.end(), '\0');
  if (!fits) {
    std::fill(body.begin(), body.end(), '\0');
    show_message(owner, 1140, BoxStyle::Warning, u"[%d]", {static_cast<long long>(kFormBodyCapacity)});
    return nullptr;
  }
  bool posted = post_form(owner, internet.get(), u"/login/default.aspx", body, u"02_LoginResult.html");
  std::fill(body.begin(), body.end(), '\0');
  if (!posted || !reply_was_success(owner, u"02_LoginResult.html")) return nullptr;
  if (is_logged_in_page(page_text_view())) return internet;
  show_message(owner, 1052, BoxStyle::Warning, u"%s", {u""});
  return nullptr;
}

bool apply_login(Owner owner, std::u16string_view id, std::u16string_view password) {
  if (id.empty()) return show_message(owner, 1050, BoxStyle::Warning, u"%s", {u""}), false;
  if (password.empty()) return show_message(owner, 1051, BoxStyle::Warning, u"%s", {u""}), false;
  std::u16string new_id = cut_to_capacity(id, kSettingTextCapacity);
  std::u16string new_password = cut_to_capacity(password, kSettingTextCapacity);
  // Another account must not go on in the session of the one before.
  if (new_id != settings.REG_LOGIN_ID || new_password != settings.REG_LOGIN_PW) clear_http_cookies();
  settings.REG_LOGIN_ID = std::move(new_id);
  settings.REG_LOGIN_PW = std::move(new_password);
  save_settings(false);
  return true;
}

}  // namespace tovik

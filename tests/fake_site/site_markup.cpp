/*
 * Builds complete pages as strings, with bulky filler around the content a test cares about.
 * site_page() joins the head, account box, navigation, body and footer; site_form() makes a form
 * that can be passed to it as the body. The filler is the same on each page, so it is generated
 * once and reused, while title, account and body change per call. Text is inserted as given, so
 * callers must escape it beforehand.
 */
#include "fake_site/site_markup.hpp"

#include <string>

namespace tovik::site {

namespace {

std::string style_block() {
  std::string css = "<style type=\"text/css\">\r\n";
  // The colour stays six digits long: the product is reduced first, so i = 10 gives 100370 and the
  // last rule, i = 259, gives 109583.
  for (int i = 0; i < 260; ++i)
    css += ".c" + std::to_string(i) + " { margin: " + std::to_string(i % 9) + "px " + std::to_string(i % 5) +
           "px; padding: 2px 4px; color: #" + std::to_string(100000 + i * 37 % 899999) +
           "; font: 12px/1.4 Arial, sans-serif; }\r\n";
  return css + "</style>\r\n";
}

std::string script_block() {
  std::string js =
      "<script type=\"text/javascript\">\r\n//<![CDATA[\r\nvar theForm = document.forms['aspnetForm'];\r\n";
  // Each handler names its own control, so the text "__doPostBack" occurs hundreds of times
  // outside the content. A parser that searches for it alone would stop here first.
  for (int i = 0; i < 320; ++i)
    js += "function handler" + std::to_string(i) +
          "(e) { if (!e) { e = window.event; } var t = e.target || e.srcElement; "
          "return t && t.id == 'ctl00_x" +
          std::to_string(i) + "' ? __doPostBack('ctl00$x" + std::to_string(i) + "', '') : true; }\r\n";
  return js + "//]]>\r\n</script>\r\n";
}

std::string navigation() {
  static const char* const sections[] = {"Play", "Hide", "Shop", "Community", "Guide", "Maps", "Trackables", "Help"};
  std::string nav = "<div id=\"Navigation\">\r\n<ul class=\"Menu\">\r\n";
  for (int s = 0; s < 8; ++s) {
    nav += "  <li class=\"Section\"><a href=\"/" + std::string(sections[s]) + "/default.aspx\" title=\"" + sections[s] +
           "\">" + sections[s] + "</a>\r\n    <ul class=\"SubMenu\">\r\n";
    // Eight sections of 40 topics give 320 links ahead of the content. Their classes c0 to c39 are
    // among those the style block defines.
    for (int k = 0; k < 40; ++k)
      nav += "      <li><a href=\"/" + std::string(sections[s]) + "/page" + std::to_string(k) + ".aspx\" class=\"c" +
             std::to_string(k) + "\">" + sections[s] + " topic " + std::to_string(k) + "</a></li>\r\n";
    nav += "    </ul>\r\n  </li>\r\n";
  }
  return nav + "</ul>\r\n</div>\r\n";
}

std::string footer() {
  std::string f = "<div id=\"Footer\">\r\n<p class=\"FooterLinks\">\r\n";
  for (int i = 0; i < 60; ++i)
    f += "<a href=\"/about/page" + std::to_string(i) + ".aspx\">About section " + std::to_string(i) + "</a> |\r\n";
  return f + "</p>\r\n<p>Copyright 2026 the Tovik test listing site. Data for testing only.</p>\r\n</div>\r\n";
}

}  // namespace

// Wraps the body between the shared parts. The title stands on its own line after a tab, so a
// reader of it must trim white space.
std::string site_page(const std::string& title, const std::string& account, const std::string& body) {
  // Static locals are initialised once even when several request threads arrive together, and are
  // only read afterwards, so no lock is needed.
  static const std::string head_rest = style_block() + script_block();
  static const std::string nav = navigation();
  static const std::string foot = footer();
  std::string login_box =
      account.empty() ? "<div id=\"AccountBox\"><p class=\"SignedInText\">You are not logged in. <a "
                        "href=\"/login/default.aspx\">Log in</a></p></div>\r\n"
                      : "<div id=\"AccountBox\"><p class=\"SignedInText\">You are logged in as <a href=\"/profile/\" "
                        "class=\"SignedInProfileLink\">" +
                            account + "</a> <a href=\"/login/default.aspx?RESET=Y\">Log out</a></p></div>\r\n";
  return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=utf-8\" />\r\n<title>\r\n\t" +
         title + "\r\n</title>\r\n" + head_rest + "</head>\r\n<body>\r\n<div id=\"Header\">\r\n" + login_box + nav +
         "</div>\r\n<div id=\"Content\">\r\n" + body + "\r\n</div>\r\n" + foot + "</body>\r\n</html>\r\n";
}

// The action and view states go into quoted attributes unchanged, so they must not contain a
// double quote; Base64 text does not.
std::string site_form(const std::string& action, const std::string& viewstate, const std::string& viewstate1,
                      const std::string& content) {
  std::string f = "<form name=\"aspnetForm\" method=\"post\" action=\"" + action +
                  "\" id=\"aspnetForm\">\r\n<div>\r\n"
                  "<input type=\"hidden\" name=\"__EVENTTARGET\" id=\"__EVENTTARGET\" value=\"\" />\r\n"
                  "<input type=\"hidden\" name=\"__EVENTARGUMENT\" id=\"__EVENTARGUMENT\" value=\"\" />\r\n"
                  "<input type=\"hidden\" name=\"__LASTFOCUS\" id=\"__LASTFOCUS\" value=\"\" />\r\n";
  // An empty second part means an unsplit view state, and then no field count is written.
  // Otherwise the count is 2 and the parts follow as __VIEWSTATE and __VIEWSTATE1, which a client
  // must post back separately.
  if (viewstate1.empty()) {
    f += "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"" + viewstate + "\" />\r\n";
  } else {
    f += "<input type=\"hidden\" name=\"__VIEWSTATEFIELDCOUNT\" id=\"__VIEWSTATEFIELDCOUNT\" value=\"2\" />\r\n"
         "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"" +
         viewstate + "\" />\r\n<input type=\"hidden\" name=\"__VIEWSTATE1\" id=\"__VIEWSTATE1\" value=\"" + viewstate1 +
         "\" />\r\n";
  }
  return f + "</div>\r\n" + content + "\r\n</form>\r\n";
}

// Built without site_page(), so it has no account box, navigation or form, and a client finds no
// view state in it to go on with.
std::string server_error_page(const std::string& reason) {
  return "<html>\r\n<head><title>Server Error</title></head>\r\n<body>\r\n<h1>Server Error in '/' Application.</h1>\r\n"
         "<h2><i>" +
         reason + "</i></h2>\r\n</body>\r\n</html>\r\n";
}

}  // namespace tovik::site

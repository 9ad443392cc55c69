// What the test listing site's log forms offer and remember: the types and
// the inventory of each cache's form, the view states it handed out, the
// logs it accepted (which the details pages then show first) and a pending
// maintenance confirmation per session.
#pragma once

#include <string>
#include <vector>

#include "fake_site/site_details.hpp"
#include "fake_site/site_fixture.hpp"

namespace tovik::site {

struct LogFormItemFixture {
  std::string tracking_code;  // "TB…"
  std::string name;           // plain text
  std::string value;          // the form's value (digits)
};

// The log type values the form of a cache offers to an account, in page
// order (one cache offers only values Tovik does not know).
std::vector<int> offered_log_types(const FixtureCache& c, const std::string& account);
// The trackables the account can drop or visit on this cache's form.
std::vector<LogFormItemFixture> log_form_inventory(const FixtureCache& c);

struct PostedLog {
  std::string account;
  int type = 0;      // the site's value
  std::string date;  // "M/D/YYYY"
  std::string text;  // HTML as the details page shows it
};

class LogBook {
 public:
  static LogBook& instance();
  void accept(const std::string& code, PostedLog log);
  std::vector<PostedLog> logs_of(const std::string& code);
  // The view state pair last handed to a session for a form.
  void issue(const std::string& cookie, const std::string& viewstate, const std::string& viewstate1);
  bool is_current(const std::string& cookie, const std::string& viewstate, const std::string& viewstate1);
  // A maintenance log waiting for its "Yes".
  void hold(const std::string& cookie, const std::string& code, PostedLog log);
  bool take_held(const std::string& cookie, const std::string& code, PostedLog& log);
};

// The details page's icon of a log value.
std::string log_icon_of_value(int value);
// The accepted logs of a cache as the details page lists them, newest first.
std::vector<DetailLog> posted_detail_logs(const std::string& code);
bool account_logged_found(const std::string& code, const std::string& account);

}  // namespace tovik::site

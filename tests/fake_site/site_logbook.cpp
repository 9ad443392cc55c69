/*
 * Keeps the logs posted by clients in memory and decides what each cache's log form offers.
 * LogBook holds no data itself: its methods work on one process-wide Book under a single mutex. A
 * form's view states are issued, then compared when it comes back; a log may be held for a
 * confirmation before it is accepted. Accepted logs are then read back as copies for the details
 * page.
 */
#include "fake_site/site_logbook.hpp"

#include <map>
#include <mutex>

namespace tovik::site {

namespace {

// The index comes from the element's address, so c must refer into fixture_caches() itself, not to
// a copy.
std::size_t index_of(const FixtureCache& c) {
  const auto& all = fixture_caches();
  auto i = static_cast<std::size_t>(&c - all.data());
  return i < all.size() ? i : 0;
}

// logs is keyed by cache code, issued and held by session cookie. Each session thus has at most
// one current view state pair and one held log.
struct Book {
  std::mutex mutex;
  std::map<std::string, std::vector<PostedLog>> logs;
  std::map<std::string, std::pair<std::string, std::string>> issued;
  std::map<std::string, std::pair<std::string, PostedLog>> held;
};
Book& book() {
  static Book b;
  return b;
}

}  // namespace

std::vector<int> offered_log_types(const FixtureCache& c, const std::string& account) {
  // The order of the tests matters: index 11 wins over everything, and types 7 to 9 win over
  // ownership, so the owner of a type 8 cache is offered 9, 10 and 4.
  std::size_t i = index_of(c);
  if (i == 11) return {5, 7, 47};  // a form of values Tovik does not know
  if (c.type == 7 || c.type == 8 || c.type == 9) return {9, 10, 4};
  if (c.owner == account) return {4, 46, 22, 23};
  return {2, 3, 4, 45};
}

std::vector<LogFormItemFixture> log_form_inventory(const FixtureCache& c) {
  if (index_of(c) % 2 == 1) return {};
  return {{"TB1X2Y3", "Travelling Frog", "2210931"}, {"TB9Z8Y7", "Fox & Hare", "2210932"}};
}

LogBook& LogBook::instance() {
  static LogBook b;
  return b;
}

void LogBook::accept(const std::string& code, PostedLog log) {
  std::lock_guard lock(book().mutex);
  book().logs[code].push_back(std::move(log));
}

std::vector<PostedLog> LogBook::logs_of(const std::string& code) {
  std::lock_guard lock(book().mutex);
  auto it = book().logs.find(code);
  return it == book().logs.end() ? std::vector<PostedLog>{} : it->second;
}

void LogBook::issue(const std::string& cookie, const std::string& viewstate, const std::string& viewstate1) {
  std::lock_guard lock(book().mutex);
  // Overwrites the earlier pair, so a form issued before the latest one is no longer current for
  // that session.
  book().issued[cookie] = {viewstate, viewstate1};
}

bool LogBook::is_current(const std::string& cookie, const std::string& viewstate, const std::string& viewstate1) {
  std::lock_guard lock(book().mutex);
  auto it = book().issued.find(cookie);
  return it != book().issued.end() && it->second.first == viewstate && it->second.second == viewstate1;
}

void LogBook::hold(const std::string& cookie, const std::string& code, PostedLog log) {
  std::lock_guard lock(book().mutex);
  book().held[cookie] = {code, std::move(log)};
}

bool LogBook::take_held(const std::string& cookie, const std::string& code, PostedLog& log) {
  std::lock_guard lock(book().mutex);
  auto it = book().held.find(cookie);
  // A log held for another cache stays held; a match is erased below, so a second confirmation
  // finds nothing.
  if (it == book().held.end() || it->second.first != code) return false;
  log = std::move(it->second.second);
  book().held.erase(it);
  return true;
}

std::string log_icon_of_value(int value) {
  switch (value) {
    case 2: return "icon_smile";
    case 3: return "icon_sad";
    case 9: return "icon_rsvp";
    case 10: return "icon_attended";
    case 22: return "icon_disabled";
    case 23: return "icon_enabled";
    case 45: return "icon_needsmaint";
    case 46: return "icon_maint";
    default: return "icon_note";
  }
}

std::vector<DetailLog> posted_detail_logs(const std::string& code) {
  std::vector<DetailLog> out;
  auto logs = LogBook::instance().logs_of(code);
  // accept() appends, so walking backwards puts the newest log first.
  for (auto it = logs.rbegin(); it != logs.rend(); ++it) {
    DetailLog d;
    d.icon = log_icon_of_value(it->type);
    d.date = it->date;
    d.finder = it->account;
    d.finder_guid = "00000000-0000-4000-a000-00000000beef";
    d.text = it->text;
    d.comment_form = 2;
    out.push_back(std::move(d));
  }
  return out;
}

bool account_logged_found(const std::string& code, const std::string& account) {
  for (auto& l : LogBook::instance().logs_of(code))
    if (l.account == account && l.type == 2) return true;
  return false;
}

}  // namespace tovik::site

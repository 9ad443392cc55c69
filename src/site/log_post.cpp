#include "site/log_post.hpp"

#include "platform/text.hpp"
#include "platform/text_scan.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/details_page.hpp"
#include "site/download.hpp"
#include "site/images.hpp"
#include "site/log_form.hpp"
#include "site/page_text.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik {

LogForm log_form;

namespace {

struct ValueText {
  int value;
  std::u16string_view text;
};
constexpr ValueText kValues[] = {
    {2, u"Found it"},        {3, u"Didn't find it"},     {4, u"Write note"},
    {9, u"Will Attend"},     {10, u"Attended"},          {22, u"Temporarily Disable Listing"},
    {23, u"Enable Listing"}, {45, u"Needs Maintenance"}, {46, u"Owner Maintenance"},
};

constexpr std::u16string_view kTypeListStart = u"<select name=\"ctl00$ContentBody$LogBookPanel1$ddLogType\" ";
constexpr std::u16string_view kInventoryStart = u"<table id=\"tblTravelBugs\"";
constexpr std::u16string_view kInventoryRow = u"<tr id=\"ctl00_ContentBody_LogBookPanel1_";
constexpr std::u16string_view kTrackerLink = u"<a href=\"/track/details.aspx?tracker=";
constexpr std::u16string_view kItemNameStart = u"</a></td>\r\n\t\t\t<td>";
constexpr std::u16string_view kOptionValue = u"<option value=\"";

constexpr std::u16string_view kLogFormFile = u"10_PostLog.html";
constexpr std::u16string_view kSubmitFile = u"11_SubmitLog.html";
constexpr std::u16string_view kConfirmFile = u"12_ConfirmLog.html";
constexpr std::u16string_view kDetailFile = u"09_CacheDetail.html";

std::u16string log_form_path(std::u16string_view log_id) { return u"/seek/log.aspx?ID=" + std::u16string(log_id); }

// "%2F", "+" and "=" are the only escapes a view state carries; the capture
// made them.
std::string state_prefix(const FormState& state) {
  return "__EVENTTARGET=&__EVENTARGUMENT=&__LASTFOCUS=&__VIEWSTATEFIELDCOUNT=2&__VIEWSTATE=" + state.viewstate +
         "&__VIEWSTATE1=" + state.viewstate1;
}

// The current list shows the new state of the cache: its entry is refreshed
// and the list's file written again.
Step rewrite_current_list(std::u16string_view code) {
  bool found = false;
  for (int i = 0; i < cache_list.cache_count && static_cast<std::size_t>(i) < cache_list.capacity(); ++i)
    if (cache_list.summaries[static_cast<std::size_t>(i)].cache_code == code) {
      refresh_summary_from_record(cache_list.summaries[static_cast<std::size_t>(i)]);
      found = true;
    }
  if (!found) return {};
  if (!cache_list.named_list) return write_cache_list(kHttpLogFolder, kPreviousListFile, false);
  if (saved_list_path(cache_list.list_title))
    return write_cache_list(kCacheListFolder, cache_list.list_title + u".xml", false);
  return {};
}

}  // namespace

std::u16string_view log_value_text(int value) {
  for (const ValueText& v : kValues)
    if (v.value == value) return v.text;
  return u"Unknown log type";
}

bool is_known_log_value(int value) {
  for (const ValueText& v : kValues)
    if (v.value == value) return true;
  return false;
}

int LogForm::actions_chosen() const {
  int n = 0;
  for (const LogFormItem& item : inventory)
    if (item.action != TrackableAction::None) ++n;
  return n;
}

void reset_log_form(int mode, int field_note) {
  log_form.mode = mode;
  log_form.field_note = field_note;
  log_form.types.clear();
  log_form.inventory.clear();
}

Step read_log_form(std::u16string_view page, LogForm& form) {
  form.types.clear();
  form.inventory.clear();
  std::u16string list;
  if (extract_between(page, kTypeListStart, u"</select>", list, kFieldExtractionCapacity)) {
    std::size_t at = 0;
    while (static_cast<int>(form.types.size()) < kMaxLogFormTypes) {
      at = find_text(list, kOptionValue, at);
      if (at == std::u16string::npos) break;
      at += kOptionValue.size();
      std::size_t quote = list.find(u'"', at);
      if (quote == std::u16string::npos) break;
      int value = static_cast<int>(leading_int(std::u16string_view(list).substr(at, quote - at)));
      if (is_known_log_value(value)) form.types.push_back(value);
      at = quote;
    }
  }
  if (form.types.empty()) return Step::refused(1130, u"LOG TYPE");

  std::u16string table;
  if (extract_between(page, kInventoryStart, u"</table>", table, kFieldExtractionCapacity)) {
    std::size_t at = 0;
    for (int rows = 0; rows < kMaxLogFormInventory; ++rows) {
      auto row = find_between(table, kInventoryRow, u"</tr>", at);
      if (!row) break;
      at = row->next;
      std::u16string_view text = std::u16string_view(table).substr(row->begin, row->end - row->begin);
      LogFormItem item;
      std::u16string name, value;
      if (!extract_between(text, kTrackerLink, u"\">", item.tracking_code, 256)) continue;
      if (!extract_between(text, kItemNameStart, u"</td>", name, 256)) continue;
      if (!extract_between(text, kOptionValue, u"\">", value, 256)) continue;
      decode_entities(name, item.name, 256);
      item.value = value.substr(0, 9);
      form.inventory.push_back(std::move(item));
    }
  }
  return {};
}

namespace {

bool fetch_and_read_log_form(SiteSession& site, std::u16string_view log_id) {
  // The id goes into an address: only what the site writes there.
  if (!is_numeric_id(log_id)) return site.fail(1130, u"LOG ID");
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  // An error page is named by its status, not read as a form without types.
  if (!fetch_page(site, internet.get(), site_base_address() + log_form_path(log_id), kHttpLogFolder, kLogFormFile,
                  false))
    return false;
  return site.check(read_log_form(site.page_text, log_form));
}

}  // namespace

Outcome fetch_log_form(SiteSession& site, std::u16string_view log_id) {
  return fetch_and_read_log_form(site, log_id) ? site.done() : site.failed();
}

std::string build_log_body(const FormState& state, const LogForm& form, std::string_view encoded_comment) {
  std::string body = state_prefix(state);
  append_log_type_and_date(body, form.type, form.year, form.month, form.day);
  append_log_comment(body, encoded_comment);
  if (form.actions_chosen() > 0) {
    body += "&";
    body += kLogFieldPrefix;
    body += "uxTrackables%24hdnSelectedActions=";
    for (const LogFormItem& item : form.inventory) {
      if (item.action == TrackableAction::None) continue;
      body += form_escape(item.value);
      body += item.action == TrackableAction::DroppedOff ? "_DroppedOff%2C" : "_Visited%2C";
    }
  }
  append_log_button(body);
  return body;
}

std::string build_confirm_body(const FormState& state, std::string_view encoded_comment) {
  std::string body = state_prefix(state);
  body += "&";
  body += kLogFieldPrefix;
  body += "btnConfirm=Yes";
  append_log_comment(body, encoded_comment);
  return body;
}

namespace {

// How a post ended.
enum class LogPostResult {
  Failed,     // nothing was taken (or the site refused, an error status among it): the session's failure
  Uncertain,  // the answer was lost after the post left: it may have been taken
  Posted,     // taken; the stored record shows it, or a warning says why not
};

LogPostResult send_log(SiteSession& site, std::u16string_view code, std::u16string_view log_id) {
  if (!is_numeric_id(log_id)) return site.fail(1130, u"LOG ID"), LogPostResult::Failed;
  std::string comment;
  if (!encode_log_comment(log_form.comment, UrlEncoding::ncr, comment))
    return site.fail(Message::formatted(1153, u"%d", {static_cast<long long>(kLogCommentMax + 1)})),
           LogPostResult::Failed;
  if (!establish_connection(site)) return LogPostResult::Failed;
  InternetHandle internet = log_in(site);
  if (!internet) return LogPostResult::Failed;
  const std::u16string path = log_form_path(log_id);
  if (!fetch_page(site, internet.get(), site_base_address() + path, kHttpLogFolder, kLogFormFile, false))
    return LogPostResult::Failed;
  if (!capture_form_state(site, search_form_state)) return LogPostResult::Failed;

  // From here on a post may have reached the site even when no answer came
  // back: it is never sent again by itself. A refusal that came back (an
  // error status) is a failure like any other: nothing was taken.
  auto post = [&](const std::string& body, std::u16string_view file) {
    bool lost = false;
    if (post_form(site, internet.get(), path, body, file, &lost)) return LogPostResult::Posted;
    if (!lost) return LogPostResult::Failed;
    // The cause of the lost answer goes after the message that matters.
    Message cause = site.failure;
    site.failure = {};
    site.fail(kLogMayBeTaken, code);
    if (cause) site.warnings.push_back(cause);
    return LogPostResult::Uncertain;
  };
  LogPostResult sent = post(build_log_body(search_form_state, log_form, comment), kSubmitFile);
  if (sent != LogPostResult::Posted) return sent;
  if (log_form.type == log_value::NeedsMaintenance) {
    if (site.page_text.find(kLogConfirmMarker) == std::u16string_view::npos)
      return site.fail(1154, code), LogPostResult::Failed;
    FormState confirm;
    if (!capture_viewstate(site, site.page_bytes, confirm.viewstate))
      return site.fail(1130, u"VIEWSTATE"), LogPostResult::Failed;
    if (!capture_viewstate1(site, site.page_bytes, confirm.viewstate1))
      return site.fail(1130, u"VIEWSTATE1"), LogPostResult::Failed;
    search_form_state = confirm;
    sent = post(build_confirm_body(confirm, comment), kConfirmFile);
    if (sent != LogPostResult::Posted) return sent;
  }
  if (!log_post_accepted(site.page_text)) return site.fail(1154, code), LogPostResult::Failed;

  // The log is in. What follows only brings the stored copy up to date; a
  // failure there is a warning, never a reason to post again.
  // The code goes into the address escaped: it came from a record or a user.
  std::u16string url = site_base_address() + u"/seek/cache_details.aspx?wp=" + utf8_to_u16(form_escape(code)) +
                       u"&log=y&decrypt=y&numlogs=" + format_int16(log_count_for_setting(settings.REG_CACHE_LOG_MAX));
  SiteSession reread_site;
  reread_site.proxy = site.proxy;
  bool reread = fetch_page(reread_site, internet.get(), url, kHttpLogFolder, kDetailFile, false) &&
                !is_member_only(reread_site.page_text) && take_cache_page(site, reread_site.page_text, code);
  if (!reread) {
    site.warn(Message{1130, u"[Cache]"});
    return LogPostResult::Posted;
  }
  if (Step saved = save_cache_record(kCacheDbFolder, code); !saved) {
    site.warn(saved.why());
    return LogPostResult::Posted;
  }
  if (log_form.type == log_value::FoundIt)
    if (Step marked = set_cache_marker(code, u"fit", true); !marked) site.warn(marked.why());
  if (Step listed = rewrite_current_list(code); !listed) site.warn(listed.why());
  set_single_open_options();
  download_cache_images(internet.get(), site.proxy, false);
  return LogPostResult::Posted;
}

}  // namespace

Outcome submit_log(SiteSession& site, std::u16string_view code, std::u16string_view log_id) {
  return send_log(site, code, log_id) == LogPostResult::Posted ? site.done(Counts{1, 0, 0, 0}) : site.failed();
}

}  // namespace tovik

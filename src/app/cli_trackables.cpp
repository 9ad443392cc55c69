// tovik-cli trackable: look a trackable up (from the store, or on line),
// show a stored one, post a trackable log, read a saved trackable page.
#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>
#include <string>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "trackables/trackable_log.hpp"
#include "trackables/trackable_lookup.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik::cli {

namespace {

// Prints the shared current_trackable, so a lookup, load or reparse must have succeeded first. The
// JSON form is one line for the trackable followed by one line per log, with idx counted from 1.
void print_trackable(const Context& ctx) {
  const TrackableRecord& r = current_trackable;
  if (ctx.json) {
    std::string o = "{\"record\":\"trackable\"";
    for (int i = 0; i < kTrackableFieldCount; ++i) {
      std::string tag = u16_to_utf8(trackable_field_tag(i));
      std::u16string v = trackable_field_text(i);
      // These three tags are written as bare JSON numbers and the others as strings; another
      // numeric field would need its tag added here.
      bool number = tag == "type_TB" || tag == "log_cnt_total" || tag == "log_cnt_gallery";
      o += "," + json_string(tag) + ":" + (number ? u16_to_utf8(v) : json_string(v));
    }
    put(o + ",\"trackable_log_count\":" + std::to_string(r.trackable_log_count) + "}");
    for (int n = 0; n < r.trackable_log_count; ++n) {
      std::string l = "{\"record\":\"trackable_log\",\"idx\":" + std::to_string(n + 1);
      for (int i = 0; i < kTrackableLogFieldCount; ++i) {
        std::u16string v = trackable_log_field_text(n, i);
        // Field 0 of a log is the one written as a bare number.
        l += "," + json_string(u16_to_utf8(trackable_log_field_tag(i))) + ":" +
             (i == 0 ? u16_to_utf8(v) : json_string(v));
      }
      put(l + "}");
    }
    return;
  }
  for (int i = 0; i < kTrackableFieldCount; ++i)
    put(u16_to_utf8(trackable_field_tag(i)) + ": " + plain(trackable_field_text(i)));
  put("trackable_log_count: " + std::to_string(r.trackable_log_count));
  for (int n = 0; n < r.trackable_log_count; ++n) {
    std::string line = "log " + std::to_string(n + 1) + ":";
    for (int i = 0; i < kTrackableLogFieldCount; ++i) line += (i ? " | " : " ") + plain(trackable_log_field_text(n, i));
    put(line);
  }
}

// `first` is the position of KEY: 1 after the word "lookup", 0 when the key stands alone.
// Requiring exactly first + 1 arguments refuses both a missing key and extra words.
Outcome lookup(Context& ctx, std::size_t first) {
  bool reload = ctx.has("--reload"), by_guid = ctx.has("--guid");
  if (ctx.args.size() != first + 1 || ctx.args[first].empty()) return usage_error("trackable", "one KEY");
  const std::string& key = ctx.args[first];
  SiteSession site;
  Outcome outcome = look_up_trackable(site, by_guid, utf8_to_u16(key), reload);
  if (!outcome.ok()) return outcome;
  print_trackable(ctx);
  // The lookup's own outcome is returned, not a fresh done(), so that what it recorded still
  // reaches the caller.
  return outcome;
}

Outcome show(Context& ctx) {
  if (ctx.args.size() != 2) return usage_error("trackable");
  std::u16string key = utf8_to_u16(ctx.args[1]);
  // After a failed load, 1015 with the key is added only if no record exists; a record that is
  // there but does not load is left to what report() was given.
  if (!report(console_owner(), load_trackable_record(key))) {
    if (!trackable_record_exists(key)) fail(console_owner(), 1015, key);
    return Outcome::shown_failure();
  }
  print_trackable(ctx);
  return Outcome::done();
}

Outcome reparse(Context& ctx) {
  if (ctx.args.size() != 2) return usage_error("trackable");
  SiteSession site;
  Outcome outcome = reparse_trackable_page(site, utf8_to_u16(ctx.args[1]));
  if (!outcome.ok()) return outcome;
  print_trackable(ctx);
  return outcome;
}

// "YYYY-MM-DD" into the entry; false for anything else.
bool read_date(const std::string& text, TrackableLogEntry& e) {
  int y, m, d;
  char tail;
  // The length test refuses short forms such as "2024-5-1". The extra %c catches a character left
  // after the day: "2024-05-1x" has ten characters but yields four conversions instead of three.
  // The entry is written only after both tests pass.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  e.year = y;
  e.month = m;
  e.day = d;
  return true;
}

// Goes from local checks to the site: options, arguments, the comment from standard input, the
// entry check, then the lookup and the post. A mistake in the call is therefore reported before a
// session is used.
Outcome post_log(Context& ctx) {
  std::string key;
  TrackableLogEntry e;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Today's local date is the default that --date replaces. tm_year counts from 1900 and tm_mon
  // from 0, so 124 and 4 become 2024 and 5.
  e.year = local.tm_year + 1900;
  e.month = local.tm_mon + 1;
  e.day = local.tm_mday;
  bool have_type = false;
  if (auto type = ctx.value("--type")) {
    auto value = parse_int(std::string_view(*type));
    if (!value) return usage_error("trackable", "--type: " + *type + " is not a log type value");
    // The site's value; one the list does not offer is refused like an unchosen type.
    e.type_index = 0;
    auto types = trackable_log_types();
    // Index 0 stands for "not chosen", so the search begins at 1. A value without a match leaves
    // type_index at 0 for check_trackable_log_entry to judge.
    for (std::size_t t = 1; t < types.size(); ++t)
      if (types[t].value == *value) e.type_index = static_cast<int>(t);
    // Tells a missing --type, which is a usage error below, from a value that was given but is not
    // in the list.
    have_type = true;
  }
  if (auto date = ctx.value("--date"))
    if (!read_date(*date, e)) return usage_error("trackable", "--date: " + *date + " is not YYYY-MM-DD");
  if (auto tracking = ctx.value("--tracking")) e.tracking = utf8_to_u16(*tracking);
  // This and the type test come before standard input is read, so a wrong call ends without
  // waiting for a comment.
  if (ctx.args.size() != 2 || ctx.args[1].empty()) return usage_error("trackable", "log takes one KEY");
  key = ctx.args[1];
  if (!have_type) return usage_error("trackable", "--type N is needed (13, 19, 4 or 48)");
  std::string comment((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  while (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r')) comment.pop_back();
  // Line breaks go to the site as CR LF, as the dialog's text box gives them.
  std::string crlf;
  // Carriage returns are dropped and one is put before each line feed, so "a\nb" and "a\r\nb" both
  // end as "a\r\nb". Unlike in cmd_note, a lone carriage return disappears.
  for (char c : comment) {
    if (c == '\r') continue;
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  e.comment = utf8_to_u16(crlf);
  if (Step checked = check_trackable_log_entry(e); !checked) return Outcome::failed(checked.why());
  SiteSession site;
  // The lookup has to come before the post: it fills current_trackable, whose guid the post is
  // addressed with.
  if (Outcome found = look_up_trackable(site, false, utf8_to_u16(key), false); !found.ok()) return found;
  // The session keeps what the lookup met: the post's outcome names it too.
  Outcome posted = post_trackable_log(site, current_trackable.guid);
  if (!posted.ok()) return posted;
  print_trackable(ctx);
  return posted;
}

}  // namespace

Outcome cmd_trackable(Context& ctx) {
  if (ctx.args.empty()) return usage_error("trackable");
  const std::string& sub = ctx.args[0];
  if (sub == "show") return show(ctx);
  if (sub == "log") return post_log(ctx);
  if (sub == "reparse") return reparse(ctx);
  if (sub == "lookup") return lookup(ctx, 1);
  // Any other first word is taken as the key itself. A key spelled like one of the subcommands can
  // only be looked up through "lookup".
  return lookup(ctx, 0);
}

}  // namespace tovik::cli

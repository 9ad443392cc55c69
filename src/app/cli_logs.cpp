// tovik-cli commands of logs and field notes: log (post a log of a stored
// cache as the log dialog does), logs (the stored logs of a cache),
// fieldnotes (FieldNotes.txt: list, add, edit, delete), mark (the quick
// marks and the fnd/dnf markers) and reparse-log-form (a saved log form read
// as the dialog reads it).
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "app/cli.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "site/log_form.hpp"
#include "site/log_post.hpp"
#include "store/cache_record.hpp"
#include "store/log_entries.hpp"
#include "views/field_notes.hpp"

namespace tovik::cli {

namespace {

// One line: line breaks as " / " would hide them, so "\n" is written.
std::string one_line(std::u16string_view text) {
  std::string out;
  // Going byte by byte is fine in UTF-8, since the bytes of CR and LF do not occur inside a longer
  // character. A CR is dropped, so "a", CR, LF, "b" comes out as a\nb with a visible backslash.
  for (char c : u16_to_utf8(text)) {
    if (c == '\r') continue;
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// Reads up to the end of the input, so at a terminal the comment is closed with the end-of-file
// key. Line breaks inside the text stay, and input made of nothing but line breaks becomes an
// empty comment.
std::u16string read_stdin() {
  std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  // A final line break of the input is the shell's, not the comment's.
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  return utf8_to_u16(bytes);
}

// Checks the shape and not the calendar: 2024-13-40 passes here and is left to is_valid_log_date.
// The three results are written once all parts have been read, so a refused text leaves the
// caller's date as it was.
bool parse_date(const std::string& text, int& y, int& m, int& d) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  auto yy = parse_int(std::string_view(text).substr(0, 4));
  auto mm = parse_int(std::string_view(text).substr(5, 2));
  auto dd = parse_int(std::string_view(text).substr(8, 2));
  if (!yy || !mm || !dd) return false;
  y = static_cast<int>(*yy);
  m = static_cast<int>(*mm);
  d = static_cast<int>(*dd);
  return true;
}

// The index counts from 0 and is printed from 1, in the JSON by cache_log_json and in the text
// line here.
void print_log(Context& ctx, int index, const CacheLog& log) {
  if (ctx.json) {
    print_json(cache_log_json(index, log));
  } else {
    put(format_int(index + 1) + "\t" + u16_to_utf8(log_type_name(log.log_post_type)) + "\t" +
        u16_to_utf8(log.log_post_date) + "\t" + u16_to_utf8(log.log_post_byWhom) + "\t" +
        one_line(log.log_post_comment));
  }
}

// The number printed first is the note's line in the file, not its slot among the notes of the
// cache. It is the INDEX that edit and delete take.
void print_note(Context& ctx, const std::u16string& code, const FieldNote& n) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", n.year, n.month, n.day);
  if (ctx.json)
    put("{\"index\":" + format_int(n.file_line) + ",\"code\":" + json_string(code) +
        ",\"date\":" + json_string(std::string(date)) + ",\"type\":" + json_string(n.type_text) +
        ",\"comment\":" + json_string(n.comment) + "}");
  else
    put(format_int(n.file_line) + "\t" + u16_to_utf8(code) + "\t" + date + "\t" + u16_to_utf8(n.type_text) + "\t" +
        u16_to_utf8(n.comment));
}

// The codes of the file's lines, one per line (empty for a line that is no note).
std::vector<std::u16string> line_codes() {
  std::vector<std::u16string> codes;
  std::string bytes;
  // A file that cannot be read gives an empty list, so the callers see no notes and show no
  // message of their own for it.
  if (read_file(field_notes_path(), bytes, kFieldNotesReadBytes) != ReadResult::Ok) return codes;
  std::u16string text = utf8_to_u16(bytes);
  // A byte order mark would otherwise become part of the first code, and that code would then
  // match no cache.
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  // A line is what a line feed ends. Each adds exactly one entry, an empty one if it has no comma,
  // so that the position in the result stays the line's number.
  for (std::size_t start = 0, lf; (lf = text.find(u'\n', start)) != std::u16string::npos; start = lf + 1) {
    std::u16string_view line = std::u16string_view(text).substr(start, lf - start);
    std::size_t comma = line.find(u',');
    codes.emplace_back(comma == std::u16string_view::npos ? std::u16string_view() : line.substr(0, comma));
  }
  return codes;
}

// The slot of file line `index`, its cache's notes loaded; -1 when that line
// is not one of the first ten notes of its cache.
int slot_of_line(Owner owner, long long index) {
  auto codes = line_codes();
  // The range is tested before the entry is looked at. A line without a code belongs to no cache
  // and is refused as well.
  if (index < 0 || index >= static_cast<long long>(codes.size()) || codes[index].empty()) return -1;
  if (!load_field_notes(owner, codes[static_cast<std::size_t>(index)])) return -1;
  for (int i = 0; i < field_notes.note_count; ++i)
    if (field_notes.notes[static_cast<std::size_t>(i)].file_line == index) return i;
  return -1;
}

// --type N and --date YYYY-MM-DD into the values (today when no date); the
// reason when they do not read.
std::optional<std::string> note_options(const Context& ctx, FieldNoteValues& v, bool need_type) {
  // Today is filled in first and --date replaces it. The date is therefore set after this call
  // even when none was given, which the edit command has to allow for.
  local_today(v.year, v.month, v.day);
  if (auto type = ctx.value("--type")) {
    auto n = parse_int(std::string_view(*type));
    if (!n) return "--type: " + *type + " is not a number";
    v.type = static_cast<int>(*n);
  } else if (need_type) {
    return std::string("--type N is needed (2, 3, 4 or 45)");
  }
  if (auto date = ctx.value("--date"))
    if (!parse_date(*date, v.year, v.month, v.day)) return "--date: " + *date + " is not YYYY-MM-DD";
  return std::nullopt;
}

// The comma expressions show the message and then return false, so a caller that gets false has
// nothing more to say. The type is tested before the date, and one message is shown at most.
bool check_note_values(Owner owner, const FieldNoteValues& v) {
  if (field_note_type_text(v.type).empty())
    return show_message(owner, 1161, BoxStyle::Warning, u"[%d]", {static_cast<long long>(v.type)}), false;
  if (!is_valid_log_date(v.year, v.month, v.day))
    return show_message(owner, 1151, BoxStyle::Warning, u"%s", {u""}), false;
  return true;
}

// With a CODE it lists that cache alone. Without one the codes are gathered from the file in order
// of first appearance with repeats dropped, so the output is grouped by cache and does not follow
// the order of the lines.
Outcome fieldnotes_list(Context& ctx) {
  Owner owner = console_owner();
  std::vector<std::u16string> codes;
  if (ctx.args.size() == 2) {
    codes.push_back(utf8_to_u16(ctx.args[1]));
  } else if (ctx.args.size() == 1) {
    for (auto& c : line_codes())
      if (!c.empty() && std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
  } else {
    return usage_error("fieldnotes");
  }
  for (auto& code : codes) {
    // Each load replaces the notes in the shared field_notes, so they are printed before the next
    // code is loaded.
    if (!load_field_notes(owner, code)) return Outcome::shown_failure();
    for (int i = 0; i < field_notes.note_count; ++i)
      print_note(ctx, code, field_notes.notes[static_cast<std::size_t>(i)]);
  }
  return Outcome::done();
}

}  // namespace

// The options are all checked before the record is loaded, the comment read or the site asked, so
// a typing mistake costs no connection. The form is then fetched, the values are tested against
// it, and the log is submitted as the last step.
Outcome cmd_log(Context& ctx) {
  if (ctx.args.size() != 1 || ctx.args[0].empty()) return usage_error("log", "one CODE");
  std::u16string code = utf8_to_u16(ctx.args[0]);
  // A type of -1 means that none was given. A negative --type is refused below, so it cannot be
  // mistaken for that.
  int type = -1, y = 0, m = 0, d = 0;
  local_today(y, m, d);
  std::vector<std::pair<std::u16string, TrackableAction>> actions;
  if (auto t = ctx.value("--type")) {
    auto n = parse_int(std::string_view(*t));
    if (!n || *n < 0) return usage_error("log", "--type: " + *t + " is not a log type value");
    type = static_cast<int>(*n);
  }
  if (auto date = ctx.value("--date"))
    if (!parse_date(*date, y, m, d)) return usage_error("log", "--date: " + *date + " is not YYYY-MM-DD");
  for (const std::string& v : ctx.values("--tb")) {
    // Text without an equals sign leaves what empty and is refused by the next test, so the cut at
    // eq further down has a real position to work with.
    auto eq = v.find('=');
    std::string what = eq == std::string::npos ? std::string() : v.substr(eq + 1);
    if (what != "drop" && what != "visit")
      return usage_error("log", "--tb: " + v + " is not TRACKING=drop or TRACKING=visit");
    actions.emplace_back(utf8_to_u16(v.substr(0, eq)),
                         what == "drop" ? TrackableAction::DroppedOff : TrackableAction::Visited);
  }
  if (type < 0) return usage_error("log", "--type N is needed");
  if (!load_cache_record(code)) return Outcome::failed(1130, u"Cache");
  std::u16string comment = read_stdin();
  // As the dialog: the types and trackables of the form, a real date, a comment.
  reset_log_form(0, -1);
  SiteSession site;
  // Fills the shared log_form with what the site offers for this cache. The same session is used
  // again for the submit.
  if (Outcome fetched = fetch_log_form(site, current_cache.log_id); !fetched.ok()) return fetched;
  // The type must be one that the fetched form offers, not merely a known number.
  if (std::find(log_form.types.begin(), log_form.types.end(), type) == log_form.types.end())
    return Outcome::failed(Message::formatted(1161, u"[%d]", {static_cast<long long>(type)}));
  if (!is_valid_log_date(y, m, d)) return Outcome::failed(Message{1151, {}});
  if (comment.empty()) return Outcome::failed(Message{1152, {}});
  // The length is counted in UTF-16 units, so a character outside the basic plane, such as most
  // emoji, counts as two. The message names the first length that is too long.
  if (comment.size() > kLogCommentMax)
    return Outcome::failed(Message::formatted(1153, u"%d", {static_cast<long long>(kLogCommentMax + 1)}));
  // A trackable that the form does not list stops the command before anything is posted. When the
  // same tracking code is given twice, the later action replaces the earlier one.
  for (auto& [tracking, action] : actions) {
    bool found = false;
    for (LogFormItem& item : log_form.inventory)
      if (item.tracking_code == tracking) {
        item.action = action;
        found = true;
      }
    if (!found) return Outcome::failed(1160, tracking);
  }
  // submit_log is given no values of its own, so they have to be in the shared log_form before the
  // call.
  log_form.type = type;
  log_form.year = y;
  log_form.month = m;
  log_form.day = d;
  log_form.comment = comment;
  Outcome posted = submit_log(site, code, current_cache.log_id);
  // The log as the site shows it, when the cache could be read again.
  if (posted.ok() && posted.problems.empty() && current_cache.log_count > 0) print_log(ctx, 0, current_cache.logs[0]);
  return posted;
}

Outcome cmd_logs(Context& ctx) {
  if (ctx.args.size() != 1) return usage_error("logs");
  Owner owner = console_owner();
  if (!report(owner, load_cache_record(utf8_to_u16(ctx.args[0]))))
    return fail(owner, 1130, u"Cache"), Outcome::shown_failure();
  int n = checked_code(current_cache.log_count, static_cast<int>(kMaxLogs));
  for (int i = 0; i < n; ++i) print_log(ctx, i, current_cache.logs[static_cast<std::size_t>(i)]);
  return Outcome::done();
}

Outcome cmd_fieldnotes(Context& ctx) {
  if (ctx.args.empty()) return usage_error("fieldnotes");
  Owner owner = console_owner();
  const std::string& sub = ctx.args[0];
  if (sub == "list") return fieldnotes_list(ctx);
  if (sub == "add") {
    if (ctx.args.size() != 2) return usage_error("fieldnotes", "add takes one CODE");
    FieldNoteValues v;
    // The type is required for a new note. The options are checked before the comment is read, so
    // a refused command does not wait for input.
    if (auto refused = note_options(ctx, v, true)) return usage_error("fieldnotes", *refused);
    if (!check_note_values(owner, v)) return Outcome::shown_failure();
    v.comment = read_stdin();
    std::u16string code = utf8_to_u16(ctx.args[1]);
    if (!add_field_note(owner, code, v)) return Outcome::shown_failure();
    // The added note is taken from the last slot of the loaded notes, and max keeps the index from
    // becoming -1 if there are none.
    print_note(ctx, code, field_notes.notes[static_cast<std::size_t>(std::max(0, field_notes.note_count - 1))]);
    return Outcome::done();
  }
  if (sub == "edit" || sub == "delete") {
    if (ctx.args.size() != 2) return usage_error("fieldnotes", sub + " takes one INDEX");
    auto index = parse_int(std::string_view(ctx.args[1]));
    if (!index) return usage_error("fieldnotes", "INDEX: " + ctx.args[1] + " is not a line number");
    // Besides finding the slot this loads the notes of that cache, which the delete and edit calls
    // below work on.
    int slot = slot_of_line(owner, *index);
    if (slot < 0) return fail(owner, 1130, utf8_to_u16(ctx.args[1])), Outcome::shown_failure();
    const FieldNote& n = field_notes.notes[static_cast<std::size_t>(slot)];
    if (sub == "delete") {
      return delete_field_note(owner, slot) ? Outcome::done() : Outcome::shown_failure();
    }
    // The note's present values are the starting point, so an option left out keeps its value. The
    // comment is the exception: it starts empty and is replaced as a whole by the input.
    FieldNoteValues v{field_note_type_of(n.type_text), n.year, n.month, n.day, {}};
    if (auto refused = note_options(ctx, v, false)) return usage_error("fieldnotes", *refused);
    // note_options has put today's date into v, so without --date the stored one is put back. A
    // note of 2023-07-01 edited with --type alone keeps that date.
    if (!ctx.has("--date")) {
      v.year = n.year;
      v.month = n.month;
      v.day = n.day;
    }
    if (!check_note_values(owner, v)) return Outcome::shown_failure();
    v.comment = read_stdin();
    if (!edit_field_note(owner, slot, v)) return Outcome::shown_failure();
    // The code is taken from field_notes, because the command was given a line number and no code.
    print_note(ctx, field_notes.cache_code, field_notes.notes[static_cast<std::size_t>(slot)]);
    return Outcome::done();
  }
  return usage_error("fieldnotes");
}

Outcome cmd_mark(Context& ctx) {
  if (ctx.args.size() != 2) return usage_error("mark");
  Owner owner = console_owner();
  std::u16string code = utf8_to_u16(ctx.args[0]);
  const std::string& what = ctx.args[1];
  if (what == "found" || what == "dnf")
    return quick_mark(owner, code, what == "found") ? Outcome::done() : Outcome::shown_failure();
  if (what == "clear") {
    // Each result is kept in its own variable, so the second marker is cleared even if the first
    // could not be. Joined directly with &&, a failure of the first would skip the second.
    bool a = report(owner, set_cache_marker(code, u"fnd", false));
    bool b = report(owner, set_cache_marker(code, u"dnf", false));
    return a && b ? Outcome::done() : Outcome::shown_failure();
  }
  return usage_error("mark");
}

Outcome cmd_reparse_log_form(Context& ctx) {
  if (ctx.args.size() != 1) return usage_error("reparse-log-form");
  std::u16string path = utf8_to_u16(ctx.args[0]);
  std::string bytes;
  if (read_file(path, bytes, 500000 - 1) != ReadResult::Ok) return Outcome::failed(1010, path);
  // The form is a local one, so the shared log_form that cmd_log posts from is not touched.
  LogForm form;
  if (Step read = read_log_form(utf8_to_u16(bytes), form); !read) return Outcome::failed(read.why());
  // The types come first and the trackables after them. In the text output the first column, type
  // or trackable, tells the lines apart, and in JSON the field names do.
  for (int v : form.types) {
    if (ctx.json)
      put("{\"type\":" + format_int(v) + ",\"text\":" + json_string(std::u16string(log_value_text(v))) + "}");
    else
      put("type\t" + format_int(v) + "\t" + u16_to_utf8(log_value_text(v)));
  }
  for (const LogFormItem& item : form.inventory) {
    if (ctx.json)
      put("{\"tracking\":" + json_string(item.tracking_code) + ",\"name\":" + json_string(item.name) +
          ",\"value\":" + json_string(item.value) + "}");
    else
      put("trackable\t" + u16_to_utf8(item.tracking_code) + "\t" + u16_to_utf8(item.name) + "\t" +
          u16_to_utf8(item.value));
  }
  return Outcome::done();
}

}  // namespace tovik::cli

// tovik-cli commands of the store tools: the cache database rows, deleting
// cache folders, making and merging saved lists, notes.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "store/notes.hpp"
#include "views/cache_db.hpp"

namespace tovik::cli {

namespace {

// Ties each word --sort accepts to the command sort_cache_db takes. The words are repeated in the
// usage error of cmd_db, so a new row has to be added there as well.
struct SortColumn {
  const char* name;
  int command;
} const kSortColumns[] = {{"code", db_cmd::SortCode},
                          {"name", db_cmd::SortName},
                          {"type", db_cmd::SortType},
                          {"found", db_cmd::SortFound},
                          {"owner", db_cmd::SortOwner}};

// Prints the rows in the order cache_db holds them, so any sorting is done beforehand. The JSON
// form is one object per line, put together by hand: texts pass through json_string, while type
// and status go out unquoted and must stay numbers.
void print_rows(const Context& ctx) {
  for (const auto& e : cache_db.entries) {
    if (ctx.json) {
      std::cout << "{\"code\":" << json_string(e.code) << ",\"readable\":" << (e.readable ? "true" : "false")
                << ",\"summary\":" << (e.has_summary ? "true" : "false") << ",\"type\":" << e.cache_type
                << ",\"status\":" << e.status << ",\"title\":" << json_string(e.title)
                << ",\"owner\":" << json_string(e.owner_name) << "}\n";
    } else {
      // Being unreadable outranks the rest; has_summary is looked at only for a readable row,
      // giving "idx" with a summary and "xml" without.
      std::cout << u16_to_utf8(e.code) << "\t" << (e.readable ? (e.has_summary ? "idx" : "xml") : "unreadable") << "\t"
                << e.cache_type << "\t" << e.status << "\t" << one_line(e.title) << " / " << one_line(e.owner_name)
                << "\n";
    }
  }
}

// Ticks the rows of the codes given; false (1130) for a code that is no
// folder of Cache_DB.
bool tick_codes(const std::vector<std::string>& codes, std::size_t from) {
  // Starts at `from` because the first argument is the action word: cmd_db passes 1. The first
  // unknown code ends the loop with the earlier rows still ticked, so the caller must not act on
  // the ticks after a false.
  for (std::size_t i = from; i < codes.size(); ++i) {
    std::u16string code = utf8_to_u16(codes[i]);
    bool found = false;
    for (auto& e : cache_db.entries) {
      if (e.code != code) continue;
      found = true;
      // A row that cannot be ticked still counts as found: it stays unticked and gives no error.
      if (is_tickable(e)) e.ticked = true;
    }
    if (!found) return fail(console_owner(), 1130, code);
  }
  return true;
}

void print_written(const Context& ctx, const std::u16string& path, int count) {
  if (ctx.json)
    std::cout << "{\"path\":" << json_string(path) << ",\"count\":" << count << "}\n";
  else
    std::cout << u16_to_utf8(path) << "\n" << count << "\n";
}

}  // namespace

// Works on the shared cache_db in a fixed order: set the mode, scan, then sort and print, or tick
// and act on the ticked rows.
Outcome cmd_db(Context& ctx) {
  auto& a = ctx.args;
  Owner owner = console_owner();
  if (a.empty()) {
    int command = db_cmd::SortCode;
    if (auto sort = ctx.value("--sort")) {
      auto it = std::find_if(std::begin(kSortColumns), std::end(kSortColumns),
                             [&](const SortColumn& c) { return *sort == c.name; });
      if (it == std::end(kSortColumns))
        return usage_error("db", "--sort: " + *sort + " is not one of code, name, type, found, owner");
      command = it->command;
    }
    // Set before the scan on both paths; a plain listing scans in the same mode as delete.
    cache_db.removal_mode = true;
    if (!scan_cache_db(owner)) return Outcome::shown_failure();
    sort_cache_db(command);
    print_rows(ctx);
    return Outcome::done();
  }
  // An action without a code fails the size test and falls through to the usage error, so "db
  // delete" alone deletes nothing.
  if ((a[0] == "delete" || a[0] == "make-list") && a.size() >= 2) {
    cache_db.removal_mode = a[0] == "delete";
    // Ticking needs the scanned rows, hence the order. One unknown code stops the command before
    // any folder is deleted or any list made.
    if (!scan_cache_db(owner) || !tick_codes(a, 1)) return Outcome::shown_failure();
    if (cache_db.removal_mode) {
      // Counted before the deletion, to compare with its result: with 3 rows ticked and 2 deleted,
      // 2 is printed and the run ends as a failure. A code given twice ticks one row and counts
      // once.
      std::size_t ticked = std::count_if(cache_db.entries.begin(), cache_db.entries.end(),
                                         [](const CacheFolderEntry& e) { return e.ticked; });
      int deleted = delete_ticked_folders(owner);
      if (ctx.json)
        std::cout << "{\"deleted\":" << deleted << "}\n";
      else
        std::cout << deleted << "\n";
      return static_cast<std::size_t>(deleted) == ticked ? Outcome::done() : Outcome::shown_failure();
    }
    std::u16string path;
    int n = create_list_from_ticked(owner, &path);
    // Only a negative count means failure; the path is printed only after this test.
    if (n < 0) return Outcome::shown_failure();
    print_written(ctx, path, n);
    return Outcome::done();
  }
  return usage_error("db");
}

Outcome cmd_merge(Context& ctx) {
  if (ctx.args.size() < 2) return usage_error("merge");
  Owner owner = console_owner();
  if (!scan_cache_lists(owner)) return Outcome::shown_failure();
  for (const auto& title : ctx.args) {
    // Titles are given without the extension, as cmd_lists prints them, and must match the file
    // name exactly.
    std::u16string file = utf8_to_u16(title) + u".xml";
    auto it = std::find_if(list_merge.entries.begin(), list_merge.entries.end(),
                           [&](const ListFileEntry& e) { return e.file_name == file; });
    // Returns before merge_ticked_lists is reached, so one wrong title means nothing is merged.
    if (it == list_merge.entries.end()) {
      fail(owner, 1130, utf8_to_u16(title));
      return Outcome::shown_failure();
    }
    it->ticked = true;
  }
  std::u16string path;
  int n = merge_ticked_lists(owner, &path);
  if (n < 0) return Outcome::shown_failure();
  print_written(ctx, path, n);
  return Outcome::done();
}

namespace {
// The editor's CR LF as the terminal's line ends.
std::u16string lf_line_ends(std::u16string_view text) {
  // Drops a carriage return only when a line feed follows directly: "a\r\nb" becomes "a\nb", while
  // a lone one, also at the very end, is kept.
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) out += text[i];
  return out;
}
}  // namespace

Outcome cmd_note(Context& ctx) {
  const std::vector<std::string>& a = ctx.args;
  NoteSubject subject = ctx.has("--trackable") ? NoteSubject::Trackable : NoteSubject::Cache;
  if (a.empty() || a.size() > 2) return usage_error("note");
  std::u16string code = utf8_to_u16(a[0]);
  std::string action = a.size() == 2 ? a[1] : "show";
  // Every action needs a valid path, so it is checked once here. The size message of "set"
  // dereferences note_path for the same subject and code without testing it again and relies on
  // this check.
  if (auto path = note_path(subject, code); !path) return Outcome::failed(path.why());
  if (action == "show") {
    auto note = load_note(subject, code);
    if (!note) return Outcome::failed(note.why());
    // Two levels are told apart: a failed load has returned above, and a note that does not exist
    // reads as empty text. Only the "exists" member of the JSON form shows that difference.
    std::u16string text = note->value_or(u"");
    if (ctx.json)
      std::cout << "{\"code\":" << json_string(code) << ",\"exists\":" << (note->has_value() ? "true" : "false")
                << ",\"text\":" << json_string(text) << "}\n";
    else
      std::cout << u16_to_utf8(lf_line_ends(text));
    return Outcome::done();
  }
  if (action == "set") {
    // Reads standard input to its end. The extra parentheses around the first iterator keep this
    // from being parsed as a function declaration.
    std::string utf8((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::u16string text = utf8_to_u16(utf8);
    // The editor keeps line breaks as CR LF.
    std::u16string crlf;
    for (char16_t c : text) {
      // Adds the carriage return only where it is lacking: "a\nb" becomes "a\r\nb" and "a\r\nb"
      // stays as it is. The empty() test guards back() when the text begins with a line feed.
      if (c == u'\n' && (crlf.empty() || crlf.back() != u'\r')) crlf += u'\r';
      crlf += c;
    }
    // The limit applies to the converted text in UTF-16 units, so each line break counts as two.
    if (crlf.size() > kNoteMaxChars) {
      // Refused whole rather than cut: the old note stays as it was.
      return Outcome::failed(
          Message::formatted(1011, u"[%s SIZE:%d]", {*note_path(subject, code), static_cast<long long>(crlf.size())}));
    }
    return Outcome::of(save_note(subject, code, crlf));
  }
  if (action == "delete") return Outcome::of(delete_note(subject, code));
  return usage_error("note");
}

}  // namespace tovik::cli

/*
 * Turns visit notes into lines of one shared text file and back into the slots of field_notes. A
 * change reads the file whole, builds the new bytes and writes them back while holding a lock on
 * the data root; changed() then parses the file again and sets the marker files from the fresh
 * slots. Edits and deletes find their line by the file_line number of the last load, so the
 * cache's notes have to be loaded before either is called.
 */
#include "views/field_notes.hpp"

#include <ctime>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "platform/text_scan.hpp"
#include "shell/paths.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik {

FieldNotesState field_notes;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// One row ties a type's form value, its text in the file and its icon cell together, so the
// lookups in every direction share one table. Texts are compared exactly, case included.
struct TypeRow {
  int type;
  std::u16string_view text;
  int icon;
};
constexpr TypeRow kTypes[] = {
    {2, u"Found it", 21}, {3, u"Didn't find it", 22}, {4, u"Write note", 23}, {45, u"Needs Maintenance", 24}};

// Reads exactly n decimal digits from `at`. A range past the end or any other character gives 0,
// so 0 also means unreadable: from position 5, two digits of "2026-03" give 3, but "2026-3" gives
// 0.
int digits(std::u16string_view text, std::size_t at, std::size_t n) {
  if (at + n > text.size()) return 0;
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return 0;
    v = v * 10 + (text[i] - u'0');
  }
  return v;
}

std::u16string two(int v) { return (v < 10 ? u"0" : u"") + format_int16(v); }

// The file's bytes without its byte order mark; false after 1010.
bool read_notes_file(Owner owner, std::string& bytes, std::size_t max_bytes) {
  bytes.clear();
  std::u16string path = field_notes_path();
  ReadResult r = read_file(path, bytes, max_bytes);
  // A missing file counts as an empty one, so the first note added creates it.
  if (r == ReadResult::NotFound) return true;
  if (r != ReadResult::Ok) return fail(owner, 1010, path);
  if (bytes.compare(0, kBom.size(), kBom) == 0) bytes.erase(0, kBom.size());
  return true;
}

bool write_notes_file(Owner owner, const std::string& bytes) {
  std::u16string path = field_notes_path();
  if (!make_folders(data_root())) return fail(owner, 1016, data_root());
  if (!write_file_atomic(path, std::string(kBom) + bytes)) return fail(owner, 1013, path);
  return true;
}

// The file's lines, each with its line feed; the text after the last one is
// `tail` and no line.
void split_lines(const std::string& bytes, std::vector<std::string_view>& lines, std::string_view& tail) {
  // The pieces are views into `bytes`, which must stay unchanged while they are in use. "A\nB\nC"
  // gives the lines "A\n" and "B\n" and the tail "C".
  std::string_view all(bytes);
  std::size_t start = 0;
  for (std::size_t lf; (lf = all.find('\n', start)) != std::string_view::npos; start = lf + 1)
    lines.push_back(all.substr(start, lf + 1 - start));
  tail = all.substr(start);
}

// Rewrites the file with line `file_line` replaced (or left out when
// replacement is empty); every other byte stays.
bool rewrite_line(Owner owner, int file_line, const std::string& replacement) {
  // Taken before the read and held past the write, so no other holder of the lock can change the
  // file in between.
  FolderLock lock(data_root());
  std::string bytes;
  // Read without a limit, because the result replaces the whole file and anything cut off here
  // would be lost.
  if (!read_notes_file(owner, bytes, SIZE_MAX)) return false;
  std::vector<std::string_view> lines;
  std::string_view tail;
  split_lines(bytes, lines, tail);
  // A number outside the file changes nothing and gives false without a message.
  if (file_line < 0 || file_line >= static_cast<int>(lines.size())) return false;
  std::string out;
  out.reserve(bytes.size() + replacement.size());
  for (std::size_t i = 0; i < lines.size(); ++i) out += static_cast<int>(i) == file_line ? replacement : lines[i];
  out += tail;
  return write_notes_file(owner, out);
}

void local_now(int& hour, int& minute) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  hour = tm.tm_hour;
  minute = tm.tm_min;
}

// Reloads and sets the markers after a change.
bool changed(Owner owner) {
  // The copy is needed: load_field_notes replaces this very string and goes on reading its
  // argument, so a view into it could dangle.
  std::u16string code = field_notes.cache_code;
  load_field_notes(owner, code);
  return update_quick_mark_markers(owner);
}

}  // namespace

std::u16string field_notes_path() { return data_path(kFieldNotesFile); }

std::u16string_view field_note_type_text(int type) {
  for (const TypeRow& t : kTypes)
    if (t.type == type) return t.text;
  return {};
}

int field_note_type_of(std::u16string_view text) {
  for (const TypeRow& t : kTypes)
    if (t.text == text) return t.type;
  return 0;
}

int field_note_icon(std::u16string_view type_text) {
  for (const TypeRow& t : kTypes)
    if (t.text == type_text) return t.icon;
  return 0;
}

// The added 1 skips the list's first entry. With types {2, 3, 4}, icon 23 belongs to type 4 at
// index 2, giving position 3.
int field_note_type_position(int icon, std::span<const int> types) {
  for (const TypeRow& t : kTypes) {
    if (t.icon != icon) continue;
    for (std::size_t i = 0; i < types.size(); ++i)
      if (types[i] == t.type) return static_cast<int>(i) + 1;
  }
  return 0;
}

void local_today(int& year, int& month, int& day) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  year = tm.tm_year + 1900;
  month = tm.tm_mon + 1;
  day = tm.tm_mday;
}

// The parser ends a comment at the next quote and a note at the next line feed, so neither may
// survive inside the text. A typed say "hi" becomes say 'hi'.
std::u16string field_note_comment_text(std::u16string_view comment) {
  std::u16string out;
  out.reserve(comment.size());
  for (std::size_t i = 0; i < comment.size(); ++i) {
    char16_t c = comment[i];
    if (c == u'"') {
      out.push_back(u'\'');
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < comment.size() && comment[i + 1] == u'\n') ++i;
      out += u"[br]";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Converts through mktime and gmtime_r, so the date in the line can differ from the one given: two
// hours ahead of UTC, 14 March 2026 at 01:30 is written as 2026-03-13T23:30Z.
std::u16string field_note_line(std::u16string_view code, const FieldNoteValues& v, int local_hour, int local_minute) {
  std::tm local{};
  local.tm_year = v.year - 1900;
  local.tm_mon = v.month - 1;
  local.tm_mday = v.day;
  local.tm_hour = local_hour;
  local.tm_min = local_minute;
  // Lets mktime work out whether daylight saving applies on that date, which need not match today.
  local.tm_isdst = -1;
  std::time_t t = std::mktime(&local);
  std::tm utc{};
  // If the conversion fails, the given date and time go into the stamp unconverted, so a line is
  // still produced.
  if (t == static_cast<std::time_t>(-1) || !gmtime_r(&t, &utc)) {
    utc = std::tm{};
    utc.tm_year = v.year - 1900;
    utc.tm_mon = v.month - 1;
    utc.tm_mday = v.day;
    utc.tm_hour = local_hour;
    utc.tm_min = local_minute;
  }
  // Padded to four places because the parser reads month and day at fixed offsets, 5 and 8
  // characters into the stamp.
  std::u16string year = format_int16(utc.tm_year + 1900);
  while (year.size() < 4) year.insert(year.begin(), u'0');
  return std::u16string(code) + u"," + year + u"-" + two(utc.tm_mon + 1) + u"-" + two(utc.tm_mday) + u"T" +
         two(utc.tm_hour) + u":" + two(utc.tm_min) + u"Z," + std::u16string(field_note_type_text(v.type)) + u",\"" +
         field_note_comment_text(v.comment) + u"\"\r\n";
}

void parse_field_notes(std::u16string_view text, std::u16string_view code, FieldNotesState& state) {
  state.cache_code = std::u16string(code);
  state.note_count = 0;
  // The comma belongs to the match, so GC123 does not pick up the lines of GC1234.
  const std::u16string head = std::u16string(code) + u",";
  // Counts every line passed, also other caches' and malformed ones, because file_line must agree
  // with the numbering of split_lines.
  int line = 0;
  for (std::size_t start = 0, lf;
       state.note_count < kMaxFieldNoteSlots && (lf = text.find(u'\n', start)) != std::u16string_view::npos;
       start = lf + 1, ++line) {
    std::u16string_view l = text.substr(start, lf + 1 - start);
    if (code.empty() || !starts_with(l, head)) continue;
    // For GC12345,2026-03-14T05:07Z,Found it,"hi" the stamp starts at 8, "Z," is at 24, the type
    // runs from 26 to the comma at 34 and the comment opens at 35. A line lacking one of these
    // marks is skipped.
    std::size_t stamp = head.size();
    std::size_t z = find_text(l, u"Z,", stamp);
    if (z == std::u16string_view::npos) continue;
    std::size_t comma = l.find(u',', z + 2);
    if (comma == std::u16string_view::npos) continue;
    std::size_t open = l.find(u'"', comma);
    if (open == std::u16string_view::npos) continue;
    std::size_t close = l.find(u'"', open + 1);
    if (close == std::u16string_view::npos) continue;
    FieldNote& n = state.notes[static_cast<std::size_t>(state.note_count)];
    n = FieldNote{};
    n.file_line = line;
    n.year = digits(l, stamp, 4);
    n.month = digits(l, stamp + 5, 2);
    n.day = digits(l, stamp + 8, 2);
    // The stamp is UTC: the note's date is the local one of that moment.
    if (l.size() > stamp + 16 && l[stamp + 10] == u'T' && l[stamp + 16] == u'Z' && n.month >= 1 && n.month <= 12) {
      std::tm utc{};
      utc.tm_year = n.year - 1900;
      utc.tm_mon = n.month - 1;
      utc.tm_mday = n.day;
      utc.tm_hour = digits(l, stamp + 11, 2);
      utc.tm_min = digits(l, stamp + 14, 2);
      // The reverse of field_note_line: timegm takes the fields as UTC and localtime_r gives the
      // local day. A stamp of another shape keeps its date digits as read.
      std::time_t t = timegm(&utc);
      std::tm local{};
      if (t != static_cast<std::time_t>(-1) && localtime_r(&t, &local)) {
        n.year = local.tm_year + 1900;
        n.month = local.tm_mon + 1;
        n.day = local.tm_mday;
      }
    }
    n.type_text = cut_to_capacity(l.substr(z + 2, comma - z - 2), 32);
    n.comment = cut_to_capacity(l.substr(open + 1, close - open - 1), 5001);
    n.icon = field_note_icon(n.type_text);
    ++state.note_count;
  }
}

bool load_field_notes(Owner owner, std::u16string_view code) {
  // Set before the read, so a failure leaves no slots of the previously loaded cache.
  field_notes.cache_code = std::u16string(code);
  field_notes.note_count = 0;
  std::string bytes;
  if (!read_notes_file(owner, bytes, kFieldNotesReadBytes)) return false;
  parse_field_notes(utf8_to_u16(bytes), code, field_notes);
  return true;
}

bool add_field_note(Owner owner, std::u16string_view code, const FieldNoteValues& values) {
  // The code starts the line and ends at its comma: a code with a comma or a
  // line break in it would make other lines of it.
  if (!is_safe_file_name(code) || code.find(u',') != std::u16string_view::npos) return fail(owner, 1130, u"Cache");
  if (!make_folders(data_root())) return fail(owner, 1016, data_root());
  // Another writer of the file (tovik-cli beside tovik) waits until this
  // note is in, so neither loses the other's.
  FolderLock lock(data_root());
  std::string bytes;
  if (!read_notes_file(owner, bytes, SIZE_MAX)) return false;
  // A last line another program left without its line feed stays a line of
  // its own.
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  int hour, minute;
  local_now(hour, minute);
  bytes += u16_to_utf8(field_note_line(code, values, hour, minute));
  if (!write_notes_file(owner, bytes)) return false;
  // changed() takes the code from here. It is set only after the write, so a failed add leaves the
  // loaded notes alone.
  field_notes.cache_code = std::u16string(code);
  return changed(owner);
}

// Builds the line anew from the values, stamped with the present time of day and not the note's
// earlier one.
bool edit_field_note(Owner owner, int slot, const FieldNoteValues& values) {
  if (slot < 0 || slot >= field_notes.note_count) return false;
  int hour, minute;
  local_now(hour, minute);
  std::string line = u16_to_utf8(field_note_line(field_notes.cache_code, values, hour, minute));
  if (!rewrite_line(owner, field_notes.notes[static_cast<std::size_t>(slot)].file_line, line)) return false;
  return changed(owner);
}

// The empty replacement removes the line with its line feed. Later lines move up by one, which the
// reload in changed() picks up.
bool delete_field_note(Owner owner, int slot) {
  if (slot < 0 || slot >= field_notes.note_count) return false;
  if (!rewrite_line(owner, field_notes.notes[static_cast<std::size_t>(slot)].file_line, "")) return false;
  return changed(owner);
}

bool quick_mark(Owner owner, std::u16string_view code, bool found) {
  FieldNoteValues v;
  v.type = found ? 2 : 3;
  local_today(v.year, v.month, v.day);
  return add_field_note(owner, code, v);
}

// Goes backwards from the last slot, the one furthest down the file, and lets the first found or
// not-found icon decide. Found it, Didn't find it, Write note therefore sets dnf.
bool update_quick_mark_markers(Owner owner) {
  const std::u16string& code = field_notes.cache_code;
  for (int i = field_notes.note_count - 1; i >= 0; --i) {
    int icon = field_notes.notes[static_cast<std::size_t>(i)].icon;
    if (icon == 21) return report(owner, set_cache_marker(code, u"fnd", true));
    if (icon == 22) return report(owner, set_cache_marker(code, u"dnf", true));
  }
  // Both calls run before their results are combined, so a failure of the first does not keep the
  // second from being tried.
  bool a = report(owner, set_cache_marker(code, u"fnd", false));
  bool b = report(owner, set_cache_marker(code, u"dnf", false));
  return a && b;
}

}  // namespace tovik

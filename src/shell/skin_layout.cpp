/*
 * Maps a screen's pixel size to the skin files that serve it, and turns the skin's text files into
 * layout values and target arrow points. A size goes through size_class to pick image names, and
 * through screen_size_text and layout_file_name to pick a layout file. Both text parsers share
 * split_layout_lines and read_token_line, then match the first token as a key and accept only an
 * exact token count. Folder paths depend on shared state: the root override, the locale in the
 * settings record and, apart from these, a screen scale kept for the views.
 */
#include "shell/skin_layout.hpp"

#include <algorithm>
#include <climits>

#include "platform/codepage.hpp"
#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"

namespace tovik {

// ------------------------------------------------------------ screen size

std::u16string_view size_class_name(SizeClass c) {
  // Unsupported leaves the switch and yields the empty name; with no default label, the compiler
  // can warn when a new class is not handled.
  switch (c) {
    case SizeClass::S240: return u"240";
    case SizeClass::S320: return u"320";
    case SizeClass::S220: return u"220";
    case SizeClass::QVGA: return u"QVGA";
    case SizeClass::VGA: return u"VGA";
    case SizeClass::Unsupported: break;
  }
  return u"";
}

SizeClass size_class(int width, int height) {
  // Squares are settled first, so 480x480 is Unsupported although it would pass the VGA test
  // below.
  if (width == height) {
    if (width == 240) return SizeClass::S240;
    if (width == 320) return SizeClass::S320;
    return SizeClass::Unsupported;
  }
  // One dimension under 480 is enough for a small class: 220x176 gives S220, 320x240 gives QVGA,
  // and 640x480 falls through to VGA.
  if (width < 480 || height < 480) {
    if (width == 220 || height == 220) return SizeClass::S220;
    return SizeClass::QVGA;
  }
  return SizeClass::VGA;
}

int class_scale(SizeClass c) { return c == SizeClass::VGA ? 2 : 1; }

namespace {
int g_scale = 1;
}  // namespace

int scale() { return g_scale; }
// Every value other than 2 is stored as 1, so scale() returns only 1 or 2.
void set_scale(int value) { g_scale = value == 2 ? 2 : 1; }

std::u16string screen_size_text(int width, int height) {
  return format_text(
      u"%dx%d", {static_cast<long long>(std::max(width, height)), static_cast<long long>(std::min(width, height))});
}

// ------------------------------------------------------------ skin folders

namespace {
// A function-local static is built on the first call, so the override can be used even while other
// globals are being initialised. Empty means that no override is set.
std::u16string& skin_root_override() {
  static std::u16string root;
  return root;
}
}  // namespace

std::u16string skin_root() {
  if (!skin_root_override().empty()) return skin_root_override();
  return program_path(u"Skin");
}

void set_skin_root(std::u16string root) { skin_root_override() = std::move(root); }

std::u16string skin_folder_path(SkinFolder kind) {
  // The locale is read from the settings on each call, so a changed REG_SKIN_LOCALE applies to the
  // next path built.
  return join_path(skin_root(), kind == SkinFolder::Common ? std::u16string(u"COMMON") : settings.REG_SKIN_LOCALE);
}

std::u16string skin_file_path(SkinFolder kind, std::u16string_view file) {
  return join_path(skin_folder_path(kind), file);
}

bool skin_file_exists(SkinFolder kind, std::u16string_view file) { return path_is_file(skin_file_path(kind, file)); }

// Only four sizes have a variant and cause a probe. The plain name is returned without being
// checked, so its absence shows up only when the file is read. The text must have the larger
// dimension first, as screen_size_text writes it: "240x320" would match no variant.
std::u16string layout_file_name(std::u16string_view size_text, const SkinFileProbe& exists) {
  std::u16string special;
  if (size_text == u"320x320" || size_text == u"640x480") special = std::u16string(size_text) + u"_CUSTOM.txt";
  if (size_text == u"320x240" || size_text == u"220x176") special = std::u16string(size_text) + u"_STD.txt";
  if (!special.empty() && exists(SkinFolder::Common, special)) return special;
  return std::u16string(size_text) + u".txt";
}

// ------------------------------------------------------------ images

CellGrid skin_role_grid(SkinRole role) {
  // The counts must agree with the cells drawn in the image files. The 9 rows of SearchHeader
  // match the nine search modes.
  switch (role) {
    case SkinRole::SearchHeader: return {1, 9};
    case SkinRole::SearchArrows: return {2, 2};
    case SkinRole::StatusIcon: return {1, 3};
    case SkinRole::GpsMonitorIcon: return {4, 1};
    case SkinRole::LargeIcon: return {2, 1};
    case SkinRole::CacheCompassIcon: return {9, 1};
    case SkinRole::CacheTypeIcon: return {25, 1};
    case SkinRole::CacheSizeIcon: return {8, 1};
    case SkinRole::CacheIcon: return {4, 1};
    case SkinRole::CacheStarIcon: return {11, 1};
    case SkinRole::DetailButton: return {12, 3};
    case SkinRole::LogTypeIcon: return {21, 1};
    case SkinRole::SmileyIcon: return {21, 1};
    case SkinRole::Logo:
    case SkinRole::SearchBody:
    case SkinRole::DetailButtonFocus:
    case SkinRole::SmileyFrame: break;
  }
  return {1, 1};
}

namespace {

// The class name a role's file carries: most small-screen roles share the
// QVGA file, and a few classes borrow another class's image.
std::u16string_view file_class(SkinRole role, SizeClass c) {
  const bool vga = c == SizeClass::VGA;
  switch (role) {
    case SkinRole::Logo:
    case SkinRole::SearchBody: return size_class_name(c);
    // Here the 320 class keeps a file of its own and 240 borrows the QVGA one; for the arrows and
    // detail buttons below it is the other way round.
    case SkinRole::SearchHeader: return c == SizeClass::S240 ? u"QVGA" : size_class_name(c);
    case SkinRole::SearchArrows:
    case SkinRole::DetailButton:
    case SkinRole::DetailButtonFocus: return c == SizeClass::S320 ? u"QVGA" : size_class_name(c);
    case SkinRole::StatusIcon:
      if (c == SizeClass::S220) return u"240";
      return c == SizeClass::S320 ? u"QVGA" : size_class_name(c);
    default: return vga ? u"VGA" : u"QVGA";
  }
}

std::u16string_view file_stem(SkinRole role) {
  switch (role) {
    case SkinRole::Logo: return u"GEOCACHING";
    case SkinRole::SearchHeader: return u"SEARCH_HEADER";
    case SkinRole::SearchBody: return u"SEARCH_BODY";
    case SkinRole::SearchArrows: return u"SEARCH_BUTTON";
    case SkinRole::StatusIcon: return u"ORVANE_LOGO";
    case SkinRole::GpsMonitorIcon: return u"GPS_MONITOR_ICON";
    case SkinRole::LargeIcon: return u"LARGE_ICON";
    case SkinRole::CacheCompassIcon: return u"CACHE_COMPASS_ICON";
    case SkinRole::CacheTypeIcon: return u"CACHE_TYPE_ICON";
    case SkinRole::CacheSizeIcon: return u"CACHE_SIZE_ICON";
    case SkinRole::CacheIcon: return u"CACHE_ICON";
    case SkinRole::CacheStarIcon: return u"CACHE_STAR_ICON";
    // Both roles share one stem; skin_image_file tells them apart by adding _FOCUS.
    case SkinRole::DetailButton:
    case SkinRole::DetailButtonFocus: return u"CACHE_DETAIL_BUTTON";
    case SkinRole::LogTypeIcon: return u"CACHE_LOG_TYPE_ICON";
    case SkinRole::SmileyIcon: return u"SMILEY_ICON";
    case SkinRole::SmileyFrame: return u"SMILEY_FRAME";
  }
  return u"";
}

}  // namespace

// Builds stem, class and suffixes in that order, then probes for a custom variant where one is
// allowed. For DetailButtonFocus on S320 the base is CACHE_DETAIL_BUTTON_QVGA_FOCUS, tried with
// _CUSTOM.png before .png. The focus image comes from COMMON, while the button it covers comes
// from the locale folder.
SkinImageFile skin_image_file(SkinRole role, SizeClass c, const SkinFileProbe& exists) {
  const SkinFolder folder =
      role == SkinRole::SearchHeader || role == SkinRole::DetailButton ? SkinFolder::Locale : SkinFolder::Common;
  // Must precede the name building, since file_class would give an empty or a QVGA class name for
  // Unsupported.
  if (c == SizeClass::Unsupported) return {folder, u""};
  std::u16string base = std::u16string(file_stem(role)) + u"_" + std::u16string(file_class(role, c));
  if (role == SkinRole::DetailButtonFocus) base += u"_FOCUS";
  const bool may_be_custom =
      role == SkinRole::DetailButtonFocus || (role == SkinRole::SearchHeader && c == SizeClass::S320);
  if (may_be_custom) {
    std::u16string custom = base + u"_CUSTOM.png";
    if (exists(folder, custom)) return {folder, custom};
  }
  return {folder, base + u".png"};
}

// ------------------------------------------------------------ tokenizer

namespace {

// The parameter is unsigned so that bytes from 0x80 up, which occur in code page text, do not
// compare as negative and count as white space.
bool is_separator(unsigned char b) { return b < '!' || b == ',' || b == '<' || b == '=' || b == '>'; }
// A semicolon ends a token but is not skipped like a separator, so the next pass of
// read_token_line finds it and stops.
bool ends_token(unsigned char b) { return is_separator(b) || b == ';'; }

std::u16string token_to_wide(std::string_view bytes) {
  if (auto wide = ansi_to_wide(bytes)) return *wide;
  // Without a working converter the bytes are taken as Latin-1.
  std::u16string out;
  // Going through unsigned char keeps 0xE9 as U+00E9 instead of sign-extending it.
  for (unsigned char b : bytes) out += static_cast<char16_t>(b);
  return out;
}

}  // namespace

// Skips separators, then takes a quoted or a plain token, until the line, a comment or the maximum
// ends it. The line KEY = 10,,20 "a;b" ; note gives KEY, 10, 20 and a;b: repeated separators
// produce no empty token, only a pair of quotes does.
std::vector<std::u16string> read_token_line(std::string_view line, std::size_t maximum) {
  std::vector<std::u16string> tokens;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (tokens.size() < maximum) {
    while (i < n && is_separator(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= n || line[i] == ';') break;
    std::string token;
    if (line[i] == '"') {
      ++i;
      while (i < n && line[i] != '"') {
        // A backslash is dropped only before another backslash or a quote; elsewhere it stays in
        // the text, as in "C:\dir".
        if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '\\' || line[i + 1] == '"')) ++i;
        token += line[i++];
      }
      // Without a closing quote the token runs to the end of the line, and there is nothing to
      // step over.
      if (i < n) ++i;  // the closing quote
    } else {
      while (i < n && !ends_token(static_cast<unsigned char>(line[i]))) token += line[i++];
    }
    tokens.push_back(token_to_wide(token));
  }
  return tokens;
}

// The results are views into the text, so its buffer must outlive them. Blank lines are kept and
// count towards the maximum, but a final LF adds no empty line. A CR before the LF stays in the
// line, where the tokenizer treats it as white space outside quotes.
std::vector<std::string_view> split_layout_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size() && lines.size() < kLayoutMaxLines) {
    std::size_t lf = text.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    // A line of 600 bytes becomes pieces of 255, 255 and 90. Each piece is tokenized on its own,
    // so a comment or an open quote does not carry over into the next.
    if (end - pos > kLayoutLineBytes) {
      lines.push_back(text.substr(pos, kLayoutLineBytes));
      pos += kLayoutLineBytes;
      continue;
    }
    lines.push_back(text.substr(pos, end - pos));
    // Steps over the LF; after a last line without one, this passes the end and stops the loop.
    pos = end + 1;
  }
  return lines;
}

// ------------------------------------------------------------ layout values

namespace {

int number(const std::u16string& token) {
  long long v = leading_int(token);
  // Clamping first keeps the narrowing to int in range, so an oversized number becomes the nearest
  // int limit.
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Reads tokens 1 to 4, so the caller must have checked that at least four values follow the key.
LayoutRect rect_of(const std::vector<std::u16string>& t) {
  return {number(t[1]), number(t[2]), number(t[3]), number(t[4])};
}

std::u16string text_of(const std::u16string& token) { return cut_to_capacity(token, kLayoutTextCapacity); }

// Applies one line's tokens (key first) to the orientation they name.
void apply_layout_line(const std::vector<std::u16string>& t, ScreenLayout& layout) {
  // Blank and comment lines give no tokens, and t[0] below needs one.
  if (t.empty()) return;
  std::u16string_view key = t[0];
  OrientationLayout* o = nullptr;
  if (starts_with(key, u"PORTLAIT_")) {
    o = &layout.portrait;
    // The 9 and the 10 below are the prefix lengths, underscore included. Only the view moves; the
    // token itself is unchanged.
    key.remove_prefix(9);
  } else if (starts_with(key, u"LANDSCAPE_")) {
    o = &layout.landscape;
    key.remove_prefix(10);
  } else {
    return;
  }
  // The count of values selects the group of keys, which also guarantees that the indexes used
  // there exist. PORTLAIT_MAIN_SEARCH_BTN = 10, 20, 60, 24, "Go" has five values: a rectangle and
  // a caption. With four it would match nothing and the earlier value would stay.
  const std::size_t args = t.size() - 1;
  if (args == 1) {
    if (key == u"HEIGHT_MARGIN") o->HEIGHT_MARGIN = number(t[1]);
    if (key == u"ORVANE_LOGO_TOP") o->ORVANE_LOGO_TOP = number(t[1]);
  } else if (args == 4) {
    if (key == u"MAIN_SEARCH_TXT") o->MAIN_SEARCH_TXT = rect_of(t);
    if (key == u"MAIN_SEARCH_LAT") o->MAIN_SEARCH_LAT = rect_of(t);
    if (key == u"MAIN_SEARCH_LAT_TXT") o->MAIN_SEARCH_LAT_TXT = rect_of(t);
    if (key == u"MAIN_SEARCH_LON") o->MAIN_SEARCH_LON = rect_of(t);
    if (key == u"MAIN_SEARCH_LON_TXT") o->MAIN_SEARCH_LON_TXT = rect_of(t);
  } else if (args == 5) {
    if (key == u"MAIN_SEARCH_BTN") o->MAIN_SEARCH_BTN = {rect_of(t), text_of(t[5])};
    if (key == u"MAIN_SEARCH_ADD") o->MAIN_SEARCH_ADD = {rect_of(t), text_of(t[5])};
    if (key == u"MAIN_SEARCH_GPS_BTN") o->MAIN_SEARCH_GPS_BTN = {rect_of(t), text_of(t[5])};
    if (key == u"MAIN_SEARCH_LST") o->MAIN_SEARCH_LST = {rect_of(t), number(t[5])};
    if (key == u"MAIN_SEARCH_HST") o->MAIN_SEARCH_HST = {rect_of(t), number(t[5])};
  } else if (args == 6) {
    if (key == u"MAIN_SEARCH_SWT") o->MAIN_SEARCH_SWT = {rect_of(t), text_of(t[5]), text_of(t[6])};
  }
}

// One token more than the longest key needs, so that a line with too many
// tokens is seen as such and ignored.
constexpr std::size_t kMaxLayoutTokens = 8;

}  // namespace

// Does not clear the layout first: keys without a line keep what they held, and a repeated key
// takes its last valid line.
void parse_layout_text(std::string_view text, ScreenLayout& layout) {
  for (std::string_view line : split_layout_lines(text))
    apply_layout_line(read_token_line(line, kMaxLayoutTokens), layout);
}

// Both orientations of a screen lead to the same file, which carries the keys of both. A read
// problem is reported with the path first, then 1100 names the size.
bool load_screen_layout(Owner owner, int width, int height, ScreenLayout& layout) {
  const std::u16string size_text = screen_size_text(width, height);
  const std::u16string name = layout_file_name(size_text, skin_file_exists);
  const std::u16string path = skin_file_path(SkinFolder::Common, name);
  std::string bytes;
  // Lines past the 1024th are never read, so neither is more of the file.
  const std::size_t limit = kLayoutMaxLines * (kLayoutLineBytes + 1);
  bool ok = false;
  switch (read_file(path, bytes, limit)) {
    case ReadResult::NotFound:
    case ReadResult::Failed: fail(owner, 1010, path); break;
    case ReadResult::Ok:
      // An empty file reads successfully but holds no layout, so it counts as a failure.
      if (bytes.empty()) {
        show_message(owner, 1011, BoxStyle::Warning, u"[%s SIZE:%d]", {path, 0LL});
      } else {
        ok = true;
      }
      break;
  }
  if (!ok) return fail(owner, 1100, size_text);
  // Resetting only after a good read leaves the caller's layout intact on failure and keeps old
  // values from surviving where the new file has no key.
  layout = ScreenLayout{};
  parse_layout_text(bytes, layout);
  return true;
}

// ------------------------------------------------------------ target cursor

const std::array<int, 6>& TargetCursorSet::for_screen(int scale, bool landscape) const {
  // The result refers into this set and must not outlive it. Any scale other than 2 selects the
  // QVGA pair.
  if (scale == 2) return landscape ? TARGET_CURSOR_VGA_LAND : TARGET_CURSOR_VGA_PORT;
  return landscape ? TARGET_CURSOR_QVGA_LAND : TARGET_CURSOR_QVGA_PORT;
}

void set_target_cursor_defaults(TargetCursorSet& set, int scale) {
  if (scale == 2) {
    // The points are (0, -56), (16, -20) and (-16, -20), exactly twice those of scale 1.
    set.TARGET_CURSOR_VGA_PORT = set.TARGET_CURSOR_VGA_LAND = {0, -56, 16, -20, -16, -20};
  } else {
    set.TARGET_CURSOR_QVGA_PORT = set.TARGET_CURSOR_QVGA_LAND = {0, -28, 8, -10, -8, -10};
  }
}

void parse_target_cursor_text(std::string_view text, TargetCursorSet& set) {
  for (std::string_view line : split_layout_lines(text)) {
    auto t = read_token_line(line, kMaxLayoutTokens);
    // A key and six coordinates make seven tokens. The limit of eight lets a longer line be
    // noticed and skipped rather than cut to fit.
    if (t.size() != 7) continue;
    std::array<int, 6>* entry = nullptr;
    if (t[0] == u"TARGET_CURSOR_VGA_PORT") entry = &set.TARGET_CURSOR_VGA_PORT;
    if (t[0] == u"TARGET_CURSOR_VGA_LAND") entry = &set.TARGET_CURSOR_VGA_LAND;
    if (t[0] == u"TARGET_CURSOR_QVGA_PORT") entry = &set.TARGET_CURSOR_QVGA_PORT;
    if (t[0] == u"TARGET_CURSOR_QVGA_LAND") entry = &set.TARGET_CURSOR_QVGA_LAND;
    if (!entry) continue;
    for (int i = 0; i < 6; ++i) (*entry)[i] = number(t[i + 1]);
  }
}

// The defaults go in first because a valid line replaces a whole entry. A missing or unreadable
// file is no error here and shows no message. Entries of the other scale stay zero unless the file
// sets them, so for_screen should be asked with the same scale.
TargetCursorSet load_target_cursor(int scale) {
  TargetCursorSet set;
  set_target_cursor_defaults(set, scale);
  std::string bytes;
  if (read_file(skin_file_path(SkinFolder::Common, u"TargetCursor.txt"), bytes,
                kLayoutMaxLines * (kLayoutLineBytes + 1)) == ReadResult::Ok)
    parse_target_cursor_text(bytes, set);
  return set;
}

// ------------------------------------------------------------ search screen

int initial_search_mode() {
  uint32_t mode =
      settings.REG_SEARCH_MODE_REMEMBER_LAST == 1 ? settings.REG_SEARCH_MODE_LAST : settings.REG_SEARCH_MODE;
  // Modes run from 0 to 8, so a stored 9 opens mode 0. The value is unsigned, so a stored
  // 0xFFFFFFFF is also caught by this one comparison.
  return mode <= 8 ? static_cast<int>(mode) : 0;
}

}  // namespace tovik

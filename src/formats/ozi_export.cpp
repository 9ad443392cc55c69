/*
 * Turns the cache list into the text of an OziExplorer waypoint file and writes it as UTF-8.
 * compose_ozi() loads the stored record of each entry, adds a line for the cache if it has a
 * position, then lines for its additional and user waypoints. The small helpers choose colours and
 * letters by code and tidy names, and append_line() gives all lines the same shape. write_ozi()
 * creates the folder, composes, writes and reports the two counts.
 */
#include "formats/ozi_export.hpp"

#include <algorithm>
#include <cmath>

#include "formats/export_points.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "platform/text_scan.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik {

namespace {

constexpr std::size_t kPart = 64;  // fields are cut to their first 63 characters

constexpr std::u16string_view kLineTail = u",0,0,0,-777,6,0,17,0,10,2\r\n";

struct Colours {
  long long foreground, background;
};

// The disabled state overrides the type. Types outside 1 to 13 share the pair at index 0, so the
// table needs an entry for each code plus that fallback.
Colours cache_colours(int type, bool disabled) {
  if (disabled) return {0, 255};
  static constexpr Colours by_type[] = {
      {0, 8421504},        {0, 65280},    {0, 65535},    {16777215, 32768},   {16777215, 8388608},
      {16777215, 128},     {0, 16776960}, {0, 16711935}, {16777215, 8388736}, {16777215, 32896},
      {16777215, 8421376}, {0, 12632256}, {0, 16777215}, {16777215, 0},
  };
  return type >= 1 && type <= 13 ? by_type[type] : by_type[0];
}

// The leading slash here and the trailing one in size_letters() are made to join: type 1 with size
// 2 gives "/TS/". Codes out of range fall back to the letters at index 0.
std::u16string_view type_letters(int type) {
  static constexpr std::u16string_view letters[] = {u"/O", u"/T", u"/M", u"/P", u"/U", u"/B", u"/I",
                                                    u"/E", u"/E", u"/C", u"/R", u"/X", u"/V", u"/W"};
  return type >= 1 && type <= 13 ? letters[type] : letters[0];
}

std::u16string_view size_letters(int size) {
  static constexpr std::u16string_view letters[] = {u"U/", u"M/", u"S/", u"R/", u"L/", u"U/", u"U/", u"V/"};
  return size >= 1 && size <= 7 ? letters[size] : letters[0];
}

struct WaypointStyle {
  std::u16string_view short_label, long_label;
  long long background;
};

// The short label ends the waypoint's name and the long one goes into its description. Type 0 and
// unknown types take the default.
WaypointStyle waypoint_style(int type) {
  switch (type) {
    case 1: return {u"Final", u"(Final)", 8421376};
    case 2: return {u"PA", u"(Parking)", 16711680};
    case 3: return {u"QtA", u"(Question)", 16243391};
    case 4: return {u"RP", u"(RefPoint)", 8421504};
    case 5: return {u"SoM", u"(Stage)", 16243391};
    case 6: return {u"TH", u"(Trailhead)", 2933223};
    default: return {u"--", u"(--)", 16711680};
  }
}

std::u16string first(std::u16string_view text, std::size_t capacity = kPart) { return cut_to_capacity(text, capacity); }

// The last argument is a size limit for the result. Even if each character were replaced it would
// suffice: 10 characters with a one-character replacement allow 21.
std::u16string replaced(std::u16string_view text, std::u16string_view pattern, std::u16string_view with) {
  std::u16string out;
  replace_all(text, pattern, with, out, text.size() * (with.size() + 1) + 1);
  return out;
}

// A field of a line: commas would add fields and line breaks (or any other
// control character) would end the record, so neither survives.
std::u16string field(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c == u',')
      c = u'.';
    else if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029)
      c = u' ';
  }
  return out;
}

// Removes a leading "GC" in capitals, so "GC12AB" becomes "12AB". Other codes keep their start.
std::u16string code_without_prefix(std::u16string_view code) {
  std::u16string c = first(code);
  if (c.size() >= 2 && c[0] == u'G' && c[1] == u'C') c.erase(0, 2);
  return c;
}

// The rating text as a number with one decimal and no point: 1.5 -> 15, 2 -> 2.
long long rating_number(std::u16string_view text) {
  auto v = parse_double(text);
  if (!v || !std::isfinite(*v) || *v < 0 || *v > 100) return 0;
  // The small addition keeps a product that lands just under a whole number from being cut to the
  // one below. 1.5 gives 15 and stays; 2 gives 20, which divides by ten and becomes 2. Unreadable,
  // negative or too large ratings have already returned 0.
  long long n = static_cast<long long>(*v * 10.0 + 1e-9);
  return n % 10 == 0 ? n / 10 : n;
}

// The two strings are parallel: a letter's position in the first is the position of its capital in
// the second. Additions must go into both at the same place. Characters found in neither range nor
// string come back unchanged.
char16_t upper(char16_t c) {
  static constexpr std::u16string_view lower_letters = u"äöüß/áčďéěíňóřšťúůýž/éàèùâêîôûëïüçœæ";
  static constexpr std::u16string_view upper_letters = u"ÄÖÜß/ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ/ÉÀÈÙÂÊÎÔÛËÏÜÇŒÆ";
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  std::size_t at = lower_letters.find(c);
  return at == std::u16string_view::npos ? c : upper_letters[at];
}

// The name and description pass through field(), so a comma in a title cannot shift the columns
// after it. The coordinates are written as passed.
void append_line(std::u16string& out, int number, std::u16string_view name, std::u16string_view latitude,
                 std::u16string_view longitude, Colours colours, std::u16string_view description) {
  out += format_text(u"%d,%s,%s,%s,0,0,1,3,%d,%d,%s", {static_cast<long long>(number), field(name), latitude, longitude,
                                                       colours.foreground, colours.background, field(description)});
  out += kLineTail;
}

}  // namespace

std::u16string ozi_folder() {
  if (!settings.REG_OZIEXPLORER_DIRECTORY.empty()) return settings.REG_OZIEXPLORER_DIRECTORY;
  return data_path(kOziExplorerFolder);
}

Checked<std::u16string> ozi_file_path(std::u16string_view title) {
  std::u16string file = std::u16string(title) + u".wpt";
  // The name is tested with and without its extension, because the finished file name must be
  // acceptable as well as the title it comes from.
  if (title.empty() || !is_safe_file_name(title) || !is_safe_file_name(file)) return Message::of(1017, title);
  return join_path(ozi_folder(), file);
}

std::u16string ozi_short_title(std::u16string_view title) {
  std::u16string t(title);
  while (!t.empty() && t.back() == u' ') t.pop_back();
  std::u16string squeezed;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Of each pair of spaces one goes.
    if (t[i] == u' ' && i + 1 < t.size() && t[i + 1] == u' ') {
      squeezed.push_back(u' ');
      ++i;
      continue;
    }
    squeezed.push_back(t[i]);
  }
  std::u16string out;
  // A letter is raised at the start or after a space, and the spaces themselves are dropped. A
  // comma does not start a word: "a,b c" becomes "A.bC". The look back must use `squeezed`, since
  // `out` no longer has the spaces.
  for (std::size_t i = 0; i < squeezed.size(); ++i) {
    char16_t c = squeezed[i];
    if (c == u',')
      out.push_back(u'.');
    else if (c == u' ')
      continue;
    else if (i == 0 || squeezed[i - 1] == u' ')
      out.push_back(upper(c));
    else
      out.push_back(c);
  }
  return out;
}

std::u16string compose_ozi(const CacheListState& list, OziCounts& counts) {
  counts = {};
  std::u16string out(kOziHeader);
  int line = 0;
  CacheRecord r;
  for (int i = 0; i < list.cache_count && static_cast<std::size_t>(i) < list.capacity(); ++i) {
    const CacheSummary& entry = list.summaries[static_cast<std::size_t>(i)];
    load_export_record(entry.cache_code, r);
    r.hint = replaced(first(r.hint), u"<br>", u" ");

    double lat, lon;
    // A cache without a position gets no line, yet its waypoints below are still written.
    if (entry_position(entry, lat, lon)) {
      // The ratings follow the short title: difficulty 1.5 and terrain 2 add " 15/2".
      std::u16string name = ozi_short_title(first(entry.cache_title)) +
                            format_text(u" %d/%d", {rating_number(entry.difficulty), rating_number(entry.terrain)});
      std::u16string description = code_without_prefix(entry.cache_code);
      description += type_letters(entry.cache_type);
      description += size_letters(entry.cache_size);
      // The slash belongs to the hint, so a missing hint leaves no empty part. Code GC12AB of type
      // 1 and size 2 starts the description with "12AB/TS/", followed by the hint if there is one,
      // the title and byWhom.
      if (!r.hint.empty()) description += r.hint + u"/";
      description += first(entry.cache_title) + u"/" + first(entry.byWhom);
      append_line(out, ++line, name, entry.latitude, entry.longitude,
                  cache_colours(entry.cache_type, cache_file_exists(entry.cache_code, u"dis")), description);
      ++counts.caches;
    }

    // Numbers the waypoints within one cache and runs on from the additional to the user ones.
    // Those without a position use up no number.
    int w = 0;
    auto waypoint_line = [&](const CacheWaypoint& wp) {
      const auto position = waypoint_position(wp);
      if (!position) return;
      ++w;
      std::u16string base;
      // A note holding "[HOME]<br>" names the waypoint HOME; otherwise the cache code is used.
      // With number 3 and type 2 the name then reads "HOME 3 PA".
      if (!extract_between(wp.waypoint_note, u"[", u"]<br>", base, 32)) base = code_without_prefix(entry.cache_code);
      const int type = export_waypoint_type(wp);
      const WaypointStyle style = waypoint_style(type);
      std::u16string name = format_text(u"%s %d ", {base, static_cast<long long>(w)});
      name += style.short_label;
      std::u16string wname = wp.waypoint_name;
      // The type text in brackets is taken out of the name, because the long label adds the type
      // to the description.
      for (int t = 1; t <= 6; ++t) wname = replaced(wname, u"(" + std::u16string(waypoint_type_text(t)) + u")", u"");
      std::u16string description = wname + std::u16string(style.long_label) + first(wp.waypoint_note);
      description = replaced(description, u"<br>", u" ");
      append_line(out, ++line, name, utf8_to_u16(format_fixed(position->latitude, 6)),
                  utf8_to_u16(format_fixed(position->longitude, 6)), {0, style.background}, description);
      ++counts.waypoints;
    };
    // The stored count is held between 0 and the array size before it is used as a loop limit.
    const int additional = std::clamp(r.waypoint_cnt, 0, static_cast<int>(kMaxWaypoints));
    for (int k = 0; k < additional; ++k) waypoint_line(r.waypoints[static_cast<std::size_t>(k)]);
    const int own = std::clamp(r.user_waypoint_count, 0, static_cast<int>(kMaxWaypoints));
    for (int k = 0; k < own; ++k) waypoint_line(r.user_waypoints[static_cast<std::size_t>(k)]);
  }
  return out;
}

Outcome write_ozi(const CacheListState& list, std::u16string_view path, OziCounts* counts_out) {
  const std::u16string folder =
      settings.REG_OZIEXPLORER_DIRECTORY.empty() ? data_path(kOziExplorerFolder) : settings.REG_OZIEXPLORER_DIRECTORY;
  // The folder made is the configured one, not the parent of `path`, so a path from
  // ozi_file_path() fits this call.
  if (!make_folder(folder)) return Outcome::failed(1016, folder);
  OziCounts counts;
  std::u16string text = compose_ozi(list, counts);
  if (Message m = write_export_file(path, u16_to_utf8(text))) return Outcome::failed(m);
  // The caller's counts are filled after a successful write and stay untouched on failure.
  if (counts_out) *counts_out = counts;
  Outcome done = Outcome::done();
  done.counts.stored = counts.caches;
  done.message = Message::formatted(2150, u"%d cache(s)\n%d waypoint(s)",
                                    {static_cast<long long>(counts.caches), static_cast<long long>(counts.waypoints)});
  return done;
}

}  // namespace tovik

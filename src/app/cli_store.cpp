// tovik-cli commands over the local store: a stored cache record, the previous
// list, the saved lists and the favourites.
#include <algorithm>
#include <cstdio>
#include <string>

#include <iostream>

#include "app/cli.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik::cli {

// Defined outside the unnamed namespace, as is plain(), because the trackable commands print
// through both of them too.
void put(const std::string& line) { std::cout << line << "\n"; }

// Fits a text of several lines below its label: carriage returns are dropped and each line feed is
// followed by four spaces. "a\r\nb" becomes "a", a line break and "    b".
std::string plain(std::u16string_view value) {
  std::string out;
  for (char c : u16_to_utf8(value)) {
    if (c == '\r') continue;
    out += c;
    if (c == '\n') out += "    ";
  }
  return out;
}

namespace {

void print_waypoints(const char* kind, const std::array<CacheWaypoint, kMaxWaypoints>& list, int count) {
  // The count comes from the record while the array has a fixed size, so it is clamped before
  // indexing: -1 prints nothing, and a count above kMaxWaypoints stops at the last slot.
  count = std::clamp(count, 0, static_cast<int>(kMaxWaypoints));
  for (int i = 0; i < count; ++i) {
    const CacheWaypoint& w = list[i];
    put(std::string(kind) + " " + format_int(i + 1) + ": " + plain(w.waypoint_name) + " | " +
        plain(w.waypoint_latitude) + " " + plain(w.waypoint_longitude) + " | " + plain(w.waypoint_note));
  }
}

// The entry's own type text wins; the name looked up by number is used only when that text is
// empty. The view can point into the summary, so it must not outlive it.
std::u16string_view type_text(const CacheSummary& s) {
  return s.cache_type_str.empty() ? cache_type_name(s.cache_type) : std::u16string_view(s.cache_type_str);
}

// Prints what the shared cache_list holds at the moment, so the list has to be read before this is
// called.
void print_list(Context& ctx) {
  for (int i = 0; i < cache_list.cache_count; ++i) {
    const CacheSummary& s = cache_list.summaries[i];
    if (ctx.json) {
      print_json(cache_summary_json(s));
    } else {
      put(u16_to_utf8(s.cache_code) + "\t" + one_line(s.cache_title) + "\t" + u16_to_utf8(type_text(s)) + "\tD" +
          u16_to_utf8(s.difficulty) + "/T" + u16_to_utf8(s.terrain) + "\t" + u16_to_utf8(s.latitude) + " " +
          u16_to_utf8(s.longitude));
    }
  }
}

// Reads a list file for printing; the store is left as it is.
Outcome show_list_file(Context& ctx, const std::u16string& path) {
  // Tested ahead of the read, so that a missing file gets its own message with the path rather
  // than a read error.
  if (!path_is_file(path)) return Outcome::failed(1136, path);
  if (Step read = read_cache_list(path, true, true); !read) return Outcome::failed(read.why());
  print_list(ctx);
  return Outcome::done();
}

}  // namespace

Outcome cmd_show(Context& ctx) {
  if (ctx.args.size() != 1) return usage_error("show");
  std::u16string code = utf8_to_u16(ctx.args[0]);
  // A code that cannot be made into a path ends the command here, before any file is looked for.
  auto path = cache_path(code, u"xml");
  if (!path) return Outcome::failed(path.why());
  if (!path_is_file(*path)) return Outcome::failed(1015, *path);
  // The result is kept rather than returned on failure: unreadable user waypoints only turn the
  // final outcome into a partial one, while a failure of the record itself, read next, ends the
  // command.
  Step waypoints = load_user_waypoints(code);
  if (Step record = load_cache_record(code); !record) return Outcome::failed(record.why());
  // Both forms say the favourite points; a file of them that cannot be read fails either.
  auto fav = read_favourite_points(code);
  if (!fav) return Outcome::failed(fav.why());
  if (ctx.json) {
    print_json(current_cache_json(code, *fav));
    return waypoints ? Outcome::done() : Outcome::partial(waypoints.why());
  }
  const CacheRecord& r = current_cache;
  for (const auto& f : record_fields()) {
    if (f.text == &CacheRecord::waypoint) continue;  // shown parsed below
    std::string line = u16_to_utf8(f.tag) + ": ";
    // A field descriptor holds pointers to members of CacheRecord. Where the text pointer is null
    // the field is a number, so f.number is followed only in that case.
    if (f.text)
      line += plain(r.*f.text);
    else
      line += format_int(r.*f.number);
    // Comparing the member pointers finds the four fields whose bare number gets a readable form
    // behind it; the number itself stays in the line.
    if (f.number == &CacheRecord::cache_type) line += " " + u16_to_utf8(cache_type_name(r.cache_type));
    if (f.number == &CacheRecord::cache_size) line += " " + u16_to_utf8(container_size_name(r.cache_size));
    if (f.number == &CacheRecord::difficulty) line += " (" + u16_to_utf8(rating_text(r.difficulty)) + ")";
    if (f.number == &CacheRecord::terrain) line += " (" + u16_to_utf8(rating_text(r.terrain)) + ")";
    put(line);
  }
  for (int i = 0; i < r.log_count; ++i) {
    const CacheLog& l = r.logs[i];
    put("log " + format_int(i + 1) + ": " + u16_to_utf8(log_type_name(l.log_post_type)) + " (" +
        format_int(l.log_post_type) + ") | " + plain(l.log_post_date) + " | " + plain(l.log_post_byWhom) +
        (l.log_post_image ? " | images" : ""));
    put("    " + plain(l.log_post_comment));
  }
  for (int i = 0; i < r.inventory_count; ++i) {
    const InventoryItem& it = r.inventory[i];
    put("inventory " + format_int(i + 1) + ": " + plain(it.inventory_title) + " | " + plain(it.inventory_guid));
  }
  print_waypoints("waypoint", r.waypoints, r.waypoint_cnt);
  print_waypoints("user_waypoint", r.user_waypoints, r.user_waypoint_count);

  std::string line = "markers:";
  // Each marker is a file kept under the cache's code, and its existence alone counts. A cache
  // with none of the four prints "markers:" with nothing after it.
  for (std::u16string_view m : {u"dis", u"fit", u"fnd", u"dnf"})
    if (cache_file_exists(code, m)) line += " " + u16_to_utf8(m);
  put(line);
  put("fav: " + format_int(*fav));
  // The record is shown without the user's waypoints that could not be read,
  // and the run says what is missing.
  return waypoints ? Outcome::done() : Outcome::partial(waypoints.why());
}

Outcome cmd_list(Context& ctx) {
  if (ctx.args.size() > 1) return usage_error("list");
  // Without an argument the previous list is shown; with one, the saved list of that title.
  if (ctx.args.empty()) return show_list_file(ctx, previous_list_path());
  auto path = saved_list_path(utf8_to_u16(ctx.args[0]));
  if (!path) return Outcome::failed(path.why());
  return show_list_file(ctx, *path);
}

Outcome cmd_lists(Context& ctx) {
  if (!ctx.args.empty()) return usage_error("lists");
  for (const auto& name : list_folder(data_path(kCacheListFolder), false)) {
    if (!name.ends_with(u".xml")) continue;
    // Cuts the four characters of ".xml": "Trip.xml" is printed as "Trip", the form in which
    // cmd_merge expects its titles.
    std::u16string title = name.substr(0, name.size() - 4);
    if (ctx.json)
      print_json({{"title", u16_to_utf8(title)}});
    else
      put(u16_to_utf8(title));
  }
  return Outcome::done();
}

Outcome cmd_favorites(Context& ctx) {
  if (!ctx.args.empty()) return usage_error("favorites");
  // No favourite chosen yet is an empty list, not a missing one.
  if (!path_exists(favourites_path(), false)) return Outcome::done();
  // The existence test has to come first, since show_list_file answers a missing file with a
  // failure.
  return show_list_file(ctx, favourites_path());
}

}  // namespace tovik::cli

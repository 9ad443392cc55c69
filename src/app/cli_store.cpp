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

void put(const std::string& line) { std::cout << line << "\n"; }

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

struct JsonObject {
  Json object = Json::object();
  JsonObject& add(const char* name, std::u16string_view value) {
    object[name] = u16_to_utf8(value);
    return *this;
  }
  JsonObject& add(const char* name, long long value) {
    object[name] = value;
    return *this;
  }
  JsonObject& flag(const char* name, bool value) {
    object[name] = value;
    return *this;
  }
  void print() { print_json(object); }
};

void print_waypoints(Context& ctx, const char* kind, const std::array<CacheWaypoint, kMaxWaypoints>& list, int count) {
  count = std::clamp(count, 0, static_cast<int>(kMaxWaypoints));
  for (int i = 0; i < count; ++i) {
    const CacheWaypoint& w = list[i];
    if (ctx.json) {
      JsonObject o;
      o.add("record", utf8_to_u16(kind)).add("idx", i + 1);
      o.add("waypoint_name", w.waypoint_name).add("waypoint_latitude", w.waypoint_latitude);
      o.add("waypoint_longitude", w.waypoint_longitude).add("waypoint_note", w.waypoint_note).print();
    } else {
      put(std::string(kind) + " " + format_int(i + 1) + ": " + plain(w.waypoint_name) + " | " +
          plain(w.waypoint_latitude) + " " + plain(w.waypoint_longitude) + " | " + plain(w.waypoint_note));
    }
  }
}

std::u16string_view type_text(const CacheSummary& s) {
  return s.cache_type_str.empty() ? cache_type_name(s.cache_type) : std::u16string_view(s.cache_type_str);
}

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
  if (!path_is_file(path)) return Outcome::failed(1136, path);
  if (Step read = read_cache_list(path, true, true); !read) return Outcome::failed(read.why());
  print_list(ctx);
  return Outcome::done();
}

}  // namespace

Outcome cmd_show(Context& ctx) {
  if (ctx.args.size() != 1) return usage_error("show");
  std::u16string code = utf8_to_u16(ctx.args[0]);
  auto path = cache_path(code, u"xml");
  if (!path) return Outcome::failed(path.why());
  if (!path_is_file(*path)) return Outcome::failed(1015, *path);
  Step waypoints = load_user_waypoints(code);
  if (Step record = load_cache_record(code); !record) return Outcome::failed(record.why());
  const CacheRecord& r = current_cache;

  if (ctx.json) {
    JsonObject o;
    o.add("record", u"cache");
    for (const auto& f : record_fields()) {
      std::string name = u16_to_utf8(f.tag);
      if (f.number)
        o.add(name.c_str(), r.*f.number);
      else
        o.add(name.c_str(), r.*f.text);
    }
    o.add("cache_type_name", cache_type_name(r.cache_type)).add("cache_size_name", container_size_name(r.cache_size));
    o.add("difficulty_text", rating_text(r.difficulty)).add("terrain_text", rating_text(r.terrain)).print();
  } else {
    for (const auto& f : record_fields()) {
      if (f.text == &CacheRecord::waypoint) continue;  // shown parsed below
      std::string line = u16_to_utf8(f.tag) + ": ";
      if (f.text)
        line += plain(r.*f.text);
      else
        line += format_int(r.*f.number);
      if (f.number == &CacheRecord::cache_type) line += " " + u16_to_utf8(cache_type_name(r.cache_type));
      if (f.number == &CacheRecord::cache_size) line += " " + u16_to_utf8(container_size_name(r.cache_size));
      if (f.number == &CacheRecord::difficulty) line += " (" + u16_to_utf8(rating_text(r.difficulty)) + ")";
      if (f.number == &CacheRecord::terrain) line += " (" + u16_to_utf8(rating_text(r.terrain)) + ")";
      put(line);
    }
  }

  for (int i = 0; i < r.log_count; ++i) {
    const CacheLog& l = r.logs[i];
    if (ctx.json) {
      JsonObject o;
      o.add("record", u"log").add("idx", i + 1).add("log_post_type", l.log_post_type);
      o.add("log_type_name", log_type_name(l.log_post_type)).add("log_post_date", l.log_post_date);
      o.add("log_post_byWhom", l.log_post_byWhom).add("log_post_comment", l.log_post_comment);
      o.add("log_post_image", l.log_post_image).print();
    } else {
      put("log " + format_int(i + 1) + ": " + u16_to_utf8(log_type_name(l.log_post_type)) + " (" +
          format_int(l.log_post_type) + ") | " + plain(l.log_post_date) + " | " + plain(l.log_post_byWhom) +
          (l.log_post_image ? " | images" : ""));
      put("    " + plain(l.log_post_comment));
    }
  }
  for (int i = 0; i < r.inventory_count; ++i) {
    const InventoryItem& it = r.inventory[i];
    if (ctx.json) {
      JsonObject o;
      o.add("record", u"inventory").add("idx", i + 1);
      o.add("inventory_guid", it.inventory_guid).add("inventory_title", it.inventory_title).print();
    } else {
      put("inventory " + format_int(i + 1) + ": " + plain(it.inventory_title) + " | " + plain(it.inventory_guid));
    }
  }
  print_waypoints(ctx, "waypoint", r.waypoints, r.waypoint_cnt);
  print_waypoints(ctx, "user_waypoint", r.user_waypoints, r.user_waypoint_count);

  static constexpr std::u16string_view kMarkers[] = {u"dis", u"fit", u"fnd", u"dnf"};
  auto fav = read_favourite_points(code);
  if (!fav) return Outcome::failed(fav.why());
  if (ctx.json) {
    JsonObject o;
    o.add("record", u"markers");
    for (auto m : kMarkers) o.flag(u16_to_utf8(m).c_str(), cache_file_exists(code, m));
    o.add("fav", *fav).print();
  } else {
    std::string line = "markers:";
    for (auto m : kMarkers)
      if (cache_file_exists(code, m)) line += " " + u16_to_utf8(m);
    put(line);
    put("fav: " + format_int(*fav));
  }
  // The record is shown without the user's waypoints that could not be read,
  // and the run says what is missing.
  return waypoints ? Outcome::done() : Outcome::partial(waypoints.why());
}

Outcome cmd_list(Context& ctx) {
  if (ctx.args.size() > 1) return usage_error("list");
  if (ctx.args.empty()) return show_list_file(ctx, previous_list_path());
  auto path = saved_list_path(utf8_to_u16(ctx.args[0]));
  if (!path) return Outcome::failed(path.why());
  return show_list_file(ctx, *path);
}

Outcome cmd_lists(Context& ctx) {
  if (!ctx.args.empty()) return usage_error("lists");
  for (const auto& name : list_folder(data_path(kCacheListFolder), false)) {
    if (!name.ends_with(u".xml")) continue;
    std::u16string title = name.substr(0, name.size() - 4);
    if (ctx.json)
      JsonObject().add("title", title).print();
    else
      put(u16_to_utf8(title));
  }
  return Outcome::done();
}

Outcome cmd_favorites(Context& ctx) {
  if (!ctx.args.empty()) return usage_error("favorites");
  // No favourite chosen yet is an empty list, not a missing one.
  if (!path_exists(favourites_path(), false)) return Outcome::done();
  return show_list_file(ctx, favourites_path());
}

}  // namespace tovik::cli

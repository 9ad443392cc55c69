#include "formats/gpx_import.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "formats/gpx_tables.hpp"
#include "gps/coordinates.hpp"
#include "platform/fs.hpp"
#include "platform/keep_awake.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_document.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/page_text.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

GpxImportCounters gpx_import_counters;

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::size_t kDescriptionCapacity = 200000;
constexpr std::size_t kHintCapacity = 10000;
constexpr std::size_t kCommentCapacity = 3000;

std::thread import_thread;
std::u16string import_path;

// The text of the first start … end in the text, cut to capacity-1.
std::optional<std::u16string> between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                      std::size_t capacity) {
  auto span = find_between(text, start, end);
  if (!span) return std::nullopt;
  return cut_to_capacity(text.substr(span->begin, span->end - span->begin), capacity);
}

// The text after the first ">" of start … end: the content of an element
// whose start tag carries attributes.
std::optional<std::u16string> content_after_tag(std::u16string_view text, std::u16string_view start,
                                                std::u16string_view end, std::size_t capacity) {
  auto span = find_between(text, start, end);
  if (!span) return std::nullopt;
  std::u16string_view inner = text.substr(span->begin, span->end - span->begin);
  std::size_t gt = inner.find(u'>');
  if (gt == npos) return std::nullopt;
  return cut_to_capacity(inner.substr(gt + 1), capacity);
}

std::optional<std::u16string> attribute(std::u16string_view tag, std::u16string_view name, std::size_t capacity) {
  return between(tag, std::u16string(name) + u"=\"", u"\"", capacity);
}

std::u16string shortened(std::u16string_view text, std::size_t capacity) {
  std::u16string work(text), copy;
  shorten_with_ellipsis(work, copy, capacity);
  return work;
}

std::u16string replaced(std::u16string_view text, std::u16string_view pattern, std::u16string_view by) {
  std::u16string out;
  replace_all(text, pattern, by, out, SIZE_MAX);
  return out;
}

bool is_blank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\n' || c == u'\r'; });
}

std::u16string without_line_breaks(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n') out.push_back(c);
  return out;
}

// "%d %d.%s" of the absolute value, "-" in front of a negative one.
std::u16string degrees_minutes_text(double value) {
  std::u16string text = format_degrees_minutes(value, u"%d %d.%s");
  return value < 0 ? u"-" + text : text;
}

void read_travel_bugs(std::u16string_view block, CacheRecord& r) {
  r.inventory_count = 0;
  std::size_t from = 0;
  while (r.inventory_count < static_cast<int>(kMaxInventory)) {
    auto span = find_between(block, u"<groundspeak:travelbug ", u"</groundspeak:travelbug>", from);
    if (!span) break;
    from = span->next;
    std::u16string_view bug = block.substr(span->begin, span->end - span->begin);
    auto name = between(bug, u"<groundspeak:name>", u"</groundspeak:name>", 256);
    std::size_t gt = bug.find(u'>');
    auto ref = attribute(bug.substr(0, gt == npos ? 0 : gt), u"ref", 256);
    if (!name) continue;
    InventoryItem& item = r.inventory[r.inventory_count++];
    item.inventory_title = shortened(*name, 256);
    item.inventory_guid = ref ? *ref : std::u16string();
  }
}

// A file read in chunks that end right after a complete "</wpt>".
class ChunkReader {
 public:
  bool open(std::u16string_view path) {
    in_.open(native_path(path), std::ios::binary);
    return static_cast<bool>(in_);
  }
  // The next chunk: everything up to and including its last "</wpt>". False
  // at the end of the file, or when a chunk holds no "</wpt>" (the rest is
  // then in `rest`).
  bool next(std::string& chunk, std::size_t& offset) {
    chunk.resize(kGpxChunkBytes);
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(position_));
    in_.read(chunk.data(), static_cast<std::streamsize>(kGpxChunkBytes));
    chunk.resize(static_cast<std::size_t>(in_.gcount()));
    offset = position_;
    if (chunk.empty()) return false;
    std::size_t last = chunk.rfind("</wpt>");
    if (last == std::string::npos) {
      rest.assign(chunk);
      return false;
    }
    chunk.resize(last + 6);
    position_ += chunk.size();
    return true;
  }
  std::string rest;

 private:
  std::ifstream in_;
  std::size_t position_ = 0;
};

void save_entry_markers(std::u16string_view code, std::u16string_view block) {
  std::size_t start = block.find(u"<groundspeak:cache");
  std::size_t gt = start == npos ? npos : block.find(u'>', start);
  std::u16string_view tag = start == npos ? std::u16string_view() : block.substr(start, gt - start);
  set_cache_marker(kNoOwner, code, u"dis", tag.find(u"available=\"False\"") != npos);
  auto sym = between(block, u"<sym>", u"</sym>", 256);
  set_cache_marker(kNoOwner, code, u"fit", sym && *sym == u"Geocache Found");
}

// The waypoints of one cache, gathered so that the record is rewritten once.
struct PendingWaypoints {
  std::u16string code;
  std::array<CacheWaypoint, kMaxWaypoints> waypoints;
  int count = 0;
  void flush(Owner owner) {
    if (count > 0 && append_record_waypoints(owner, code, waypoints.data(), count))
      gpx_import_counters.waypoints_added += count;
    count = 0;
  }
};

void import_waypoints(Owner owner, std::u16string_view path) {
  auto dot = path.rfind(u'.');
  auto slash = path.rfind(u'/');
  if (dot == npos || (slash != npos && dot < slash)) return;
  std::u16string companion = std::u16string(path.substr(0, dot)) + u"-wpts.gpx";
  if (!path_is_file(companion)) return;
  // A first pass counts the waypoints for the progress window.
  ChunkReader counter;
  if (!counter.open(companion)) {
    fail(owner, 1010, companion);
    return;
  }
  std::string chunk;
  std::size_t offset = 0;
  int total = 0;
  while (counter.next(chunk, offset))
    for (std::size_t at = chunk.find("<wpt "); at != std::string::npos; at = chunk.find("<wpt ", at + 5)) ++total;
  gpx_import_counters.waypoints_total = total;
  gpx_import_counters.waypoint_phase = true;

  ChunkReader reader;
  if (!reader.open(companion)) {
    fail(owner, 1010, companion);
    return;
  }
  PendingWaypoints pending;
  while (!gpx_import_counters.abort && reader.next(chunk, offset)) {
    std::size_t at = 0;
    while (!gpx_import_counters.abort) {
      std::size_t start = chunk.find("<wpt ", at);
      if (start == std::string::npos) break;
      std::size_t end = chunk.find("</wpt>", start);
      if (end == std::string::npos) break;
      at = end + 6;
      std::u16string block = utf8_to_u16(std::string_view(chunk).substr(start, at - start));
      remove_cdata(block);
      ++gpx_import_counters.waypoints_done;
      CacheWaypoint waypoint;
      std::u16string code;
      if (!read_gpx_waypoint(block, waypoint, code)) continue;
      if (code != pending.code) {
        pending.flush(owner);
        pending.code = code;
      }
      if (pending.count < static_cast<int>(kMaxWaypoints)) pending.waypoints[pending.count++] = waypoint;
    }
    keep_device_awake();
  }
  pending.flush(owner);
}

}  // namespace

void reset_gpx_import_counters() {
  auto& c = gpx_import_counters;
  c.blocks_seen = c.caches_imported = c.logs = 0;
  c.characters = c.file_size = 0;
  c.waypoint_phase = false;
  c.waypoints_total = c.waypoints_done = c.waypoints_added = 0;
  c.cut_short = c.file_read = c.running = c.abort = false;
}

std::u16string gpx_list_title(std::u16string_view path) {
  std::size_t slash = path.rfind(u'/');
  std::u16string_view name = slash == npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind(u'.');
  return std::u16string(dot == npos ? name : name.substr(0, dot));
}

void remove_cdata(std::u16string& block) {
  if (block.find(u"<![CDATA[") == npos && block.find(u"]]>") == npos) return;
  block = replaced(replaced(block, u"<![CDATA[", u""), u"]]>", u"");
}

bool read_gpx_cache(std::u16string_view block, CacheSummary& s) {
  s = CacheSummary();
  s.distance = distances_in_miles() ? u"0.0mi" : u"0.0km";  // "0.0mi" in the unit of the settings
  auto type = between(block, u"<groundspeak:type>", u"</groundspeak:type>", 256);
  auto container = between(block, u"<groundspeak:container>", u"</groundspeak:container>", 256);
  auto time = between(block, u"<time>", u"</time>", 256);
  auto title = between(block, u"<groundspeak:name>", u"</groundspeak:name>", 256);
  auto code = between(block, u"<name>", u"</name>", 256);
  auto placed_by = between(block, u"<groundspeak:placed_by>", u"</groundspeak:placed_by>", 256);
  auto state = between(block, u"<groundspeak:state>", u"</groundspeak:state>", 256);
  auto country = between(block, u"<groundspeak:country>", u"</groundspeak:country>", 256);
  std::size_t cache_tag = block.find(u"<groundspeak:cache");
  std::size_t cache_gt = cache_tag == npos ? npos : block.find(u'>', cache_tag);
  if (cache_gt == npos) return false;
  auto cid = attribute(block.substr(cache_tag, cache_gt - cache_tag), u"id", 32);
  std::size_t wpt_gt = block.find(u'>');
  std::u16string_view wpt_tag = block.substr(0, wpt_gt == npos ? 0 : wpt_gt);
  auto lat = attribute(wpt_tag, u"lat", 32);
  auto lon = attribute(wpt_tag, u"lon", 32);
  auto difficulty = between(block, u"<groundspeak:difficulty>", u"</groundspeak:difficulty>", 32);
  auto terrain = between(block, u"<groundspeak:terrain>", u"</groundspeak:terrain>", 32);
  if (!type || !container || !time || !title || !code || !placed_by || !state || !country || !cid || !lat || !lon ||
      !difficulty || !terrain)
    return false;

  s.cache_type = gpx_cache_type_code(*type);
  s.cache_type_str = s.cache_type != 0 ? cut_to_capacity(*type, 32) : u"Undefined";
  s.cache_size = gpx_container_code(*container);
  s.placed = cut_to_capacity(time->size() > 10 && (*time)[10] == u'T' ? time->substr(0, 10) : *time, 32);
  const std::u16string url_start = u"<url>" + site_base_address() + u"/seek/cache_details.aspx?guid=";
  if (auto guid = between(block, url_start, u"</url>", 128)) decode_entities(*guid, s.guid, 128);
  s.cache_title = shortened(*title, 128);
  s.cache_code = *code;
  make_file_name_safe(s.cache_code);
  // A code names the cache's folder: one that cannot is not a cache.
  if (!is_safe_file_name(s.cache_code)) return false;
  s.byWhom = shortened(*placed_by, 128);
  // The text of the file is XML: its references are decoded like the title's.
  std::u16string region = without_line_breaks(*state + u" " + *country), decoded;
  decode_entities(region, decoded, SIZE_MAX);
  s.region = cut_to_capacity(decoded, 128);
  s.cid = *cid;
  s.latitude = *lat;
  s.longitude = *lon;
  s.difficulty = *difficulty;
  s.terrain = *terrain;
  s.owner_id = u"0000000";
  if (auto owner = between(block, u"<groundspeak:owner id=\"", u"\">", 32)) s.owner_id = *owner;
  return true;
}

std::u16string convert_gpx_html(std::u16string_view text) {
  std::u16string t = replaced(text, u"\r\n", u"\n");
  // Escaped anchor and image tags become tags again, without line breaks.
  for (auto [escaped, plain] : {std::pair<std::u16string_view, std::u16string_view>{u"&lt;a", u"<a"},
                                std::pair<std::u16string_view, std::u16string_view>{u"&lt;img", u"<img"}}) {
    std::u16string out;
    std::size_t pos = 0;
    for (;;) {
      auto span = find_between(t, escaped, u"&gt;", pos);
      if (!span) break;
      std::size_t start = span->begin - escaped.size();
      out.append(t, pos, start - pos);
      std::u16string inner = t.substr(span->begin, span->end - span->begin);
      std::erase(inner, u'\n');
      out += plain;
      out += cut_to_capacity(inner, 2500);
      out += u">";
      pos = span->next;
    }
    out.append(t, pos);
    t = std::move(out);
  }
  t = replaced(replaced(t, u"\"\n", u"\" "), u"=\n", u"=");
  t = replaced(t, u"\n", u"<br />");
  return shortened(t, kDescriptionCapacity);
}

void read_gpx_logs(std::u16string_view block, CacheRecord& r) {
  r.log_cnt_total = r.log_cnd_found = r.log_cnt_DNF = r.log_cnt_gallery = r.log_count = 0;
  std::size_t from = 0;
  int n = 0;
  for (int seen = 0; seen < static_cast<int>(kMaxLogs); ++seen) {
    auto span = find_between(block, u"<groundspeak:log id=", u"</groundspeak:log>", from);
    if (!span) break;
    from = span->next;
    std::u16string_view log = block.substr(span->begin, span->end - span->begin);
    auto type = between(log, u"<groundspeak:type>", u"</groundspeak:type>", 256);
    auto date = between(log, u"<groundspeak:date>", u"</groundspeak:date>", 256);
    auto finder = content_after_tag(log, u"<groundspeak:finder", u"</groundspeak:finder>", 256);
    auto text = content_after_tag(log, u"<groundspeak:text encoded=", u"</groundspeak:text>", kCommentCapacity);
    if (!type || !date || !finder || !text) continue;
    CacheLog& l = r.logs[n++];
    l.log_post_type = gpx_log_type_code(*type);
    if (l.log_post_type == 1) ++r.log_cnd_found;
    if (l.log_post_type == 2) ++r.log_cnt_DNF;
    l.log_post_date = date->substr(0, date->find(u'T'));
    l.log_post_byWhom = shortened(*finder, 256);
    std::u16string comment = replaced(shortened(*text, kCommentCapacity), u"\n", u"<br>");
    l.log_post_comment = shortened(comment, kCommentCapacity);
    l.log_post_image = 0;
  }
  r.log_count = r.log_cnt_total = n;
}

void build_record_from_gpx(std::u16string_view block, const CacheSummary& s, CacheRecord& r) {
  std::array<CacheWaypoint, kMaxWaypoints> user_waypoints = r.user_waypoints;
  int user_count = r.user_waypoint_count;
  r = CacheRecord();
  r.user_waypoints = user_waypoints;
  r.user_waypoint_count = user_count;
  r.cache_code = s.cache_code;
  r.cache_type = s.cache_type;
  r.cache_title = s.cache_title;
  r.byWhom = s.byWhom;
  r.placed = s.placed;
  r.cache_size = s.cache_size;
  r.difficulty = gpx_rating_code(s.difficulty);
  r.terrain = gpx_rating_code(s.terrain);
  r.log_id = s.cid;
  auto lat = parse_double(s.latitude), lon = parse_double(s.longitude);
  r.latitude = degrees_minutes_text(lat ? *lat : 0.0);
  r.longitude = degrees_minutes_text(lon ? *lon : 0.0);
  r.latitude_decimal = s.latitude;
  r.longitude_decimal = s.longitude;
  r.location = s.region;

  auto short_text = content_after_tag(block, u"<groundspeak:short_description html=",
                                      u"</groundspeak:short_description>", kDescriptionCapacity);
  if (short_text && !is_blank(*short_text)) r.short_description = convert_gpx_html(*short_text);
  auto long_text = content_after_tag(block, u"<groundspeak:long_description html=", u"</groundspeak:long_description>",
                                     kDescriptionCapacity);
  if (long_text) r.description = convert_gpx_html(*long_text);
  r.description += kGpxExportMarker;
  append_area_maps(r.description, r.latitude_decimal, r.longitude_decimal);
  bool image_short = wrap_description_images(r.short_description, site_base_address());
  bool image_long = wrap_description_images(r.description, site_base_address());
  r.short_description = cut_to_capacity(r.short_description, kDescriptionCapacity);
  r.description = cut_to_capacity(r.description, kDescriptionCapacity);
  r.contain_image = image_short || image_long ? 1 : 0;

  auto hint = between(block, u"<groundspeak:encoded_hints>", u"</groundspeak:encoded_hints>", kHintCapacity);
  if (hint && !is_blank(*hint)) r.hint = replaced(shortened(*hint, kHintCapacity), u"\n", u"<br>");
  r.waypoint_cnt = 0;
  r.waypoint.clear();
  r.guid.clear();
  read_gpx_logs(block, r);
  read_travel_bugs(block, r);
}

bool read_gpx_waypoint(std::u16string_view block, CacheWaypoint& w, std::u16string& code) {
  auto name = between(block, u"<name>", u"</name>", 256);
  if (!name || name->size() < 2) return false;
  std::size_t gt = block.find(u'>');
  std::u16string_view tag = block.substr(0, gt == npos ? 0 : gt);
  auto lat = attribute(tag, u"lat", 32);
  auto lon = attribute(tag, u"lon", 32);
  if (!lat || !lon) return false;
  code = u"GC" + name->substr(2);
  make_file_name_safe(code);
  if (!is_safe_file_name(code)) return false;
  w = CacheWaypoint();
  if (auto desc = between(block, u"<desc>", u"</desc>", 1000)) w.waypoint_name = shortened(*desc, 1000);
  if (auto sym = between(block, u"<sym>", u"</sym>", 256))
    w.waypoint_name = cut_to_capacity(w.waypoint_name + u" (" + *sym + u")", 1000);
  w.waypoint_latitude = *lat;
  w.waypoint_longitude = *lon;
  w.waypoint_note = u"[" + *name + u"]";
  if (auto cmt = between(block, u"<cmt>", u"</cmt>", 1000))
    w.waypoint_note = cut_to_capacity(w.waypoint_note + u"<br>" + shortened(*cmt, 1000), 1000);
  return true;
}

bool append_record_waypoints(Owner owner, std::u16string_view code, const CacheWaypoint* waypoints, int count) {
  auto path = cache_path(kNoOwner, code, u"xml");
  if (!path || !path_is_file(*path)) return false;
  std::string bytes;
  // One byte more than the record buffer tells a record too large for it.
  if (read_file(*path, bytes, kRecordTextCapacity * 2 + 1) != ReadResult::Ok) return fail(owner, 1010, *path);
  if (bytes.size() > kRecordTextCapacity * 2) {
    show_message(owner, 1011, BoxStyle::Warning, u"[%s SIZE:%d]", {*path, static_cast<long long>(bytes.size())});
    return false;
  }
  std::u16string text = from_store_bytes(bytes);
  int w = read_int_field(text, u"waypoint_cnt");
  count = std::min(count, static_cast<int>(kMaxWaypoints) - std::max(w, 0));
  if (count <= 0) return false;
  std::u16string close = close_tag(u"waypoint");
  std::size_t at = text.find(close);
  if (at == npos) return false;
  std::u16string blocks;
  for (int k = 0; k < count; ++k) {
    blocks += u"\n";
    append_waypoint_block(blocks, waypoints[k]);
  }
  text.insert(at, blocks);
  auto field = [](long long n) {
    std::u16string f;
    append_field(f, u"waypoint_cnt", n);
    return f;
  };
  std::u16string counted;
  replace_first(text, field(w), field(w + count), counted, SIZE_MAX);
  if (!write_file_atomic(*path, to_store_bytes(counted))) return fail(owner, 1013, *path);
  return true;
}

bool gpx_import_worker(Owner owner, std::u16string_view path) {
  auto& c = gpx_import_counters;
  struct Done {
    ~Done() {
      gpx_import_counters.waypoint_phase = false;
      gpx_import_counters.running = false;
    }
  } done;
  if (!path_is_file(path)) return false;
  clean_cache_db();  // what a killed run left
  BatchedSync batch(data_root());
  ChunkReader reader;
  if (!reader.open(path)) return fail(owner, 1010, path);
  long long size = 0;
  {
    std::ifstream in(native_path(path), std::ios::binary | std::ios::ate);
    size = in ? static_cast<long long>(in.tellg()) : 0;
  }
  if (size <= 0) {
    show_message(owner, 1011, BoxStyle::Warning, u"[%s SIZE:%d]", {path, size});
    return false;
  }
  c.file_size = static_cast<double>(size);
  const int limit =
      std::min<int>(static_cast<int>(settings.REG_CACHE_LIST_MAX), static_cast<int>(cache_list.capacity()));
  std::string chunk;
  std::size_t offset = 0;
  bool first = true;
  while (c.caches_imported < limit && !c.abort && reader.next(chunk, offset)) {
    std::size_t at = 0;
    while (c.caches_imported < limit && !c.abort) {
      std::size_t start = chunk.find("<wpt lat=", at);
      if (start == std::string::npos) break;
      std::size_t end = chunk.find("</wpt>", start);
      if (end == std::string::npos) break;
      if (first) c.characters = static_cast<double>(offset + start), first = false;
      std::u16string block = utf8_to_u16(std::string_view(chunk).substr(start, end + 6 - start));
      ++c.blocks_seen;
      c.characters = c.characters + static_cast<double>(block.size());
      remove_cdata(block);
      at = start + 9;
      int i = c.caches_imported;
      CacheSummary& entry = cache_list.summaries[i];
      if (!read_gpx_cache(block, entry)) continue;
      build_record_from_gpx(block, entry, current_cache);
      save_entry_markers(entry.cache_code, block);
      save_cache_record(owner, kCacheDbFolder, current_cache.cache_code);
      c.logs += current_cache.log_count;
      ++c.caches_imported;
    }
    keep_device_awake();
  }
  // What follows the last complete cache element: a cache cut short when it
  // opens another one.
  if (!c.abort && c.caches_imported < limit && reader.rest.find("<wpt") != std::string::npos) c.cut_short = true;
  if (!c.abort && c.caches_imported > 0) import_waypoints(owner, path);
  return true;
}

bool start_gpx_import(Owner owner, std::u16string_view path) {
  if (import_thread.joinable()) {
    if (gpx_import_counters.running) return false;
    import_thread.join();
  }
  reset_gpx_import_counters();
  import_path = std::u16string(path);
  gpx_import_counters.running = true;
  import_thread = std::thread([owner] { gpx_import_counters.file_read = gpx_import_worker(owner, import_path); });
  return true;
}

void request_gpx_import_abort() { gpx_import_counters.abort = true; }
bool gpx_import_running() { return gpx_import_counters.running; }

void finish_gpx_import(Owner owner) {
  if (import_thread.joinable()) import_thread.join();
  int imported = gpx_import_counters.caches_imported;
  cache_list.list_title = cut_to_capacity(gpx_list_title(import_path), 256);
  cache_list.cache_count = imported;
  cache_list.paging = SearchPaging();
  cache_list.showing_favourites = cache_list.showing_saved_list = cache_list.named_list = false;
  cache_list.list_from_file = true;
  for (int i = 0; i < imported; ++i) {
    cache_list.sort_keys[i] = SortKey();
    cache_list.sort_keys[i].entry = i;
  }
  if (imported > 0) {
    BatchedSync batch(data_root());
    write_cache_list(owner, kHttpLogFolder, kPreviousListFile, false);
    save_summary_index_files(owner, true);
  }
}

bool import_gpx_file(Owner owner, std::u16string_view path, void (*progress)()) {
  if (!start_gpx_import(owner, path)) return false;
  // Polled as the progress window does, but the end is seen within 5 ms.
  for (int tick = 1; gpx_import_running(); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (progress && tick % 10 == 0) progress();
  }
  if (progress) progress();  // the state at the end, for a run quicker than one poll
  finish_gpx_import(owner);
  return gpx_import_counters.file_read;
}

std::u16string gpx_import_progress_text() {
  auto& c = gpx_import_counters;
  if (c.abort) return u"Aborting...";
  if (c.waypoint_phase)
    return format_text(u"Waypoints (%d/%d)", {static_cast<long long>(c.waypoints_done.load()),
                                              static_cast<long long>(c.waypoints_total.load())});
  return format_text(u"Importing (%d) [%sKB]",
                     {static_cast<long long>(c.caches_imported.load()), utf8_to_u16(format_fixed(c.characters / 1024.0, 0))});
}

int gpx_import_progress_position() {
  auto& c = gpx_import_counters;
  if (c.waypoint_phase) return c.waypoints_done;
  return static_cast<int>(std::min(c.characters.load(), c.file_size.load()) / 1024.0);
}

int gpx_import_progress_range() {
  auto& c = gpx_import_counters;
  if (c.waypoint_phase) return std::max(1, c.waypoints_total.load());
  return std::max(1, static_cast<int>(c.file_size / 1024.0));
}

std::u16string gpx_import_result_text() {
  auto& c = gpx_import_counters;
  double chars = c.characters;
  bool mb = chars >= 1048576.0;
  std::u16string amount = utf8_to_u16(format_fixed(mb ? chars / 1048576.0 : chars / 1024.0, 0)) + (mb ? u"MB" : u"KB");
  std::u16string text = format_text(u"%d/%d cache(s) [%s]", {static_cast<long long>(c.caches_imported.load()),
                                                             static_cast<long long>(c.blocks_seen.load()), amount});
  if (c.abort) text += u"\nAborted: the caches before it were imported.";
  if (c.cut_short) text += u"\nThe file ends inside a cache: the caches before it were imported.";
  return text;
}

}  // namespace tovik

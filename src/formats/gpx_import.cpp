#include "formats/gpx_import.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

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
// The file is fed to the reader in pieces of this size.
constexpr std::size_t kReadBytes = 256 * 1024;

std::thread import_thread;
std::u16string import_path;
Outcome import_outcome;

std::u16string text_of(const GpxText& t) { return utf8_to_u16(t.text); }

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

// The text of the file with its references decoded (the texts are kept in
// their XML form), cut to capacity-1.
std::u16string decoded(const GpxText& t, std::size_t capacity) {
  std::u16string out;
  decode_entities(text_of(t), out, SIZE_MAX);
  return cut_to_capacity(out, capacity);
}

void read_travel_bugs(const GpxWaypointFields& f, CacheRecord& r) {
  r.inventory_count = 0;
  for (const GpxTravelBugFields& bug : f.travel_bugs) {
    if (r.inventory_count >= static_cast<int>(kMaxInventory)) break;
    if (!bug.name.present) continue;
    InventoryItem& item = r.inventory[r.inventory_count++];
    item.inventory_title = shortened(text_of(bug.name), 256);
    item.inventory_guid = cut_to_capacity(utf8_to_u16(bug.ref), 256);
  }
}

// Numbers with thousands separators: 3,000.
std::u16string grouped(long long n) {
  std::string digits = format_int(n < 0 ? -n : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return utf8_to_u16(n < 0 ? "-" + out : out);
}

// Feeds a file to a GPX reader piece by piece until the reader stops, fails
// or the file ends. False when the file cannot be read (the message is set).
bool feed_file(std::u16string_view path, GpxReader& reader, XmlStatus& status, Message& why,
               const std::atomic<bool>* abort, std::atomic<double>* progress) {
  std::FILE* in = std::fopen(native_path(path).c_str(), "rb");
  if (!in) {
    why = Message::of(1010, path);
    return false;
  }
  std::string buffer(kReadBytes, '\0');
  status = XmlStatus::Ok;
  double fed = 0;
  for (;;) {
    std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    bool error = std::ferror(in) != 0;
    bool last = n < buffer.size();
    if (error) {
      std::fclose(in);
      why = Message::of(1012, path);
      return false;
    }
    status = reader.feed(std::string_view(buffer.data(), n), last);
    fed += static_cast<double>(n);
    if (progress) *progress = fed;
    if (status != XmlStatus::Ok || last || (abort && *abort)) break;
    keep_device_awake();
  }
  std::fclose(in);
  return true;
}

// The "-wpts.gpx" companion, read alongside the main file. Its waypoints
// come in the order of their caches, so each cache takes its own before its
// record is written; a waypoint that comes later than its cache is appended
// to the stored record at the end.
class Companion : public GpxEvents {
 public:
  struct Read {
    std::u16string code;
    CacheWaypoint waypoint;
  };
  ~Companion() {
    if (in_) std::fclose(in_);
  }
  // False when the main file has no companion; a companion that cannot be
  // opened is a problem of the outcome.
  bool open(std::u16string_view path, Outcome& outcome) {
    auto dot = path.rfind(u'.');
    auto slash = path.rfind(u'/');
    if (dot == npos || (slash != npos && dot < slash)) return false;
    path_ = std::u16string(path.substr(0, dot)) + u"-wpts.gpx";
    if (!path_is_file(path_)) return false;
    in_ = std::fopen(native_path(path_).c_str(), "rb");
    if (!in_) {
      outcome.problems.push_back(Message::of(1010, path_));
      return false;
    }
    reader_ = std::make_unique<GpxReader>(*this);
    return true;
  }
  // The next waypoint, read on demand; nothing at the end of the file.
  const Read* front(Outcome& outcome) {
    while (queue_.empty() && in_ && !ended_) {
      buffer_.resize(kReadBytes);
      std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), in_);
      bool last = n < buffer_.size();
      XmlStatus status = reader_->feed(std::string_view(buffer_.data(), n), last);
      if (status == XmlStatus::Error)
        outcome.problems.push_back(Message::formatted(1012, u"[%s: %s]", {path_, utf8_to_u16(reader_->error_text())}));
      if (last || status != XmlStatus::Ok) ended_ = true;
    }
    return queue_.empty() ? nullptr : &queue_.front();
  }
  void pop() { queue_.pop_front(); }
  bool waypoint(const GpxWaypointFields& fields) override {
    ++gpx_import_counters.waypoints_done;
    Read r;
    if (read_gpx_waypoint(fields, r.waypoint, r.code)) queue_.push_back(std::move(r));
    return true;
  }

 private:
  std::u16string path_;
  std::FILE* in_ = nullptr;
  std::unique_ptr<GpxReader> reader_;
  std::deque<Read> queue_;
  std::string buffer_;
  bool ended_ = false;
};

// Adds a waypoint to a record about to be written.
bool add_waypoint(CacheRecord& r, const CacheWaypoint& w) {
  if (r.waypoint_cnt >= static_cast<int>(kMaxWaypoints)) return false;
  r.waypoints[r.waypoint_cnt++] = w;
  r.waypoint += u"\n";
  append_waypoint_block(r.waypoint, w);
  return true;
}

// The worker's reading of the main file: each cache stored as it comes, with
// its companion waypoints. The records go to the store on a thread of their
// own, so that the file is read on while the caches before are written; they
// are stored in the order of the file.
class CacheImport : public GpxEvents {
 public:
  CacheImport(int limit, Outcome& outcome, Companion* companion)
      : limit_(limit), outcome_(outcome), companion_(companion), writer_([this] { write_records(); }) {}
  ~CacheImport() { finish_records(); }
  bool waypoint_starts() override {
    auto& c = gpx_import_counters;
    if (c.abort) return false;
    ++c.blocks_seen;
    if (c.caches_imported + queued_ >= limit_) {
      // Whether the list is full is known once the records on their way are
      // stored (a record the disk refuses leaves its place free).
      wait_for_records();
      if (c.caches_imported >= limit_) {
        c.at_capacity = true;
        return false;
      }
    }
    return true;
  }
  bool waypoint(const GpxWaypointFields& fields) override {
    auto& c = gpx_import_counters;
    int ordinal = ordinal_++;
    Job job;
    job.ordinal = ordinal;
    Message why;
    if (!read_gpx_cache(fields, job.entry, &why)) {
      // A code that cannot name a folder is a cache that cannot be stored.
      if (why.number == 1016) {
        ++c.caches_failed;
      } else {
        ++c.caches_skipped;
      }
      note(ordinal, std::move(why));
      return !c.abort;
    }
    const std::u16string& code = job.entry.cache_code;
    seen_.insert(code);
    job.record = spare_record();
    build_record_from_gpx(fields, job.entry, *job.record);
    job.taken = take_waypoints(code, *job.record, ordinal);
    job.unavailable = fields.available.present && fields.available.text == "False";
    job.found = fields.sym.present && fields.sym.text == "Geocache Found";
    accepted_.insert(code);
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return jobs_.size() < kJobsAhead; });
      ++queued_;
      jobs_.push_back(std::move(job));
    }
    work_.notify_one();
    return !c.abort;
  }

  // Waits until every record read is stored; the problems of the caches then
  // join the outcome in the order of the file.
  void finish_records() {
    if (!writer_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    work_.notify_one();
    writer_.join();
    std::stable_sort(noted_.begin(), noted_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [ordinal, m] : noted_) outcome_.problems.push_back(std::move(m));
    noted_.clear();
  }

  // After the main file: the companion's waypoints not yet taken, appended
  // to their stored records. At the list's capacity the walk ends at the
  // first waypoint of a cache that is not in the list.
  void finish_companion(bool at_capacity) {
    if (!companion_) return;
    gpx_import_counters.waypoint_phase = true;
    while (!gpx_import_counters.abort) {
      const Companion::Read* w = companion_->front(outcome_);
      if (!w) break;
      if (accepted_.count(w->code)) {
        late_.push_back(*w);
      } else if (at_capacity) {
        break;
      }
      companion_->pop();
    }
    // Gathered by cache, so that each record is rewritten once.
    std::stable_sort(late_.begin(), late_.end(),
                     [](const Companion::Read& a, const Companion::Read& b) { return a.code < b.code; });
    // The waypoints of a cache whose record the disk refused go with it.
    std::erase_if(late_, [this](const Companion::Read& w) { return !stored_.count(w.code); });
    for (std::size_t at = 0; at < late_.size();) {
      std::size_t end = at;
      std::vector<CacheWaypoint> waypoints;
      while (end < late_.size() && late_[end].code == late_[at].code) {
        if (waypoints.size() < kMaxWaypoints) waypoints.push_back(late_[end].waypoint);
        ++end;
      }
      Message why;
      if (append_record_waypoints(late_[at].code, waypoints.data(), static_cast<int>(waypoints.size()), &why))
        gpx_import_counters.waypoints_added += static_cast<int>(waypoints.size());
      else if (why)
        outcome_.problems.push_back(why);
      at = end;
    }
    gpx_import_counters.waypoints_total = gpx_import_counters.waypoints_done.load();
  }

 private:
  // The companion's waypoints at its front that belong to this cache; those
  // of caches already read wait for the end, those of caches that are not
  // in the list are dropped.
  int take_waypoints(const std::u16string& code, CacheRecord& record, int ordinal) {
    if (!companion_) return 0;
    int taken = 0;
    Outcome read;
    while (const Companion::Read* w = companion_->front(read)) {
      if (w->code == code) {
        if (add_waypoint(record, w->waypoint)) ++taken;
      } else if (accepted_.count(w->code)) {
        late_.push_back(*w);
      } else if (!seen_.count(w->code)) {
        break;  // a cache further on
      }
      companion_->pop();
    }
    for (Message& m : read.problems) note(ordinal, std::move(m));
    return taken;
  }

  // A cache read, on its way to the store.
  struct Job {
    int ordinal = 0;
    CacheSummary entry;
    std::unique_ptr<CacheRecord> record;
    int taken = 0;
    bool unavailable = false, found = false;
  };
  static constexpr std::size_t kJobsAhead = 4;

  void note(int ordinal, Message m) {
    std::lock_guard lock(mutex_);
    noted_.emplace_back(ordinal, std::move(m));
  }
  // A record to fill: one the store is done with, or a new one.
  std::unique_ptr<CacheRecord> spare_record() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return std::make_unique<CacheRecord>();
    auto r = std::move(spare_.back());
    spare_.pop_back();
    return r;
  }
  void wait_for_records() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return queued_ == 0; });
  }

  // The store's thread: each record written as save_cache_record writes the
  // current cache, then its markers and its list entry. After an abort the
  // records still on their way are left out.
  void write_records() {
    auto& c = gpx_import_counters;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      room_.notify_one();
      if (!c.abort) store(job);
      {
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(job.record));
        --queued_;
      }
      room_.notify_one();
    }
  }
  void store(Job& job) {
    auto& c = gpx_import_counters;
    const std::u16string& code = job.entry.cache_code;
    // The user's waypoints of the current cache stay as they were.
    job.record->user_waypoints = current_cache.user_waypoints;
    job.record->user_waypoint_count = current_cache.user_waypoint_count;
    std::swap(current_cache, *job.record);
    if (Step saved = save_cache_record(kCacheDbFolder, code); !saved) {
      ++c.caches_failed;
      note(job.ordinal,
           saved.why() ? saved.why() : Message::of(1013, format_text(u"%s/%s/%s.xml", {kCacheDbFolder, code, code})));
      return;
    }
    c.waypoints_added += job.taken;
    // A marker that cannot be written leaves the cache stored but the run incomplete.
    for (Step marked : {set_cache_marker(code, u"dis", job.unavailable), set_cache_marker(code, u"fit", job.found)})
      if (!marked) note(job.ordinal, marked.why());
    stored_.insert(code);
    c.logs += current_cache.log_count;
    cache_list.summaries[static_cast<std::size_t>(c.caches_imported.load())] = std::move(job.entry);
    ++c.caches_imported;
  }

  int limit_;
  Outcome& outcome_;
  Companion* companion_;
  // The reading's own: the caches read and those sent to the store.
  std::unordered_set<std::u16string> accepted_, seen_;
  std::vector<Companion::Read> late_;
  int ordinal_ = 0;
  // The store's own until it ends: the caches stored.
  std::unordered_set<std::u16string> stored_;
  // Shared, under the mutex.
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<Job> jobs_;
  std::vector<std::unique_ptr<CacheRecord>> spare_;
  std::vector<std::pair<int, Message>> noted_;
  std::atomic<int> queued_{0};  // sent and not yet stored or left out
  bool closed_ = false;
  std::thread writer_;  // last: it starts once the rest is in place
};

}  // namespace

void reset_gpx_import_counters() {
  auto& c = gpx_import_counters;
  c.blocks_seen = c.caches_imported = c.caches_skipped = c.caches_failed = c.logs = 0;
  c.characters = c.file_size = 0;
  c.waypoint_phase = false;
  c.waypoints_total = c.waypoints_done = c.waypoints_added = 0;
  c.cut_short = c.at_capacity = c.running = c.abort = false;
}

std::u16string gpx_list_title(std::u16string_view path) {
  std::size_t slash = path.rfind(u'/');
  std::u16string_view name = slash == npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind(u'.');
  return std::u16string(dot == npos ? name : name.substr(0, dot));
}

std::u16string gpx_capacity_text(int imported, int seen, int capacity) {
  return grouped(imported) + u" of " + grouped(seen) + u" caches imported; the list holds " + grouped(capacity) +
         u" (REG_CACHE_LIST_MAX)";
}

bool read_gpx_cache(const GpxWaypointFields& f, CacheSummary& s, Message* why) {
  s = CacheSummary();
  s.distance = distances_in_miles() ? u"0.0mi" : u"0.0km";  // until the list is measured
  std::u16string code = f.name.present ? cut_to_capacity(decoded(f.name, 256), 256) : u"";
  std::u16string named = code.empty() ? utf8_to_u16(f.lat.text + "," + f.lon.text) : code;
  auto missing = [&](std::u16string_view element) {
    if (why) *why = Message::formatted(1130, u"[%s %s]", {named, element});
    return false;
  };
  if (!f.has_cache) return missing(u"groundspeak:cache");
  if (!f.name.present) return missing(u"name");
  if (!f.lat.present) return missing(u"lat");
  if (!f.lon.present) return missing(u"lon");
  s.cache_code = code;
  make_file_name_safe(s.cache_code);
  // A code names the cache's folder: one that cannot is not stored.
  if (!is_safe_file_name(s.cache_code)) {
    if (why) *why = Message::of(1016, code.empty() ? named : code);
    return false;
  }
  std::u16string type = decoded(f.cache_type, 256);
  s.cache_type = gpx_cache_type_code(type);
  s.cache_type_str = s.cache_type != 0 ? cut_to_capacity(type, 32) : u"Undefined";
  s.cache_size = gpx_container_code(decoded(f.container, 256));
  std::u16string time = decoded(f.time, 256);
  s.placed = cut_to_capacity(time.size() > 10 && time[10] == u'T' ? time.substr(0, 10) : time, 32);
  const std::u16string url_start = site_base_address() + u"/seek/cache_details.aspx?guid=";
  std::u16string url = text_of(f.url);
  if (url.starts_with(url_start)) decode_entities(url.substr(url_start.size()), s.guid, 128);
  s.cache_title = shortened(text_of(f.cache_name), 128);
  s.byWhom = shortened(text_of(f.placed_by), 128);
  // A missing state leaves the country alone; an empty one a leading space.
  std::u16string region = f.state.present ? text_of(f.state) + u" " + text_of(f.country) : text_of(f.country);
  std::u16string region_text;
  decode_entities(without_line_breaks(region), region_text, SIZE_MAX);
  s.region = cut_to_capacity(region_text, 128);
  s.cid = cut_to_capacity(utf8_to_u16(f.cache_id.text), 32);
  s.latitude = cut_to_capacity(utf8_to_u16(f.lat.text), 32);
  s.longitude = cut_to_capacity(utf8_to_u16(f.lon.text), 32);
  s.difficulty = decoded(f.difficulty, 32);
  s.terrain = decoded(f.terrain, 32);
  s.owner_id = f.owner_id.present ? cut_to_capacity(utf8_to_u16(f.owner_id.text), 32) : u"0000000";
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

void read_gpx_logs(const GpxWaypointFields& f, CacheRecord& r) {
  r.log_cnt_total = r.log_cnd_found = r.log_cnt_DNF = r.log_cnt_gallery = r.log_count = 0;
  int n = 0;
  for (const GpxLogFields& log : f.logs) {
    if (n >= static_cast<int>(kMaxLogs)) break;
    if (!log.type.present || !log.date.present || !log.finder.present || !log.text.present) continue;
    CacheLog& l = r.logs[n++];
    l = CacheLog();
    l.log_post_type = gpx_log_type_code(decoded(log.type, 256));
    if (l.log_post_type == 1) ++r.log_cnd_found;
    if (l.log_post_type == 2) ++r.log_cnt_DNF;
    std::u16string date = decoded(log.date, 256);
    l.log_post_date = date.substr(0, date.find(u'T'));
    l.log_post_byWhom = shortened(text_of(log.finder), 256);
    std::u16string comment = replaced(shortened(text_of(log.text), kCommentCapacity), u"\n", u"<br>");
    l.log_post_comment = shortened(comment, kCommentCapacity);
    l.log_post_image = 0;
  }
  r.log_count = r.log_cnt_total = n;
}

void build_record_from_gpx(const GpxWaypointFields& f, const CacheSummary& s, CacheRecord& r) {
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

  if (f.short_description.present) {
    std::u16string text = text_of(f.short_description);
    if (!is_blank(text)) r.short_description = convert_gpx_html(text);
  }
  if (f.long_description.present) r.description = convert_gpx_html(text_of(f.long_description));
  r.description += kGpxExportMarker;
  append_area_maps(r.description, r.latitude_decimal, r.longitude_decimal);
  bool image_short = wrap_description_images(r.short_description, site_base_address());
  bool image_long = wrap_description_images(r.description, site_base_address());
  r.short_description = cut_to_capacity(r.short_description, kDescriptionCapacity);
  r.description = cut_to_capacity(r.description, kDescriptionCapacity);
  r.contain_image = image_short || image_long ? 1 : 0;

  if (f.hints.present) {
    std::u16string hint = text_of(f.hints);
    if (!is_blank(hint)) r.hint = replaced(shortened(hint, kHintCapacity), u"\n", u"<br>");
  }
  r.waypoint_cnt = 0;
  r.waypoint.clear();
  r.guid.clear();
  read_gpx_logs(f, r);
  read_travel_bugs(f, r);
}

bool read_gpx_waypoint(const GpxWaypointFields& f, CacheWaypoint& w, std::u16string& code) {
  if (!f.name.present || !f.lat.present || !f.lon.present) return false;
  std::u16string name = decoded(f.name, 256);
  if (name.size() < 2) return false;
  code = u"GC" + name.substr(2);
  make_file_name_safe(code);
  if (!is_safe_file_name(code)) return false;
  w = CacheWaypoint();
  if (f.desc.present) w.waypoint_name = shortened(text_of(f.desc), 1000);
  if (f.sym.present) w.waypoint_name = cut_to_capacity(w.waypoint_name + u" (" + decoded(f.sym, 256) + u")", 1000);
  w.waypoint_latitude = cut_to_capacity(utf8_to_u16(f.lat.text), 32);
  w.waypoint_longitude = cut_to_capacity(utf8_to_u16(f.lon.text), 32);
  w.waypoint_note = u"[" + name + u"]";
  if (f.cmt.present)
    w.waypoint_note = cut_to_capacity(w.waypoint_note + u"<br>" + shortened(text_of(f.cmt), 1000), 1000);
  return true;
}

bool append_record_waypoints(std::u16string_view code, const CacheWaypoint* waypoints, int count, Message* why) {
  auto path = cache_path(code, u"xml");
  if (!path || !path_is_file(*path)) return false;
  auto failed = [&](Message m) {
    if (why) *why = std::move(m);
    return false;
  };
  std::string bytes;
  // One byte more than the record buffer tells a record too large for it.
  if (read_file(*path, bytes, kRecordTextCapacity * 2 + 1) != ReadResult::Ok) return failed(Message::of(1010, *path));
  if (bytes.size() > kRecordTextCapacity * 2)
    return failed(Message::formatted(1011, u"[%s SIZE:%d]", {*path, static_cast<long long>(bytes.size())}));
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
  if (!write_file_atomic(*path, to_store_bytes(counted))) return failed(Message::of(1013, *path));
  return true;
}

Outcome gpx_import_worker(std::u16string_view path) {
  auto& c = gpx_import_counters;
  struct Done {
    ~Done() {
      gpx_import_counters.waypoint_phase = false;
      gpx_import_counters.running = false;
    }
  } done;
  Outcome outcome;
  long long size = file_size(path);
  if (size < 0 || !path_is_file(path)) return Outcome::failed(1010, path);
  if (size == 0) return Outcome::failed(Message::formatted(1011, u"[%s SIZE:%d]", {path, size}));
  clean_cache_db();  // what a killed run left
  c.file_size = static_cast<double>(size);
  BatchedSync batch(data_root());
  const int limit =
      std::min<int>(static_cast<int>(settings.REG_CACHE_LIST_MAX), static_cast<int>(cache_list.capacity()));
  Companion companion;
  bool has_companion = companion.open(path, outcome);
  CacheImport events(limit, outcome, has_companion ? &companion : nullptr);
  GpxReader reader(events);
  XmlStatus status;
  Message why;
  bool read = feed_file(path, reader, status, why, &c.abort, &c.characters);
  events.finish_records();
  if (!read) return Outcome::failed(why);
  if (status == XmlStatus::Error) {
    c.cut_short = reader.inside_waypoint();
    outcome.problems.push_back(Message::formatted(1012, u"[%s: %s]", {path, utf8_to_u16(reader.error_text())}));
  }
  if (!c.abort && c.caches_imported > 0) events.finish_companion(c.at_capacity);

  Counts counts;
  counts.stored = c.caches_imported;
  counts.skipped = c.caches_skipped;
  counts.failed = c.caches_failed;
  outcome.counts = counts;
  std::vector<Message> problems = std::move(outcome.problems);
  outcome.problems.clear();
  if (c.at_capacity)
    outcome.add_problem(Message::formatted(1133, u"%s", {gpx_capacity_text(c.caches_imported, c.blocks_seen, limit)}));
  if (counts.stored == 0 && problems.empty() && !c.abort)
    outcome.add_problem(Message::formatted(1130, u"[groundspeak:cache %s]", {path}));
  for (Message& m : problems) outcome.add_problem(std::move(m));
  // Skips (1130) are named and leave the run done; anything else that went
  // wrong (a cache, the file, the companion) makes it partial.
  bool incomplete = c.at_capacity || c.abort || status == XmlStatus::Error || counts.failed > 0 ||
                    std::any_of(problems.begin(), problems.end(), [](const Message& m) { return m.number != 1130; });
  if (counts.stored == 0)
    outcome.status = OutcomeStatus::Failed;
  else if (incomplete)
    outcome.status = OutcomeStatus::Partial;
  else
    outcome.status = OutcomeStatus::Done;
  return outcome;
}

bool start_gpx_import(std::u16string_view path) {
  if (import_thread.joinable()) {
    if (gpx_import_counters.running) return false;
    import_thread.join();
  }
  reset_gpx_import_counters();
  import_path = std::u16string(path);
  import_outcome = Outcome();
  gpx_import_counters.running = true;
  import_thread = std::thread([] { import_outcome = gpx_import_worker(import_path); });
  return true;
}

void request_gpx_import_abort() { gpx_import_counters.abort = true; }
bool gpx_import_running() { return gpx_import_counters.running; }

Outcome finish_gpx_import(const std::function<void()>& measure) {
  if (import_thread.joinable()) import_thread.join();
  Outcome outcome = std::move(import_outcome);
  import_outcome = Outcome();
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
  if (measure) measure();
  if (imported > 0) {
    BatchedSync batch(data_root());
    for (Step written : {write_cache_list(kHttpLogFolder, kPreviousListFile, false), save_summary_index_files(true)}) {
      if (written) continue;
      outcome.add_problem(written.why()
                              ? written.why()
                              : Message::of(1013, format_text(u"%s/%s", {kHttpLogFolder, kPreviousListFile})));
      if (outcome.status == OutcomeStatus::Done) outcome.status = OutcomeStatus::Partial;
    }
  }
  return outcome;
}

Outcome import_gpx_file(std::u16string_view path, void (*progress)(), const std::function<void()>& measure) {
  if (!start_gpx_import(path)) return Outcome::failed(1030, path);
  // Polled as the progress window does, but the end is seen within 5 ms.
  for (int tick = 1; gpx_import_running(); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (progress && tick % 10 == 0) progress();
  }
  if (progress) progress();  // the state at the end, for a run quicker than one poll
  return finish_gpx_import(measure);
}

std::u16string gpx_import_progress_text() {
  auto& c = gpx_import_counters;
  if (c.abort) return u"Aborting...";
  if (c.waypoint_phase)
    return format_text(u"Waypoints (%d/%d)", {static_cast<long long>(c.waypoints_done.load()),
                                              static_cast<long long>(c.waypoints_total.load())});
  return format_text(u"Importing (%d) [%sKB]", {static_cast<long long>(c.caches_imported.load()),
                                                utf8_to_u16(format_fixed(c.characters / 1024.0, 0))});
}

int gpx_import_progress_position() {
  auto& c = gpx_import_counters;
  if (c.waypoint_phase) return std::min(c.waypoints_done.load(), std::max(1, c.waypoints_total.load()));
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
  if (c.caches_skipped > 0 || c.caches_failed > 0)
    text += format_text(u"\n%d skipped, %d failed", {static_cast<long long>(c.caches_skipped.load()),
                                                     static_cast<long long>(c.caches_failed.load())});
  if (c.abort) text += u"\nAborted: the caches before it were imported.";
  if (c.cut_short) text += u"\nThe file ends inside a cache: the caches before it were imported.";
  return text;
}

}  // namespace tovik

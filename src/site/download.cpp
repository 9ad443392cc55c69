#include "site/download.hpp"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fs.hpp"
#include "platform/keep_awake.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/details_page.hpp"
#include "site/encoding.hpp"
#include "site/images.hpp"
#include "site/login.hpp"
#include "site/overview_page.hpp"
#include "site/pace.hpp"
#include "site/page_text.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik {

DownloadOptions download_options;
DownloadCounters download_counters;

namespace {

constexpr std::u16string_view kDetailFile = u"09_CacheDetail.html";
// A Retry-After up to this many seconds is waited out; a longer one stops the run.
constexpr long kLongestRetryWait = 30;
std::thread worker_thread;
// What the worker's run came to; read once the thread is joined.
Outcome worker_outcome;

// "Cache not found.": the page is not a cache's listing.
bool cache_not_found(SiteSession& site) { return site.fail(Message{1130, u"Cache"}); }

// The record of the current cache into the store.
bool save_current_cache(SiteSession& site) {
  return site.check(save_cache_record(kCacheDbFolder, current_cache.cache_code));
}

}  // namespace

// The details page into the current cache, and the cache folder's markers;
// the cache's user waypoints stay. False, with nothing changed or written,
// when the page is not a cache's listing or its code cannot name the cache's
// files (checked before any folder is made), or is not the expected cache's.
bool take_cache_page(SiteSession& site, std::u16string_view page, std::u16string_view expected_code) {
  CachePage read = read_cache_page(page, details_read_options());
  if (read.error || !cache_path(read.record.cache_code, u"xml")) return false;
  if (!expected_code.empty() && read.record.cache_code != expected_code) return false;
  read.record.user_waypoints = std::move(current_cache.user_waypoints);
  read.record.user_waypoint_count = current_cache.user_waypoint_count;
  current_cache = std::move(read.record);
  const std::u16string& code = current_cache.cache_code;
  // The markers say what the page said; one that cannot be written is said
  // and the record still taken.
  for (Step written : {set_cache_marker(code, u"dis", read.disabled), set_cache_marker(code, u"fit", read.found),
                       write_favourite_points(code, read.favourite_points)})
    if (!written) site.warn(written.why());
  return true;
}

namespace {

bool valid_entry(int i) {
  return i >= 0 && i < cache_list.cache_count && static_cast<std::size_t>(i) < cache_list.capacity();
}

}  // namespace

// The images of the current cache: descriptions, then every log's comment,
// planned in that order and fetched together a few at a time.
void download_cache_images(HttpSession* internet, const ProxyValues& proxy, bool count) {
  const CacheRecord& r = current_cache;
  std::vector<PlannedImage> plan;
  plan_images(r.short_description, download_options.skip_description_images, r.cache_code, plan);
  plan_images(r.description, download_options.skip_description_images, r.cache_code, plan);
  int logs = checked_code(r.log_count, static_cast<int>(kMaxLogs));
  for (int n = 0; n < logs; ++n)
    plan_images(r.logs[static_cast<std::size_t>(n)].log_post_comment, download_options.skip_log_images, r.cache_code,
                plan);
  add_image_results(fetch_planned_images(internet, proxy, plan, count));
}

namespace {

// The stops of the site and the map service that came since the last call,
// as warnings of the session.
void report_pace_stops(SiteSession& site) {
  for (PaceKind kind : {PaceKind::Site, PaceKind::Map}) {
    std::u16string report = pace_take_report(kind);
    if (!report.empty()) site.warn(Message::of(pace_message(kind), report));
  }
}

// The details page of an entry, at the pace of the settings. A 429 with a
// short Retry-After is waited out once; otherwise it stops the run. False
// after the session's failure, or when the run was aborted or stopped.
bool fetch_details_paced(SiteSession& site, HttpSession* internet, const CacheSummary& entry) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pace_wait(PaceKind::Site, &download_counters.abort)) return false;
    if (!fetch_url(site, internet, details_url(entry.guid), kHttpLogFolder, kDetailFile, true)) return false;
    if (site.status != 429) return true;
    long after = site.retry_after_s;
    if (attempt == 0 && after > 0 && after <= kLongestRetryWait) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(after);
      while (std::chrono::steady_clock::now() < until && !download_counters.abort)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    pace_stop(PaceKind::Site, 429, kDetailFile, after);
    return false;
  }
  pace_stop(PaceKind::Site, 429, kDetailFile, site.retry_after_s);
  return false;
}

// What killed runs left: temporary files of the store's writes, cache
// folders left without their record.
void sweep_store_temporaries() {
  clean_cache_db();
  sweep_temporaries(data_path(kHttpLogFolder), false);
  sweep_temporaries(data_path(kCacheListFolder), false);
}

// "[%.0fKB]" below 1 MB, "[%.1fMB]" from there on, without the brackets.
std::u16string bytes_text(double total) {
  if (total < 1048576.0) return utf8_to_u16(format_fixed(total / 1024.0, 0)) + u"KB";
  return utf8_to_u16(format_fixed(total / 1048576.0, 1)) + u"MB";
}

}  // namespace

void set_single_open_options() { download_options = {true, true, true, true}; }

void set_download_all_options() {
  download_options.skip_cached_caches = settings.REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_CACHE == 1;
  download_options.skip_existing_images = settings.REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_IMAGE == 1;
  download_options.skip_description_images = settings.REG_DOWNLOAD_ALL_SKIP_SPOILER_DESCRIPTION == 1;
  download_options.skip_log_images = settings.REG_DOWNLOAD_ALL_SKIP_SPOILER_LOG == 1;
}

void set_reload_options() {
  download_options.skip_cached_caches = false;
  download_options.skip_existing_images = settings.REG_RELOAD_SKIP_DOWNLOADED_IMAGE == 1;
  download_options.skip_description_images = settings.REG_RELOAD_SKIP_SPOILER_DESCRIPTION == 1;
  download_options.skip_log_images = settings.REG_RELOAD_SKIP_SPOILER_LOG == 1;
}

void reset_download_counters() {
  download_counters.current_index = 0;
  download_counters.entries = 0;
  download_counters.caches_downloaded = 0;
  download_counters.member_only = 0;
  download_counters.images = 0;
  download_counters.smileys = 0;
  download_counters.attributes = 0;
  download_counters.images_failed = 0;
  download_counters.maps_failed = 0;
  download_counters.image_bytes = 0;
  download_counters.abort = false;
  download_counters.logged_in = false;
  download_counters.running = false;
  downloaded_bytes = 0;
}

namespace {

bool reparse_page(SiteSession& site, std::u16string_view path, std::u16string_view expected_code) {
  if (!read_stored_response(site, path)) return false;
  std::u16string_view page = site.page_text;
  if (is_member_only(page)) return site.fail_plain(1135);
  if (!take_cache_page(site, page, expected_code)) return cache_not_found(site);
  for (int i = 0; i < cache_list.cache_count && static_cast<std::size_t>(i) < cache_list.capacity(); ++i)
    if (cache_list.summaries[static_cast<std::size_t>(i)].cache_code == current_cache.cache_code) {
      refresh_summary_from_record(cache_list.summaries[static_cast<std::size_t>(i)]);
      break;
    }
  return save_current_cache(site);
}

// fetched: whether the page came from the site (else the stored record was
// taken).
bool open_entry(SiteSession& site, int i, bool force, bool& fetched) {
  fetched = false;
  if (!valid_entry(i)) return site.fail(1042, u"entry");
  const CacheSummary& entry = cache_list.summaries[static_cast<std::size_t>(i)];
  if (Step waypoints = load_user_waypoints(entry.cache_code); !waypoints) site.warn(waypoints.why());
  if (!force) {
    if (load_cache_record(entry.cache_code)) return true;
    if (settings.REG_OFFLINE_MODE == 1) return site.fail_plain(1190);
  }
  fetched = true;
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  pace_begin();
  // A server error is named as such, not taken for a page without a cache.
  if (!fetch_page(site, internet.get(), details_url(entry.guid), kHttpLogFolder, kDetailFile, false)) return false;
  std::u16string_view page = site.page_text;
  if (is_member_only(page)) return site.fail_plain(1135);
  if (!take_cache_page(site, page)) return cache_not_found(site);
  if (!save_current_cache(site)) return false;
  download_cache_images(internet.get(), site.proxy, false);
  report_pace_stops(site);
  return true;
}

}  // namespace

Outcome reparse_stored_page(SiteSession& site, std::u16string_view path, std::u16string_view expected_code) {
  return reparse_page(site, path, expected_code) ? site.done(Counts{1, 0, 0, 0}) : site.failed();
}

Outcome open_cache(SiteSession& site, int i, bool force) {
  const int images_failed_before = download_counters.images_failed;
  bool fetched = false;
  if (!open_entry(site, i, force, fetched)) return site.failed();
  if (!fetched) return site.done();
  return site.done(Counts{1, 0, 0, download_counters.images_failed - images_failed_before});
}

namespace {

// Whether the worker fetches entry i at all (the skip rules of the run).
bool wanted_entry(const CacheSummary& entry) {
  if (download_options.skip_cached_caches && cache_file_exists(entry.cache_code, u"xml")) return false;
  return !entry.guid.empty();
}

// The details page of a later entry, fetched on a thread of its own with a
// session of its own while the images of the cache before it come. Joined
// before the worker goes on to that entry.
struct PagePrefetch {
  int index = -1;
  bool fetched = false;
  SiteSession site;
  std::thread thread;
  void start(HttpSession* internet, const ProxyValues& proxy, int i) {
    index = i;
    fetched = false;
    site = SiteSession{};
    site.proxy = proxy;
    thread = std::thread([this, internet, i] {
      fetched = fetch_details_paced(site, internet, cache_list.summaries[static_cast<std::size_t>(i)]);
    });
  }
  // True when entry i was the one fetched: ok says whether it came, and its
  // reply (or failure) goes into the worker's session.
  bool take(int i, SiteSession& into, bool& ok) {
    if (thread.joinable()) thread.join();
    if (index != i) return false;
    index = -1;
    ok = fetched;
    into.page_bytes = std::move(site.page_bytes);
    into.page_text = std::move(site.page_text);
    into.status = site.status;
    into.retry_after_s = site.retry_after_s;
    if (site.failure) into.fail(site.failure);
    return true;
  }
  ~PagePrefetch() {
    if (thread.joinable()) thread.join();
  }
};

// The entries the worker refreshed from their new records. They go into the
// list only once the worker has ended: the list view may paint the list while
// the run goes on.
std::vector<std::pair<int, CacheSummary>> refreshed_entries;

void apply_refreshed_entries() {
  for (auto& [i, summary] : refreshed_entries)
    if (valid_entry(i)) cache_list.summaries[static_cast<std::size_t>(i)] = std::move(summary);
  refreshed_entries.clear();
}

// The outcome of a run from what it counted and the failure that stopped it.
Outcome run_outcome(const SiteSession& site, int skipped) {
  Counts counts{download_counters.caches_downloaded, skipped, site.failure ? 1 : 0, download_counters.images_failed};
  Outcome o = site.failure ? Outcome::failed(site.failure, counts) : Outcome::done(counts);
  if (site.failure && counts.stored > 0) o.status = OutcomeStatus::Partial;
  o.problems = site.warnings;
  return o;
}

Outcome run_download_all() {
  struct Clear {
    ~Clear() { download_counters.running = false; }
  } clear_running;
  SiteSession site;
  int skipped = 0;
  download_counters.entries = cache_list.cache_count;
  sweep_store_temporaries();
  pace_begin();
  if (!establish_connection(site)) return run_outcome(site, skipped);
  InternetHandle internet = log_in(site);
  if (!internet) return run_outcome(site, skipped);
  download_counters.logged_in = true;
  prepare_image_fetches(internet.get());
  const int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  PagePrefetch prefetch;
  for (int i = 0; i < count; ++i) {
    download_counters.current_index = i + 1;
    if (download_counters.abort) break;
    keep_device_awake();
    const CacheSummary& entry = cache_list.summaries[static_cast<std::size_t>(i)];
    bool fetched = false;
    bool prefetched = prefetch.take(i, site, fetched);
    if (!wanted_entry(entry)) {
      ++skipped;
      continue;
    }
    if (!prefetched) fetched = fetch_details_paced(site, internet.get(), entry);
    // A page that did not come, an error page and a page that is no listing
    // each end the run; everything stored so far is kept.
    if (!fetched || site.failure) break;
    if (!reply_was_success(site, kDetailFile)) break;
    std::u16string_view page = site.page_text;
    if (is_member_only(page)) {
      ++download_counters.member_only;
      ++skipped;
      continue;
    }
    if (!take_cache_page(site, page)) {
      cache_not_found(site);
      break;
    }
    CacheSummary refreshed = entry;
    refresh_summary_from_record(refreshed);
    refreshed_entries.emplace_back(i, std::move(refreshed));
    // The next wanted page comes while this cache's record goes to disk
    // (flushed with its folder) and its images come; all three only read the
    // current cache. A cache counts only once its record is in the store.
    for (int j = i + 1; j < count && !download_counters.abort && !pace_stopped(PaceKind::Site); ++j)
      if (wanted_entry(cache_list.summaries[static_cast<std::size_t>(j)])) {
        prefetch.start(internet.get(), site.proxy, j);
        break;
      }
    Step saved;
    std::thread saver([&saved] { saved = save_cache_record(kCacheDbFolder, current_cache.cache_code); });
    download_cache_images(internet.get(), site.proxy, true);
    saver.join();
    if (!site.check(saved)) break;
    ++download_counters.caches_downloaded;
    if (pace_stopped(PaceKind::Site)) break;
  }
  bool ignored = false;
  SiteSession rest;
  prefetch.take(-1, rest, ignored);
  // The site saying "too many" ends the run as a failure of its own, and so
  // does a stop of an earlier run whose Retry-After has not passed.
  std::u16string site_stop = pace_take_report(PaceKind::Site);
  if (!site_stop.empty()) site.fail(Message::of(pace_message(PaceKind::Site), site_stop));
  if (pace_stopped(PaceKind::Site)) site.fail(Message{pace_message(PaceKind::Site), {}});
  report_pace_stops(site);
  return run_outcome(site, skipped);
}

}  // namespace

Outcome download_worker() {
  Outcome outcome = run_download_all();
  apply_refreshed_entries();
  return outcome;
}

bool start_download_all() {
  if (download_counters.running) return false;
  if (worker_thread.joinable()) worker_thread.join();
  reset_download_counters();
  refreshed_entries.clear();
  worker_outcome = Outcome::done();
  download_counters.entries = cache_list.cache_count;
  download_counters.running = true;
  worker_thread = std::thread([] { worker_outcome = run_download_all(); });
  return true;
}

void request_download_abort() { download_counters.abort = true; }
bool download_running() { return download_counters.running; }

Outcome finish_download_all() {
  if (worker_thread.joinable()) worker_thread.join();
  apply_refreshed_entries();
  return worker_outcome;
}

std::u16string download_progress_text() {
  if (download_counters.abort) return load_catalogue_text(108);
  int index = download_counters.current_index;
  if (!download_counters.running || index == 0) return u"Initializing...";
  double total = downloaded_bytes.load() + download_counters.image_bytes.load();
  return load_catalogue_text(106) + u" (" + format_int16(index) + u"/" + format_int16(download_counters.entries) +
         u") [" + bytes_text(total) + u"]";
}

std::u16string download_result_text() {
  double total = downloaded_bytes.load() + download_counters.image_bytes.load();
  std::u16string text = format_int16(download_counters.caches_downloaded) + u" cache(s) / ";
  if (total < 1048576.0)
    text += utf8_to_u16(format_fixed(total / 1024.0, 1)) + u" KB";
  else
    text += utf8_to_u16(format_fixed(total / 1048576.0, 1)) + u" MB";
  struct Line {
    int value;
    std::u16string_view what;
  } lines[] = {{download_counters.member_only, u" member only cache(s)"},
               {download_counters.images, u" image(s)"},
               {download_counters.smileys, u" smiley(s)"},
               {download_counters.attributes, u" attributes(s)"},
               {download_counters.images_failed, u" image(s) failed"},
               {download_counters.maps_failed, u" map(s) among them"}};
  for (auto& l : lines)
    if (l.value != 0) text += u"\n" + format_int16(l.value) + std::u16string(l.what);
  return text;
}

namespace {

bool read_overview(SiteSession& site, bool use_stored, bool trackables, std::u16string& document) {
  std::u16string_view file = trackables ? u"20_TrackableOverview.html" : u"19_CacheOverview.html";
  std::u16string path = data_file_path(kHttpLogFolder, file);
  if (use_stored) {
    if (path_is_file(path)) {
      std::string bytes;
      if (read_file(path, bytes, kPageBytesCapacity) == ReadResult::Ok) {
        document = overview_document(utf8_to_u16(bytes), trackables, site_base_address());
        return true;
      }
      // A copy that cannot be read is named; a fresh one comes when the site
      // may be asked.
      if (settings.REG_OFFLINE_MODE == 1) return site.fail(1010, path);
      site.warn(Message::of(1010, path));
    } else if (settings.REG_OFFLINE_MODE == 1) {
      return site.fail_plain(1190);
    }
  }
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  if (!fetch_page(site, internet.get(), site_base_address() + u"/profile/Default.aspx", kHttpLogFolder,
                  u"18_OverviewAuth.html", false))
    return false;
  if (!capture_viewstate(site, site.page_bytes, search_form_state.viewstate)) return site.fail(1130, u"VIEWSTATE");
  std::string body = std::string("__EVENTTARGET=") +
                     (trackables ? "ctl00%24ContentBody%24ProfilePanel1%24lnkCollectibles"
                                 : "ctl00%24ContentBody%24ProfilePanel1%24lnkUserStats") +
                     "&__EVENTARGUMENT=&__VIEWSTATE=" + search_form_state.viewstate;
  if (!post_form(site, internet.get(), u"/profile/Default.aspx", body, file)) return false;
  document = overview_document(site.page_text, trackables, site_base_address());
  pace_begin();
  download_images(internet.get(), site.proxy, document, false, false);
  report_pace_stops(site);
  return true;
}

bool fetch_page_images(SiteSession& site, std::u16string_view text) {
  if (!establish_connection(site)) return false;
  InternetHandle internet = open_internet(site);
  if (!internet) return false;
  pace_begin();
  download_images(internet.get(), site.proxy, text, false, false);
  report_pace_stops(site);
  return true;
}

}  // namespace

Outcome profile_overview(SiteSession& site, bool use_stored, bool trackables, std::u16string& document) {
  return read_overview(site, use_stored, trackables, document) ? site.done() : site.failed();
}

Outcome download_page_images(SiteSession& site, std::u16string_view text) {
  return fetch_page_images(site, text) ? site.done() : site.failed();
}

}  // namespace tovik

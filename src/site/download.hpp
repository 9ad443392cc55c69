// Moving caches from the listing site into the local store: one cache when the
// user opens or reloads it, or every cache of the current list on a worker
// thread while a progress window polls the counters below; and the two profile
// overviews (found caches, trackables).
//
// The download-all run, for a progress window:
//   start_download_all()            resets the counters, sets running, starts the thread
//   every 50 ms: download_running(), download_progress_text(), download_progress_position()
//   "Abort":     request_download_abort()
//   when running is clear: finish_download_all() joins the thread and gives
//   the run's outcome; download_result_text() is the summary to show.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/http_client.hpp"
#include "shell/outcome.hpp"
#include "site/transport.hpp"

namespace tovik {

// Options of the current run, set before it starts.
struct DownloadOptions {
  bool skip_cached_caches = true;
  bool skip_existing_images = true;
  bool skip_description_images = true;
  bool skip_log_images = true;
};
extern DownloadOptions download_options;
// All four on: what opening a cache from the list uses.
void set_single_open_options();
// From the REG_DOWNLOAD_ALL_SKIP_* settings, or the REG_RELOAD_SKIP_* ones
// (a reload never skips the cache itself).
void set_download_all_options();
void set_reload_options();

// Counters and flags of a download-all run; the worker writes them, the
// progress window reads them. Page bytes are the transport's downloaded_bytes.
struct DownloadCounters {
  std::atomic<int> current_index{0};  // 1-based; 0 before the first cache
  std::atomic<int> entries{0};        // the number of entries of the run
  std::atomic<int> caches_downloaded{0};
  std::atomic<int> member_only{0};
  std::atomic<int> images{0};
  std::atomic<int> smileys{0};
  std::atomic<int> attributes{0};
  std::atomic<int> images_failed{0};  // images (maps among them) that were wanted and not stored
  std::atomic<int> maps_failed{0};    // area maps among them
  std::atomic<double> image_bytes{0};
  std::atomic<bool> logged_in{false};  // the run's login succeeded
  std::atomic<bool> running{false};
  std::atomic<bool> abort{false};
};
extern DownloadCounters download_counters;
// Zeroes the counters, the flags and downloaded_bytes.
void reset_download_counters();

// Makes the cache of entry i of the current list the current cache: the stored
// record, or (force, or no record) the details page fetched, read, saved with
// its images. Done (one stored when the page was fetched, with the images
// that failed), or failed with the session's failure.
Outcome open_cache(SiteSession& site, int i, bool force);

// A details page stored earlier (HTTP_Log/09_CacheDetail.html, say) read from
// its file into the page buffers and stored exactly as a download stores it (parse,
// save; no images, no network). With
// an expected code, a page of another cache is refused (1130 "Cache"). The
// entry of the current list with the page's code, if any, is refreshed. A
// page the transport would refuse (1083) leaves the stored record as it was.
// Done with the one record stored, or failed with the session's failure.
Outcome reparse_stored_page(SiteSession& site, std::u16string_view path, std::u16string_view expected_code);

// A download-all run on the calling thread; it shows nothing. It starts by
// removing the temporary files that killed runs left in the store, keeps to
// the pace of the settings (site/pace.hpp) and stops at the first failure (the
// login, a details page that does not come or is no listing, a record that
// cannot be written, the site saying "too many"): every cache stored before
// it stays, and the outcome is partial (or failed when none was stored) with
// that failure's message. A member-only cache is skipped and counted. The
// list entries of the downloaded caches are refreshed from their records at
// the end (for a run on the worker thread: by finish_download_all, so the UI
// never sees an entry change while it paints).
Outcome download_worker();
// Starts the worker on its own thread. False when one is still running.
bool start_download_all();
void request_download_abort();
bool download_running();
// Waits for the worker thread to end (after running became false), refreshes
// the list entries of the caches it downloaded and gives the run's outcome.
Outcome finish_download_all();

// "Downloading (i/n) [xKB]", "[x.yMB]" from 1,048,576 bytes of pages and
// images on, "Aborting..." once abort was asked, "Initializing..." before the
// first cache.
std::u16string download_progress_text();
// "%d cache(s) / %.1f KB" (or MB) and the non-zero counts, one a line
// (failed images and maps among them).
std::u16string download_result_text();

// The user's found caches (trackables false) or trackables overview as an HTML
// document; use_stored reads HTTP_Log/19_CacheOverview.html or
// 20_TrackableOverview.html when it exists. A stored copy that cannot be read
// is refused in offline mode (1010), else named as a warning and fetched anew.
Outcome profile_overview(SiteSession& site, bool use_stored, bool trackables, std::u16string& document);

// The details page into the current cache, and the cache folder's markers;
// the cache's user waypoints stay. False, with nothing changed or written,
// when the page is not a cache's listing or its code cannot name the cache's
// files, or is not the expected cache's.
bool take_cache_page(SiteSession& site, std::u16string_view page, std::u16string_view expected_code = {});

// The images of the current cache (descriptions, then every log's comment)
// by the current download options.
void download_cache_images(HttpSession* internet, const ProxyValues& proxy, bool count);

// Fetches the images a shown text refers to, with a connection of its own.
Outcome download_page_images(SiteSession& site, std::u16string_view text);

}  // namespace tovik

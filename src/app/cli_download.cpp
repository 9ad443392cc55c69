// tovik-cli commands of the download flow: download (caches of the previous
// list, one by one or all on the worker thread) and reparse (a stored details
// page read into the store again, without going on line).
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/cli.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/details_page.hpp"
#include "site/download.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"

namespace tovik::cli {

namespace {

// Runs the download and reparse commands and turns what happened into an Outcome and printed
// lines. Both work through shared globals: options go into download_options and settings, the
// loaded list sits in cache_list, the cache just stored is read from current_cache, and tallies
// come from download_counters. The list therefore has to be loaded before any entry is looked up,
// and a cache has to be printed before the next one replaces it. The changed list is written back
// as the last store step, so one failed cache does not lose the entries of the others.
struct DownloadArgs {
  bool all = false;
  std::vector<std::string> codes;
};

// The options are off unless asked for. The reason when the words do not fit.
std::optional<std::string> read_download_args(const Context& ctx, DownloadArgs& out) {
  // All four switches are set here, so a value left from earlier in the process cannot reach this
  // run.
  download_options = {false, false, false, false};
  out.all = ctx.has("--all");
  download_options.skip_cached_caches = ctx.has("--skip-cached");
  download_options.skip_existing_images = ctx.has("--skip-images");
  download_options.skip_description_images = ctx.has("--skip-description-images");
  download_options.skip_log_images = ctx.has("--skip-log-images");
  // The number of logs, as the dialog's choices name it.
  if (auto logs = ctx.value("--logs")) {
    auto n = parse_int(std::string_view(*logs));
    // The index walks the seven choices. Text that is not a number keeps !n true, so *n is not
    // read and the walk ends at 7, the refusal.
    unsigned index = 0;
    while (index < 7 && (!n || log_count_for_setting(index) != *n)) ++index;
    if (index == 7) return "--logs: " + *logs + " is not one of 5, 10, 15, 20, 25, 50, 100";
    // The setting holds the index of the choice, not the number of logs.
    settings.REG_CACHE_LOG_MAX = index;
  }
  out.codes = ctx.args;
  // Equal sides mean both forms or neither: --all with a code gives true == true, no words at all
  // gives false == false, and both are refused.
  if (out.all == !out.codes.empty()) return std::string("CODE... or --all, one of the two");
  return std::nullopt;
}

// Reads current_cache, so it must run before another cache is opened.
void print_saved(const Context& ctx) {
  const CacheRecord& r = current_cache;
  if (ctx.json)
    print_json({{"code", u16_to_utf8(r.cache_code)},
                {"title", u16_to_utf8(r.cache_title)},
                {"logs", r.log_count},
                {"waypoints", r.waypoint_cnt},
                {"inventory", r.inventory_count},
                {"images", r.contain_image != 0}});
  else
    std::cout << u16_to_utf8(r.cache_code) << "\t" << u16_to_utf8(r.cache_title) << "\t" << r.log_count << " logs\n";
}

// Images that were wanted and not stored, as a problem of the outcome; the
// caches themselves still count as downloaded.
void add_failed_images(Outcome& outcome, std::u16string_view what) {
  int failed = download_counters.images_failed;
  if (failed == 0) return;
  std::u16string text = format_int16(failed) + u" image(s)";
  // Maps are already part of the total: 3 failures with 1 map read "3 image(s), 1 map(s) among
  // them".
  if (int maps = download_counters.maps_failed) text += u", " + format_int16(maps) + u" map(s) among them";
  if (!what.empty()) text += u", " + std::u16string(what);
  outcome.problems.push_back(Message::of(1087, text));
}

Outcome download_all(Context& ctx) {
  if (!start_download_all()) return Outcome::failed(1042, u"download");
  std::u16string last;
  // The download runs on its own thread; this loop polls it about 20 times a second and redraws
  // only when the text has changed.
  while (download_running()) {
    std::u16string text = download_progress_text();
    if (text != last) {
      progress(text);
      last = text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Outcome outcome = finish_download_all();
  end_progress();
  // Without a login the run ends here: the list file is not rewritten and no totals are printed.
  if (!download_counters.logged_in) return outcome;
  // The entries of what was stored are kept, whatever stopped the run.
  if (Step written = write_cache_list(kHttpLogFolder, kPreviousListFile, false); !written) {
    Message m = written.why();
    // A good run becomes partial and keeps its counts; a run that had already failed keeps its own
    // message and gets this one as a further problem.
    if (outcome.ok()) return Outcome::partial(m, outcome.counts);
    outcome.problems.push_back(m);
  }
  if (ctx.json) {
    print_json({{"caches", download_counters.caches_downloaded.load()},
                {"entries", download_counters.entries.load()},
                {"member_only", download_counters.member_only.load()},
                {"images", download_counters.images.load()},
                {"smileys", download_counters.smileys.load()},
                {"attributes", download_counters.attributes.load()},
                {"images_failed", download_counters.images_failed.load()},
                {"maps_failed", download_counters.maps_failed.load()},
                {"stopped", !outcome.ok()},
                {"bytes", static_cast<long long>(
                              std::llround(downloaded_bytes.load() + download_counters.image_bytes.load()))}});
  } else {
    std::cout << u16_to_utf8(download_result_text()) << "\n";
  }
  // Added after the totals are printed, so failed images do not turn "stopped" true.
  add_failed_images(outcome, u"");
  return outcome;
}

}  // namespace

Outcome cmd_download(Context& ctx) {
  DownloadArgs args;
  if (auto refused = read_download_args(ctx, args)) return usage_error("download", *refused);
  Owner owner = console_owner();
  // Codes are looked up only in the previous list, so nothing can be done without it.
  if (!report(owner, load_previous_list())) return Outcome::shown_failure();
  if (args.all) return download_all(ctx);
  Outcome result = Outcome::done();
  for (const std::string& code : args.codes) {
    std::u16string wanted = utf8_to_u16(code);
    int entry = -1;
    // The comparison is exact, and without a break the last entry wins when a code occurs twice.
    for (int i = 0; i < cache_list.cache_count; ++i)
      if (cache_list.summaries[static_cast<std::size_t>(i)].cache_code == wanted) entry = i;
    if (entry < 0) {
      // An unknown code counts as failed and the remaining codes are still tried.
      result.add_problem(Message::of(1130, wanted));
      ++result.counts.failed;
      continue;
    }
    // Reset for each cache, so that the failed images named below belong to this one. With 2
    // failures and then 1, the sum in result.counts is 3.
    reset_download_counters();
    SiteSession site;
    Outcome opened = open_cache(site, entry, true);
    if (!opened.ok()) {
      result.add_problem(opened.message);
      ++result.counts.failed;
      continue;
    }
    ++result.counts.stored;
    for (const Message& w : opened.problems) result.problems.push_back(w);
    refresh_summary_from_record(cache_list.summaries[static_cast<std::size_t>(entry)]);
    print_saved(ctx);
    add_failed_images(result, wanted);
    result.counts.images_failed += download_counters.images_failed;
  }
  // Written once after the loop, also when some of the codes failed.
  if (Step written = write_cache_list(kHttpLogFolder, kPreviousListFile, false); !written) {
    result.add_problem(written.why());
    ++result.counts.failed;
  }
  // Comes last because the failed list write above also adds to the counts.
  result.status = status_of(result.counts);
  return result;
}

Outcome cmd_reparse(Context& ctx) {
  if (ctx.args.size() != 1 || ctx.args[0].empty()) return usage_error("reparse", "one FILE");
  std::string file = ctx.args[0], code = ctx.value("--code").value_or("");
  // The list entry of the cache is refreshed as a download refreshes it.
  bool have_list = path_exists(previous_list_path(), false) && load_previous_list();
  SiteSession site;
  Outcome outcome = reparse_stored_page(site, utf8_to_u16(file), utf8_to_u16(code));
  if (!outcome.ok()) return outcome;
  // A missing or unreadable list does not stop a reparse; there is then just no list to write
  // back.
  if (!have_list) {
    print_saved(ctx);
    return outcome;
  }
  // The page has been read into the store by now, so a list that cannot be written makes the
  // outcome partial, not failed.
  if (Step written = write_cache_list(kHttpLogFolder, kPreviousListFile, false); !written)
    return Outcome::partial(written.why(), Counts{1, 0, 1, 0});
  print_saved(ctx);
  return outcome;
}

}  // namespace tovik::cli

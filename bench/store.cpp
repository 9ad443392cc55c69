// The store's file work at full size: a record with 100 logs and 20
// waypoints saved and loaded, and the idx files and the previous list written
// for 3,000 entries, in a throw-away data root.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"

using namespace tovik;

namespace {

// A throw-away data root, or the folder TOVIK_BENCH_DATA_ROOT names (kept,
// so bench/store_vs_cp.sh can copy what was stored).
struct DataRoot {
  std::string path;
  bool keep = false;
  DataRoot() {
    const char* given = std::getenv("TOVIK_BENCH_DATA_ROOT");
    if (given && *given) {
      path = given;
      keep = true;
    } else {
      std::string templ = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/tovik-bench-XXXXXX");
      path = mkdtemp(templ.data()) ? templ : "/tmp";
    }
    set_data_root_override(utf8_to_u16(path));
  }
  ~DataRoot() {
    std::string cmd = "rm -rf '" + path + "'";
    if (!keep && path != "/tmp") (void)std::system(cmd.c_str());
  }
};

DataRoot& root() {
  static DataRoot r;
  return r;
}

void fill_record() {
  CacheRecord& r = current_cache;
  r = CacheRecord{};
  r.cache_code = u"GC3VWRT";
  r.cache_type = 2;
  r.cache_title = u"Riverside Lantern Bridge";
  r.latitude = u"35 41.638";
  r.longitude = u"139 49.703";
  r.short_description = std::u16string(2000, u's');
  r.description = std::u16string(20000, u'd');
  r.hint = u"under the lamp";
  for (int i = 0; i < 20; ++i) {
    CacheWaypoint w{format_int16(i), u"35 41.600", u"139 49.700", std::u16string(200, u'n')};
    w.waypoint_name += u" Stages of a Multicache";
    append_waypoint_block(r.waypoint, w);
  }
  r.log_count = 100;
  for (int i = 0; i < 100; ++i) r.logs[i] = {1, u"12/01/2025", u"Finder", std::u16string(600, u'c'), 0};
  r.inventory_count = 5;
  for (int i = 0; i < 5; ++i) r.inventory[i] = {u"guid", u"Bug"};
}

void BM_SaveRecord(benchmark::State& state) {
  root();
  fill_record();
  for (auto _ : state) benchmark::DoNotOptimize(save_cache_record(kCacheDbFolder, u"GC3VWRT"));
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMillisecond);

void BM_LoadRecord(benchmark::State& state) {
  root();
  fill_record();
  if (!save_cache_record(kCacheDbFolder, u"GC3VWRT")) state.SkipWithError("the record could not be saved");
  for (auto _ : state) benchmark::DoNotOptimize(load_cache_record(u"GC3VWRT"));
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMillisecond);

// 3,000 caches stored as a bulk run (an import) stores them: a record of a
// usual size (a description of 8,000 characters, 20 logs) in a folder of its
// own each, flushed by group commit; the last batch's commit is timed too.
void BM_StoreRecords3000(benchmark::State& state) {
  root();
  CacheRecord& r = current_cache;
  r = CacheRecord{};
  r.cache_type = 2;
  r.cache_title = u"Riverside Lantern Bridge";
  r.description = std::u16string(8000, u'd');
  r.short_description = std::u16string(300, u's');
  r.log_count = 20;
  for (int i = 0; i < 20; ++i) r.logs[i] = {1, u"12/01/2025", u"Finder", std::u16string(300, u'c'), 0};
  int round = 0;
  for (auto _ : state) {
    ++round;
    BatchedSync batch(data_root());
    for (int i = 0; i < 3000; ++i) {
      r.cache_code = u"GC" + format_int16(round) + u"X" + format_int16(100000 + i);
      benchmark::DoNotOptimize(save_cache_record(kCacheDbFolder, r.cache_code));
    }
  }
}
BENCHMARK(BM_StoreRecords3000)->Unit(benchmark::kMillisecond)->Iterations(1);

void fill_list(int n) {
  settings.REG_CACHE_LIST_MAX = n;
  allocate_cache_list(n);
  cache_list.cache_count = n;
  for (int i = 0; i < n; ++i) {
    CacheSummary& s = cache_list.summaries[i];
    s.cache_code = u"GC" + format_int16(100000 + i);
    s.cache_title = u"Cache number " + format_int16(i);
    s.guid = u"0f1e2d3c-aaaa-bbbb-cccc-" + format_int16(i);
    s.latitude = u"35.69397";
    s.longitude = u"139.82838";
    s.byWhom = u"Owner";
    s.region = u"Tokyo, Japan";
  }
}

void BM_WritePreviousList3000(benchmark::State& state) {
  root();
  fill_list(3000);
  for (auto _ : state) benchmark::DoNotOptimize(write_cache_list(kHttpLogFolder, kPreviousListFile, false));
}
BENCHMARK(BM_WritePreviousList3000)->Unit(benchmark::kMillisecond);

void BM_ReadPreviousList3000(benchmark::State& state) {
  root();
  fill_list(3000);
  if (!write_cache_list(kHttpLogFolder, kPreviousListFile, false)) state.SkipWithError("the list could not be written");
  for (auto _ : state) benchmark::DoNotOptimize(read_cache_list(previous_list_path(), false, true));
}
BENCHMARK(BM_ReadPreviousList3000)->Unit(benchmark::kMillisecond);

void BM_WriteIdxFiles3000(benchmark::State& state) {
  root();
  fill_list(3000);
  for (auto _ : state) benchmark::DoNotOptimize(save_summary_index_files(true));
}
BENCHMARK(BM_WriteIdxFiles3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Sorting the cache list at its largest (3,000 entries): by distance and by
// name, each with the order made permanent by rewriting the previous list,
// and the distance measurement alone, in a throw-away data root.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "views/cache_sort.hpp"

using namespace tovik;

namespace {

constexpr int kEntries = 3000;

struct DataRoot {
  std::string path;
  DataRoot() {
    std::string templ = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/tovik-bench-XXXXXX");
    path = mkdtemp(templ.data()) ? templ : "/tmp";
    set_data_root_override(utf8_to_u16(path));
  }
  ~DataRoot() {
    std::string cmd = "rm -rf '" + path + "'";
    if (path != "/tmp") (void)std::system(cmd.c_str());
  }
};

// A list of caches scattered over about 50 km, in a fixed pseudo-random order.
void fill_list() {
  static DataRoot root;
  settings.REG_CACHE_LIST_MAX = kEntries;
  if (cache_list.capacity() != kEntries) allocate_cache_list(kEntries);
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  cache_list.cache_count = kEntries;
  for (int i = 0; i < kEntries; ++i) {
    CacheSummary& s = cache_list.summaries[i];
    s = CacheSummary{};
    s.cache_code = u"GC" + format_int16(100000 + static_cast<long long>(next() % 900000));
    s.cache_title = u"Cache " + format_int16(static_cast<long long>(next() % 100000)) + u" by the river";
    s.byWhom = u"Owner";
    s.latitude = utf8_to_u16(format_fixed(35.5 + (next() % 50000) / 100000.0, 5));
    s.longitude = utf8_to_u16(format_fixed(139.5 + (next() % 50000) / 100000.0, 5));
    s.placed = u"4 Jan 09";
  }
}

void BM_SortByDistance(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fill_list();
    state.ResumeTiming();
    benchmark::DoNotOptimize(sort_list_by_distance(kNoOwner, {35.7, 139.7}));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_SortByDistance)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fill_list();
    state.ResumeTiming();
    benchmark::DoNotOptimize(sort_list_by_field(kNoOwner, ListSortField::Name, {}));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_MeasureDistances(benchmark::State& state) {
  fill_list();
  for (auto _ : state) {
    measure_list({35.7, 139.7});
    benchmark::DoNotOptimize(cache_list.sort_keys.data());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_MeasureDistances)->Unit(benchmark::kMicrosecond);

}  // namespace

// Sorting the cache list at its largest (3,000 entries): by distance and by
// name, each with the order made permanent by rewriting the previous list,
// and the distance measurement alone, in a throw-away data root.
#include <benchmark/benchmark.h>

#include "list_fixture.hpp"
#include "views/cache_sort.hpp"

using namespace tovik;

namespace {

constexpr int kEntries = 3000;

void fill_list() { bench::fill_list(kEntries); }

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

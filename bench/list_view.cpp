// The cache list at its largest (3,000 entries) sorted by name and drawn:
// the sort with the rewrite of the previous list it makes, then one paint of
// the list view's screen at 480 x 640. The target is one frame at 60 Hz.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <string>

#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "ui/platform/skin.hpp"
#include "ui/views/cache_list_view.hpp"
#include "views/cache_sort.hpp"

using namespace tovik;

namespace {

constexpr int kEntries = 3000;

QApplication& app() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication a(argc, argv);
  return a;
}

// A throw-away data root with a list of caches scattered over about 50 km.
void fill_list() {
  static std::string root = [] {
    std::string templ = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/tovik-bench-XXXXXX");
    std::string path = mkdtemp(templ.data()) ? templ : "/tmp";
    set_data_root_override(utf8_to_u16(path));
    return path;
  }();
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
    s.difficulty = u"2";
    s.terrain = u"1.5";
  }
}

void BM_SortByNameAndRepaint(benchmark::State& state) {
  app();
  if (!load_skin(console_owner(), 480, 640)) {
    state.SkipWithError("no skin");
    return;
  }
  fill_list();
  CacheListView view;
  view.resize(480, 588);
  view.list_changed(0);
  QPixmap frame(view.size());
  for (auto _ : state) {
    state.PauseTiming();
    fill_list();
    state.ResumeTiming();
    benchmark::DoNotOptimize(sort_list_by_field(kNoOwner, ListSortField::Name, {}));
    view.list_changed(0);
    view.render(&frame);
  }
  release_skin();
}
BENCHMARK(BM_SortByNameAndRepaint)->Unit(benchmark::kMillisecond);

// The paint alone, to tell it from the sort.
void BM_Repaint(benchmark::State& state) {
  app();
  if (!load_skin(console_owner(), 480, 640)) {
    state.SkipWithError("no skin");
    return;
  }
  fill_list();
  CacheListView view;
  view.resize(480, 588);
  view.list_changed(0);
  QPixmap frame(view.size());
  for (auto _ : state) view.render(&frame);
  release_skin();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

}  // namespace

// The cache list at its largest (3,000 entries) sorted by name and drawn:
// the sort with the rewrite of the previous list it makes, then one paint of
// the list view's screen at 480 x 640. The target is one frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "list_fixture.hpp"
#include "shell/messages.hpp"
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

// The list view of the list on a 480 x 640 screen, ready to be drawn into
// `frame`.
struct ListScreen {
  CacheListView view;
  QPixmap frame;
  ListScreen() {
    view.resize(480, 588);
    view.list_changed(0);
    frame = QPixmap(view.size());
  }
};

// The application, the skin and a full list; false when the skin is missing.
bool set_up(benchmark::State& state) {
  app();
  if (!load_skin(console_owner(), 480, 640)) {
    state.SkipWithError("no skin");
    return false;
  }
  bench::fill_list(kEntries);
  return true;
}

void BM_SortByNameAndRepaint(benchmark::State& state) {
  if (!set_up(state)) return;
  ListScreen screen;
  for (auto _ : state) {
    state.PauseTiming();
    bench::fill_list(kEntries);
    state.ResumeTiming();
    benchmark::DoNotOptimize(sort_list_by_field(kNoOwner, ListSortField::Name, {}));
    screen.view.list_changed(0);
    screen.view.render(&screen.frame);
  }
  release_skin();
}
BENCHMARK(BM_SortByNameAndRepaint)->Unit(benchmark::kMillisecond);

// The paint alone, to tell it from the sort.
void BM_Repaint(benchmark::State& state) {
  if (!set_up(state)) return;
  ListScreen screen;
  for (auto _ : state) screen.view.render(&screen.frame);
  release_skin();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

}  // namespace

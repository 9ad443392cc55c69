// Reading a trackable's details page with a long history (as the test
// listing site serves it, some 130 KB) into the trackable record, and the
// record written and read back.
#include <benchmark/benchmark.h>

#include "fake_site/site_trackables.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "trackables/trackable_page.hpp"
#include "trackables/trackable_record.hpp"

namespace {

std::u16string long_history_page() {
  // The setting is process-wide and stays set after this returns. It carries the same address that
  // is handed to trackable_page below, so keep the two equal.
  tovik::set_install_setting("site.secure_url", "https://127.0.0.1:1");
  const tovik::site::FixtureTrackable* t = tovik::site::trackable_by_tracker("TB7H1ST");
  return tovik::utf8_to_u16(tovik::site::trackable_page(*t, t->history, "https://127.0.0.1:1", "tovik-demo"));
}

void TrackablePageLongHistory(benchmark::State& state) {
  // Built once, before the loop, so the timing leaves out composing and converting the page.
  std::u16string page = long_history_page();
  for (auto _ : state) {
    tovik::TrackablePageReading reading = tovik::parse_trackable_page(page, true);
    benchmark::DoNotOptimize(reading);
    // The fixture's page must yield 8 logs. Without this check a reading that stopped early would
    // pass as a faster time.
    if (!reading.ok() || reading.record.trackable_log_count != 8) state.SkipWithError("page not read");
  }
  // A char16_t is two bytes: 133120 units count as 266240 bytes a pass, while page_kb below shows
  // 130.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size() * 2));
  state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
}
BENCHMARK(TrackablePageLongHistory)->Unit(benchmark::kMicrosecond);

void TrackableRecordRoundTrip(benchmark::State& state) {
  tovik::TrackableRecord r = tovik::parse_trackable_page(long_history_page(), true).record;
  for (auto _ : state) {
    std::u16string text = tovik::compose_trackable_record(r);
    // A fresh record each pass, so no field carries over from the one before; its construction is
    // timed too.
    tovik::TrackableRecord back;
    tovik::parse_trackable_record(text, back);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(TrackableRecordRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

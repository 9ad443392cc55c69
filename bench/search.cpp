// Reading a 20-row result page and the LOC file of its 20 caches, as the test
// listing site serves them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include "fake_site/site_search_pages.hpp"
#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/result_page.hpp"
#include "site/search.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"

namespace {

// Prepares a result page and a LOC text from the test site's own generators, both for 20 caches,
// and keeps them for the whole run. One benchmark parses the page into rows; the other applies the
// LOC text to the shared cache list, which must already hold the matching codes.
struct Pages {
  std::u16string result;
  std::u16string loc;
  Pages() {
    tovik::site::Session s;
    s.account = "tovik-demo";
    s.results.resize(20);
    // Numbers the results 0 to 19, one for each of the 20 rows the benchmark expects.
    std::iota(s.results.begin(), s.results.end(), 0);
    s.list_key = "key=bench";
    s.list_viewstate[0] = tovik::site::new_viewstate();
    result = tovik::utf8_to_u16(tovik::site::result_page(s));
    std::vector<std::string> cids;
    for (std::size_t i = 0; i < 20; ++i) cids.push_back(tovik::site::fixture_caches()[i].cid);
    loc = tovik::utf8_to_u16(tovik::site::loc_file(cids, "https://127.0.0.1"));
  }
};

const Pages& pages() {
  // Built at the first call and kept, so later passes read the same text.
  static Pages p;
  return p;
}

void ResultPage20Rows(benchmark::State& state) {
  const tovik::ResultReadOptions options = tovik::result_read_options();
  for (auto _ : state) {
    tovik::ResultPage page = tovik::read_result_page(pages().result, 500, options);
    benchmark::DoNotOptimize(page);
    // Checked in every pass, so a page that is only partly read cannot pass as a fast one.
    if (page.rows.size() != 20) state.SkipWithError("rows not read");
  }
  state.counters["page_KB"] = static_cast<double>(pages().result.size()) / 1024.0;
}
BENCHMARK(ResultPage20Rows)->Unit(benchmark::kMicrosecond);

void LocFile20Caches(benchmark::State& state) {
  tovik::allocate_cache_list(500);
  tovik::cache_list.cache_count = 20;
  // apply_loc_waypoints receives only the text, so its targets must be in the list beforehand: the
  // codes of the same 20 caches the LOC text was made from.
  for (std::size_t i = 0; i < 20; ++i)
    tovik::cache_list.summaries[i].cache_code = tovik::utf8_to_u16(tovik::site::fixture_caches()[i].code);
  for (auto _ : state) {
    tovik::apply_loc_waypoints(pages().loc);
    benchmark::DoNotOptimize(tovik::cache_list.summaries[19].latitude);
  }
  // Checks the last entry once, outside the timing. It started without a position here, and later
  // passes write the same values again.
  if (tovik::cache_list.summaries[19].latitude.empty()) state.SkipWithError("coordinates not read");
}
BENCHMARK(LocFile20Caches)->Unit(benchmark::kMicrosecond);

}  // namespace

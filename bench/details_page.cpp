// Reading a cache's details page with 20 logs (some 200 KB, as the test listing
// site serves it) into the cache record.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "fake_site/site_details.hpp"
#include "platform/install_config.hpp"
#include "site/details_page.hpp"
#include "store/cache_record.hpp"

namespace {

void DetailsPage20Logs(benchmark::State& state) {
  tovik::set_install_setting("site.secure_url", "https://127.0.0.1:1");
  const tovik::DetailsReadOptions options = tovik::details_read_options();
  // The first fixture cache has every part: waypoints, inventory, spoilers, log pictures.
  std::u16string page = tovik::utf8_to_u16(
      tovik::site::details_page(tovik::site::fixture_caches()[0], "https://127.0.0.1:1", "tovik-demo", 20));
  for (auto _ : state) {
    tovik::CachePage read = tovik::read_cache_page(page, options);
    benchmark::DoNotOptimize(read);
    if (read.error || read.record.log_count != 20) state.SkipWithError("page not read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size() * 2));
  state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
}
BENCHMARK(DetailsPage20Logs)->Unit(benchmark::kMillisecond);

// The same page grown to 200 KB with more of the markup the site puts before
// the listing (navigation and script blocks), so every marker lies further in.
void DetailsPage200KB(benchmark::State& state) {
  tovik::set_install_setting("site.secure_url", "https://127.0.0.1:1");
  const tovik::DetailsReadOptions options = tovik::details_read_options();
  std::u16string page = tovik::utf8_to_u16(
      tovik::site::details_page(tovik::site::fixture_caches()[0], "https://127.0.0.1:1", "tovik-demo", 20));
  std::u16string filler;
  for (int i = 0; filler.size() + page.size() < 200 * 1024; ++i)
    filler += u"<li class=\"nav\"><a href=\"/guide/topic" + tovik::format_int16(i) + u".aspx\">Guide topic " +
              tovik::format_int16(i) + u"</a></li>\r\n";
  std::size_t body = page.find(u"<body>");
  page.insert(body == std::u16string::npos ? 0 : body + 6, filler);
  for (auto _ : state) {
    tovik::CachePage read = tovik::read_cache_page(page, options);
    benchmark::DoNotOptimize(read);
    if (read.error || read.record.log_count != 20) state.SkipWithError("page not read");
  }
  state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
}
BENCHMARK(DetailsPage200KB)->Unit(benchmark::kMillisecond);

}  // namespace

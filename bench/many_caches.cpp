// Search and download-all (records only, no images) of the test listing
// site's lists of 100, 1,000 and 3,000 caches (tovik-test-site --caches N):
// the time per cache of each should stay flat as the list grows. Counters
// per_cache_search_ms and per_cache_download_ms give the figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/http_client.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/search.hpp"
#include "store/cache_list.hpp"
#include "support/fake_site_runner.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {

// Starts a test site with n caches, then times a search that fills the shared cache list and a
// download pass that works from it. Settings, cookies, the data root and the counters are
// process-wide, so they are set afresh before the part they affect. The two phases are timed
// separately and divided by their own counts.
void BM_SearchAndDownloadAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  test::FakeSite site({"--caches", std::to_string(n)});
  if (!site.running() || !site.use_config()) {
    state.SkipWithError("tovik-test-site did not start");
    return;
  }
  for (auto _ : state) {
    test::TempDir data;
    set_data_root_override(data.upath());
    set_registry_file_path(data.upath() + u"/registry");
    settings = Settings();
    settings.REG_LOGIN_ID = u"tovik-demo";
    settings.REG_LOGIN_PW = u"demo-pass-42";
    // Matches the largest argument registered below; a longer list would need a higher limit here.
    settings.REG_CACHE_LIST_MAX = 3000;
    settings.REG_CACHE_DOWNLOAD_MAX = 8;  // 25 pages a turn
    settings.REG_CACHE_LOG_MAX = 0;
    allocate_cache_list(settings.REG_CACHE_LIST_MAX);
    clear_http_cookies();
    search_state.origins[0] = {u"35.69397", u"139.82838"};

    auto t0 = std::chrono::steady_clock::now();
    SiteSession search;
    // Fetches the first result page; the loop then adds pages until one fails, none is left or the
    // list holds n caches.
    bool ok = search_near(search, 0, 3, 0);
    while (ok && more_result_pages() && cache_list.cache_count < n) ok = next_result_page(search);
    auto t1 = std::chrono::steady_clock::now();
    int found = cache_list.cache_count;

    // Without this, the counts of the previous list size would be added to this one's.
    reset_download_counters();
    download_options = {false, true, true, true};
    // Called directly rather than on a thread of its own, so t2 is taken once it has returned.
    download_worker();
    auto t2 = std::chrono::steady_clock::now();

    using ms = std::chrono::duration<double, std::milli>;
    state.counters["caches"] = found;
    state.counters["downloaded"] = download_counters.caches_downloaded.load();
    // Guards the division when nothing was found. As an example, 1,000 caches in 2,500 ms give
    // 2.5.
    state.counters["per_cache_search_ms"] = found ? ms(t1 - t0).count() / found : 0;
    state.counters["per_cache_download_ms"] =
        download_counters.caches_downloaded ? ms(t2 - t1).count() / download_counters.caches_downloaded : 0;
    // Drops the override while the temporary folder still exists; `data` ends with this pass.
    set_data_root_override(u"");
  }
}
BENCHMARK(BM_SearchAndDownloadAll)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// The text operations on a page of the listing site's size: about 200 KB of
// HTML with references and markers spread through it.
#include <benchmark/benchmark.h>

#include <string>

#include "site/page_text.hpp"

namespace {

// Composes one synthetic page that the three benchmarks share: one decodes its entities, and two
// look for text between markers. Rows are added whole, so the page ends up slightly over the
// requested length. The hint marker comes once, after the last row, which makes a search from the
// start pass over everything before it.
std::u16string make_page(std::size_t characters) {
  std::u16string page;
  const std::u16string row =
      u"<tr><td class=\"log\">Found it &amp; signed the log &ndash; thanks! &#9731; Caf&eacute; &quot;x&quot;</td>"
      u"<td><a href=\"/seek/cache_details.aspx?guid=0f1e2d3c\">GC3VWRT</a>&nbsp;&lt;new&gt;</td></tr>\r\n";
  while (page.size() < characters) page += row;
  page += u"<span id=\"ctl00_ContentBody_Hint\">Under the bridge</span>";
  return page;
}

const std::u16string& page() {
  // Built at the first call and then shared, so the benchmarks read the same text.
  static const std::u16string p = make_page(100000);  // 100,000 units = 200 KB
  return p;
}

void BM_DecodeEntities(benchmark::State& state) {
  std::u16string out;
  for (auto _ : state) {
    tovik::decode_entities(page(), out, tovik::kPageTextCapacity);
    benchmark::DoNotOptimize(out.data());
  }
  // Times two because a UTF-16 unit takes two bytes.
  state.SetBytesProcessed(state.iterations() * page().size() * 2);
}
BENCHMARK(BM_DecodeEntities)->Unit(benchmark::kMillisecond);

// Here the marker is found, but only at the very end of the page.
void BM_ExtractBetweenLastMarker(benchmark::State& state) {
  std::u16string out;
  for (auto _ : state) {
    tovik::extract_between(page(), u"<span id=\"ctl00_ContentBody_Hint\">", u"</span>", out, 10000);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * page().size() * 2);
}
BENCHMARK(BM_ExtractBetweenLastMarker)->Unit(benchmark::kMicrosecond);

// No row contains this div, so the whole page has to be searched before the call can report that
// it is absent.
void BM_ExtractBetweenMissingMarker(benchmark::State& state) {
  std::u16string out;
  for (auto _ : state)
    benchmark::DoNotOptimize(tovik::extract_between(page(), u"<div id=\"absent\">", u"</div>", out, 256));
  state.SetBytesProcessed(state.iterations() * page().size() * 2);
}
BENCHMARK(BM_ExtractBetweenMissingMarker)->Unit(benchmark::kMicrosecond);

}  // namespace

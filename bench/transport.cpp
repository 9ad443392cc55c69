// The page decoder on a body of the listing site's size (200 KB of UTF-8 HTML
// with accented letters, CJK text and emoji among the ASCII), and the encoder
// that writes page_text back out as UTF-8 for the exporters.
#include <benchmark/benchmark.h>

#include <string>

#include "site/encoding.hpp"
#include "site/transport.hpp"

namespace {

std::string make_body(std::size_t bytes) {
  std::string body;
  const std::string row =
      "<tr><td class=\"log\">Found it, signed the log. Caf\xC3\xA9 am Flu\xC3\x9F \xE2\x80\x93 "
      "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC \xF0\x9F\x98\x80</td>"
      "<td><a href=\"/seek/cache_details.aspx?guid=0f1e2d3c\">GC3VWRT</a>&nbsp;</td></tr>\r\n";
  while (body.size() < bytes) body += row;
  return body;
}

// Buffers of the transport's capacities.
char16_t page_text[tovik::kPageTextCapacity];
char page_bytes[tovik::kPageBytesCapacity];

const std::string& body() {
  static const std::string b = make_body(200 * 1024);
  return b;
}

void BM_PageDecoder(benchmark::State& state) {
  const std::string& b = body();
  for (auto _ : state) {
    std::size_t n = tovik::decode_page_text(page_text, tovik::kPageTextCapacity, b, false, true);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size()));
}
BENCHMARK(BM_PageDecoder);

void BM_PageEncoder(benchmark::State& state) {
  std::size_t units = tovik::decode_page_text(page_text, tovik::kPageTextCapacity, body(), false, true);
  std::u16string_view text(page_text, units);
  for (auto _ : state) {
    std::size_t n = tovik::encode_utf8_into(page_bytes, tovik::kPageBytesCapacity, text);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * units * 2));
}
BENCHMARK(BM_PageEncoder);

}  // namespace

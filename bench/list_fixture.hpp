// The cache list the list benchmarks sort and draw: `entries` caches
// scattered over about 50 km in a fixed pseudo-random order, in a throw-away
// data root that goes at the end of the run.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"

namespace tovik::bench {

struct BenchDataRoot {
  std::string path;
  BenchDataRoot() {
    std::string templ = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/tovik-bench-XXXXXX");
    path = mkdtemp(templ.data()) ? templ : "/tmp";
    set_data_root_override(utf8_to_u16(path));
  }
  ~BenchDataRoot() {
    std::error_code ignored;
    if (path != "/tmp") std::filesystem::remove_all(path, ignored);
  }
};

inline void fill_list(int entries) {
  static BenchDataRoot root;
  settings.REG_CACHE_LIST_MAX = static_cast<unsigned>(entries);
  if (cache_list.capacity() != static_cast<std::size_t>(entries)) allocate_cache_list(entries);
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  cache_list.cache_count = entries;
  for (int i = 0; i < entries; ++i) {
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

}  // namespace tovik::bench

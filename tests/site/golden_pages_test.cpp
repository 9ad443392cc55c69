// Golden pages: every page reader on saved pages, compared with the expected
// reading committed beside each page (tests/site/pages/NAME.record). A record
// is the store's own text of what was read: the cache record for a details
// page, the list file's blocks for a result page, followed by what the reader
// gives besides (markers, errors). After a deliberate change of a reader,
// `TOVIK_BLESS=1 scripts/test -R GoldenPages` rewrites the expected files;
// their diff is then reviewed like code.
//
// The site's pages are written by `tovik-test-site --write-pages
// tests/site/pages`; real-world pages are read where they lie and skipped
// when they are absent (the LOC reader has one; the site's other real pages
// are of a layout the readers do not know).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "site/details_page.hpp"
#include "site/overview_page.hpp"
#include "site/result_page.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "support/golden.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

const std::string kPages = std::string(TOVIK_SOURCE_DIR) + "/tests/site/pages/";
const std::string kTestData = std::string(TOVIK_TESTDATA_DIR) + "/";
constexpr std::u16string_view kSiteBase = u"https://site.test";

enum class Reader { Details, Results, Loc, CacheOverview, TrackableOverview };

struct GoldenPage {
  std::string page;      // the page's path
  std::string expected;  // the expected record's file name in tests/site/pages
  Reader reader;
};

std::string flag(bool on) { return on ? "1" : "0"; }

std::string error_line(const PageError& e) {
  return "error: " + std::to_string(e.number) + " [" + u16_to_utf8(e.argument) + "]\n";
}

// What the reader of the page gives, as text.
std::string reading_of(std::u16string_view page, Reader reader) {
  switch (reader) {
    case Reader::Details: {
      DetailsReadOptions options;
      options.site_base = std::u16string(kSiteBase);
      options.maps.service = u"https://maps.site.test";
      for (int m = 0; m < 6; ++m)
        options.maps.maps[m] = {m != 3, static_cast<uint32_t>(12 + 2 * m), m % 4 == 0 ? 0u : 1u};
      if (is_member_only(page)) return "-- member only\n";
      CachePage read = read_cache_page(page, options);
      if (read.error) return error_line(read.error);
      std::u16string text;
      if (!compose_cache_record(read.record, text)) return "record does not fit\n";
      return u16_to_utf8(text) + "\n-- dis " + flag(read.disabled) + " fit " + flag(read.found) + " fav " +
             std::to_string(read.favourite_points) + "\n";
    }
    case Reader::Results: {
      ResultReadOptions options;
      options.direction_key = "brackenpoplar";
      ResultPage read = read_result_page(page, 100, options);
      if (read.error) return error_line(read.error);
      std::string out;
      int n = 0;
      for (const ResultRow& r : read.rows) out += u16_to_utf8(compose_list_block(r.summary, ++n));
      out += "\n-- form action " + u16_to_utf8(read.form_action) + " pages " + std::to_string(read.total_pages) + "\n";
      for (const ResultRow& r : read.rows)
        out += "-- " + u16_to_utf8(r.summary.cache_code) + " dis " + flag(r.struck) + " fit " + flag(r.found) +
               " fav " + std::to_string(r.favourite_points) + "\n";
      for (const PageError& e : read.row_errors) out += error_line(e);
      return out;
    }
    case Reader::Loc: {
      std::string out;
      for (const LocWaypoint& w : read_loc_file(page))
        out += u16_to_utf8(w.code) + "\t" + u16_to_utf8(w.latitude) + "\t" + u16_to_utf8(w.longitude) + "\t" +
               u16_to_utf8(w.difficulty) + "\t" + u16_to_utf8(w.terrain) + "\t" + std::to_string(w.container) + "\n";
      return out;
    }
    case Reader::CacheOverview:
    case Reader::TrackableOverview:
      return u16_to_utf8(overview_document(page, reader == Reader::TrackableOverview, kSiteBase)) + "\n";
  }
  return "";
}

const GoldenPage kGoldenPages[] = {
    {kPages + "details_all_parts.html", "details_all_parts.record", Reader::Details},
    {kPages + "details_entities.html", "details_entities.record", Reader::Details},
    {kPages + "details_utf8_title.html", "details_utf8_title.record", Reader::Details},
    {kPages + "details_archived.html", "details_archived.record", Reader::Details},
    {kPages + "details_event.html", "details_event.record", Reader::Details},
    {kPages + "details_found.html", "details_found.record", Reader::Details},
    {kPages + "details_member_only.html", "details_member_only.record", Reader::Details},
    // A result page is not a details page: the details reader refuses it.
    {kPages + "results_first_page.html", "not_a_listing.record", Reader::Details},
    {kPages + "results_first_page.html", "results_first_page.record", Reader::Results},
    {kPages + "results_third_page.html", "results_third_page.record", Reader::Results},
    {kPages + "details_all_parts.html", "not_a_result_page.record", Reader::Results},
    {kPages + "loc_first_page.xml", "loc_first_page.record", Reader::Loc},
    {kTestData + "loc/groundspeak_gc1bkp3.loc", "real_gc1bkp3_loc.record", Reader::Loc},
    {kPages + "overview_caches.html", "overview_caches.record", Reader::CacheOverview},
    {kPages + "overview_trackables.html", "overview_trackables.record", Reader::TrackableOverview},
    // A page without the overview's tables gives the document that says so.
    {kPages + "results_first_page.html", "not_an_overview.record", Reader::TrackableOverview},
};

TEST(GoldenPages, EveryReaderGivesItsExpectedRecord) {
  int read = 0;
  for (const GoldenPage& g : kGoldenPages) {
    SCOPED_TRACE(g.page + " -> " + g.expected);
    std::string bytes;
    if (read_file(utf8_to_u16(g.page), bytes) != ReadResult::Ok) {
      // Only the real-world pages may be absent.
      EXPECT_NE(g.page.rfind(kTestData, 0), std::string::npos) << "missing page";
      continue;
    }
    ++read;
    std::string reading = reading_of(utf8_to_u16(bytes), g.reader);
    test::expect_golden(kPages + g.expected, reading);
  }
  EXPECT_GE(read, 14);
}

// The fuzz targets of these readers start from the pages without the site's
// chrome (fuzz/seed_pages): each such seed reads exactly as its page does, so
// the fuzzer starts from every part the readers reach, and each page comes out
// at most half its size.
TEST(GoldenPages, FuzzSeedsReadAsTheirPages) {
  test::TempDir seeds;
  std::string command = std::string(TOVIK_SOURCE_DIR) + "/fuzz/seed_pages '" + kPages + "' '" + seeds.path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  int compared = 0;
  for (const GoldenPage& g : kGoldenPages) {
    if (g.page.rfind(kPages, 0) != 0) continue;
    SCOPED_TRACE(g.page);
    std::string page, seed;
    ASSERT_EQ(read_file(utf8_to_u16(g.page), page), ReadResult::Ok);
    ASSERT_EQ(read_file(utf8_to_u16(seeds.file(g.page.substr(kPages.size()))), seed), ReadResult::Ok);
    if (g.page.ends_with(".html")) {
      EXPECT_LE(seed.size(), page.size() / 2);
    }
    EXPECT_EQ(reading_of(utf8_to_u16(seed), g.reader), reading_of(utf8_to_u16(page), g.reader));
    ++compared;
  }
  EXPECT_GE(compared, 14);
}

}  // namespace
}  // namespace tovik

/*
 * Writes a set of sample pages to a folder, rendered by the same page functions that the fake site
 * uses. It picks caches from the fixture by trait or by position, builds all pages in memory, and
 * only then creates the folder and writes the files. Result pages need no running server, as a
 * session filled in by hand takes the place of a search.
 */
#include "fake_site/site_sample_pages.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include "fake_site/site_details.hpp"
#include "fake_site/site_fixture.hpp"
#include "fake_site/site_search_pages.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace tovik::site {

namespace {

// Returns the first match in fixture order, or null if no cache fits.
const FixtureCache* first_cache(bool (*wanted)(const FixtureCache&)) {
  for (const FixtureCache& c : fixture_caches())
    if (wanted(c)) return &c;
  return nullptr;
}

// Uses at most 60 results, which make three pages of 20, so page 3 has rows only with more than
// 40. The list stays in fixture order because start_list, which sorts by distance, is not
// involved.
std::string result_page_of(int page) {
  Session s;
  s.account = "tovik-demo";
  s.results.resize(std::min<std::size_t>(fixture_caches().size() - 1, 60));
  std::iota(s.results.begin(), s.results.end(), 0);
  s.page = page;
  s.list_key = "key=sample";
  s.list_viewstate[0] = new_viewstate();
  return result_page(s);
}

}  // namespace

bool write_sample_pages(const std::string& folder) {
  const std::string base = kSamplePagesBase;
  const FixtureCache* archived = first_cache([](const FixtureCache& c) { return c.archived; });
  const FixtureCache* event = first_cache([](const FixtureCache& c) { return c.type == 7 || c.type == 8; });
  const FixtureCache* found = first_cache([](const FixtureCache& c) {
    return !c.archived && std::find(c.finders.begin(), c.finders.end(), "tovik-demo") != c.finders.end();
  });
  const FixtureCache* member_only = first_cache([](const FixtureCache& c) { return c.member_only; });
  // Checked before the pointers are used and before anything is written.
  if (!archived || !event || !found || !member_only) return false;
  std::vector<std::string> cids;
  // The fixture must hold at least 20 caches, as the index is not checked.
  for (std::size_t i = 0; i < 20; ++i) cids.push_back(fixture_caches()[i].cid);
  const std::pair<std::string, std::string> pages[] = {
      {"details_all_parts.html", details_page(fixture_caches()[0], base, "tovik-demo", 20)},
      {"details_entities.html", details_page(fixture_caches()[6], base, "tovik-demo", 5)},
      {"details_utf8_title.html", details_page(fixture_caches()[12], base, "tovik-demo", 5)},
      {"details_archived.html", details_page(*archived, base, "tovik-demo", 5)},
      {"details_event.html", details_page(*event, base, "tovik-demo", 5)},
      {"details_found.html", details_page(*found, base, "tovik-demo", 10)},
      {"details_member_only.html", details_page(*member_only, base, "tovik-demo", 5)},
      {"results_first_page.html", result_page_of(1)},
      {"results_third_page.html", result_page_of(3)},
      {"loc_first_page.xml", loc_file(cids, base)},
      {"overview_caches.html", overview_page("tovik-demo", false)},
      {"overview_trackables.html", overview_page("tovik-demo", true)},
  };
  if (!make_folders(utf8_to_u16(folder))) return false;
  // Stops at the first file that fails; those already written stay in the folder.
  for (const auto& [name, text] : pages)
    if (!write_file_atomic(utf8_to_u16(folder + "/" + name), text)) return false;
  return true;
}

}  // namespace tovik::site

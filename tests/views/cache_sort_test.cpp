/*
 * Checks how the cache list is ordered, how its rows and footer are worded, and which icons the
 * marker files and the age of a stored record give. The sorts and moves work on the global
 * cache_list, which the tests fill through add and read back through codes. A sort also writes the
 * list to disk, and stored_codes reads that file to compare it with memory. The icon and rating
 * tests need real files in the store, since the functions look there and not just at the summary
 * they are given.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>

#include "platform/text.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/store_fixture.hpp"
#include "views/cache_sort.hpp"

using namespace tovik;

namespace {

// Fills and reads the global cache_list. The helpers never empty it, so a test that builds several
// lists sets cache_count to 0 before each one.
class CacheSortTest : public test::StoreTest {
 protected:
  void add(std::u16string code, std::u16string title, std::u16string lat = u"", std::u16string lon = u"") {
    CacheSummary& s = cache_list.summaries[cache_list.cache_count++];
    // The slot may still hold an entry of an earlier round, so it is reset before the four fields
    // are set.
    s = CacheSummary{};
    s.cache_code = code;
    s.cache_title = title;
    s.latitude = lat;
    s.longitude = lon;
  }
  std::vector<std::u16string> codes() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < cache_list.cache_count; ++i) out.push_back(cache_list.summaries[i].cache_code);
    return out;
  }
  // The list as the file on disk holds it.
  std::vector<std::u16string> stored_codes() {
    // Reading a list file replaces the global cache_list. It is kept aside and put back, or the
    // caller would compare the file with itself and lose the list in memory.
    CacheListState keep = cache_list;
    EXPECT_TRUE(read_cache_list(previous_list_path(), false, false));
    auto out = codes();
    cache_list = keep;
    return out;
  }
};

}  // namespace

TEST(CompassSector, TwentyTwoAndAHalfDegreeStepsWithNoArrowForZero) {
  struct {
    int bearing, sector;
  } cases[] = {{0, 0},   {1, 1},   {22, 1},  {23, 2},  {67, 2},  {68, 3},  {112, 3}, {113, 4}, {180, 5},
               {202, 5}, {203, 6}, {270, 7}, {315, 8}, {337, 8}, {338, 1}, {359, 1}, {360, 0}, {-5, 0}};
  // Eight sectors of 45 degrees, each centred on its direction: 1 runs from 338 round to 22, 2
  // from 23 to 67, and 4, the SE one, begins at 113. Exactly 0, 360 and negative bearings give
  // sector 0, which has no text, just like 9 beyond the end.
  for (auto c : cases) EXPECT_EQ(bearing_sector(c.bearing), c.sector) << c.bearing;
  EXPECT_EQ(sector_text(0), u"");
  EXPECT_EQ(sector_text(4), u"SE");
  EXPECT_EQ(sector_text(9), u"");
}

TEST(SiteDate, BecomesAnIsoKeyOrStaysAsItIs) {
  struct {
    std::u16string_view in, out;
  } cases[] = {{u"4 Jan 09", u"2009-01-04"},   {u"25 Dec 08", u"2008-12-25"}, {u" Mar 10", u"2010-03-01"},
               {u"12/25/2008", u"12/25/2008"}, {u"4 Jan", u"4 Jan"},          {u"", u""}};
  // A two-digit year becomes 20xx and a missing day counts as 01, so the keys sort as text in date
  // order. Text that lacks a part or has another form comes back unchanged.
  for (auto c : cases) EXPECT_EQ(site_date_to_iso(c.in), c.out) << u16_to_utf8(c.in);
}

TEST_F(CacheSortTest, DistanceSortMeasuresWritesTextsAndPersistsTheOrder) {
  settings.REG_DISTANCE_MEASURE = 0;
  add(u"GCFAR", u"far", u"35.80000", u"139.70000");
  add(u"GCNONE", u"none");
  add(u"GCNEAR", u"near", u"35.70500", u"139.70000");
  add(u"GCEAST", u"east", u"35.70000", u"139.75000");
  ASSERT_TRUE(sort_list_by_distance(&sink, {35.70000, 139.70000}));
  EXPECT_TRUE(sink.numbers().empty());
  // Measured from 35.7/139.7, GCNEAR lies about 0.6 km away, GCEAST about 4.5 km and GCFAR about
  // 11 km. GCNONE has no coordinates and counts as distance 0, which puts it first.
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GCNONE", u"GCNEAR", u"GCEAST", u"GCFAR"}));
  EXPECT_EQ(stored_codes(), codes());
  // Taken after stored_codes, which assigns the whole cache_list; a pointer from before that might
  // no longer fit.
  const CacheSummary* s = cache_list.summaries.data();
  EXPECT_EQ(s[0].compass, 0);  // no coordinates: distance 0 and no arrow
  EXPECT_EQ(s[0].compass_str, u"");
  EXPECT_EQ(s[1].compass_str, u"");  // due north rounds to 0 degrees: no arrow
  EXPECT_EQ(s[2].compass_str, u"E");
  EXPECT_EQ(s[3].compass, 0);
  EXPECT_NE(s[2].distance, s[3].distance);
  EXPECT_NE(s[2].distance.find(u"km"), std::u16string::npos);
}

TEST_F(CacheSortTest, FieldSortsCompareTextKeysAscending) {
  struct Case {
    ListSortField field;
    std::vector<std::u16string> expected;
  };
  // Each sort reorders the global list, so it is built afresh before the next field and every case
  // starts from the same order B, A, C.
  auto fill = [&] {
    cache_list.cache_count = 0;
    add(u"GCB", u"Bravo");
    cache_list.summaries[0].cache_type = 2;
    cache_list.summaries[0].placed = u"4 Jan 09";
    cache_list.summaries[0].member_only = 0;
    add(u"GCA", u"alpha");
    cache_list.summaries[1].cache_type = 10;
    cache_list.summaries[1].placed = u"3 Feb 08";
    cache_list.summaries[1].member_only = 1;
    add(u"GCC", u"Charlie");
    cache_list.summaries[2].cache_type = 3;
    cache_list.summaries[2].placed = u"1 Jan 09";
  };
  // Upper case before lower case; type 10 before type 2; dates by year first.
  Case cases[] = {{ListSortField::Name, {u"GCB", u"GCC", u"GCA"}},
                  {ListSortField::Code, {u"GCA", u"GCB", u"GCC"}},
                  {ListSortField::Type, {u"GCA", u"GCB", u"GCC"}},
                  {ListSortField::Date, {u"GCA", u"GCC", u"GCB"}}};
  for (auto& c : cases) {
    fill();
    // The empty point means that no position is known: the entries are sorted without being
    // measured.
    ASSERT_TRUE(sort_list_by_field(&sink, c.field, {}));
    EXPECT_EQ(codes(), c.expected) << static_cast<int>(c.field);
  }
  fill();
  // The members-only entry comes to the front. The order of the other two is left unchecked.
  ASSERT_TRUE(sort_list_by_field(&sink, ListSortField::MemberOnly, {}));
  EXPECT_EQ(codes().front(), u"GCA");

  // Found state: dnf, then found on the site, then marked found, then nothing.
  fill();
  // GCB gets no marker and so ends last, behind the dnf of GCC and the fnd of GCA.
  ASSERT_TRUE(report(&sink, set_cache_marker(u"GCC", u"dnf", true)));
  ASSERT_TRUE(report(&sink, set_cache_marker(u"GCA", u"fnd", true)));
  ASSERT_TRUE(sort_list_by_field(&sink, ListSortField::FoundState, {}));
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GCC", u"GCA", u"GCB"}));

  // Keys keep 15 characters: names agreeing that far are equal keys.
  CacheSummary s;
  s.cache_title = u"ABCDEFGHIJKLMNOPQRS";
  // The title has 19 letters; the key ends with the 15th, the O.
  EXPECT_EQ(sort_key_text(s, ListSortField::Name), u"ABCDEFGHIJKLMNO");
}

TEST_F(CacheSortTest, FieldSortRefreshesDistancesOnlyWithAKnownPoint) {
  add(u"GCA", u"a", u"35.71000", u"139.70000");
  cache_list.summaries[0].distance = u"old";
  ASSERT_TRUE(sort_list_by_field(&sink, ListSortField::Name, {}));
  // Without a point the old text has to stay, as there is nothing to measure from; the second sort
  // has one and replaces it.
  EXPECT_EQ(cache_list.summaries[0].distance, u"old");
  ASSERT_TRUE(sort_list_by_field(&sink, ListSortField::Name, {35.7, 139.7}));
  EXPECT_NE(cache_list.summaries[0].distance, u"old");
}

TEST_F(CacheSortTest, MoveTakesTheEntryOutAndPutsItBeforeTheTarget) {
  struct {
    int source, target;
    std::u16string order;
    int selected;
  } cases[] = {{2, 3, u"ABCDE", 2}, {2, 2, u"ABCDE", 2}, {1, 5, u"ACDEB", 4},
               {1, 4, u"ACDBE", 3}, {4, 0, u"EABCD", 0}, {3, 1, u"ADBCE", 1}};
  for (auto& c : cases) {
    cache_list.cache_count = 0;
    for (char16_t ch : std::u16string(u"ABCDE")) add(std::u16string(1, ch), u"t");
    int selected = -1;
    // The target is a gap counted before the entry is taken out, so 5 is the end of the five.
    // Moving down shifts the gap by one: B from 1 to 4 ends at 3, before E. Moving up keeps it: E
    // from 4 to 0 ends at 0. Targets 2 and 3 both leave entry 2 where it is.
    ASSERT_TRUE(move_list_entry(&sink, c.source, c.target, selected));
    std::u16string order;
    for (auto& code : codes()) order += code;
    EXPECT_EQ(order, c.order) << c.source << "->" << c.target;
    EXPECT_EQ(selected, c.selected);
  }
}

TEST_F(CacheSortTest, RowIconsFollowTheMarkerFiles) {
  // Status: own cache first, then found on the site, marked found, not found, disabled.
  EXPECT_EQ(status_icon_cell(0, u"GCX"), -1);
  // The markers are set one on top of another and none is removed, so each new one shows that it
  // outranks those before: dis, dnf, fnd, then fit. The 17 for a first argument of 1 appears just
  // where no marker exists, as with GCY.
  ASSERT_TRUE(report(&sink, set_cache_marker(u"GCX", u"dis", true)));
  EXPECT_EQ(status_icon_cell(0, u"GCX"), 16);
  EXPECT_EQ(status_icon_cell(1, u"GCX"), 16);
  EXPECT_EQ(status_icon_cell(1, u"GCY"), 17);
  ASSERT_TRUE(report(&sink, set_cache_marker(u"GCX", u"dnf", true)));
  EXPECT_EQ(status_icon_cell(0, u"GCX"), 22);
  ASSERT_TRUE(report(&sink, set_cache_marker(u"GCX", u"fnd", true)));
  EXPECT_EQ(status_icon_cell(0, u"GCX"), 21);
  ASSERT_TRUE(report(&sink, set_cache_marker(u"GCX", u"fit", true)));
  EXPECT_EQ(status_icon_cell(0, u"GCX"), 15);

  // Stored state: fresh up to REG_CACHE_ELAPSED_DAYS_MAX + 1, then old.
  CacheSummary s;
  s.cache_code = u"GCR";
  EXPECT_EQ(stored_state_cell(s, std::time(nullptr)), -1);
  // The members-only mark shows just while nothing is stored. It stays set for the rest of the
  // test, yet the saved record gives 2 or 3.
  s.member_only = 1;
  EXPECT_EQ(stored_state_cell(s, std::time(nullptr)), 0);
  current_cache = CacheRecord{};
  current_cache.cache_code = u"GCR";
  ASSERT_TRUE(report(&sink, save_cache_record(kCacheDbFolder, u"GCR")));
  // One moment serves for the file dates and for the calls, so the day count cannot slip between
  // the two.
  std::time_t now = std::time(nullptr);
  for (uint32_t days_max : {0u, 5u}) {
    settings.REG_CACHE_ELAPSED_DAYS_MAX = days_max;
    auto path = cache_path(u"GCR", u"xml");
    ASSERT_TRUE(path);
    utimbuf today{now, now};
    ASSERT_EQ(utime(u16_to_utf8(*path).c_str(), &today), 0);
    EXPECT_EQ(record_age_days(*path, now), 1);
    EXPECT_EQ(stored_state_cell(s, now), 2) << days_max;
    // With a limit of 5 the file is dated 6 days back. Today counts as 1, so its age is 7, one
    // more than the 6 still taken as fresh. With a limit of 0 a record of today is still fresh.
    std::time_t then = now - static_cast<std::time_t>(days_max + 1) * 86400;
    utimbuf old{then, then};
    ASSERT_EQ(utime(u16_to_utf8(*path).c_str(), &old), 0);
    EXPECT_EQ(record_age_days(*path, now), static_cast<int>(days_max) + 2);
    EXPECT_EQ(stored_state_cell(s, now), 3) << days_max;
  }
}

TEST_F(CacheSortTest, FavouritePointsAreQuietWhileDrawing) {
  CacheSummary s;
  s.difficulty = u"1.5";
  s.terrain = u"2";
  EXPECT_EQ(rating_line(0, s), u"D:1.5/T:2");
  // The points lead the line when there are some; with 0 the F part is left out altogether.
  EXPECT_EQ(rating_line(12, s), u"F:12/D:1.5/T:2");
  ASSERT_TRUE(report(&sink, write_favourite_points(u"GCF", 7)));
  EXPECT_EQ(favourite_points_quiet(u"GCF"), 7);
  // A fav that cannot be read (here a folder in its place) counts as 0, silently.
  auto path = cache_path(u"GCG", u"fav");
  ASSERT_TRUE(report(&sink, create_cache_folder(u"GCG")));
  // A folder at the path of the fav file exists but cannot be read as one. The cache's own folder
  // has to be made first, as this one lies inside it.
  ASSERT_TRUE(make_folder(*path, 0700));
  // Emptied so that the check below sees just what the quiet read itself reports.
  sink.clear();
  EXPECT_EQ(favourite_points_quiet(u"GCG"), 0);
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(CacheSortTest, FooterRowOffersNextCachesOnlyWhilePagesRemain) {
  settings.REG_CACHE_LIST_MAX = 100;  // at most 5 pages
  struct {
    int count, turned, pages;
    bool from_file;
    std::u16string top, bottom;
  } cases[] = {
      {0, 0, 0, false, u"0 Cache(s)   Page [0 / 0]", u""},
      {20, 0, 3, false, u"20 Cache(s)   Page [1 / 3]", u"Next Caches"},
      {60, 2, 3, false, u"60 Cache(s)   Page [3 / 3]", u""},
      {100, 4, 9, false, u"100 Cache(s)   Page [5 / 9]", u""},
      {20, 0, 3, true, u"20 Cache(s)", u"[Saved]"},
  };
  // The page shown is pages_turned + 1, or 0 when there are no pages at all. The limit of 100
  // caches at 20 a page ends the fetching at page 5, although the site has 9. A list read from a
  // file shows its title instead and offers no next page.
  for (auto& c : cases) {
    cache_list.cache_count = c.count;
    cache_list.paging.pages_turned = c.turned;
    cache_list.paging.total_pages = c.pages;
    cache_list.list_from_file = c.from_file;
    cache_list.list_title = u"Saved";
    FooterText f = footer_text();
    EXPECT_EQ(f.top, c.top);
    EXPECT_EQ(f.bottom, c.bottom);
    // The function that allows the fetch must agree with the text on the row, or the row would
    // offer a page that cannot be had.
    EXPECT_EQ(can_fetch_next_page(), c.bottom == u"Next Caches");
  }
}

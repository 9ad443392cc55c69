// The download flow against the test listing site: single opens, the
// download-all worker, the special pages, images and area maps, profile
// overviews, and re-reading a stored page.
#include "site/download.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/fs.hpp"
#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/details_page.hpp"
#include "site/images.hpp"
#include "site/search.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "support/fake_site_runner.hpp"
#include "support/site_client.hpp"
#include "support/site_session.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using test::FakeSite;
using test::RecordingSink;

// Adds a site search, counts of the requests made and access to stored files to the site client
// fixture. The tests share the global cache_list, current_cache and download_options, so each sets
// the options it depends on before it downloads.
class DownloadTest : public test::SiteClientTest {
 protected:
  void SetUp() override {
    SiteClientTest::SetUp();
    settings.REG_CACHE_LOG_MAX = 3;  // 20 logs
    reset_download_counters();
  }
  // A failed ASSERT can leave a test while the worker is still busy, so the worker is finished
  // before the base class takes down what it uses.
  void TearDown() override {
    finish_download_all();
    SiteClientTest::TearDown();
  }

  // A list of the caches with these codes, taken from a search of the site.
  void search(int pages_index = 1) {
    // The argument is an index into the setting's choices, not a number of caches. Tests that need
    // rarer kinds of cache pass a higher one.
    settings.REG_CACHE_DOWNLOAD_MAX = static_cast<uint32_t>(pages_index);
    search_state.origins[0] = {u"35.69397", u"139.82838"};
    // An ASSERT in a helper returns from the helper alone, so the test itself goes on after a
    // failed search. Tests that look for an entry check its index before using it.
    ASSERT_TRUE(search_near(test::site_for(console_owner()), 0, 3, 0));
    // Forgets the requests of the search, so that later counts cover just the step under test.
    site_->clear_requests();
  }
  // Gives the index of the first entry with this code, or -1 if the list has none.
  int entry_of(std::u16string_view code) {
    // cache_count is the limit that matters, since tests shorten the list by lowering it.
    for (int i = 0; i < cache_list.cache_count; ++i)
      if (cache_list.summaries[static_cast<std::size_t>(i)].cache_code == code) return i;
    return -1;
  }
  int requests_under(const std::string& prefix) {
    int n = 0;
    // rfind from position 0 matches at the very start and nowhere else, so this is a test for a
    // prefix. "/media/" therefore counts the pictures of all caches together.
    for (auto& r : site_->requests())
      if (r.path.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // The tests take an empty result to mean that no record is stored, so the outcome of read_file
  // is not looked at.
  std::string record_text(std::u16string_view code) {
    std::string bytes;
    read_file(data_.upath() + u"/Cache_DB/" + std::u16string(code) + u"/" + std::u16string(code) + u".xml", bytes);
    return bytes;
  }
  // The path is relative to the data root, with a plain slash between folders.
  bool file(const std::string& rel) { return path_is_file(data_.upath() + u"/" + utf8_to_u16(rel)); }

  // Collects the messages reported while a test runs. Tests clear it between steps so that
  // numbers() holds just the latest ones.
  RecordingSink sink_;
};

TEST_F(DownloadTest, OpeningACacheReadsTheWholePage) {
  search();
  int i = entry_of(u"GC3VWRT");
  ASSERT_GE(i, 0);
  // With all four options false nothing is skipped, so the checks further down can expect every
  // kind of image on disk.
  download_options = {false, false, false, false};
  ASSERT_TRUE(open_cache(test::site_for(console_owner()), i, true).ok()) << sink_.numbers().size();
  EXPECT_TRUE(sink_.numbers().empty());
  const CacheRecord& r = current_cache;
  EXPECT_EQ(r.cache_code, u"GC3VWRT");
  EXPECT_EQ(r.cache_type, 1);
  EXPECT_EQ(r.cache_title, u"Riverside Lantern Bridge");
  EXPECT_EQ(r.byWhom, u"mossfinder");
  EXPECT_FALSE(r.placed.empty());
  EXPECT_NE(r.cache_size, 0);
  EXPECT_NE(r.difficulty, 0);
  EXPECT_NE(r.terrain, 0);
  EXPECT_EQ(r.latitude_decimal, u"35.69488");
  EXPECT_EQ(r.longitude_decimal, u"139.83012");
  EXPECT_FALSE(r.latitude.empty());
  EXPECT_EQ(r.location.substr(0, 9), u"In Tokyo,");
  EXPECT_FALSE(r.hint.empty());
  EXPECT_EQ(r.log_count, 20);
  EXPECT_EQ(r.logs[2].log_post_type, 20);  // the camera icon
  // log_post_image is 0 or 1, so the sum is the number of logs with pictures.
  int with_images = 0;
  for (int k = 0; k < r.log_count; ++k) with_images += r.logs[static_cast<std::size_t>(k)].log_post_image;
  EXPECT_EQ(with_images, 5);
  ASSERT_EQ(r.waypoint_cnt, 3);
  EXPECT_EQ(r.waypoints[0].waypoint_note.substr(0, 13), u"[PK3VWRT]<br>");
  EXPECT_EQ(r.waypoints[1].waypoint_latitude, u"---");
  EXPECT_EQ(r.waypoint_types[2], 1);
  ASSERT_EQ(r.inventory_count, 2);
  EXPECT_EQ(r.inventory[0].inventory_title, u"TB:Fox && Hare");
  EXPECT_EQ(r.contain_image, 1);
  // A view into current_cache: it must not be used after another cache is opened or loaded.
  std::u16string_view d = r.description;
  // The blocks added to the description must come in a fixed order: GPX marker, attributes, area
  // maps, then the Spoiler pictures. The comparisons below check each neighbouring pair.
  std::size_t gpx = d.find(kGpxExportMarker), attrs = d.find(u"<b>Attributes</b>"),
              maps = d.find(kStaticMapStartMarker), spoiler = d.find(u"<b>Spoiler</b>");
  ASSERT_NE(gpx, std::u16string_view::npos);
  EXPECT_LT(gpx, attrs);
  EXPECT_LT(attrs, maps);
  EXPECT_LT(maps, spoiler);
  EXPECT_NE(d.find(utf8_to_u16(site_->https_url()) + u"/images/attributes/dogs-yes.gif"), std::u16string_view::npos);
  // The map key is added at the time of the request and must not end up in the stored description.
  EXPECT_EQ(d.find(u"key="), std::u16string_view::npos);
  // The -1 tells "nothing stored" apart from a stored count of zero, which is what is expected
  // here.
  EXPECT_EQ(read_favourite_points(u"GC3VWRT").value_or(-1), 0);  // the first fixture cache has none
  // Its pictures, area maps and the site's icons are in their folders.
  EXPECT_TRUE(file("Cache_DB/GC3VWRT/photo1.jpg"));
  EXPECT_TRUE(file("Cache_DB/GC3VWRT/sketch.gif"));
  EXPECT_TRUE(file("Cache_DB/GC3VWRT/panorama_big.jpg"));
  EXPECT_TRUE(file("Cache_DB/GC3VWRT/photo.jpg_size=big_x=1"));
  EXPECT_TRUE(file("Cache_DB/GC3VWRT/GC3VWRT-1.jpg"));  // a log's picture
  EXPECT_TRUE(file("Cache_DB/GC3VWRT/staticmap_c=35.69488,139.83012_z=12_t=m.jpg"));
  EXPECT_TRUE(file("Smiley/icon_smile.gif"));
  EXPECT_TRUE(file("Attributes/dogs-yes.gif"));
  EXPECT_TRUE(file("Attributes/stars2.gif"));
  // Reading the size from the file shows that the map arrived as an image of the full 640 x 640
  // and not just that a file exists.
  auto size = image_file_size(data_.upath() + u"/Cache_DB/GC3VWRT/staticmap_c=35.69488,139.83012_z=21_t=s.jpg");
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (ImageSize{640, 640}));
  // Pictures are stored in their own size; the 640 limit of fit_image_size does not change the
  // file.
  EXPECT_EQ(image_file_size(data_.upath() + u"/Cache_DB/GC3VWRT/panorama_big.jpg")->width, 1280);
}

TEST_F(DownloadTest, SpecialPagesGiveTheirMessages) {
  search(4);
  // Stays -1 until a match turns up. The tests on < 0 in the loop keep the first entry of each
  // kind.
  int member = -1, event = -1;
  for (int i = 0; i < cache_list.cache_count; ++i) {
    const CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
    if (s.member_only && member < 0) member = i;
    if (s.cache_type == 8 && event < 0) event = i;  // a mega-event
  }
  ASSERT_GE(member, 0);
  ASSERT_GE(event, 0);
  EXPECT_FALSE(open_cache(test::site_for(console_owner()), member, true).ok());
  // A members-only cache ends with its own message and not with the general one for a page that is
  // no listing.
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1135});

  sink_.clear();
  ASSERT_TRUE(open_cache(test::site_for(console_owner()), event, true).ok());
  // "March 2027" is 10 characters long, so its position must be the length less 10: the date ends
  // the text with nothing left behind it.
  EXPECT_EQ(current_cache.placed.find(u"March 2027"), current_cache.placed.size() - 10);

  // A wrong guid gets the site's error page with its status: named as such.
  sink_.clear();
  // Changing the guid in the list is enough, because the address of the details page is built from
  // it.
  cache_list.summaries[0].guid = u"00000000-0000-4000-a000-000000000000";
  EXPECT_FALSE(open_cache(test::site_for(console_owner()), 0, true).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1081});
  EXPECT_EQ(sink_.messages()[0].text, u"Internet URL open failed. [HTTP 404 09_CacheDetail.html]");

  // A server error on the details page is no "Cache not found" either.
  sink_.clear();
  site_->set_fault("/seek/cache_details.aspx", "500");
  // Uses entry 1, because entry 0 still carries the wrong guid and would mix the two cases.
  EXPECT_FALSE(open_cache(test::site_for(console_owner()), 1, true).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1081});
  EXPECT_EQ(sink_.messages()[0].text, u"Internet URL open failed. [HTTP 500 09_CacheDetail.html]");
  site_->clear_faults();

  // The unpublished cache: its notice is no listing either.
  sink_.clear();
  cache_list.summaries[0].guid = u"0badc0de-0000-4000-a000-000000000001";
  EXPECT_FALSE(open_cache(test::site_for(console_owner()), 0, true).ok());
  // This page gives 1130, the number for a page that is no listing, and not 1081 as for an HTTP
  // error status.
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1130});

  // Offline with no stored record: nothing is fetched.
  sink_.clear();
  // Without this the requests of the steps above would still be listed and the check for none
  // would fail.
  site_->clear_requests();
  settings.REG_OFFLINE_MODE = 1;
  EXPECT_FALSE(open_cache(test::site_for(console_owner()), 1, false).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1190});
  EXPECT_TRUE(site_->requests().empty());
}

// The markers are small files beside the record: dis for an archived cache, fit for a found one
// and fav for one with favourite points. The list has to be long enough to hold the first two
// kinds.
TEST_F(DownloadTest, ArchivedAndFoundCachesSetTheirMarkers) {
  search(6);
  bool saw_archived = false, saw_found = false;
  // Stops as soon as both markers have been seen, to avoid opening the rest of the list.
  for (int i = 0; i < cache_list.cache_count && !(saw_archived && saw_found); ++i) {
    const CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
    // Opening a members-only cache fails, which would end the test at the ASSERT below.
    if (s.member_only) continue;
    // Only the page itself matters here, so all images are skipped to save time.
    download_options = {true, true, true, true};
    ASSERT_TRUE(open_cache(test::site_for(console_owner()), i, true).ok());
    if (cache_file_exists(s.cache_code, u"dis")) saw_archived = true;
    if (cache_file_exists(s.cache_code, u"fit")) saw_found = true;
    if (read_favourite_points(s.cache_code).value_or(0) > 0) {
      EXPECT_TRUE(cache_file_exists(s.cache_code, u"fav"));
    }
  }
  EXPECT_TRUE(saw_archived);
  EXPECT_TRUE(saw_found);
}

TEST_F(DownloadTest, DownloadAllStoresEveryRecordWithImagesAndMaps) {
  // Leaves members-only caches out of the search, so that all 40 entries can be downloaded and the
  // counts are exact.
  settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY = 1;
  search(2);
  ASSERT_GE(cache_list.cache_count, 40);
  // Shortens the list to exactly 40 entries; the worker handles no more than cache_count.
  cache_list.cache_count = 40;
  download_options = {false, false, false, false};
  ASSERT_TRUE(start_download_all());
  while (download_running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Called before the counters and the list are read, so that the worker is done with them.
  finish_download_all();
  EXPECT_EQ(download_counters.caches_downloaded, 40);
  EXPECT_EQ(download_counters.member_only, 0);
  // More than 8 images a cache, or 320 in all. The smiley is counted once although the caches
  // share it.
  EXPECT_GT(download_counters.images, 40 * 8);
  EXPECT_EQ(download_counters.smileys, 1);
  // More than 100,000 bytes a cache on average, 4,000,000 in all, which the pages alone must
  // supply, as image bytes have their own counter.
  EXPECT_GT(downloaded_bytes.load(), 40 * 100000.0);
  EXPECT_GT(download_counters.image_bytes.load(), 0);
  for (int i = 0; i < 40; ++i) {
    const CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
    // Loading puts the record into current_cache, which the checks below then read.
    ASSERT_TRUE(report(console_owner(), load_cache_record(s.cache_code))) << u16_to_utf8(s.cache_code);
    EXPECT_EQ(current_cache.log_count, 20) << u16_to_utf8(s.cache_code);
    EXPECT_TRUE(file("Cache_DB/" + u16_to_utf8(s.cache_code) + "/photo1.jpg"));
    EXPECT_TRUE(file("Cache_DB/" + u16_to_utf8(s.cache_code) +
                     "/staticmap_c=" + u16_to_utf8(current_cache.latitude_decimal) + "," +
                     u16_to_utf8(current_cache.longitude_decimal) + "_z=16_t=m.jpg"));
    // The entry was refreshed from the record.
    EXPECT_EQ(s.latitude, current_cache.latitude_decimal);
  }
  // Each site icon was fetched once for all caches.
  EXPECT_EQ(requests_under("/images/icons/icon_smile.gif"), 1);

  // Reloading one cache with its images stored fetches no image again.
  site_->clear_requests();
  set_single_open_options();
  // The single-open options are changed so that images are wanted. That no image is requested
  // below is then due to the stored files and not to an option.
  download_options.skip_description_images = download_options.skip_log_images = false;
  ASSERT_TRUE(open_cache(test::site_for(console_owner()), 0, true).ok());
  // Passing true asks for the page again although the record is stored, so exactly one details
  // request is expected.
  EXPECT_EQ(requests_under("/seek/cache_details.aspx"), 1);
  EXPECT_EQ(requests_under("/media/"), 0);
  EXPECT_EQ(requests_under("/staticmap"), 0);
  EXPECT_EQ(requests_under("/images/"), 0);

  // With "skip cached caches" a second run fetches nothing.
  site_->clear_requests();
  // Must be set before the worker starts. All 40 records exist by now, so each entry is passed
  // over without a request.
  download_options.skip_cached_caches = true;
  ASSERT_TRUE(start_download_all());
  while (download_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  finish_download_all();
  EXPECT_EQ(download_counters.caches_downloaded, 0);
  EXPECT_EQ(requests_under("/seek/cache_details.aspx"), 0);
}

TEST_F(DownloadTest, AbortKeepsWhatWasDownloaded) {
  search();
  cache_list.summaries[1].guid.clear();  // from a GPX file: passed over
  // Slows the details page down, so that the abort arrives while the worker is still in the middle
  // of the list.
  site_->set_fault("/seek/cache_details.aspx", "slow=300");
  download_options = {false, true, true, true};
  ASSERT_TRUE(start_download_all());
  // Waits for the third entry. The check on download_running ends the loop if the worker stops
  // early, which would otherwise leave it waiting for good.
  while (download_counters.current_index < 3 && download_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  request_download_abort();
  while (download_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  finish_download_all();
  // The third entry is still completed after the abort; the worker then moves on to the fourth and
  // stops there.
  EXPECT_EQ(download_counters.current_index, 4);
  // A members-only entry is not stored, so if entry 1 is one, the expected number drops from 2 to
  // 1.
  int expected = 2;  // entries 1 and 3; entry 2 has no guid
  for (int i : {0, 2})
    if (cache_list.summaries[static_cast<std::size_t>(i)].member_only) --expected;
  EXPECT_EQ(download_counters.caches_downloaded, expected);
  // The next wanted page may already be on its way when the abort comes (it is
  // fetched while a cache is stored); it is never stored.
  EXPECT_GE(requests_under("/seek/cache_details.aspx"), 2);
  // Entries 1 and 3 make two requests; a third can come from entry 4, fetched ahead of time.
  EXPECT_LE(requests_under("/seek/cache_details.aspx"), 3);
  EXPECT_TRUE(record_text(cache_list.summaries[3].cache_code).empty());
}

TEST_F(DownloadTest, BrokenImagesLeaveNoFileAndBrokenMapsAreFetchedAgain) {
  search();
  int i = entry_of(u"GC3VWRT");
  download_options = {false, true, true, true};
  // A map stored half (640 x 320) is fetched again even with images skipped.
  std::string half("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x80\0\0\x01\x40", 24);
  // The name must match the one made for this map, with centre, zoom 14 and type m, or the half
  // image would not be taken for the stored copy.
  std::string map = "Cache_DB/GC3VWRT/staticmap_c=35.69488,139.83012_z=14_t=m.jpg";
  ASSERT_TRUE(make_folders(data_.upath() + u"/Cache_DB/GC3VWRT"));
  ASSERT_TRUE(write_file_atomic(data_.upath() + u"/" + utf8_to_u16(map), half));
  site_->set_fault("/media/GC3VWRT/photo1.jpg", "close");
  site_->set_fault("/media/GC3VWRT/sketch.gif", "404");
  ASSERT_TRUE(open_cache(test::site_for(console_owner()), i, true).ok());
  // Just the map with the wrong size is asked for again. The options keep the other maps and the
  // pictures from being fetched.
  EXPECT_EQ(requests_under("/staticmap"), 1);
  EXPECT_EQ(requests_under("/media/"), 0);
  EXPECT_EQ(image_file_size(data_.upath() + u"/" + utf8_to_u16(map)), (ImageSize{640, 640}));

  // Opens the cache once more with nothing skipped. The two faults are still in force, so both
  // pictures are now requested and fail.
  download_options = {false, false, false, false};
  reset_download_counters();
  ASSERT_TRUE(open_cache(test::site_for(console_owner()), i, true).ok());
  // A file left behind would count as stored, since the lookup goes by presence, and the picture
  // would not be fetched again.
  EXPECT_FALSE(file("Cache_DB/GC3VWRT/photo1.jpg"));
  EXPECT_FALSE(file("Cache_DB/GC3VWRT/sketch.gif"));
  // A failed picture does not stop the others: at least one of these is still stored.
  EXPECT_TRUE(file("Cache_DB/GC3VWRT/detail.png") || file("Cache_DB/GC3VWRT/teaser.png"));
}

TEST_F(DownloadTest, HostileAddressesStayInTheirFolder) {
  search(4);
  int i = -1;
  for (int k = 0; k < cache_list.cache_count; ++k)
    if (cache_list.summaries[static_cast<std::size_t>(k)].cache_title == u"Maple Tower") i = k;  // fixture cache 5
  // The fixture cache may lie outside the search result, in which case there is nothing to test
  // and the test is skipped, not failed.
  if (i < 0) GTEST_SKIP() << "fixture cache 5 is not in the list";
  download_options = {false, false, false, false};
  ASSERT_TRUE(open_cache(test::site_for(console_owner()), i, true).ok());
  std::u16string folder = data_.upath() + u"/Cache_DB/" + current_cache.cache_code;
  EXPECT_TRUE(path_is_file(folder + u"/_"));  // ".." named "_"
  // Characters that cannot be part of a name become underscores, so the picture lands directly in
  // the cache's folder and not in a subfolder.
  EXPECT_TRUE(path_is_file(folder + u"/a_b_c.png"));
  EXPECT_FALSE(path_is_file(folder + u"/missing.jpg"));
  // An address that points at a local file must not turn into a request to the site.
  for (auto& r : site_->requests()) EXPECT_EQ(r.path.find("passwd"), std::string::npos);
}

TEST_F(DownloadTest, ProfileOverviews) {
  std::u16string doc;
  // The first flag asks for the stored copy, the second chooses trackables instead of caches. With
  // the first one false the page comes from the site.
  ASSERT_TRUE(profile_overview(test::site_for(console_owner()), false, false, doc).ok());
  std::u16string base = utf8_to_u16(site_->https_url());
  EXPECT_NE(doc.find(u"<hr><table "), std::u16string::npos);
  // Links and images on the page are made absolute with the site's address, so that they still
  // work outside it.
  EXPECT_NE(doc.find(u"<a href=\"" + base + u"/seek/cache_details.aspx"), std::u16string::npos);
  EXPECT_NE(doc.find(u"<img src=\"" + base + u"/images/WptTypes/"), std::u16string::npos);
  EXPECT_TRUE(file("WptTypes/2.gif"));
  EXPECT_TRUE(file("HTTP_Log/19_CacheOverview.html"));
  ASSERT_TRUE(profile_overview(test::site_for(console_owner()), false, true, doc).ok());
  EXPECT_NE(doc.find(u"<a href=\"" + base + u"/track/details.aspx"), std::u16string::npos);
  EXPECT_NE(doc.find(u"List of items owned<br>"), std::u16string::npos);

  // The stored copy is shown without going on line, even in offline mode.
  site_->clear_requests();
  settings.REG_OFFLINE_MODE = 1;
  std::u16string stored;
  ASSERT_TRUE(profile_overview(test::site_for(console_owner()), true, false, stored).ok());
  EXPECT_TRUE(site_->requests().empty());
  EXPECT_NE(stored.find(u"/seek/cache_details.aspx"), std::u16string::npos);
  // Removes the copy stored by the trackables request above. With nothing stored and no network
  // allowed, the result is 1190.
  ASSERT_TRUE(remove_file(data_.upath() + u"/HTTP_Log/20_TrackableOverview.html"));
  EXPECT_FALSE(profile_overview(test::site_for(console_owner()), true, true, stored).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1190});

  // A stored copy that cannot be read (a socket in its place): offline that is
  // the failure, and the site is not asked; on line it is named and a fresh
  // copy replaces it.
  const std::u16string copy = data_.upath() + u"/HTTP_Log/19_CacheOverview.html";
  // bind needs a free path and would fail with the stored page still there.
  ASSERT_TRUE(remove_file(copy));
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string native = u16_to_utf8(copy);
  // sun_path has a fixed size. The length must be strictly smaller, so that one of the zero bytes
  // from address{} is left to end the path.
  ASSERT_LT(native.size(), sizeof address.sun_path);
  std::copy(native.begin(), native.end(), address.sun_path);
  // bind creates the socket's entry in the folder, and closing the descriptor does not remove it.
  // What remains exists but cannot be opened as a file.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(listener);
  // A session of its own keeps the failure and the warnings apart, so that each can be checked
  // with its number and path.
  SiteSession offline;
  EXPECT_FALSE(profile_overview(offline, true, false, stored).ok());
  EXPECT_EQ(offline.failure, Message::of(1010, copy));
  EXPECT_TRUE(site_->requests().empty());
  settings.REG_OFFLINE_MODE = 0;
  SiteSession online;
  ASSERT_TRUE(profile_overview(online, true, false, stored).ok());
  EXPECT_FALSE(online.failure);
  // On line the same message is a warning, because the fresh page makes up for the unreadable
  // copy.
  EXPECT_EQ(online.warnings, std::vector<Message>{Message::of(1010, copy)});
  EXPECT_NE(stored.find(u"/seek/cache_details.aspx"), std::u16string::npos);
  // Reading the path directly shows that an ordinary file has taken the socket's place.
  EXPECT_NE(test::read_text_file(native).find("cache_details.aspx"), std::string::npos);
}

TEST_F(DownloadTest, ReparseGivesTheSameRecordAsTheDownload) {
  search();
  int i = entry_of(u"GC3VWRT");
  // This download also leaves the raw page in HTTP_Log, which is the input for the reparse below.
  ASSERT_TRUE(open_cache(test::site_for(console_owner()), i, true).ok());
  std::string downloaded = record_text(u"GC3VWRT");
  ASSERT_FALSE(downloaded.empty());
  std::u16string stored = data_.upath() + u"/HTTP_Log/09_CacheDetail.html";
  // With the old record gone, the text compared below can only come from the reparse.
  ASSERT_TRUE(remove_file(data_.upath() + u"/Cache_DB/GC3VWRT/GC3VWRT.xml"));
  site_->clear_requests();
  ASSERT_TRUE(reparse_stored_page(test::site_for(console_owner()), stored, u"GC3VWRT").ok());
  // A reparse works from the stored page alone and must not contact the site.
  EXPECT_TRUE(site_->requests().empty());
  EXPECT_EQ(record_text(u"GC3VWRT"), downloaded);
  // A page of another cache than the one named is refused and not stored.
  sink_.clear();
  EXPECT_FALSE(reparse_stored_page(test::site_for(console_owner()), stored, u"GCOTHER").ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1130});

  // A page whose code is 5,000 characters long is no listing: refused before
  // any folder is made.
  std::string page = test::read_text_file(u16_to_utf8(stored));
  const std::string code_start = "class=\"GCCode\">GC3VWRT</span>";
  std::size_t at = page.find(code_start);
  // replace throws for a position of npos, so the test stops here if the page no longer holds this
  // text.
  ASSERT_NE(at, std::string::npos);
  // GC and 4,998 letters make a code of 5,000 characters, far longer than a file or folder name
  // may be on common file systems.
  page.replace(at, code_start.size(), "class=\"GCCode\">GC" + std::string(4998, 'Q') + "</span>");
  std::u16string long_code = data_.upath() + u"/long_code.html";
  ASSERT_TRUE(write_file_atomic(long_code, page));
  // Listed before the attempt, so that the comparison afterwards shows any folder made by mistake.
  const auto folders = list_folder(data_.upath() + u"/Cache_DB", true);
  sink_.clear();
  EXPECT_FALSE(reparse_stored_page(test::site_for(console_owner()), long_code, u"").ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1130});
  EXPECT_EQ(list_folder(data_.upath() + u"/Cache_DB", true), folders);

  // A page as large as a download refuses is refused the same way, and the
  // stored record stays as it was (not a reading of the page cut short).
  std::string big = test::read_text_file(u16_to_utf8(stored));
  // The spaces go between a tag's name and its attribute, where HTML allows any number of them.
  // The page still means the same, so its size is the sole reason to refuse it.
  big.insert(big.find("class=\"GCCode\""), std::string(500000, ' '));
  std::u16string big_page = data_.upath() + u"/big.html";
  ASSERT_TRUE(write_file_atomic(big_page, big));
  sink_.clear();
  EXPECT_FALSE(reparse_stored_page(test::site_for(console_owner()), big_page, u"GC3VWRT").ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1083});
  // The record made by the successful reparse above must survive the refused one unchanged.
  EXPECT_EQ(record_text(u"GC3VWRT"), downloaded);
}

// tovik-cli download and reparse as a user runs them.
TEST(CliDownload, DownloadThenReparse) {
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  FakeSite site;
  ASSERT_TRUE(site.running());
  test::TempDir home;
  // Both folders lie in the temporary home, so the program neither reads nor changes the settings
  // and data of the user running the tests.
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home.file("config"), "XDG_DATA_HOME=" + home.file("data")};
  // Puts the test site's configuration in front of the arguments and runs the program as a
  // separate process. Nothing is kept in memory between calls, so each step depends on the files
  // left by the one before.
  auto cli = [&](std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--config", site.config_path()});
    return test::run_program("tovik-cli", args, input, env);
  };
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "tovik-demo"}).exit_code, 0);
  // The password goes in through standard input and not as an argument.
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_PW"}, "demo-pass-42\n").exit_code, 0);
  auto none = cli({"download", "GC3VWRT"});
  EXPECT_EQ(none.exit_code, 1);  // no previous list yet
  // The list found here is kept on disk, which lets the download commands below find a cache by
  // its code.
  ASSERT_EQ(cli({"search", "near", "35.69397", "139.82838", "--max", "20"}).exit_code, 0);
  auto one = cli({"download", "GC3VWRT", "--skip-description-images", "--skip-log-images", "--logs", "10"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  EXPECT_EQ(one.out, "GC3VWRT\tRiverside Lantern Bridge\t10 logs\n");
  // An image that fails is said on standard error; the cache still counts.
  ASSERT_TRUE(site.set_fault("/media/GC3VWRT/photo1.jpg", "500"));
  // One image fails, so the message on standard error gives the count and the cache's code, while
  // the exit code stays 0 because the cache itself was stored.
  auto images = cli({"download", "GC3VWRT", "--skip-log-images", "--logs", "5"});
  EXPECT_EQ(images.exit_code, 0) << images.err;
  EXPECT_EQ(images.err, "Tovik: 1087 Image downloading failed. [1 image(s), GC3VWRT]\n");
  ASSERT_TRUE(site.clear_faults());
  std::string record = home.file("data/tovik/Cache_DB/GC3VWRT/GC3VWRT.xml");
  std::string first = test::read_text_file(record);
  ASSERT_FALSE(first.empty());
  // Removed so that the comparison below reads what the reparse wrote. The stored page comes from
  // the last download, the one with 5 logs, and so does the saved record.
  ASSERT_TRUE(remove_file(utf8_to_u16(record)));
  auto again = cli({"reparse", home.file("data/tovik/HTTP_Log/09_CacheDetail.html"), "--code", "GC3VWRT"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(test::read_text_file(record), first);
  // Exit code 2 stands for a command that is missing its arguments, 1 for one that was understood
  // but failed.
  EXPECT_EQ(cli({"reparse"}).exit_code, 2);
  auto missing = cli({"reparse", home.file("nothing.html")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("Tovik: 1010 File open failed."), std::string::npos);

  auto all = cli({"download", "--all", "--skip-images", "--skip-description-images", "--skip-log-images"});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  // The summary goes to standard output, apart from progress and error messages.
  EXPECT_NE(all.out.find(" cache(s) / "), std::string::npos);
  // Standard error is not a terminal here: the summary only, no progress lines.
  EXPECT_EQ(all.err.find("Downloading ("), std::string::npos) << all.err;
}

}  // namespace
}  // namespace tovik

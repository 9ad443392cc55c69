// Image downloads against the test listing site as a hostile page or server
// would drive them: names of the store's own files, bodies too large, cut or
// not images at all, a proxy that asks for credentials; what fails is counted;
// a service that says "too many" stops that kind of request; and the store's
// temporary files that a killed run left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/fs.hpp"
#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/images.hpp"
#include "site/login.hpp"
#include "site/pace.hpp"
#include "site/search.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"
#include "store/tagged_record.hpp"
#include "support/site_client.hpp"
#include "support/site_session.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using test::RecordingSink;

class ImageDownloadTest : public test::SiteClientTest {
 protected:
  void SetUp() override {
    SiteClientTest::SetUp();
    settings.REG_CACHE_LOG_MAX = 0;
    reset_download_counters();
    download_options = {false, false, false, false};
    settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY = 1;
    pace_reset();
    folder_ = data_.upath() + u"/Cache_DB/GC3VWRT";
    ASSERT_TRUE(make_folders(folder_));
  }
  void TearDown() override {
    finish_download_all();
    pace_reset();
    SiteClientTest::TearDown();
  }
  std::u16string media(std::string_view name) {
    return utf8_to_u16(site_->https_url()) + u"/media/GC3VWRT/" + std::u16string(utf8_to_u16(std::string(name)));
  }
  // Downloads the images of a text into GC3VWRT's folder on a new handle.
  void fetch(std::u16string_view text) {
    SiteSession site;
    establish_connection(site);
    InternetHandle internet = open_internet(site);
    ASSERT_TRUE(internet);
    download_images(internet.get(), site.proxy, text, false, true, u"GC3VWRT");
  }
  std::string stored(std::u16string_view name) {
    std::string bytes;
    read_file(folder_ + u"/" + std::u16string(name), bytes);
    return bytes;
  }
  int requests_under(const std::string& prefix) {
    int n = 0;
    for (auto& r : site_->requests())
      if (r.path.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  Outcome run_download_all() {
    EXPECT_TRUE(start_download_all());
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (download_running() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return finish_download_all();
  }
  void search() {
    settings.REG_CACHE_DOWNLOAD_MAX = 0;
    search_state.origins[0] = {u"35.69397", u"139.82838"};
    ASSERT_TRUE(search_near(test::site_for(console_owner()), 0, 3, 0));
    site_->clear_requests();
  }

  std::u16string folder_;
  RecordingSink sink_;
};

TEST_F(ImageDownloadTest, ImagesNamedAfterTheStoreFilesNeverReplaceThem) {
  current_cache = CacheRecord{};
  current_cache.cache_code = u"GC3VWRT";
  current_cache.cache_title = u"Riverside Lantern Bridge";
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  std::string record = stored(u"GC3VWRT.xml");
  std::u16string text;
  const char* names[] = {"GC3VWRT.xml", "gc3vwrt.IDX", "GC3VWRT.wpt", "GC3VWRT.txt", "GC3VWRT.fnd",
                         "GC3VWRT.dnf", "GC3VWRT.fit", "GC3VWRT.dis", "GC3VWRT.fav", "GC3VWRT.xml.tmp12345"};
  for (const char* n : names) text += u"<img src=\"" + media(n) + u"\">";
  text += u"<img src=\"" + media("photo.jpg.tmp77") + u"\">";  // would look like a temporary file
  fetch(text);
  EXPECT_EQ(download_counters.images, 11);
  EXPECT_EQ(stored(u"GC3VWRT.xml"), record);
  for (const char* ext : {"idx", "wpt", "txt", "fnd", "dnf", "fit", "dis", "fav"})
    EXPECT_FALSE(path_is_file(folder_ + u"/GC3VWRT." + utf8_to_u16(ext))) << ext;
  // The images lie under names of their own, found again from the address.
  for (const char* n : names) {
    std::u16string path = folder_ + u"/img_" + utf8_to_u16(n);
    if (path.find(u".tmp") != std::u16string::npos) path += u"_";  // no temporary file's name either
    EXPECT_TRUE(path_is_file(path)) << n;
    StoredImage located = locate_stored_image(media(n), u"GC3VWRT", 1);
    EXPECT_EQ(located.path, path);
    EXPECT_FALSE(located.is_default);
  }
  EXPECT_TRUE(path_is_file(folder_ + u"/photo.jpg.tmp77_"));
  // The viewer's fetch of a missing image takes the same guard, whatever path it names.
  ASSERT_TRUE(remove_file(folder_ + u"/img_GC3VWRT.xml"));
  EXPECT_TRUE(download_image_on_demand(media("GC3VWRT.xml"), folder_ + u"/GC3VWRT.xml"));
  EXPECT_TRUE(path_is_file(folder_ + u"/img_GC3VWRT.xml"));
  EXPECT_EQ(stored(u"GC3VWRT.xml"), record);
  ASSERT_TRUE(report(console_owner(), load_cache_record(u"GC3VWRT")));
  EXPECT_EQ(current_cache.cache_title, u"Riverside Lantern Bridge");
  EXPECT_TRUE(sink_.numbers().empty());

  // A record file that an image did replace is refused with its message.
  ASSERT_TRUE(write_file_atomic(folder_ + u"/GC3VWRT.xml", stored(u"img_GC3VWRT.xml")));
  EXPECT_FALSE(report(console_owner(), load_cache_record(u"GC3VWRT")));
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1019});
}

TEST_F(ImageDownloadTest, OnlyAWholeCheckedImageReplacesTheStoredOne) {
  fetch(u"<img src=\"" + media("photo1.jpg") + u"\">");
  std::string good = stored(u"photo1.jpg");
  ASSERT_TRUE(is_image_body(good));
  set_install_setting("download.image_max_bytes", std::to_string(good.size() - 1));
  struct Case {
    const char* why;
    const char* fault;  // nullptr: the image itself, over the limit
  } cases[] = {
      {"larger than the limit", nullptr},
      {"not an image", "size=5000"},
      {"cut off", "close"},
      {"stalled", "stall=12000"},
      {"server error", "500"},
      {"not found", "404"},
      {"empty", "empty"},
      {"proxy credentials asked for and none set", "407"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    reset_download_counters();
    site_->clear_faults();
    if (c.fault) {
      ASSERT_TRUE(site_->set_fault("/media/GC3VWRT/photo1.jpg", c.fault));
    }
    fetch(u"<img src=\"" + media("photo1.jpg") + u"\">");
    EXPECT_EQ(stored(u"photo1.jpg"), good);
    EXPECT_EQ(download_counters.images, 0);
    EXPECT_EQ(download_counters.images_failed, 1);
    EXPECT_EQ(list_folder(folder_, false), std::vector<std::u16string>{u"photo1.jpg"}) << "no temporary file is left";
  }
  // A body far over the limit is never held in memory: it streams to a file
  // and is dropped at the limit.
  set_install_setting("download.image_max_bytes", "100000");
  site_->clear_faults();
  ASSERT_TRUE(site_->set_fault("/media/GC3VWRT/photo1.jpg", "size=3000000"));
  reset_download_counters();
  fetch(u"<img src=\"" + media("photo1.jpg") + u"\">");
  EXPECT_EQ(stored(u"photo1.jpg"), good);
  EXPECT_LE(download_counters.image_bytes.load(), 100000.0);
}

// A disk that takes no more: the maps that could not be written are counted
// as such, and the stored map stays as it was.
TEST_F(ImageDownloadTest, MapsThatCannotBeWrittenAreCounted) {
  std::u16string map = utf8_to_u16(site_->https_url()) +
                       u"/staticmap?center=35.69488,139.83012&zoom=15&size=640x640&maptype=mobile&format=jpg";
  std::u16string text = u"<img src='" + map + u"'><img src=\"" + media("photo1.jpg") + u"\">";
  ASSERT_TRUE(write_file_atomic(folder_ + u"/staticmap_c=35.69488,139.83012_z=15_t=m.jpg", "old"));
  {
    test::FileSizeLimit full(1000);
    fetch(text);
  }
  EXPECT_EQ(download_counters.images_failed, 2);
  EXPECT_EQ(download_counters.maps_failed, 1);
  EXPECT_EQ(stored(u"staticmap_c=35.69488,139.83012_z=15_t=m.jpg"), "old");
  EXPECT_FALSE(path_is_file(folder_ + u"/photo1.jpg"));
  EXPECT_EQ(list_folder(folder_, false).size(), 1u) << "no temporary file is left";
}

TEST_F(ImageDownloadTest, AProxyAskingForCredentialsGetsThemForImages) {
  set_install_setting("network.proxy", site_->http_url());
  set_install_setting("network.proxy_user", "puser");
  set_install_setting("network.proxy_password", "ppass");
  ASSERT_TRUE(site_->set_fault("/media/GC3VWRT/photo1.jpg", "407"));
  std::u16string address = utf8_to_u16(site_->http_url()) + u"/media/GC3VWRT/photo1.jpg";
  fetch(u"<img src=\"" + address + u"\">");
  EXPECT_EQ(download_counters.images, 1);
  EXPECT_TRUE(is_image_body(stored(u"photo1.jpg")));
  auto requests = site_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].has_header("Proxy-Authorization"));
  EXPECT_TRUE(requests[1].has_header("Proxy-Authorization"));
}

// A file that cannot be emptied for the retry with credentials fails the
// job: what the retry wrote would follow what the file held already.
TEST_F(ImageDownloadTest, AFileThatCannotBeEmptiedForTheRetryFailsTheJob) {
  set_install_setting("network.proxy", site_->http_url());
  ASSERT_TRUE(site_->set_fault("/media/GC3VWRT/photo1.jpg", "407"));
  SiteSession site;
  establish_connection(site);
  InternetHandle internet = open_internet(site);
  ASSERT_TRUE(internet);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);  // a pipe takes writes and refuses to be truncated
  ASSERT_EQ(::write(pipe_fds[1], "stale", 5), 5);
  std::vector<HttpFileJob> jobs(1);
  jobs[0].url = site_->http_url() + "/media/GC3VWRT/photo1.jpg";
  jobs[0].fd = pipe_fds[1];
  jobs[0].max_bytes = 1 << 20;
  jobs[0].proxy_user = "puser";
  jobs[0].proxy_password = "ppass";
  internet->fetch_files(jobs, 1, nullptr, nullptr);
  ::close(pipe_fds[1]);
  std::string piped;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    piped.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  EXPECT_FALSE(jobs[0].ok());
  EXPECT_TRUE(jobs[0].write_failed);
  EXPECT_NE(jobs[0].failure_cause.find("not emptied"), std::string::npos) << jobs[0].failure_cause;
  EXPECT_TRUE(piped == "stale") << piped.size() << " bytes: nothing is appended to what was there";
  EXPECT_EQ(site_->requests().size(), 1u) << "no retry";
}

TEST_F(ImageDownloadTest, FailedImagesAreCountedInTheResult) {
  search();
  cache_list.cache_count = 2;
  for (int i = 0; i < 2; ++i) {
    std::string code = u16_to_utf8(cache_list.summaries[static_cast<std::size_t>(i)].cache_code);
    ASSERT_TRUE(site_->set_fault("/media/" + code + "/photo1.jpg", "500"));
  }
  ASSERT_TRUE(site_->set_fault("/media/" + u16_to_utf8(cache_list.summaries[0].cache_code) + "/sketch.gif", "close"));
  download_options = {false, false, false, true};
  run_download_all();
  EXPECT_EQ(download_counters.caches_downloaded, 2);  // the caches still count
  EXPECT_EQ(download_counters.images_failed, 3);
  EXPECT_EQ(download_counters.maps_failed, 0);
  EXPECT_GT(download_counters.images, 10);
  EXPECT_NE(download_result_text().find(format_int16(download_counters.images_failed) + u" image(s) failed"),
            std::u16string::npos)
      << u16_to_utf8(download_result_text());
}

TEST_F(ImageDownloadTest, TooManyRequestsStopsTheRunAndKeepsWhatCame) {
  search();
  cache_list.cache_count = 6;
  // The second cache's picture answers 429: its record is kept, the run ends.
  const int second = 1;
  std::string code = u16_to_utf8(cache_list.summaries[static_cast<std::size_t>(second)].cache_code);
  ASSERT_TRUE(site_->set_fault("/media/" + code + "/photo1.jpg", "429"));
  download_options = {false, false, false, true};
  Outcome outcome = run_download_all();
  EXPECT_EQ(download_counters.caches_downloaded, 2);
  EXPECT_TRUE(cache_file_exists(utf8_to_u16(code), u"xml"));
  EXPECT_EQ(download_counters.current_index, second + 1);
  EXPECT_TRUE(sink_.numbers().empty()) << "the worker shows nothing";
  EXPECT_EQ(outcome.status, OutcomeStatus::Partial);
  EXPECT_EQ(outcome.counts.stored, 2);
  EXPECT_EQ(outcome.message.text(),
            u"The site asks for fewer requests; downloading stopped. [HTTP 429 photo1.jpg, retry after 120 s]");

  // The details page itself: nothing more is asked of the site, and a new run
  // waits for the Retry-After before it asks again.
  sink_.clear();
  site_->clear_faults();
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "429"));
  site_->clear_requests();
  reset_download_counters();
  outcome = run_download_all();
  EXPECT_EQ(download_counters.caches_downloaded, 0);
  EXPECT_EQ(requests_under("/seek/cache_details.aspx"), 0) << "the Retry-After of the last run has not passed";
  // A run that could do nothing says why.
  EXPECT_EQ(outcome.status, OutcomeStatus::Failed);
  EXPECT_EQ(outcome.message.number, 1088);
}

TEST_F(ImageDownloadTest, DetailsPageAnswering429StopsTheRun) {
  search();
  cache_list.cache_count = 5;
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "429"));
  Outcome outcome = run_download_all();
  EXPECT_EQ(download_counters.caches_downloaded, 0);
  EXPECT_EQ(requests_under("/seek/cache_details.aspx"), 1);
  EXPECT_EQ(outcome.status, OutcomeStatus::Failed);
  EXPECT_EQ(
      outcome.message.text(),
      u"The site asks for fewer requests; downloading stopped. [HTTP 429 09_CacheDetail.html, retry after 120 s]");
}

TEST_F(ImageDownloadTest, TheMapServiceRefusingStopsTheMapsOnly) {
  search();
  cache_list.cache_count = 3;
  set_install_setting("download.parallel_images", "1");
  ASSERT_TRUE(site_->set_fault("/staticmap", "403"));
  download_options = {false, false, false, true};
  Outcome outcome = run_download_all();
  EXPECT_EQ(requests_under("/staticmap"), 1);
  EXPECT_GT(requests_under("/media/"), 3);  // the other pictures still came
  EXPECT_GT(download_counters.maps_failed, 1);
  // The caches are all stored: the run is done, the stop of the maps named.
  EXPECT_TRUE(outcome.ok());
  ASSERT_EQ(outcome.problems.size(), 1u);
  EXPECT_EQ(outcome.problems[0].text(),
            u"The map service refused further maps; area maps stopped. [HTTP 403 staticmap]");
}

TEST_F(ImageDownloadTest, TheSitePaceIsKept) {
  set_install_setting("pace.site_per_minute", "600");  // one every 100 ms after a burst of 4
  pace_begin();
  std::u16string text;
  for (int i = 0; i < 8; ++i) text += u"<img src=\"" + media("p" + std::to_string(i) + ".jpg") + u"\">";
  auto start = std::chrono::steady_clock::now();
  fetch(text);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(download_counters.images, 8);
  EXPECT_GE(took, std::chrono::milliseconds(350));  // four waited their turn
}

TEST_F(ImageDownloadTest, LoginServerErrorsAreNamedNotTakenForARefusal) {
  for (const char* status : {"500", "404"}) {
    sink_.clear();
    ASSERT_TRUE(site_->set_fault("/login/default.aspx", status));
    establish_connection(test::site_for(console_owner()));
    EXPECT_FALSE(log_in(test::site_for(console_owner())));
    ASSERT_EQ(sink_.numbers(), std::vector<int>{1081});
    EXPECT_EQ(sink_.messages()[0].text,
              u"Internet URL open failed. [HTTP " + utf8_to_u16(status) + u" 01_LoginAuth.html]");
  }
  // The site's own refusal is the one that asks to check the account.
  site_->clear_faults();
  sink_.clear();
  settings.REG_LOGIN_PW = u"wrong";
  establish_connection(test::site_for(console_owner()));
  EXPECT_FALSE(log_in(test::site_for(console_owner())));
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1052});
}

TEST_F(ImageDownloadTest, TemporaryFilesOfKilledWritesAreRemoved) {
  std::u16string stale = folder_ + u"/GC3VWRT.xml.tmp123456";
  ASSERT_TRUE(write_file_atomic(stale, "half a record"));
  ASSERT_TRUE(write_file_atomic(folder_ + u"/photo.jpg", "keep"));
  current_cache = CacheRecord{};
  current_cache.cache_code = u"GC3VWRT";
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  EXPECT_FALSE(path_is_file(stale));
  EXPECT_TRUE(path_is_file(folder_ + u"/photo.jpg"));

  // A download-all run sweeps every cache folder first.
  std::u16string other = data_.upath() + u"/Cache_DB/GC9";
  ASSERT_TRUE(make_folders(other));
  ASSERT_TRUE(write_file_atomic(other + u"/GC9.idx.tmp42", "x"));
  ASSERT_TRUE(make_folders(data_.upath() + u"/HTTP_Log"));
  ASSERT_TRUE(write_file_atomic(data_.upath() + u"/HTTP_Log/08_CachePrev.xml.tmp7", "x"));
  cache_list.cache_count = 0;
  run_download_all();
  EXPECT_EQ(list_folder(other, false), std::vector<std::u16string>{});
  EXPECT_FALSE(path_is_file(data_.upath() + u"/HTTP_Log/08_CachePrev.xml.tmp7"));
}

// A writer killed at any moment leaves the old record or the new, whole.
TEST(RecordDurability, KillNineNeverLeavesHalfARecord) {
  test::TempDir root;
  set_data_root_override(root.upath());
  for (int round = 0; round < 5; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 0;; ++n) {
        current_cache = CacheRecord{};
        current_cache.cache_code = u"GC1";
        current_cache.description = std::u16string(50000 + n % 7 * 1000, u'd');
        current_cache.hint = u"end";
        (void)save_cache_record(kCacheDbFolder, u"GC1");  // killed at any moment: no result to look at
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + round * 17));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string bytes;
    if (read_file(root.upath() + u"/Cache_DB/GC1/GC1.xml", bytes) != ReadResult::Ok) continue;
    ASSERT_TRUE(is_record_bytes(bytes));
    current_cache = CacheRecord{};
    ASSERT_TRUE(load_cache_record(u"GC1"));
    EXPECT_EQ(current_cache.hint, u"end") << "round " << round;
  }
  set_data_root_override(u"");
}

}  // namespace
}  // namespace tovik

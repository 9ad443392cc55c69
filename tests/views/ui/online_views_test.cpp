// The views against the test listing site on loopback: a search's list,
// opening a cache that is not stored yet, an image fetched on a tap, and a
// download-all run under its dialog and progress window.
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <cstdlib>

#include "platform/fs.hpp"
#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "site/download.hpp"
#include "site/images.hpp"
#include "site/search.hpp"
#include "support/fake_site_runner.hpp"
#include "support/site_session.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/html_view.hpp"
#include "views/html_links.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {

// Each test starts from a fresh search: the suite shares one FakeSite, and SetUp points the
// configuration at it, sets a login and fills the global cache_list with at least three caches. A
// test then opens a list view over that list and drives it by keys or commands. Results are judged
// by the frame's top view, the messages in the sink, the download counters and the files under the
// temporary data root. Faults set on the shared site must be cleared again before the next test.
class OnlineViewsTest : public test::ViewsTest {
 protected:
  // The last argument 1 replaces an inherited no_proxy, so requests to loopback go straight to the
  // test site even where a proxy is configured.
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    site_ = new test::FakeSite();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }
  void SetUp() override {
    test::ViewsTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the bodies may rely on the
    // site, its configuration and the search result.
    ASSERT_TRUE(site_->running());
    ASSERT_TRUE(site_->use_config());
    // The base SetUp resets the settings and turns offline mode on, so these three values have to
    // be set after it.
    settings.REG_OFFLINE_MODE = 0;
    settings.REG_LOGIN_ID = u"tovik-demo";
    settings.REG_LOGIN_PW = u"demo-pass-42";
    // The base fixture does not reset the cookies, so they are dropped here to keep one test's
    // session out of the next.
    clear_http_cookies();
    search_state.origins[0] = {u"35.69397", u"139.82838"};
    ASSERT_TRUE(search_near(test::site_for(&sink), 0, 3, 0));
    // At least three caches are needed by the test of the stopped run: two are stored and one more
    // must be left to fail.
    ASSERT_GT(cache_list.cache_count, 2);
  }
  void TearDown() override {
    // The base class puts back what it set up itself; the configuration for the site was set in
    // this class and is reset here.
    test::ViewsTest::TearDown();
    reset_install_config();
  }
  static test::FakeSite* site_;
};
test::FakeSite* OnlineViewsTest::site_ = nullptr;

}  // namespace

TEST_F(OnlineViewsTest, OpeningACacheDownloadsItAndATappedImageIsFetched) {
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  EXPECT_EQ(list->list()->model()->rowCount(), cache_list.cache_count + 1);
  list->select_row(0);
  QTest::keyClick(list->list(), Qt::Key_Return);
  auto* detail = qobject_cast<CacheDetailView*>(frame->top_view());
  // If the open failed, another view is still on top; the recorded message numbers then tell why.
  ASSERT_TRUE(detail) << ::testing::PrintToString(sink.numbers());
  EXPECT_EQ(current_cache.cache_code, cache_list.summaries[0].cache_code);
  EXPECT_TRUE(cache_file_exists(current_cache.cache_code, u"xml"));

  // A single open skips the description's images; a tap on one fetches it.
  const std::u16string& doc = detail->detail_document();
  // The marker includes the quote, so at + 6 skips the six characters of href=' and start lies on
  // the T of Tvk_IMAGE-. The link runs from there up to the closing quote.
  std::size_t at = doc.find(u"href='Tvk_IMAGE-");
  if (at == std::u16string::npos) GTEST_SKIP() << "the first cache has no pictures";
  std::size_t start = at + 6, end = doc.find(u'\'', start);
  std::u16string link = doc.substr(start, end - start);
  detail->on_command(detail_cmd::Description);
  auto* html = qobject_cast<HtmlView*>(frame->top_view());
  ASSERT_TRUE(html);
  auto folder = image_folder(ImageKind::CacheImage, current_cache.cache_code);
  ASSERT_TRUE(folder);
  // The file is removed before the tap, so finding it afterwards proves that this tap stored it.
  std::u16string path = stored_image_name(image_link_address(link), *folder);
  remove_file(path);
  // Taken before the tap, so that only a request of the page's browser made from here on can raise
  // the count.
  int answered = html->browser()->answered();
  sink.clear();
  html->follow_link(QString::fromStdU16String(link));
  EXPECT_TRUE(sink.numbers().empty()) << ::testing::PrintToString(sink.numbers());
  EXPECT_TRUE(path_is_file(path));
  EXPECT_GT(html->browser()->answered(), answered);
  EXPECT_FALSE(stored_image_for(image_link_address(link)).isNull()) << u16_to_utf8(link);
  // Runs the event loop for a moment so that pending repaints are done before the picture is
  // taken.
  QTest::qWait(20);
  save_shot(html, "html_view_downloaded");
}

TEST_F(OnlineViewsTest, DownloadAllRunsUnderTheDialogAndTheProgressWindow) {
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  // The dialog and then the progress window are modal: answer them from the loop.
  QTimer::singleShot(0, [this] {
    // The timer is queued before the command because on_command returns only after the dialog and
    // the run have ended. The lambda therefore runs inside that call, while the dialog is the top
    // view.
    auto* dialog = qobject_cast<DialogBase*>(frame->top_view());
    ASSERT_TRUE(dialog);
    // The title becomes the name of the list file, which is looked for below as Nearby.xml.
    dialog->findChild<QLineEdit*>("title")->setText("Nearby");
    EXPECT_TRUE(dialog->accept());
  });
  list->on_command(list_cmd::DownloadAll);
  EXPECT_FALSE(download_running());
  auto msgs = sink.messages();
  ASSERT_FALSE(msgs.empty());
  // Only the last message is compared, so earlier ones during the run would not fail the test.
  EXPECT_EQ(msgs.back().number, 110);
  EXPECT_EQ(msgs.back().caption, u"Cache download result");
  EXPECT_NE(msgs.back().text.find(u"cache(s) /"), std::u16string::npos);
  // Every cache is stored but the member-only ones, which the run counts.
  int stored = 0;
  for (int i = 0; i < cache_list.cache_count; ++i)
    stored += cache_file_exists(cache_list.summaries[i].cache_code, u"xml");
  // Stored and member-only caches must add up to the whole list: with 5 caches of which 1 is
  // member-only, 4 files are expected. The next check compares the files with the run's own
  // counter.
  EXPECT_EQ(stored + download_counters.member_only, cache_list.cache_count) << u16_to_utf8(msgs.back().text);
  EXPECT_EQ(stored, download_counters.caches_downloaded);
  EXPECT_TRUE(path_is_file(root.upath() + u"/data/Cache_List/Nearby.xml"));
  // Both modal windows must be gone, leaving the list that started the run on top.
  EXPECT_EQ(frame->top_view(), list);
}

TEST_F(OnlineViewsTest, FindNearbySearchesAroundTheChosenCache) {
  // Takes the place of the frame's first view, which never closes, so the list view above it can.
  frame->open_view(new DeviceScreen);
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  view->select_row(0);
  // A copy is needed: the command replaces the contents of cache_list, and the first summary may
  // then belong to another cache.
  std::u16string code = cache_list.summaries[0].cache_code;
  // Forgets the requests of the search in SetUp, so that a match below can come only from this
  // command.
  site_->clear_requests();
  view->on_command(list_cmd::FindNearby);
  EXPECT_EQ(cache_list.list_title, u"Find nearby");
  EXPECT_GT(cache_list.cache_count, 0);
  bool asked = false;
  // The code may travel in the address or in the request body, so both are searched; one matching
  // request is enough.
  for (auto& r : site_->requests())
    asked = asked || r.path.find(u16_to_utf8(code)) != std::string::npos ||
            r.body.find(u16_to_utf8(code)) != std::string::npos;
  EXPECT_TRUE(asked) << u16_to_utf8(code);
  EXPECT_TRUE(sink.numbers().empty());
}

// A failed operation of a window: the operation shows nothing, the window
// shows its message once it has ended.
TEST_F(OnlineViewsTest, AnErrorPageIsShownOnceByItsStatusAndOpensNothing) {
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  // Set only after SetUp has searched and the list is open, so the fault meets the opening of the
  // cache.
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "500"));
  sink.clear();
  list->select_row(0);
  QTest::keyClick(list->list(), Qt::Key_Return);
  // Cleared before the checks: a fatal check leaves the test at once, and the site is shared with
  // the tests that follow.
  site_->clear_faults();
  EXPECT_EQ(frame->top_view(), list);
  // Comparing the whole vector also proves that the failure was reported once and not by both the
  // operation and the window.
  ASSERT_EQ(sink.numbers(), std::vector<int>{1081});
  EXPECT_EQ(sink.messages()[0].text, u"Internet URL open failed. [HTTP 500 09_CacheDetail.html]");
}

TEST_F(OnlineViewsTest, ADownloadAllThatStopsShowsWhatItStoredThenWhy) {
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  // This fault lets two detail pages through before the error, hence the two stored caches
  // expected below.
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "500@2"));
  sink.clear();
  QTimer::singleShot(0, [this] {
    auto* dialog = qobject_cast<DialogBase*>(frame->top_view());
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>("title")->setText("Stopped");
    EXPECT_TRUE(dialog->accept());
  });
  list->on_command(list_cmd::DownloadAll);
  site_->clear_faults();
  EXPECT_EQ(download_counters.caches_downloaded, 2);
  // The order matters: first the result with what was stored, then the reason for the stop.
  ASSERT_EQ(sink.numbers(), (std::vector<int>{110, 1081}));
  // rfind with position 0 can match only at the start, so 0 means that the text begins with this
  // count.
  EXPECT_EQ(sink.messages()[0].text.rfind(u"2 cache(s) / ", 0), 0u);
  EXPECT_EQ(sink.messages()[1].style, BoxStyle::Warning);
  EXPECT_EQ(sink.messages()[1].text, u"Internet URL open failed. [HTTP 500 09_CacheDetail.html]");
}

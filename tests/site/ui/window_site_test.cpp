// What a window shows of an on-line operation that failed: the operation
// itself shows nothing, the window shows its message once it has ended.
#include "ui/site/window_site.hpp"

#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <cstdlib>

#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "site/download.hpp"
#include "site/search.hpp"
#include "support/fake_site_runner.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/views/cache_list_view.hpp"
#include "views/ui/views_fixture.hpp"

using namespace tovik;

namespace {

// All tests of the suite share one fake site, so anything a test changes in it must be undone
// around each test.
class WindowSiteTest : public test::ViewsTest {
 protected:
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    site_ = new test::FakeSite();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }
  // Faults are cleared before the search, which needs a working site. The search fills cache_list
  // with at least three entries, because the download test expects two to be stored before the
  // failure.
  void SetUp() override {
    test::ViewsTest::SetUp();
    ASSERT_TRUE(site_->running());
    ASSERT_TRUE(site_->use_config());
    ASSERT_TRUE(site_->clear_faults());
    settings.REG_OFFLINE_MODE = 0;
    settings.REG_LOGIN_ID = u"tovik-demo";
    settings.REG_LOGIN_PW = u"demo-pass-42";
    clear_http_cookies();
    search_state.origins[0] = {u"35.69397", u"139.82838"};
    SiteSession site;
    ASSERT_TRUE(search_near(site, 0, 3, 0));
    ASSERT_GT(cache_list.cache_count, 2);
    // Messages from the search are dropped, so the tests can compare the whole list of numbers.
    sink.clear();
  }
  void TearDown() override {
    site_->clear_faults();
    test::ViewsTest::TearDown();
    reset_install_config();
  }
  static test::FakeSite* site_;
};
test::FakeSite* WindowSiteTest::site_ = nullptr;

}  // namespace

TEST_F(WindowSiteTest, AnErrorPageIsShownOnceByItsStatusAndOpensNothing) {
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "500"));
  list->select_row(0);
  QTest::keyClick(list->list(), Qt::Key_Return);
  EXPECT_EQ(frame->top_view(), list);
  // Comparing the whole list also proves that the message came once.
  ASSERT_EQ(sink.numbers(), std::vector<int>{1081});
  EXPECT_EQ(sink.messages()[0].text, u"Internet URL open failed. [HTTP 500 09_CacheDetail.html]");
}

TEST_F(WindowSiteTest, ADownloadAllThatStopsShowsWhatItStoredThenWhy) {
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "500@2"));
  // The command waits in a dialog that asks for a title. The timer is queued beforehand and fires
  // inside the dialog's event loop, where it fills in the title and accepts; without it the
  // command would not return.
  QTimer::singleShot(0, [this] {
    auto* dialog = qobject_cast<DialogBase*>(frame->top_view());
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>("title")->setText("Stopped");
    EXPECT_TRUE(dialog->accept());
  });
  list->on_command(list_cmd::DownloadAll);
  EXPECT_EQ(download_counters.caches_downloaded, 2);
  // The order matters: first the count of what was stored, then the reason for stopping.
  ASSERT_EQ(sink.numbers(), (std::vector<int>{110, 1081}));
  // rfind from position 0 tests for a prefix, so the text after the count is left open.
  EXPECT_EQ(sink.messages()[0].text.rfind(u"2 cache(s) / ", 0), 0u);
  EXPECT_EQ(sink.messages()[1].style, BoxStyle::Warning);
  EXPECT_EQ(sink.messages()[1].text, u"Internet URL open failed. [HTTP 500 09_CacheDetail.html]");
}

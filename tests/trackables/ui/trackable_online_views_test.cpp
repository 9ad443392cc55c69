// The trackable views against the test listing site: from a downloaded
// cache's inventory to the trackable's view, a log posted through the dialog
// and read back, and the reload.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdlib>

#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "site/download.hpp"
#include "site/search.hpp"
#include "support/fake_site_runner.hpp"
#include "support/site_session.hpp"
#include "trackables/trackable_lookup.hpp"
#include "trackables/trackable_record.hpp"
#include "ui/site/row_list.hpp"
#include "ui/trackables/trackable_detail_view.hpp"
#include "ui/trackables/trackable_log_dialog.hpp"
#include "ui/trackables/trackable_select_list.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "views/ui/views_fixture.hpp"

namespace tovik::test {
namespace {

class TrackableOnlineViews : public ViewsTest {
 protected:
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    site_ = new FakeSite();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }
  void SetUp() override {
    ViewsTest::SetUp();
    ASSERT_TRUE(site_->running());
    ASSERT_TRUE(site_->use_config());
    settings.REG_OFFLINE_MODE = 0;
    settings.REG_LOGIN_ID = u"tovik-demo";
    settings.REG_LOGIN_PW = u"demo-pass-42";
    clear_http_cookies();
    current_trackable = TrackableRecord();
    search_state.origins[0] = {u"35.69397", u"139.82838"};
    ASSERT_TRUE(search_near(test::site_for(&sink), 0, 3, 0));
    frame->open_view(new DeviceScreen);
  }
  void TearDown() override {
    current_trackable = TrackableRecord();
    ViewsTest::TearDown();
    reset_install_config();
  }
  // The detail view of a downloaded cache of the list.
  CacheDetailView* open_downloaded(std::u16string_view code) {
    for (int i = 0; i < cache_list.cache_count; ++i)
      if (cache_list.summaries[i].cache_code == code) {
        if (!open_cache(test::site_for(&sink), i, true).ok()) return nullptr;
        return open_cache_detail_view(frame.get(), i);
      }
    return nullptr;
  }
  static FakeSite* site_;
};
FakeSite* TrackableOnlineViews::site_ = nullptr;

TEST_F(TrackableOnlineViews, FromTheInventoryToAPostedLog) {
  CacheDetailView* detail = open_downloaded(u"GC3VWRT");
  ASSERT_TRUE(detail) << ::testing::PrintToString(sink.numbers());
  ASSERT_EQ(current_cache.inventory_count, 2);
  EXPECT_TRUE(detail->button_enabled(2));  // Inventory
  // Two items: the Inventory button opens the select list, and its first row
  // the trackable.
  detail->on_command(detail_cmd::Inventory);
  auto* select = qobject_cast<TrackableSelectList*>(frame->top_view());
  ASSERT_TRUE(select);
  select->list()->select_row(0);
  QTest::keyClick(select->list(), Qt::Key_Return);
  auto* view = qobject_cast<TrackableDetailView*>(frame->top_view());
  ASSERT_TRUE(view) << ::testing::PrintToString(sink.numbers());
  EXPECT_EQ(current_trackable.title, u"Fox & Hare");
  EXPECT_EQ(last_trackable_lookup.key, current_cache.inventory[0].inventory_guid);
  EXPECT_TRUE(last_trackable_lookup.by_guid);
  EXPECT_EQ(view->age_line(), u"Today");
  const int before = current_trackable.trackable_log_count;
  ASSERT_GT(before, 0);
  EXPECT_TRUE(view->button_enabled(1));  // Logs

  // Post Log: the dialog is filled in and confirmed while it runs.
  QTimer::singleShot(0, [this] {
    auto* d = qobject_cast<TrackableLogDialog*>(frame->top_view());
    ASSERT_TRUE(d);
    d->type_box()->setCurrentIndex(4);  // Discovered it
    d->tracking_edit()->setText("WEPNX4");
    d->comment_edit()->setPlainText("Met the fox at the bridge.\nOff it goes.");
    sink.answer(BoxResult::Yes);
    d->accept();
  });
  view->on_command(trackable_cmd::PostLog);
  EXPECT_EQ(frame->top_view(), view);
  EXPECT_EQ(current_trackable.logs[0].log_post_byWhom, u"tovik-demo") << ::testing::PrintToString(sink.numbers());
  EXPECT_EQ(current_trackable.logs[0].log_post_type, 18);
  EXPECT_TRUE(current_trackable.logs[0].log_post_comment.starts_with(u"Met the fox at the bridge.<br>Off it goes."));
  EXPECT_EQ(current_trackable.trackable_log_count, std::min(before + 1, 10));

  // The reload asks the site again with the remembered guid.
  site_->clear_requests();
  view->on_command(trackable_cmd::Reload);
  int fetched = 0;
  for (auto& r : site_->requests())
    if (r.path.rfind("/track/details.aspx?guid=" + u16_to_utf8(current_cache.inventory[0].inventory_guid), 0) == 0)
      ++fetched;
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(current_trackable.logs[0].log_post_byWhom, u"tovik-demo");
}

}  // namespace
}  // namespace tovik::test

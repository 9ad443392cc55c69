// Searches started from the search screen against the test listing site: the
// inputs go into the settings, the search runs and the results open in the
// cache list view; a failed search leaves the screen as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "platform/fs.hpp"
#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "ui/platform/skin.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/shell/search_screen.hpp"
#include "site/search.hpp"
#include "store/cache_list.hpp"
#include "support/fake_site_runner.hpp"
#include "support/main_window.hpp"
#include "support/qt_app.hpp"
#include "support/site_client.hpp"
#include "support/test_support.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/html_view.hpp"

using namespace tovik;
using tovik::test::FakeSite;

namespace {
// A main window with its search screen runs against the fake site of the base fixture. The tests
// fill the screen's boxes, start a search or a menu command, and then read the outcome from shared
// places: the sink for message numbers, the globals cache_list and search_state for the results,
// and the frame's top view for what ended up in front. The request log of site_ shows whether the
// network was used. Results reach the list view through a globally installed opener, so set-up
// installs it and tear-down removes it again.
QApplication& app() { return test::qt_test_app(); }

class SearchOnlineTest : public test::SiteClientTest {
 protected:
  // The base set-up runs first, so the two settings below are changed on top of what it leaves. A
  // failed ASSERT here skips the test body, so no test runs with a null search pointer.
  void SetUp() override {
    app();
    SiteClientTest::SetUp();
    settings.REG_GPS_ACTIVATE = 0;
    settings.REG_DISTANCE_MEASURE = 0;
    install_results_opener();
    main = test::open_main_window(QSize(240, 320), frame);
    ASSERT_NE(main, nullptr);
    search = main->search_screen();
  }
  // The window goes first, while the skin and settings it was built from still exist. The opener
  // and shown_search_mode are globals that outlive it and are put back so that the next test does
  // not inherit them.
  void TearDown() override {
    frame.reset();
    set_results_opener(nullptr);
    release_skin();
    shown_search_mode = -1;
    SiteClientTest::TearDown();
  }
  // Matches any part of the path. The query string belongs to that path, which is why a test can
  // look for "lat=...&lng=...".
  bool requested(const std::string& part) {
    for (auto& r : site_->requests())
      if (r.path.find(part) != std::string::npos) return true;
    return false;
  }

  tovik::test::RecordingSink sink;
  std::unique_ptr<DeviceFrame> frame;
  // Borrowed pointers into the window that frame holds; they must not be used after frame.reset().
  MainScreen* main = nullptr;
  SearchScreen* search = nullptr;
};
}  // namespace

TEST_F(SearchOnlineTest, CoordinateSearchOpensTheSortedListWithDistances) {
  search->set_search_mode(3);
  search->latitude_edit()->setText("35 41.638");
  search->longitude_edit()->setText("139 49.703");
  QTest::mouseClick(search->search_button(), Qt::LeftButton);
  // The message text is read only when the check fails, and then the sink has an entry 0 to read.
  ASSERT_TRUE(sink.numbers().empty()) << u16_to_utf8(sink.messages()[0].text);
  // The degrees and minutes typed become decimal degrees with five places: 35 + 41.638 / 60 =
  // 35.69397 and 139 + 49.703 / 60 = 139.82838. The title, the stored origin and the request carry
  // the same rounded values.
  EXPECT_EQ(cache_list.list_title, u"N35.69397 E139.82838");
  EXPECT_EQ(search_state.origins[0].latitude, u"35.69397");
  EXPECT_TRUE(requested("lat=35.69397&lng=139.82838")) << site_->requests().size();
  ASSERT_GT(cache_list.cache_count, 0);
  EXPECT_FALSE(cache_list.list_from_file);
  auto* view = qobject_cast<CacheListView*>(frame->top_view());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view, cache_list_view());
  // The texts typed were stored and saved before the search.
  std::string reg = tovik::test::read_text_file(data_.file("registry"));
  EXPECT_NE(reg.find("REG_MAIN_LAT_TXT"), std::string::npos);
  EXPECT_EQ(settings.REG_SEARCH_MODE_LAST, 3u);
  // What the user sees after the search, to look at.
  EXPECT_TRUE(frame->grab().save(QString::fromStdString(tovik::test::output_path("search_results_240x320.png"))));
  // Back closes the list and shows the search screen again.
  view->on_command(kCommandBack);
  EXPECT_EQ(frame->top_view(), main);
}

TEST_F(SearchOnlineTest, CodeAndNameSearchesTitleTheListWithTheirText) {
  search->set_search_mode(1);
  search->mode_edit(1)->setText("GC3VWRT");
  search->start_search();
  ASSERT_TRUE(sink.numbers().empty());
  EXPECT_EQ(cache_list.list_title, u"GC3VWRT");
  // Fatal on purpose: the next line reads summaries[0], which needs at least one result.
  ASSERT_GE(cache_list.cache_count, 1);
  EXPECT_EQ(cache_list.summaries[0].cache_code, u"GC3VWRT");
  ASSERT_NE(cache_list_view(), nullptr);
  cache_list_view()->on_command(kCommandBack);
  // The list has to be closed before the second search, or the view found at the end could be the
  // one left from the first.
  ASSERT_EQ(frame->top_view(), main);

  search->set_search_mode(4);
  search->mode_edit(4)->setText("lantern");
  search->start_search();
  ASSERT_TRUE(sink.numbers().empty());
  EXPECT_EQ(cache_list.list_title, u"lantern");
  EXPECT_GT(cache_list.cache_count, 0);
  EXPECT_NE(cache_list_view(), nullptr);
}

TEST_F(SearchOnlineTest, AFailedSearchShowsItsMessageAndOpensNothing) {
  search->set_search_mode(1);
  search->mode_edit(1)->setText("GCNONE1");
  search->start_search();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1130});
  EXPECT_EQ(frame->top_view(), main);
  // A refused account says so through the login's own message.
  sink.clear();
  settings.REG_LOGIN_PW = u"wrong pass";
  // The first search may have left a login session in the cookies. Without clearing them the
  // second could run on that session and the wrong password would not be tried.
  clear_http_cookies();
  search->mode_edit(1)->setText("GC3VWRT");
  search->start_search();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1052});
  EXPECT_EQ(frame->top_view(), main);
}

TEST_F(SearchOnlineTest, OverviewsComeFromTheSiteOnceAndThenFromTheStoredCopy) {
  struct Case {
    int command;
    const char16_t* file;
  } cases[] = {{kCommandCacheOverview, u"19_CacheOverview.html"},
               {kCommandTrackableOverview, u"20_TrackableOverview.html"}};
  // Each command has its own stored file, so the copy saved in the first round does not spoil the
  // "no stored copy" step of the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Offline without a stored copy: refused.
    settings.REG_OFFLINE_MODE = 1;
    sink.clear();
    main->on_command(c.command);
    EXPECT_EQ(sink.numbers(), std::vector<int>{1190});
    EXPECT_EQ(frame->top_view(), main);
    // On line: fetched, stored and shown.
    settings.REG_OFFLINE_MODE = 0;
    sink.clear();
    main->on_command(c.command);
    ASSERT_TRUE(sink.numbers().empty()) << u16_to_utf8(sink.messages()[0].text);
    ASSERT_NE(html_view(), nullptr);
    EXPECT_EQ(frame->top_view(), html_view());
    EXPECT_TRUE(path_is_file(data_file_path(kHttpLogFolder, c.file)));
    html_view()->on_command(kCommandBack);
    // Offline with the stored copy: shown without a request.
    settings.REG_OFFLINE_MODE = 1;
    // The fetch above left its requests in the log; they are dropped so that an empty log proves
    // the stored copy was used.
    site_->clear_requests();
    main->on_command(c.command);
    EXPECT_TRUE(sink.numbers().empty());
    EXPECT_NE(html_view(), nullptr);
    EXPECT_TRUE(site_->requests().empty());
    html_view()->on_command(kCommandBack);
    EXPECT_EQ(frame->top_view(), main);
  }
}

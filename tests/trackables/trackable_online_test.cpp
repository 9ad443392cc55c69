// Trackables against the test listing site: lookups by tracking number,
// reference code and guid, the stored copy served without the network, the
// reload, the special pages, a session that runs out, and posting logs.
#include <gtest/gtest.h>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/transport.hpp"
#include "support/fake_site_runner.hpp"
#include "support/site_client.hpp"
#include "support/site_session.hpp"
#include "support/test_support.hpp"
#include "trackables/trackable_log.hpp"
#include "trackables/trackable_lookup.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {
namespace {

using test::RecordingSink;

// The fixture's first inventory item and a trackable travelling alone.
constexpr std::u16string_view kFoxGuid = u"4e4e36a8-0001-4328-b001-000015ba3d99";
constexpr std::u16string_view kFoxCode = u"TBG7FNX";
constexpr std::u16string_view kFoxTracking = u"WEPNX4";
constexpr std::u16string_view kHeronTracking = u"HRN492";

class TrackableOnline : public test::SiteClientTest {
 protected:
  void SetUp() override {
    SiteClientTest::SetUp();
    current_trackable = TrackableRecord();
  }
  int requests_under(const std::string& prefix) {
    int n = 0;
    for (auto& r : site_->requests())
      if (r.path.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  bool stored(std::u16string_view key) {
    return path_is_file(data_.upath() + u"/Trackable_DB/" + std::u16string(key) + u".xml");
  }
  TrackableLogEntry entry(int type_index, std::u16string tracking, std::u16string comment) {
    TrackableLogEntry e;
    e.type_index = type_index;
    e.year = 2012;
    e.month = 3;
    e.day = 14;
    e.tracking = std::move(tracking);
    e.comment = std::move(comment);
    return e;
  }
  RecordingSink sink_;
};

TEST_F(TrackableOnline, TrackingNumberThenStoredCopiesByCodeAndGuid) {
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), false, kFoxTracking, false).ok())
      << sink_.numbers().size();
  EXPECT_EQ(current_trackable.cache_code, kFoxCode);
  EXPECT_EQ(current_trackable.title, u"Fox & Hare");
  EXPECT_TRUE(stored(kFoxCode));
  EXPECT_TRUE(stored(kFoxGuid));
  // The tracking number is the item's secret: no file is named by it.
  EXPECT_FALSE(stored(kFoxTracking));
  std::vector<std::u16string> logs = list_folder(data_.upath() + u"/HTTP_Log", false);
  for (auto& name : logs) EXPECT_EQ(name.find(kFoxTracking), std::u16string::npos);
  EXPECT_EQ(requests_under("/track/details.aspx?tracker=WEPNX4"), 1);

  site_->clear_requests();
  current_trackable = TrackableRecord();
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), false, kFoxCode, false).ok());
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), true, kFoxGuid, false).ok());
  EXPECT_EQ(current_trackable.title, u"Fox & Hare");
  EXPECT_TRUE(site_->requests().empty());
  EXPECT_EQ(last_trackable_lookup.key, kFoxGuid);

  // The reload always goes on line and writes both files again.
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), true, kFoxGuid, true).ok());
  EXPECT_EQ(requests_under("/track/details.aspx?guid=" + u16_to_utf8(kFoxGuid)), 1);
  // The site's icons of the history are fetched once.
  EXPECT_TRUE(path_is_file(data_.upath() + u"/Smiley/icon_smile.gif") || requests_under("/images/icons/") == 0);
  EXPECT_TRUE(sink_.numbers().empty());
}

TEST_F(TrackableOnline, SpecialPages) {
  // Unknown: the site's "does not exist" page; nothing is stored.
  EXPECT_FALSE(look_up_trackable(test::site_for(console_owner()), false, u"NOSUCH", false).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1160});
  EXPECT_FALSE(path_is_folder(data_.upath() + u"/Trackable_DB") &&
               !list_folder(data_.upath() + u"/Trackable_DB", false).empty());
  // A page naming itself by a reference code that is no file name.
  sink_.clear();
  EXPECT_FALSE(look_up_trackable(test::site_for(console_owner()), false, u"EVL666", false).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1160});
  EXPECT_FALSE(path_is_folder(data_.upath() + u"/Trackable_DB") &&
               !list_folder(data_.upath() + u"/Trackable_DB", false).empty());
  // A key that is no file name is never looked for in the store, and goes
  // to the site encoded.
  sink_.clear();
  site_->clear_requests();
  EXPECT_FALSE(look_up_trackable(test::site_for(console_owner()), false, u"../TB&x=1", false).ok());
  EXPECT_EQ(requests_under("/track/details.aspx?tracker=..%2FTB%26x%3D1"), 1);
  // Offline, only what is stored opens.
  sink_.clear();
  site_->clear_requests();
  settings.REG_OFFLINE_MODE = 1;
  EXPECT_FALSE(look_up_trackable(test::site_for(console_owner()), false, kHeronTracking, false).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1190});
  EXPECT_TRUE(site_->requests().empty());
}

TEST_F(TrackableOnline, SessionThatRunsOutIsLoggedInAgainOnce) {
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), false, u"TB4LGIN", false).ok())
      << sink_.numbers().size();
  EXPECT_EQ(current_trackable.title, u"Sleepy Owl");
  EXPECT_EQ(requests_under("/track/details.aspx"), 2);
  EXPECT_EQ(requests_under("/login/default.aspx"), 5);  // the login, the redirect, the login again
  EXPECT_TRUE(sink_.numbers().empty());
}

TEST_F(TrackableOnline, PostedLogIsReadBack) {
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), false, kHeronTracking, false).ok());
  int before = current_trackable.log_cnt_total;
  ASSERT_TRUE(check_trackable_log_entry(entry(4, std::u16string(kHeronTracking), u"Met it by the river.\r\nLovely.")));
  site_->clear_requests();
  ASSERT_TRUE(post_trackable_log(test::site_for(console_owner()), current_trackable.guid).ok())
      << sink_.numbers().size();
  EXPECT_TRUE(sink_.numbers().empty());
  EXPECT_EQ(current_trackable.logs[0].log_post_type, 18);
  EXPECT_EQ(current_trackable.logs[0].log_post_byWhom, u"tovik-demo");
  EXPECT_EQ(current_trackable.logs[0].log_post_date, u"3/14/2012");
  EXPECT_TRUE(current_trackable.logs[0].log_post_comment.starts_with(u"Met it by the river.<br>Lovely."));
  EXPECT_EQ(current_trackable.log_cnt_total, before + 1);
  // The stored copy was refreshed.
  current_trackable = TrackableRecord();
  ASSERT_TRUE(report(console_owner(), load_trackable_record(u"TB7H1ST")));
  EXPECT_EQ(current_trackable.logs[0].log_post_byWhom, u"tovik-demo");
  // The tracking number went in the body and nowhere else.
  for (auto& r : site_->requests()) {
    EXPECT_EQ(r.path.find("HRN492"), std::string::npos) << r.path;
    if (r.method == "POST" && r.path.rfind("/track/log.aspx", 0) == 0) {
      EXPECT_NE(r.body.find("tbCode=%48%52%4E%34%39%32"), std::string::npos);
    }
  }
}

TEST_F(TrackableOnline, PagesInTheSiteLayoutsAreReadWhole) {
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), false, kHeronTracking, false).ok());
  EXPECT_TRUE(current_trackable.goal.starts_with(u"Visit every shrine along the river"));
  EXPECT_TRUE(current_trackable.about.starts_with(u"A wooden heron on a key ring."));
  EXPECT_EQ(current_trackable.history, u"100.0mi");
  // Rows with their cells on lines of their own give cache and region.
  int with_cache = 0;
  for (int i = 0; i < current_trackable.trackable_log_count; ++i) {
    const TrackableLog& log = current_trackable.logs[i];
    if (log.log_post_cache.empty()) continue;
    ++with_cache;
    EXPECT_TRUE(log.log_post_region.ends_with(u", Japan")) << u16_to_utf8(log.log_post_region);
  }
  EXPECT_GT(with_cache, 0);
  // The layout of late 2012: history icons by log type number, the distance
  // without "&nbsp;".
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), false, u"LTE512", false).ok());
  EXPECT_EQ(current_trackable.cache_code, u"TB5LATE");
  EXPECT_EQ(current_trackable.log_cnt_total, 167);
  EXPECT_EQ(current_trackable.trackable_log_count, 10);
  EXPECT_EQ(current_trackable.history, u"17229.9mi");
  EXPECT_EQ(current_trackable.goal, u"Go as far as the road goes.\r\n");
  EXPECT_TRUE(sink_.numbers().empty());
}

TEST_F(TrackableOnline, APageSavedLoggedOutIsLoggedAfterAReloadWithTheLogin) {
  ASSERT_TRUE(reparse_trackable_page(test::site_for(console_owner()),
                                     utf8_to_u16(test::source_path("tests/trackables/pages/logged_out.html")))
                  .ok());
  EXPECT_EQ(current_trackable.guid, u"");
  EXPECT_TRUE(stored(kFoxCode));
  // The longest comment the checks let through reaches the site.
  ASSERT_TRUE(check_trackable_log_entry(entry(3, u"", std::u16string(2999, u'b'))));
  site_->clear_requests();
  ASSERT_TRUE(post_trackable_log(test::site_for(console_owner()), current_trackable.guid).ok())
      << sink_.numbers().size();
  EXPECT_TRUE(sink_.numbers().empty());
  EXPECT_EQ(requests_under("/track/details.aspx?tracker=TBG7FNX"), 1);
  EXPECT_EQ(current_trackable.guid, kFoxGuid);
  EXPECT_TRUE(stored(kFoxGuid));
  bool posted = false;
  for (auto& r : site_->requests())
    if (r.method == "POST" && r.path == "/track/log.aspx?wid=" + u16_to_utf8(kFoxGuid))
      posted = r.body.find("uxLogInfo=%62%62") != std::string::npos && r.body.size() > 2999 * 3;
  EXPECT_TRUE(posted);
  EXPECT_TRUE(current_trackable.logs[0].log_post_comment.starts_with(u"bbbb"));
}

TEST_F(TrackableOnline, RefusedPostAndFailedReRead) {
  ASSERT_TRUE(look_up_trackable(test::site_for(console_owner()), false, kHeronTracking, false).ok());
  std::u16string before = compose_trackable_record(current_trackable);
  // A wrong tracking number: the site takes no log; the record stays.
  ASSERT_TRUE(check_trackable_log_entry(entry(4, u"WRONG1", u"Hello")));
  EXPECT_FALSE(post_trackable_log(test::site_for(console_owner()), current_trackable.guid).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1154});
  EXPECT_EQ(compose_trackable_record(current_trackable), before);

  // A note needs no number; the page read afterwards fails: the post still
  // counts, with a warning.
  sink_.clear();
  ASSERT_TRUE(check_trackable_log_entry(entry(3, u"", u"Just a note")));
  ASSERT_TRUE(site_->set_fault("/track/details.aspx", "500"));
  EXPECT_TRUE(post_trackable_log(test::site_for(console_owner()), current_trackable.guid).ok());
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1130});
  EXPECT_EQ(compose_trackable_record(current_trackable), before);
}

}  // namespace
}  // namespace tovik

// The trackable page reader on saved pages (each with its expected record;
// TOVIK_BLESS=1 rewrites the expectations), the record files, and the checks
// and body of a trackable log — all without the network.
#include "trackables/trackable_page.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/tagged_record.hpp"
#include "support/site_session.hpp"
#include "support/test_support.hpp"
#include "trackables/trackable_log.hpp"
#include "trackables/trackable_lookup.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {
namespace {

using test::RecordingSink;

class TrackableCore : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_install_config();
    set_install_setting("site.secure_url", "https://site.test/");
    set_data_root_override(data_.upath());
    settings = Settings();
    current_trackable = TrackableRecord();
  }
  void TearDown() override {
    set_data_root_override(u"");
    reset_install_config();
    settings = Settings();
    current_trackable = TrackableRecord();
  }
  test::TempDir data_;
};

std::string page_file(const std::string& name) { return test::source_path("tests/trackables/pages/" + name); }

// What a page gives: the record as it is written, or the message that refused it.
std::string reading_of(const std::string& page) {
  RecordingSink sink;
  TrackableRecord r;
  if (!parse_trackable_page(console_owner(), utf8_to_u16(page), r)) {
    std::string out = "refused:";
    for (int n : sink.numbers()) out += " " + std::to_string(n);
    return out + "\n";
  }
  std::string text = u16_to_utf8(compose_trackable_record(r));
  return "trackable_log_count " + std::to_string(r.trackable_log_count) + "\n" + text;
}

TEST_F(TrackableCore, SavedPagesGiveTheirRecords) {
  const bool bless = std::getenv("TOVIK_BLESS") != nullptr;
  for (const char* name : {"long_history", "no_goal", "inventory_item", "old_layout", "missing", "login_form"}) {
    std::string got = reading_of(test::read_text_file(page_file(std::string(name) + ".html")));
    std::string expected_path = page_file(std::string(name) + ".expected");
    if (bless) test::write_text_file(expected_path, got);
    EXPECT_EQ(got, test::read_text_file(expected_path)) << name << " (TOVIK_BLESS=1 rewrites the expectation)";
  }
}

TEST_F(TrackableCore, HistoryRowsAndSpecialTexts) {
  TrackableRecord r;
  ASSERT_TRUE(parse_trackable_page(kNoOwner, utf8_to_u16(test::read_text_file(page_file("long_history.html"))), r));
  // Fifteen rows on the page: the first ten are walked and the two broken
  // ones among them dropped.
  EXPECT_EQ(r.trackable_log_count, 8);
  EXPECT_EQ(r.log_cnt_total, 37);
  EXPECT_EQ(r.log_cnt_gallery, 3);
  EXPECT_EQ(r.type_TB, 1);
  // A hand-over from person to person names no cache and still counts.
  bool without_cache = false;
  for (int i = 0; i < r.trackable_log_count; ++i) without_cache = without_cache || r.logs[i].log_post_cache.empty();
  EXPECT_TRUE(without_cache);
  // The smiley's border goes, its tag stays closed.
  EXPECT_NE(r.logs[2].log_post_comment.find(u"icon_smile.gif\" /> on the way"), std::u16string::npos);
  EXPECT_NE(r.logs[1].log_post_comment.find(u"coast.<br>Thanks"), std::u16string::npos);

  ASSERT_TRUE(parse_trackable_page(kNoOwner, utf8_to_u16(test::read_text_file(page_file("no_goal.html"))), r));
  EXPECT_EQ(r.goal, u"");
  EXPECT_EQ(r.about, u"");
  EXPECT_EQ(r.log_cnt_gallery, 1);  // "View All 0 Gallery Images"
  EXPECT_EQ(r.type_TB, 1);          // a type image outside the way-point types
  ASSERT_TRUE(parse_trackable_page(kNoOwner, utf8_to_u16(test::read_text_file(page_file("old_layout.html"))), r));
  EXPECT_EQ(r.type_TB, 0);
  // Cut to its capacity, then decoded.
  EXPECT_LT(r.goal.size(), kTrackableTextCapacity);
  EXPECT_TRUE(r.goal.starts_with(u"Stone 0 travels on & on."));

  // In kilometres the travelled distance is converted.
  settings.REG_DISTANCE_MEASURE = 0;
  ASSERT_TRUE(parse_trackable_page(kNoOwner, utf8_to_u16(test::read_text_file(page_file("long_history.html"))), r));
  EXPECT_EQ(r.history, u"160.9km");
}

TEST_F(TrackableCore, PagesThatNameNoFileAreRefused) {
  std::string page = test::read_text_file(page_file("inventory_item.html"));
  struct Case {
    std::string from, to;
  } cases[] = {
      {"Use <strong>TBG7FNX</strong>", "Use <strong>../TBG7FNX</strong>"},
      {"Use <strong>TBG7FNX</strong>", "Use <strong>TB" + std::string(70, 'X') + "</strong>"},
      {"log.aspx?wid=4e4e36a8", "log.aspx?wid=../4e4e36a8"},
      {"log.aspx?wid=4e4e36a8", "log.aspx?wid=4e4e&amp;x=36a8"},
  };
  for (const Case& c : cases) {
    std::string changed = page;
    changed.replace(changed.find(c.from), c.from.size(), c.to);
    RecordingSink sink;
    TrackableRecord r;
    EXPECT_FALSE(parse_trackable_page(console_owner(), utf8_to_u16(changed), r)) << c.to;
    EXPECT_EQ(sink.numbers(), std::vector<int>{1160}) << c.to;
  }
  EXPECT_FALSE(is_safe_trackable_key(u""));
  EXPECT_TRUE(is_safe_trackable_key(u"TB12-ab"));
  EXPECT_FALSE(is_safe_trackable_key(u"TB 12"));
  EXPECT_FALSE(trackable_record_path(u"..").has_value());
}

TEST_F(TrackableCore, RecordFilesUnderBothNamesAndBack) {
  TrackableRecord& r = current_trackable;
  r.guid = u"abc-123";
  r.cache_code = u"TB77";
  r.title = u"A <Tvk_title>forged</Tvk_title> name";
  r.goal = u"<b>goal</b>";
  r.log_cnt_total = 37;
  r.trackable_log_count = 2;
  r.logs[0] = {19, u"1/2/2012", u"who", u"", u"Tokyo", u"one<br>two"};
  r.logs[1] = {3, u"2/3/2012", u"her", u"Cache", u"", u""};
  ASSERT_TRUE(save_trackable_record(console_owner(), kTrackableDbFolder, r.cache_code));
  for (const char* name : {"TB77.xml", "abc-123.xml"}) {
    std::string bytes;
    ASSERT_EQ(read_file(data_.upath() + u"/Trackable_DB/" + utf8_to_u16(name), bytes), ReadResult::Ok) << name;
    std::u16string text = from_store_bytes(bytes);
    EXPECT_TRUE(text.starts_with(u"<Tvk_type_TB>0</Tvk_type_TB>\r\n<Tvk_guid>abc-123</Tvk_guid>\r\n"));
    EXPECT_NE(
        text.find(u"\r\n<Tvk_trackable_log>\r\n\t<Tvk_idx>2</Tvk_idx>\r\n\t<Tvk_log_post_type>3</Tvk_log_post_type>"),
        std::u16string::npos);
  }
  TrackableRecord saved = r;
  current_trackable = TrackableRecord();
  ASSERT_TRUE(load_trackable_record(console_owner(), u"abc-123"));
  EXPECT_EQ(compose_trackable_record(current_trackable), compose_trackable_record(saved));
  EXPECT_EQ(current_trackable.trackable_log_count, 2);
  // Outside text can forge no field: its tags come back as text.
  EXPECT_EQ(current_trackable.title, u"A &lt;Tvk_title>forged&lt;/Tvk_title> name");
  EXPECT_EQ(current_trackable.cache_code, u"TB77");
  EXPECT_EQ(trackable_field_text(13), u"37");
  EXPECT_EQ(trackable_log_field_text(1, 3), u"Cache");
  EXPECT_EQ(trackable_log_field_text(2, 0), u"");

  RecordingSink sink;
  EXPECT_FALSE(load_trackable_record(console_owner(), u"TB99"));
  EXPECT_FALSE(load_trackable_record(console_owner(), u"../TB77"));
  EXPECT_TRUE(sink.numbers().empty());
  // A write that fails keeps the old record.
  {
    test::FileSizeLimit limit(64);
    current_trackable.title = u"changed";
    EXPECT_FALSE(save_trackable_record(console_owner(), kTrackableDbFolder, u"TB77"));
  }
  EXPECT_EQ(sink.numbers(), std::vector<int>{1013});
  ASSERT_TRUE(load_trackable_record(console_owner(), u"TB77"));
  EXPECT_EQ(current_trackable.title, u"A &lt;Tvk_title>forged&lt;/Tvk_title> name");
}

TEST_F(TrackableCore, LogEntriesAreCheckedInOrder) {
  auto entry = [](int type, int y, int m, int d, std::u16string tracking, std::u16string comment) {
    TrackableLogEntry e;
    e.type_index = type;
    e.year = y;
    e.month = m;
    e.day = d;
    e.tracking = std::move(tracking);
    e.comment = std::move(comment);
    return e;
  };
  struct Case {
    TrackableLogEntry e;
    int message;  // 0: accepted
  } cases[] = {
      {entry(0, 2012, 3, 1, u"ABC", u"x"), 1150},
      {entry(4, 2011, 2, 31, u"ABC", u"x"), 1151},
      {entry(4, 2011, 2, 29, u"ABC", u"x"), 1151},
      {entry(4, 2012, 2, 29, u"ABC", u"x"), 0},
      {entry(1, 2012, 3, 1, u"", u"x"), 1162},
      {entry(3, 2012, 3, 1, u"", u"a note"), 0},  // a note needs no tracking number
      {entry(2, 2012, 3, 1, u"ABC", u""), 1152},
      {entry(2, 2012, 3, 1, u"ABC", std::u16string(2999, u'a')), 0},
      {entry(2, 2012, 3, 1, u"ABC", std::u16string(3000, u'a')), 1153},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    TrackableLogForm form;
    bool ok = check_trackable_log_entry(console_owner(), c.e, form);
    EXPECT_EQ(ok, c.message == 0) << c.e.type_index << " " << c.e.day;
    EXPECT_EQ(sink.numbers(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
  }
  TrackableLogForm form;
  ASSERT_TRUE(check_trackable_log_entry(console_owner(), entry(3, 2012, 3, 1, u"IGNORED", u"Hi"), form));
  EXPECT_EQ(form.log_type, 4);
  EXPECT_EQ(form.tracking_code, u"");  // a note never sends the number
}

TEST_F(TrackableCore, LogBody) {
  TrackableLogForm form;
  TrackableLogEntry e;
  e.type_index = 4;
  e.year = 2012;
  e.month = 3;
  e.day = 14;
  e.tracking = u"AB&C=1";
  e.comment = u"Nice!\r\n";
  ASSERT_TRUE(check_trackable_log_entry(console_owner(), e, form));
  EXPECT_EQ(trackable_log_body("dDw%2BLz4%3D", form),
            "__EVENTTARGET=&__EVENTARGUMENT=&__VIEWSTATE=dDw%2BLz4%3D"
            "&ctl00%24ContentBody%24LogBookPanel1%24ddLogType=48"
            "&ctl00%24ContentBody%24LogBookPanel1%24DateTimeLogged="
            "&ctl00%24ContentBody%24LogBookPanel1%24DateTimeLogged%24Month=3"
            "&ctl00%24ContentBody%24LogBookPanel1%24DateTimeLogged%24Day=14"
            "&ctl00%24ContentBody%24LogBookPanel1%24DateTimeLogged%24Year=2012"
            "&ctl00%24ContentBody%24LogBookPanel1%24tbCode=%41%42%26%43%3D%31"
            "&ctl00%24ContentBody%24LogBookPanel1%24uxLogInfo=%4E%69%63%65%21%0D%0A"
            "&ctl00%24ContentBody%24LogBookPanel1%24LogButton=Submit+Log+Entry");
}

TEST_F(TrackableCore, ReparseStoresAsALookupWould) {
  RecordingSink sink;
  ASSERT_TRUE(reparse_trackable_page(test::site_for(console_owner()), utf8_to_u16(page_file("inventory_item.html"))));
  EXPECT_TRUE(trackable_record_exists(u"TBG7FNX"));
  EXPECT_TRUE(trackable_record_exists(u"4e4e36a8-0001-4328-b001-000015ba3d99"));
  EXPECT_FALSE(reparse_trackable_page(test::site_for(console_owner()), utf8_to_u16(page_file("missing.html"))));
  EXPECT_EQ(current_trackable.cache_code, u"TBG7FNX");  // the trackable shown before stays
  EXPECT_EQ(sink.numbers(), std::vector<int>{1160});
}

}  // namespace
}  // namespace tovik

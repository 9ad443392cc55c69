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
#include "support/golden.hpp"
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

TrackablePageReading read_page(const std::string& page, bool miles = true) {
  RecordingSink sink;
  TrackablePageReading reading = parse_trackable_page(utf8_to_u16(page), miles);
  EXPECT_TRUE(sink.numbers().empty()) << "the reader shows nothing";
  return reading;
}

TrackableRecord read_saved(const std::string& name, bool miles = true) {
  TrackablePageReading reading = read_page(test::read_text_file(page_file(name)), miles);
  EXPECT_TRUE(reading.ok()) << name;
  return reading.record;
}

// What a page gives: the record as it is written, or the message that refused it.
std::string reading_of(const std::string& page) {
  TrackablePageReading reading = read_page(page);
  if (!reading.ok()) return "refused: " + std::to_string(reading.refusal.number) + "\n";
  const TrackableRecord& r = reading.record;
  std::string text = u16_to_utf8(compose_trackable_record(r));
  return "trackable_log_count " + std::to_string(r.trackable_log_count) + "\n" + text;
}

TEST_F(TrackableCore, SavedPagesGiveTheirRecords) {
  for (const char* name : {"long_history", "no_goal", "inventory_item", "old_layout", "missing", "login_form",
                           "late_2012", "logged_out"}) {
    SCOPED_TRACE(name);
    std::string got = reading_of(test::read_text_file(page_file(std::string(name) + ".html")));
    test::expect_golden(page_file(std::string(name) + ".expected"), got);
  }
}

TEST_F(TrackableCore, HistoryRowsAndSpecialTexts) {
  TrackableRecord r = read_saved("long_history.html");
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

  r = read_saved("no_goal.html");
  EXPECT_EQ(r.goal, u"");
  EXPECT_EQ(r.about, u"");
  EXPECT_EQ(r.log_cnt_gallery, 1);  // "View All 0 Gallery Images"
  EXPECT_EQ(r.type_TB, 1);          // a type image outside the way-point types
  r = read_saved("old_layout.html");
  EXPECT_EQ(r.type_TB, 0);
  // Cut to its capacity, then decoded.
  EXPECT_LT(r.goal.size(), kTrackableTextCapacity);
  EXPECT_TRUE(r.goal.starts_with(u"Stone 0 travels on & on."));

  // In kilometres the travelled distance is converted.
  EXPECT_EQ(read_saved("long_history.html", false).history, u"160.9km");
}

// Pages as the site sent them: goal and about in their own divs, the distance
// with or without "&nbsp;", history rows with named icons or, later, with the
// site's log type numbers, and the site's answer for an unknown trackable.
TEST_F(TrackableCore, RealPagesOfTheSite) {
  std::string dir = test::testdata_path("html/trackable");
  if (dir.empty()) GTEST_SKIP() << "no real-world pages";
  TrackablePageReading brickster = read_page(test::read_text_file(dir + "/TB14WFV_2011-10-23.html"));
  ASSERT_TRUE(brickster.ok());
  const TrackableRecord& b = brickster.record;
  EXPECT_EQ(b.guid, u"853acd4d-5a12-4c63-9afc-55afd2cbfe0e");
  EXPECT_EQ(b.cache_code, u"TB14WFV");
  EXPECT_EQ(b.title, u"The Brickster");
  EXPECT_EQ(b.byWhom, u"Adrian C");
  EXPECT_EQ(b.type_TB, 1);
  EXPECT_TRUE(b.goal.starts_with(u"I'm on the run from the law.")) << u16_to_utf8(b.goal);
  EXPECT_TRUE(b.about.starts_with(u"I am a Lego character.")) << u16_to_utf8(b.about);
  EXPECT_EQ(b.about.find(u"<img"), std::u16string::npos);  // the picture's paragraph is not the text
  EXPECT_EQ(b.history, u"5251.8mi");                       // 8451.9km
  EXPECT_EQ(b.log_cnt_total, 130);
  EXPECT_EQ(b.log_cnt_gallery, 6);
  EXPECT_EQ(b.map_id, u"658003");
  ASSERT_EQ(b.trackable_log_count, 10);
  EXPECT_EQ(b.logs[0].log_post_type, 18);  // icon_discovered
  EXPECT_EQ(b.logs[0].log_post_date, u"2011-10-22");
  EXPECT_EQ(b.logs[0].log_post_byWhom, u"papanoah");
  EXPECT_TRUE(b.logs[0].log_post_comment.starts_with(u"Haben dich heute in D\u00fcsseldorf gesehen."));
  EXPECT_EQ(b.logs[1].log_post_type, 15);  // dropped_off
  EXPECT_EQ(b.logs[1].log_post_cache.substr(0, 8), u"TB-Hotel");
  EXPECT_EQ(b.logs[1].log_post_region, u"Nordrhein-Westfalen, Germany - 47.02 km");
  EXPECT_EQ(b.logs[0].log_post_region, u"");  // a discovery names no cache
  EXPECT_EQ(b.logs[2].log_post_type, 3);      // icon_note

  TrackablePageReading coin = read_page(test::read_text_file(dir + "/TBXATG_2012-02-25.html"), false);
  ASSERT_TRUE(coin.ok());
  const TrackableRecord& c = coin.record;
  EXPECT_EQ(c.cache_code, u"TBXATG");
  EXPECT_EQ(c.type_TB, 0);  // a geocoin's own type image
  EXPECT_TRUE(c.goal.starts_with(u"To travel as far as possible.")) << u16_to_utf8(c.goal);
  EXPECT_EQ(c.about, u"");             // "No additional details available."
  EXPECT_EQ(c.history, u"27728.8km");  // "Tracking History (17229.9mi)", no "&nbsp;"
  EXPECT_EQ(c.log_cnt_total, 179);
  EXPECT_EQ(c.trackable_log_count, 10);
  EXPECT_EQ(c.logs[9].log_post_date, u"04/13/2008");

  TrackablePageReading missing = read_page(test::read_text_file(dir + "/tb_not_existing_2012-11-18.html"));
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.refusal.number, 1160);
  EXPECT_EQ(missing.record.title, u"");
}

TEST_F(TrackableCore, LaterHistoryIconsAndPagesSavedWhileLoggedOut) {
  // Log type numbers in place of named icons; a smiley in a comment does not
  // stand for its row's icon.
  TrackableRecord late = read_saved("late_2012.html");
  EXPECT_EQ(late.log_cnt_total, 167);
  EXPECT_EQ(late.history, u"17229.9mi");
  EXPECT_EQ(late.goal, u"Travel from cache to cache around Kanagawa, Japan.\r\n");
  ASSERT_EQ(late.trackable_log_count, 4);
  TrackableRecord named = read_saved("inventory_item.html");
  ASSERT_EQ(named.trackable_log_count, late.trackable_log_count);
  for (int i = 0; i < late.trackable_log_count; ++i) {
    EXPECT_EQ(late.logs[i].log_post_type, named.logs[i].log_post_type) << i;
    EXPECT_NE(late.logs[i].log_post_type, 0) << i;
  }
  struct Case {
    const char* number;
    int code;
  } codes[] = {{"4", 3}, {"14", 15}, {"13", 16}, {"19", 17}, {"48", 18}, {"75", 19}, {"2", 0}, {"", 0}};
  for (const Case& c : codes) EXPECT_EQ(trackable_log_code_from_log_type(utf8_to_u16(c.number)), c.code) << c.number;

  // Logged out, the log link leads to the login page: the trackable is read
  // all the same, without its guid.
  TrackableRecord out = read_saved("logged_out.html");
  EXPECT_EQ(out.guid, u"");
  EXPECT_EQ(out.cache_code, u"TBG7FNX");
  // The browser opens it by its reference code.
  EXPECT_TRUE(trackable_page_url(named).ends_with(u"/track/details.aspx?guid=4e4e36a8-0001-4328-b001-000015ba3d99"));
  EXPECT_TRUE(trackable_page_url(out).ends_with(u"/track/details.aspx?tracker=TBG7FNX"));
  named.guid.clear();
  EXPECT_EQ(compose_trackable_record(out), compose_trackable_record(named));
  // Its reference code names the file then, so it must be able to.
  std::string page = test::read_text_file(page_file("logged_out.html"));
  page.replace(page.find("<strong>TBG7FNX"), 15, "<strong>../TBG7FNX");
  EXPECT_EQ(read_page(page).refusal.number, 1160);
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
    TrackablePageReading reading = read_page(changed);
    EXPECT_FALSE(reading.ok()) << c.to;
    EXPECT_EQ(reading.refusal.number, 1160) << c.to;
    EXPECT_EQ(reading.record.title, u"") << c.to;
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
  ASSERT_TRUE(report(console_owner(), save_trackable_record(kTrackableDbFolder, r.cache_code)));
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
  ASSERT_TRUE(report(console_owner(), load_trackable_record(u"abc-123")));
  EXPECT_EQ(compose_trackable_record(current_trackable), compose_trackable_record(saved));
  EXPECT_EQ(current_trackable.trackable_log_count, 2);
  // Outside text can forge no field: its tags come back as text.
  EXPECT_EQ(current_trackable.title, u"A &lt;Tvk_title>forged&lt;/Tvk_title> name");
  // A text that its written tags make longer than the field is written as
  // it reads back.
  TrackableRecord tags;
  tags.trackable_log_count = 1;
  for (int i = 0; i < 40; ++i) tags.logs[0].log_post_region += u"<Tvk_x>";
  TrackableRecord back;
  parse_trackable_record(compose_trackable_record(tags), back);
  EXPECT_EQ(back.logs[0].log_post_region.size(), kTrackableShortCapacity - 1);
  EXPECT_EQ(compose_trackable_record(back), compose_trackable_record(tags));
  EXPECT_EQ(current_trackable.cache_code, u"TB77");
  EXPECT_EQ(trackable_field_text(13), u"37");
  EXPECT_EQ(trackable_log_field_text(1, 3), u"Cache");
  EXPECT_EQ(trackable_log_field_text(2, 0), u"");

  RecordingSink sink;
  EXPECT_FALSE(report(console_owner(), load_trackable_record(u"TB99")));
  EXPECT_FALSE(report(console_owner(), load_trackable_record(u"../TB77")));
  EXPECT_TRUE(sink.numbers().empty());
  // A write that fails keeps the old record.
  {
    test::FileSizeLimit limit(64);
    current_trackable.title = u"changed";
    EXPECT_FALSE(report(console_owner(), save_trackable_record(kTrackableDbFolder, u"TB77")));
  }
  EXPECT_EQ(sink.numbers(), std::vector<int>{1013});
  ASSERT_TRUE(report(console_owner(), load_trackable_record(u"TB77")));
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
    TrackableLogForm form;
    Step checked = check_trackable_log_entry(c.e, form);
    EXPECT_EQ(checked.ok(), c.message == 0) << c.e.type_index << " " << c.e.day;
    EXPECT_EQ(checked.why().number, c.message);
  }
  TrackableLogForm form;
  ASSERT_TRUE(check_trackable_log_entry(entry(3, 2012, 3, 1, u"IGNORED", u"Hi"), form));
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
  ASSERT_TRUE(check_trackable_log_entry(e, form));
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
  ASSERT_TRUE(
      reparse_trackable_page(test::site_for(console_owner()), utf8_to_u16(page_file("inventory_item.html"))).ok());
  EXPECT_TRUE(trackable_record_exists(u"TBG7FNX"));
  EXPECT_TRUE(trackable_record_exists(u"4e4e36a8-0001-4328-b001-000015ba3d99"));
  EXPECT_FALSE(reparse_trackable_page(test::site_for(console_owner()), utf8_to_u16(page_file("missing.html"))).ok());
  EXPECT_EQ(current_trackable.cache_code, u"TBG7FNX");  // the trackable shown before stays
  EXPECT_EQ(sink.numbers(), std::vector<int>{1160});
}

}  // namespace
}  // namespace tovik

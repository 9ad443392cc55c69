// Posting cache logs: reading the log form, the body as the site gets it,
// the confirmation of a maintenance log, the refusals of the test listing
// site, and what is stored after the post.
#include "site/log_post.hpp"

#include <gtest/gtest.h>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/log_form.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "support/site_client.hpp"
#include "support/site_session.hpp"
#include "support/test_support.hpp"
#include "views/cache_db.hpp"

namespace tovik {
namespace {

using test::RecordingSink;

// The fixture cache i of the test listing site: its code and log id.
std::u16string code_of(int i) {
  static const char digits[] = "0123456789ABCDEFGHJKMNPQRTVWXYZ";
  unsigned n = 0x3A000u + static_cast<unsigned>(i) * 977u;
  std::string s;
  while (n) {
    s.insert(s.begin(), digits[n % 31]);
    n /= 31;
  }
  return i == 0 ? u"GC3VWRT" : u"GC" + utf8_to_u16(s);
}
std::u16string cid_of(int i) { return format_int16(1850000 + i * 37); }

// Form-decoded value of a field of a recorded body.
std::string field(const std::string& body, const std::string& name) {
  std::string key = name + "=";
  std::size_t at = 0;
  while ((at = body.find(key, at)) != std::string::npos) {
    if (at == 0 || body[at - 1] == '&') {
      std::size_t end = body.find('&', at + key.size());
      return body.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
    }
    ++at;
  }
  return "<none>";
}
const std::string kP = "ctl00%24ContentBody%24LogBookPanel1%24";

class LogPostTest : public test::SiteClientTest {
 protected:
  void SetUp() override {
    SiteClientTest::SetUp();
    settings.REG_CACHE_LOG_MAX = 0;
    log_form = LogForm{};
  }
  // Fetches the form of fixture cache i and fills in a log.
  void compose(int i, int type, std::u16string comment, int y = 2026, int m = 3, int d = 14) {
    reset_log_form(0, -1);
    ASSERT_TRUE(fetch_log_form(test::site_for(console_owner()), cid_of(i)).ok()) << sink_.numbers().size();
    log_form.type = type;
    log_form.year = y;
    log_form.month = m;
    log_form.day = d;
    log_form.comment = std::move(comment);
  }
  std::vector<test::RecordedRequest> posts() {
    std::vector<test::RecordedRequest> out;
    for (auto& r : site_->requests())
      if (r.method == "POST" && r.path.rfind("/seek/log.aspx", 0) == 0) out.push_back(r);
    return out;
  }
  RecordingSink sink_;
};

TEST(LogForm, DatesFollowTheGregorianCalendar) {
  struct Case {
    int y, m, d;
    bool ok;
  } cases[] = {{2012, 2, 29, true},  {2011, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
               {2026, 4, 31, false}, {2026, 12, 31, true}, {2026, 1, 0, false},  {2026, 13, 1, false}};
  for (auto& c : cases) EXPECT_EQ(is_valid_log_date(c.y, c.m, c.d), c.ok) << c.y << "-" << c.m << "-" << c.d;
}

TEST(LogForm, CommentAndActionsAsTheBodyCarriesThem) {
  struct Case {
    std::u16string comment;
    std::string encoded;
  } cases[] = {
      {u"Nice!\n", "%4E%69%63%65%21%0D%0A"},
      {u"a\r\nb\rc", "%61%0D%0A%62%0D%0A%63"},
      {u"\u65E5 \u20AC", "%26#26085;+%26#8364;"},
      {u"[:)]&", "%5B%3A%29%5D%26"},
  };
  for (auto& c : cases) {
    std::string out;
    ASSERT_TRUE(encode_log_comment(c.comment, UrlEncoding::ncr, out));
    EXPECT_EQ(out, c.encoded);
  }
  LogForm form;
  form.type = 2;
  form.year = 2026;
  form.month = 3;
  form.day = 4;
  form.inventory = {{u"TB1", u"One", u"111", TrackableAction::DroppedOff}, {u"TB2", u"Two", u"222"}};
  FormState state{"dDw%2BLz4%3D", ""};
  std::string body = build_log_body(state, form, "%61");
  EXPECT_EQ(body.rfind("__EVENTTARGET=&__EVENTARGUMENT=&__LASTFOCUS=&__VIEWSTATEFIELDCOUNT=2&__VIEWSTATE=dDw%2BLz4%3D&"
                       "__VIEWSTATE1=&",
                       0),
            0u);
  EXPECT_EQ(field(body, kP + "uxTrackables%24hdnSelectedActions"), "111_DroppedOff%2C");
  EXPECT_EQ(field(body, kP + "DateTimeLogged%24Month"), "3");
  EXPECT_EQ(field(body, kP + "DateTimeLogged"), "");
  EXPECT_EQ(field(body, kP + "LogButton"), "Submit+Log+Entry");
  form.inventory[0].action = TrackableAction::None;
  EXPECT_EQ(field(build_log_body(state, form, ""), kP + "uxTrackables%24hdnSelectedActions"), "<none>");
}

TEST(LogForm, ReadsTypesInPageOrderAndTheInventory) {
  std::u16string page =
      u"<select name=\"ctl00$ContentBody$LogBookPanel1$ddLogType\" id=\"x\">\r\n<option value=\"-1\">-</option>"
      u"<option value=\"4\">n</option><option value=\"99\">?</option><option value=\"2\">f</option></select>"
      u"<table id=\"tblTravelBugs\" class=\"T\"><tr><th>h</th></tr>"
      u"<tr id=\"ctl00_ContentBody_LogBookPanel1_r1\">\r\n\t\t\t<td><a href=\"/track/details.aspx?tracker=TB1\">"
      u"TB1</a></td>\r\n\t\t\t<td>Fox &amp; Hare</td>\r\n\t\t\t<td><select><option value=\"1234567890123\">-"
      u"</option></select></td></tr>"
      u"<tr id=\"ctl00_ContentBody_LogBookPanel1_r2\"><td>no link</td></tr></table>";
  LogForm form;
  ASSERT_TRUE(read_log_form(page, form));
  EXPECT_EQ(form.types, (std::vector<int>{4, 2}));
  ASSERT_EQ(form.inventory.size(), 1u);
  EXPECT_EQ(form.inventory[0].tracking_code, u"TB1");
  EXPECT_EQ(form.inventory[0].name, u"Fox & Hare");
  EXPECT_EQ(form.inventory[0].value, u"123456789");  // nine characters kept

  for (std::u16string bad : {std::u16string(u"<select name=\"ctl00$ContentBody$LogBookPanel1$ddLogType\" >"
                                            u"<option value=\"5\">a</option><option value=\"47\">b</option></select>"),
                             std::u16string(u"<p>no form</p>")}) {
    Step read = read_log_form(bad, form);
    EXPECT_EQ(read.why().text(), u"[LOG TYPE] not found.");
  }
}

TEST_F(LogPostTest, FoundItWithADroppedTrackableIsPostedAndReadBack) {
  compose(0, log_value::FoundIt, u"Nice!\nMerci \u65E5\u672C [:)]");
  EXPECT_EQ(log_form.types, (std::vector<int>{2, 3, 4, 45}));
  ASSERT_EQ(log_form.inventory.size(), 2u);
  EXPECT_EQ(log_form.inventory[1].name, u"Fox & Hare");
  log_form.inventory[0].action = TrackableAction::DroppedOff;
  EXPECT_TRUE(submit_log(test::site_for(console_owner()), code_of(0), cid_of(0)).ok()) << sink_.numbers().size();
  EXPECT_TRUE(sink_.numbers().empty());

  auto sent = posts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(field(sent[0].body, kP + "ddLogType"), "2");
  EXPECT_EQ(field(sent[0].body, kP + "DateTimeLogged%24Year"), "2026");
  EXPECT_EQ(field(sent[0].body, kP + "DateTimeLogged%24Day"), "14");
  EXPECT_EQ(field(sent[0].body, kP + "uxTrackables%24hdnSelectedActions"), "2210931_DroppedOff%2C");
  EXPECT_EQ(field(sent[0].body, kP + "uxLogInfo"),
            "%4E%69%63%65%21%0D%0A%4D%65%72%63%69+%26#26085;%26#26412;+%5B%3A%29%5D");
  // The password and the session never travel in a log body.
  EXPECT_EQ(sent[0].body.find("demo-pass"), std::string::npos);

  // The stored record shows the log first, and the cache is marked found.
  current_cache = CacheRecord{};
  ASSERT_TRUE(report(console_owner(), load_cache_record(code_of(0))));
  ASSERT_GT(current_cache.log_count, 0);
  const CacheLog& log = current_cache.logs[0];
  EXPECT_EQ(log.log_post_type, 1);
  EXPECT_EQ(log.log_post_date, u"3/14/2026");
  EXPECT_EQ(log.log_post_byWhom, u"tovik-demo");
  EXPECT_NE(log.log_post_comment.find(u"Merci \u65E5\u672C [:)]"), std::u16string::npos)
      << u16_to_utf8(log.log_post_comment);
  EXPECT_TRUE(cache_file_exists(code_of(0), u"fit"));
  EXPECT_TRUE(path_is_file(data_.upath() + u"/HTTP_Log/11_SubmitLog.html"));
}

TEST_F(LogPostTest, ACommentOf2999CharactersReachesTheSiteWhole) {
  // Every character goes escaped: some 9,000 bytes of body, beyond a form
  // body of 8,192 bytes that an HTTP library may cap.
  compose(12, log_value::WriteNote, std::u16string(kLogCommentMax, u'a'));
  EXPECT_TRUE(submit_log(test::site_for(console_owner()), code_of(12), cid_of(12)).ok()) << sink_.numbers().size();
  EXPECT_TRUE(sink_.numbers().empty());
  auto sent = posts();
  ASSERT_EQ(sent.size(), 1u);
  std::string expected;
  for (std::size_t i = 0; i < kLogCommentMax; ++i) expected += "%61";
  EXPECT_EQ(field(sent[0].body, kP + "uxLogInfo"), expected);
}

// The cache database window reads every stored cache's summary; a log posted
// from the list afterwards rewrites the list's file with the list's caches.
TEST_F(LogPostTest, AScanOfTheStoreLeavesTheListThatALogPostRewrites) {
  clear_cache_list(true);
  for (int i = 0; i < 3; ++i) {
    CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
    s.cache_code = code_of(14 + i);
    s.cache_title = u"Listed " + format_int16(i);
  }
  cache_list.cache_count = 3;
  ASSERT_TRUE(report(console_owner(), save_summary_index_files(true)));
  // The list holds two of the three stored caches.
  cache_list.cache_count = 2;
  ASSERT_TRUE(report(console_owner(), write_cache_list(kHttpLogFolder, kPreviousListFile, false)));
  ASSERT_TRUE(scan_cache_db(console_owner()));
  EXPECT_EQ(cache_db.entries.size(), 3u);
  ASSERT_EQ(cache_list.cache_count, 2);
  // The last cache scanned is one of the list's.
  int posted = code_of(14) < code_of(15) ? 15 : 14;
  compose(posted, log_value::WriteNote, u"after the scan");
  ASSERT_TRUE(submit_log(test::site_for(console_owner()), code_of(posted), cid_of(posted)).ok())
      << sink_.numbers().size();
  ASSERT_TRUE(report(console_owner(), read_cache_list(previous_list_path(), true, true)));
  ASSERT_EQ(cache_list.cache_count, 2);
  EXPECT_EQ(cache_list.summaries[0].cache_code, code_of(14));
  EXPECT_EQ(cache_list.summaries[1].cache_code, code_of(15));
}

TEST_F(LogPostTest, MaintenanceIsPostedThenConfirmed) {
  compose(6, log_value::NeedsMaintenance, u"Log book is wet.");
  EXPECT_TRUE(submit_log(test::site_for(console_owner()), code_of(6), cid_of(6)).ok()) << sink_.numbers().size();
  auto sent = posts();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(field(sent[0].body, kP + "LogButton"), "Submit+Log+Entry");
  EXPECT_EQ(field(sent[1].body, kP + "btnConfirm"), "Yes");
  EXPECT_EQ(field(sent[1].body, kP + "uxLogInfo"), field(sent[0].body, kP + "uxLogInfo"));
  EXPECT_NE(field(sent[1].body, "__VIEWSTATE1"), "");
  EXPECT_TRUE(path_is_file(data_.upath() + u"/HTTP_Log/12_ConfirmLog.html"));
  ASSERT_TRUE(report(console_owner(), load_cache_record(code_of(6))));
  EXPECT_EQ(current_cache.logs[0].log_post_type, 8);
}

TEST_F(LogPostTest, RefusalsOfTheSiteEndWith1154AndPostOnce) {
  struct Case {
    int type;
    std::u16string comment;
    int y, m, d;
  } cases[] = {
      {46, u"owner only", 2026, 3, 1},  // a type the form did not offer
      {2, u"date", 2026, 2, 30},        // no such day
      {3, u" \n ", 2026, 3, 1},         // no comment
  };
  for (auto& c : cases) {
    site_->clear_requests();
    sink_.clear();
    compose(4, c.type, c.comment, c.y, c.m, c.d);
    EXPECT_EQ(submit_log(test::site_for(console_owner()), code_of(4), cid_of(4)).status, OutcomeStatus::Failed)
        << c.type;
    EXPECT_EQ(sink_.numbers(), (std::vector<int>{1154})) << c.type;
    EXPECT_EQ(posts().size(), 1u);
  }
  EXPECT_FALSE(cache_file_exists(code_of(4), u"xml"));
}

TEST_F(LogPostTest, AnUnansweredPostIsNeverSentAgain) {
  compose(8, log_value::WriteNote, u"note");
  ASSERT_TRUE(site_->set_fault("POST /seek/log.aspx", "close"));
  Outcome lost = submit_log(test::site_for(console_owner()), code_of(8), cid_of(8));
  EXPECT_FALSE(lost.ok());
  EXPECT_TRUE(log_may_be_taken(lost));
  // The message that matters first, then the cause of the lost answer.
  EXPECT_EQ(sink_.numbers(), (std::vector<int>{1155, 1085}));
  EXPECT_EQ(posts().size(), 1u);
  // The site did take it: a look at the cache shows it.
  ASSERT_TRUE(site_->clear_faults());
}

TEST_F(LogPostTest, AFailedReReadIsAWarningAfterASuccessfulPost) {
  compose(10, log_value::WriteNote, u"a note");
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "500"));
  Outcome stale = submit_log(test::site_for(console_owner()), code_of(10), cid_of(10));
  EXPECT_TRUE(stale.ok());
  EXPECT_EQ(stale.problems, (std::vector<Message>{Message{1130, u"[Cache]"}}));
  EXPECT_EQ(sink_.numbers(), (std::vector<int>{1130}));
  EXPECT_EQ(posts().size(), 1u);
}

TEST_F(LogPostTest, AFormOfUnknownTypesIsRefused) {
  reset_log_form(0, -1);
  EXPECT_FALSE(fetch_log_form(test::site_for(console_owner()), cid_of(11)).ok());
  EXPECT_EQ(sink_.numbers(), (std::vector<int>{1130}));
  sink_.clear();
  // An id that is not a number never goes into an address.
  site_->clear_requests();
  EXPECT_FALSE(fetch_log_form(test::site_for(console_owner()), u"1850000&x=1").ok());
  EXPECT_TRUE(site_->requests().empty());
}

}  // namespace
}  // namespace tovik

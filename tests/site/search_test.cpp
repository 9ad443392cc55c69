// Login and search: the readers of result rows on their own, and whole
// searches against the test listing site, checked from what the site saw.
#include "site/search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/fs.hpp"
#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/login.hpp"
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
using test::RecordedRequest;
using test::RecordingSink;

TEST(SearchReaders, DistanceTexts) {
  struct Case {
    uint32_t miles;
    std::u16string_view in, out;
  } cases[] = {
      {0, u"0.5mi", u"0.8km"}, {0, u"500ft", u"152m"},  {0, u"1.2km", u"1.2km"},
      {1, u"4.0km", u"2.5mi"}, {1, u"300ft", u"300ft"}, {1, u"0.4mi", u"0.4mi"},
      {1, u"km", u"km"},       {0, u"x.ymi", u"x.ymi"}, {1, u"10.0km", u"6.2mi"},
  };
  for (auto& c : cases) EXPECT_EQ(convert_distance_text(c.in, c.miles == 1), c.out) << u16_to_utf8(c.in);
}

TEST(SearchReaders, SectorsTypesSizesAndPages) {
  struct Sector {
    double bearing;
    int sector;
  } sectors[] = {{0, 1},     {22.4, 1},  {22.5, 2}, {67.5, 3}, {180, 5},
                 {337.4, 8}, {337.5, 1}, {350, 1},  {-5, 1},   {400, 1}};
  for (auto& s : sectors) EXPECT_EQ(compass_sector(s.bearing), s.sector) << s.bearing;
  EXPECT_EQ(compass_text(2), u"NE");
  EXPECT_EQ(compass_text(9), u"");
  EXPECT_EQ(type_from_icon(u"2"), 1);
  EXPECT_EQ(type_from_icon(u"earthcache"), 10);
  EXPECT_EQ(type_from_icon(u"mega"), 8);
  EXPECT_EQ(type_from_icon(u"12"), 14);
  EXPECT_EQ(type_from_icon(u"99"), 0);
  EXPECT_EQ(size_from_container(8), 2);
  EXPECT_EQ(size_from_container(7), 0);
  EXPECT_EQ(size_from_name(u"not_chosen"), 5);
  EXPECT_EQ(total_pages_of(u"Total Records: <b>45</b>"), 3);
  EXPECT_EQ(total_pages_of(u"Total Records: <b>40</b>"), 2);
  EXPECT_EQ(total_pages_of(u"no records"), 0);
}

TEST(SearchReaders, DirectionIsUnscrambledWithTheSiteKey) {
  reset_install_config();
  // "|1.5km | 45" scrambled with the key and percent-encoded as the site does it.
  std::u16string plain = u"|1.5km | 45";
  const char key[] = "brackenpoplar";
  std::u16string scrambled;
  for (std::size_t n = 0; n < plain.size(); ++n) {
    char16_t c = plain[n] ^ key[n % 13];
    scrambled += u'%';
    const char* hex = "0123456789ABCDEF";
    scrambled += char16_t(hex[c >> 4]);
    scrambled += char16_t(hex[c & 15]);
  }
  ResultReadOptions options;
  options.direction_key = key;
  CacheSummary s;
  ASSERT_TRUE(unscramble_direction(u"<img src=\"../ImgGen/seek/CacheDir.ashx?k=" + scrambled + u"\" />", options, s));
  EXPECT_EQ(s.distance, u"1.5km");
  EXPECT_EQ(s.compass, 2);
  EXPECT_EQ(s.compass_str, u"NE");
  // A broken escape keeps the defaults.
  CacheSummary t;
  EXPECT_FALSE(unscramble_direction(u"src=\"../ImgGen/seek/CacheDir.ashx?k=%4\"", options, t));
  EXPECT_EQ(t.compass, 0);
}

TEST(HiddenFields, CaptureAndEscape) {
  struct Case {
    std::string page, name;
    bool found;
    std::string value;
  } cases[] = {
      {"<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"dDw+Lz4=\" />", "__VIEWSTATE", true,
       "dDw%2BLz4%3D"},
      {"<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"a/b\" />", "__VIEWSTATE", true, "a%2Fb"},
      // Attributes in another order, or "/>" without the space: not the field.
      {"<input type=\"hidden\" id=\"__VIEWSTATE\" name=\"__VIEWSTATE\" value=\"x\" />", "__VIEWSTATE", false, ""},
      {"<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"x\"/>", "__VIEWSTATE", false, ""},
      // The name is matched whole.
      {"<input type=\"hidden\" name=\"__VIEWSTATE1\" id=\"__VIEWSTATE1\" value=\"x\" />", "__VIEWSTATE", false, ""},
  };
  for (auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(capture_hidden_field(test::site_for(kNoOwner), c.page, c.name, out), c.found) << c.page;
    EXPECT_EQ(out, c.found ? c.value : "untouched");
  }
  RecordingSink sink;
  std::string huge = "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"" +
                     std::string(20000, '/') + "\" />";  // 60,000 bytes once escaped
  std::string out;
  EXPECT_FALSE(capture_hidden_field(test::site_for(console_owner()), huge, "__VIEWSTATE", out));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1140});
}

// ------------------------------------------------------------------ on line

class SiteSearchTest : public test::SiteClientTest {
 protected:
  void SetUp() override {
    SiteClientTest::SetUp();
    settings.REG_DISTANCE_MEASURE = 0;
  }

  // The requests after the login, without the login page itself.
  std::vector<RecordedRequest> search_requests() {
    std::vector<RecordedRequest> out;
    for (auto& r : site_->requests())
      if (r.path.rfind("/login/", 0) != 0) out.push_back(r);
    return out;
  }

  // The last post of the search form.
  RecordedRequest form_post() {
    RecordedRequest found;
    for (auto& r : site_->requests())
      if (r.body.find("ddSearchType=") != std::string::npos) found = r;
    return found;
  }

  std::string previous_list() { return test::read_text_file(data_.file("HTTP_Log/08_CachePrev.xml")); }

  RecordingSink sink_;
};

TEST_F(SiteSearchTest, CoordinateSearchOverTwoPagesWithTheLocFile) {
  settings.REG_CACHE_DOWNLOAD_MAX = 1;
  search_state.origins[0] = {u"35.69397", u"139.82838"};
  ASSERT_TRUE(search_near(test::site_for(console_owner()), 0, 3, 0))
      << u16_to_utf8(sink_.messages().empty() ? u"" : sink_.messages()[0].text);
  EXPECT_TRUE(sink_.messages().empty());
  ASSERT_EQ(cache_list.cache_count, 40);
  const CacheSummary& first = cache_list.summaries[0];
  EXPECT_EQ(first.cache_code, u"GC3VWRT");
  EXPECT_EQ(first.cache_title, u"Riverside Lantern Bridge");  // inside its red font
  EXPECT_EQ(first.latitude, u"35.69488");
  EXPECT_EQ(first.longitude, u"139.83012");
  EXPECT_EQ(first.byWhom, u"mossfinder");
  EXPECT_EQ(first.region, u"Tokyo, Japan");
  EXPECT_NE(first.difficulty, u"0");
  EXPECT_NE(first.cache_size, 0);
  EXPECT_TRUE(ends_with(first.distance, u"km") || ends_with(first.distance, u"m"));
  for (int i = 0; i < 40; ++i) {
    const CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
    EXPECT_FALSE(s.latitude.empty()) << i;
    EXPECT_NE(s.compass, 0) << i;
    EXPECT_TRUE(path_is_file(data_.upath() + u"/Cache_DB/" + s.cache_code + u"/" + s.cache_code + u".idx")) << i;
  }
  EXPECT_NE(previous_list().size(), 0u);

  // Exactly the requests of a search: the result page, its LOC file, the page
  // turn and the LOC file of the second page.
  auto requests = search_requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/seek/nearest.aspx?tx=9a79e6ce-3344-409c-bbe9-496530baf758&lat=35.69397&lng=139.82838");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].path.rfind("/seek/nearest.aspx?key=", 0), 0u);
  EXPECT_EQ(requests[1].body.rfind("__EVENTTARGET=&__EVENTARGUMENT=&__VIEWSTATE=&CID=", 0), 0u);
  EXPECT_TRUE(ends_with(utf8_to_u16(requests[1].body), u"&Download=Download+Waypoints"));
  EXPECT_EQ(requests[2].path, "/seek/nearest.aspx");
  EXPECT_EQ(
      requests[2].body.rfind(
          "__EVENTTARGET=ctl00%24ContentBody%24pgrBottom%24lbGoToPage_2&__EVENTARGUMENT=&__VIEWSTATE=dDw%2BLz4%2F", 0),
      0u);
  EXPECT_EQ(requests[3].path, requests[1].path);
  // Every CID of the second page and none of the first goes with the second LOC request.
  std::size_t cids = 0;
  for (std::size_t p = 0; (p = requests[3].body.find("&CID=", p)) != std::string::npos; ++p) ++cids;
  EXPECT_EQ(cids, 20u);
  EXPECT_EQ(requests[3].body.find("&CID=" + u16_to_utf8(first.cid)), std::string::npos);
}

TEST_F(SiteSearchTest, LoginSendsEveryCharacterEncodedAndIsSkippedWhenStillValid) {
  // A fresh session: the login page shows the form, so the account is posted.
  settings.REG_LOGIN_ID = u"tovik-demo";
  settings.REG_LOGIN_PW = u"wrong pass";
  EXPECT_FALSE(log_in(test::site_for(console_owner())));
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1052});
  auto requests = site_->requests();
  ASSERT_FALSE(requests.empty());
  const RecordedRequest& post = requests.back();
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.body,
            "__VIEWSTATE=&ctl00$SiteContent$tbUsername=%74%6F%76%69%6B%2D%64%65%6D%6F"
            "&ctl00$SiteContent$tbPassword=%77%72%6F%6E%67+%70%61%73%73&ctl00$SiteContent$btnSignIn=Login");
  // The password is in no response file.
  for (auto& name : list_folder(data_.upath() + u"/HTTP_Log", false))
    EXPECT_EQ(test::read_text_file(u16_to_utf8(data_.upath() + u"/HTTP_Log/" + name)).find("wrong pass"),
              std::string::npos);

  settings.REG_LOGIN_PW = u"demo-pass-42";
  EXPECT_TRUE(log_in(test::site_for(console_owner())));
  site_->clear_requests();
  remove_file(data_.upath() + u"/HTTP_Log/02_LoginResult.html");
  // The cookie of that login is still good: no second post.
  EXPECT_TRUE(log_in(test::site_for(console_owner())));
  requests = site_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_FALSE(path_is_file(data_.upath() + u"/HTTP_Log/02_LoginResult.html"));
}

TEST_F(SiteSearchTest, CodeNameOwnerAndFinderSearches) {
  ASSERT_TRUE(search_by_code(test::site_for(console_owner()), u"GC3VWRT", 1, 0));
  EXPECT_EQ(cache_list.summaries[0].cache_code, u"GC3VWRT");
  EXPECT_EQ(search_state.origins[0].latitude, u"35.69488");

  ASSERT_TRUE(search_by_form(test::site_for(console_owner()), 4, u"lantern", 0));
  ASSERT_GT(cache_list.cache_count, 0);
  for (int i = 0; i < cache_list.cache_count; ++i)
    EXPECT_NE(u16_to_utf8(cache_list.summaries[static_cast<std::size_t>(i)].cache_title).find("Lantern"),
              std::string::npos);
  auto post = form_post();
  EXPECT_NE(post.body.find("ddSearchType=KW&ctl00%24ContentBody%24LocationPanel1%24OriginText=%6C%61%6E%74%65%72%6E&"),
            std::string::npos)
      << post.body;

  ASSERT_TRUE(search_by_form(test::site_for(console_owner()), 5, u"river&rock", 0));
  ASSERT_GT(cache_list.cache_count, 0);
  EXPECT_EQ(cache_list.summaries[0].byWhom, u"river&rock");

  settings.REG_SEARCH_EXCLUDE[6] = 1;
  ASSERT_TRUE(search_by_form(test::site_for(console_owner()), 6, u"mossfinder", 0));
  EXPECT_GT(cache_list.cache_count, 0);
  EXPECT_NE(form_post().body.find("&ctl00%24ContentBody%24ChkExclude=true"), std::string::npos);
  EXPECT_TRUE(sink_.messages().empty());
}

TEST_F(SiteSearchTest, SplitViewStateGoesBackInBothParts) {
  settings.REG_LOGIN_ID = u"tovik-split";  // its pages split the view state
  settings.REG_CACHE_DOWNLOAD_MAX = 2;
  ASSERT_TRUE(search_by_form(test::site_for(console_owner()), 4, u"e", 0))
      << (sink_.messages().empty() ? "" : u16_to_utf8(sink_.messages()[0].text));
  EXPECT_EQ(cache_list.cache_count, 60);
  EXPECT_NE(form_post().body.find("&__VIEWSTATEFIELDCOUNT=2&__VIEWSTATE1="), std::string::npos);
}

TEST_F(SiteSearchTest, SpecialAnswersGiveTheirMessageAndKeepThePreviousList) {
  search_state.origins[0] = {u"35.69397", u"139.82838"};
  ASSERT_TRUE(search_near(test::site_for(console_owner()), 0, 3, 0));
  std::string before = previous_list();
  ASSERT_FALSE(before.empty());
  struct Case {
    const char* what;
    std::function<bool()> run;
    int message;
  } cases[] = {
      {"unpublished", [] { return search_by_code(test::site_for(console_owner()), u"GC7UNPB", 1, 0); }, 1131},
      {"unknown code", [] { return search_by_code(test::site_for(console_owner()), u"GCNONE1", 1, 0); }, 1130},
      {"unknown owner", [] { return search_by_form(test::site_for(console_owner()), 5, u"nobody-here", 0); }, 1132},
      {"unknown finder", [] { return search_by_form(test::site_for(console_owner()), 6, u"nobody-here", 0); }, 1132},
      {"licence",
       [] {
         clear_http_cookies();
         settings.REG_LOGIN_ID = u"tovik-nolicence";
         bool ok = search_near(test::site_for(console_owner()), 0, 3, 0);
         settings.REG_LOGIN_ID = u"tovik-demo";
         clear_http_cookies();
         return ok;
       },
       1134},
      {"bad origin",
       [] {
         search_state.origins[1] = {u"35.6&x=1", u"139"};
         return search_near(test::site_for(console_owner()), 1, 3, 0);
       },
       1130},
  };
  for (auto& c : cases) {
    sink_.clear();
    sink_.answer(BoxResult::No);  // never open the browser for the licence
    EXPECT_FALSE(c.run()) << c.what;
    ASSERT_FALSE(sink_.numbers().empty()) << c.what;
    EXPECT_EQ(sink_.numbers().back(), c.message) << c.what;
    EXPECT_EQ(previous_list(), before) << c.what;
  }
}

// A search request carries its text and its type filter: the settings are
// neither read for them nor written.
TEST_F(SiteSearchTest, ARequestCarriesItsTextAndFilter) {
  settings.REG_MAIN_TXT[1] = u"kept";
  settings.REG_MAIN_LST = 5;
  SearchRequest request;
  request.mode = SearchMode::Code;
  request.text = u"GC3VWRT";
  request.type_filter = 2;
  SiteSession site;
  Outcome outcome = run_search(site, request);
  ASSERT_TRUE(outcome.ok()) << u16_to_utf8(outcome.message.text());
  EXPECT_EQ(outcome.counts.stored, cache_list.cache_count);
  EXPECT_EQ(cache_list.list_title, u"GC3VWRT");
  EXPECT_EQ(settings.REG_MAIN_TXT[1], u"kept");
  bool filtered = false;
  for (auto& r : site_->requests())
    filtered = filtered || r.path.find("tx=" + u16_to_utf8(type_filter_identifier(2))) != std::string::npos;
  EXPECT_TRUE(filtered);
}

// Typed coordinates that do not read fail with the message of the field that
// is wrong, before anything is sent.
TEST_F(SiteSearchTest, TypedCoordinatesNameTheFieldThatIsWrong) {
  struct Case {
    CoordinateEntry entry;
    Message message;
  } cases[] = {
      {{0, u"35 41.638", 0, u"181 0"}, Message::of(1042, u"181 0")},
      {{0, u"35 41.638", 0, u"0"}, Message::of(1042, u"0")},
      {{0, u"91", 0, u"139 49.703"}, Message::of(1042, u"91")},
  };
  for (const Case& c : cases) {
    SearchRequest request;
    request.mode = SearchMode::Coordinates;
    request.entry = c.entry;
    SiteSession site;
    Outcome outcome = run_search(site, request);
    EXPECT_EQ(outcome.status, OutcomeStatus::Failed) << u16_to_utf8(c.entry.longitude_text);
    EXPECT_EQ(outcome.message, c.message) << u16_to_utf8(outcome.message.text());
  }
  EXPECT_TRUE(site_->requests().empty());
}

// Without a window the question goes to the operation's answers, nothing is
// shown, and the search fails with the question as its message.
TEST_F(SiteSearchTest, TheLicenceQuestionGoesToTheAnswersOfTheOperation) {
  search_state.origins[0] = {u"35.69397", u"139.82838"};
  clear_http_cookies();
  settings.REG_LOGIN_ID = u"tovik-nolicence";
  SiteSession site;
  FixedAnswers answers(false);
  site.questions = &answers;
  EXPECT_FALSE(search_near(site, 0, 3, 0));
  settings.REG_LOGIN_ID = u"tovik-demo";
  clear_http_cookies();
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].number, 1134);
  EXPECT_EQ(site.failure.number, 1134);
  EXPECT_TRUE(sink_.numbers().empty());
}

TEST_F(SiteSearchTest, MemberOnlyCachesAreDroppedAndAFullListRefusesMorePages) {
  search_state.origins[0] = {u"35.69397", u"139.82838"};
  settings.REG_CACHE_LIST_MAX = 100;
  ASSERT_TRUE(allocate_cache_list(100));
  settings.REG_CACHE_DOWNLOAD_MAX = 4;
  ASSERT_TRUE(search_near(test::site_for(console_owner()), 0, 3, 0));
  EXPECT_EQ(cache_list.cache_count, 100);
  int member_only = 0;
  for (int i = 0; i < 100; ++i) member_only += cache_list.summaries[static_cast<std::size_t>(i)].member_only;
  EXPECT_GT(member_only, 0);
  // The list is full: no more pages, and turning one anyway is refused.
  EXPECT_FALSE(more_result_pages());
  EXPECT_FALSE(next_result_page(test::site_for(console_owner())));
  EXPECT_EQ(sink_.numbers().back(), 1133);

  // Dropped rows take no slot: the same five pages give that many fewer entries.
  sink_.clear();
  settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY = 1;
  ASSERT_TRUE(search_near(test::site_for(console_owner()), 0, 3, 0));
  EXPECT_EQ(cache_list.cache_count, 100 - member_only);
  for (int i = 0; i < cache_list.cache_count; ++i)
    EXPECT_EQ(cache_list.summaries[static_cast<std::size_t>(i)].member_only, 0);
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// tovik-cli login and search as a user runs them, with the site's settings file.
TEST(CliSearch, LoginAndSearchPrintTheList) {
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  test::FakeSite site;
  ASSERT_TRUE(site.running());
  test::TempDir home;
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + home.file("config"), "XDG_DATA_HOME=" + home.file("data")};
  auto cli = [&](std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--config", site.config_path()});
    return test::run_program("tovik-cli", args, input, env);
  };
  auto r = cli({"login"});
  EXPECT_EQ(r.exit_code, 1);
  // The window's menu path is named as the command that sets the account.
  EXPECT_EQ(r.err,
            "Tovik: 1052 Please check Login ID/Password. (tovik-cli settings set REG_LOGIN_ID NAME; tovik-cli "
            "settings set REG_LOGIN_PW reads the password from standard input)\n");
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "tovik-demo"}).exit_code, 0);
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_PW"}, "demo-pass-42\n").exit_code, 0);
  r = cli({"login"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "logged in as tovik-demo\n");

  r = cli({"--json", "search", "near", "35.69397", "139.82838", "--max", "40", "--type", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::size_t lines = std::count(r.out.begin(), r.out.end(), '\n');
  EXPECT_GT(lines, 20u);
  EXPECT_EQ(r.out.find("{\"code\":\"GC3VWRT\",\"title\":\"Riverside Lantern Bridge\",\"type\":1,"), 0u) << r.out;
  EXPECT_EQ(r.out.find("\"type\":2,"), std::string::npos);  // the type filter went to the site
  // The previous list is there for tovik-cli list.
  r = cli({"list"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("GC3VWRT"), std::string::npos);

  r = cli({"search", "code", "GC7UNPB"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1131 Cache is unpublished.\n");
  r = cli({"search", "near", "95", "0"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1042 Invalid location value. [95]\n");
  // A search for nothing is a usage error, not a search.
  for (const char* kind : {"name", "owner", "finder", "code"}) {
    r = cli({"search", kind, ""});
    EXPECT_EQ(r.exit_code, 2) << kind;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// Lists of hundreds of caches: the tenth page turn fetches the next group of
// ten pages with a fresh view state, and the state's second part is taken the
// same way on every page (absent on these pages).
class LongListSearch : public test::SiteClientTest {
 protected:
  static void SetUpTestSuite() { start_site({"--caches", "320"}); }
};

TEST_F(LongListSearch, PastTheTenthPage) {
  settings.REG_CACHE_DOWNLOAD_MAX = 6;  // 15 pages
  RecordingSink sink;
  SearchRequest request;
  request.origin = SearchOrigin{u"35.69397", u"139.82838"};
  EXPECT_TRUE(run_search(test::site_for(console_owner()), request).ok())
      << u16_to_utf8(sink.messages().empty() ? u"" : sink.messages()[0].text);
  EXPECT_EQ(cache_list.cache_count, 300);
  EXPECT_EQ(cache_list.paging.pages_turned, 14);
  EXPECT_EQ(cache_list.paging.total_pages, 16);
  EXPECT_EQ(cache_list.list_title, u"N35.69397 E139.82838");
  // The eleventh page came with the group turn.
  int group_turns = 0;
  for (auto& r : site_->requests())
    if (r.body.find("pgrBottom%24ctl06") != std::string::npos) ++group_turns;
  EXPECT_EQ(group_turns, 1);
  // One more page from the list view, then the last.
  EXPECT_TRUE(more_result_pages());
  EXPECT_TRUE(next_result_page(test::site_for(console_owner())));
  EXPECT_EQ(cache_list.cache_count, 320);
  EXPECT_FALSE(more_result_pages());
}

// The header row of the result table is skipped, not read as a cache.
TEST(SearchReaders, HeaderRowIsSkipped) {
  const std::u16string row =
      u"<td><a href=\"/seek/cache_details.aspx?guid=0a-1\"><img src=\"/images/wpttypes/2.gif\" /></a> "
      u"<a href=\"/seek/cache_details.aspx?guid=0a-1\" class=\"lnk\"><span>Head</span></a>\r\n" +
      std::u16string(24, u' ') + u"<br />\r\n" + std::u16string(24, u' ') + u"<span class=\"small\">\r\n" +
      std::u16string(28, u' ') + u"by someone\r\n" + std::u16string(28, u' ') + u"|\r\n" + std::u16string(28, u' ') +
      u"GCHEAD\r\n" + std::u16string(28, u' ') + u"|\r\n" + std::u16string(28, u' ') + u"Tokyo</span>\r\n" +
      std::u16string(24, u' ') + u"<span class=\"small\">Placed 1/1/2020</span>\r\n" + std::u16string(24, u' ') +
      u"<br />\r\n<img src=\"../ImgGen/seek/CacheInfo.ashx?v=1\" /></span>\r\n" + u"<span class=\"small\">\r\n" +
      std::u16string(28, u' ') + u"1/1/2026<br />\r\n</td>";
  const std::u16string form =
      u"<form name=\"aspnetForm\" method=\"post\" action=\"nearest.aspx?key=k\" id=\"aspnetForm\">";
  ResultPage as_row = read_result_page(form + u"<tr class=\"Data\">" + row + u"</tr>", 20, {});
  ASSERT_EQ(as_row.rows.size(), 1u);
  EXPECT_EQ(as_row.rows[0].summary.cache_code, u"GCHEAD");
  ResultPage as_header = read_result_page(form + u"<tr class=\"BorderTop\">" + row + u"</tr>", 20, {});
  EXPECT_TRUE(as_header.rows.empty());
  EXPECT_FALSE(as_header.error);
  EXPECT_EQ(as_header.form_action, u"?key=k");
}

}  // namespace
}  // namespace tovik

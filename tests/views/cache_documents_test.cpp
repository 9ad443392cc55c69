/*
 * Checks the texts built for a cache's pages and the rules that decide which links and stored
 * files may be handed to another program. The document tests fill a CacheRecord and compare the
 * whole result, line breaks included. The address and browser tests change the global settings, so
 * they work from a copy and put it back at the end. Programs to be started are given as paths that
 * do not exist, so no browser or viewer runs and the message number shows how far a call came.
 */
#include <gtest/gtest.h>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "support/test_support.hpp"
#include "views/cache_documents.hpp"
#include "views/html_links.hpp"

using namespace tovik;

TEST(CacheDocuments, HeaderBlockWithEscapedTextsThenTheDescription) {
  CacheRecord r;
  r.cache_title = u"Fish & <Chips>";
  r.cache_code = u"GC12345";
  r.byWhom = u"Ann \"A\"";
  r.latitude = u"-35 41.638";
  r.longitude = u"139 49.703";
  r.description = u"<p>Body</p>";
  // The title, code and owner stand in the header as plain text, so &, <, > and quotes are
  // escaped. The description below is HTML already and goes in unchanged. The minus of the
  // latitude turns into the letter S.
  std::u16string head =
      u"<b>Fish &amp; &lt;Chips&gt;<br>\r\n(GC12345)\r\n Ann &quot;A&quot;<br></b>\r\nS 35 41.638 / E 139 49.703";
  EXPECT_EQ(build_detail_document(r), head + u"<hr>\r\n<p>Body</p>");
  r.short_description = u"Short";
  // A short description comes before the long one and brings a rule of its own; without it there
  // is just the rule after the header.
  EXPECT_EQ(build_detail_document(r), head + u"<hr>\r\nShort<hr><p>Body</p>");
  // Without the markers the area map document is the header alone.
  EXPECT_EQ(build_static_map_document(r), head + u"\r\n");
  r.description =
      u"x<!-- HERE IS STATIC MAP MARKER START --><img src=\"m.png\"><!-- HERE IS STATIC MAP MARKER END -->y";
  // Only what stands between the two markers is taken: the x, the y and the markers themselves are
  // dropped, and so is the short description still set above.
  EXPECT_EQ(build_static_map_document(r), head + u"\r\n<img src=\"m.png\">");
}

TEST(CacheDocuments, CoordinateLineHemispheres) {
  EXPECT_EQ(coordinate_line(u"35 41.638", u"-139 49.703"), u"N 35 41.638 / W 139 49.703");
  EXPECT_EQ(coordinate_line(u"-35 41.638", u"139 49.703"), u"S 35 41.638 / E 139 49.703");
}

TEST(CacheDocuments, AgeTextAndSiteAddresses) {
  // The first number counts today as 1, so 6 means 5 days ago. The second is put in front as F:
  // unless it is 0.
  EXPECT_EQ(age_text(1, 0), u"Today");
  EXPECT_EQ(age_text(2, 0), u"Yesterday");
  EXPECT_EQ(age_text(6, 0), u"5 Days");
  EXPECT_EQ(age_text(1, 12), u"F:12/Today");

  Settings keep = settings;
  settings.REG_LOG_COUNT = 7;
  settings.REG_LOG_DECRYPT = 0;
  std::u16string url = cache_details_page_url(u"GC1");
  // REG_LOG_COUNT is a choice and not the number sent: 7 leaves numlogs empty, while 2 below gives
  // 15. The decrypt part is added just when its setting is 1.
  EXPECT_TRUE(ends_with(url, u"/seek/cache_details.aspx?wp=GC1&log=y&numlogs=")) << u16_to_utf8(url);
  settings.REG_LOG_COUNT = 2;
  settings.REG_LOG_DECRYPT = 1;
  EXPECT_TRUE(ends_with(cache_details_page_url(u"GC1"), u"numlogs=15&decrypt=y"));
  EXPECT_TRUE(ends_with(cache_gallery_url(u"ab-cd"), u"/seek/gallery.aspx?guid=ab-cd"));
  settings = keep;
}

TEST(HtmlLinks, OnlyWebAddressesLeaveTheProgram) {
  struct {
    std::u16string_view link;
    bool web;
  } cases[] = {{u"http://example.org/a", true}, {u"HTTPS://example.org", true},  {u"https://", false},
               {u"file:///etc/passwd", false},  {u"javascript:alert(1)", false}, {u"ftp://host/x", false},
               {u"http://a b", false},          {u"/relative/page", false},      {u"#anchor", false}};
  // The scheme may be in either case but must be http or https, something must follow it, and a
  // blank in the address refuses it.
  for (auto c : cases) EXPECT_EQ(is_web_link(c.link), c.web) << u16_to_utf8(c.link);

  // The real address is what follows the Tvk_IMAGE- mark, whatever host stands before it; the file
  // part is what follows the last slash.
  std::u16string link = u"http://127.0.0.1/img/Tvk_IMAGE-http://img.example/p/photo.jpg";
  EXPECT_TRUE(is_image_link(link));
  EXPECT_EQ(link_file_part(link), u"photo.jpg");
  EXPECT_EQ(image_link_address(link), u"http://img.example/p/photo.jpg");
  EXPECT_FALSE(is_static_map_link(link));
  EXPECT_TRUE(is_static_map_link(u"Tvk_IMAGE-https://maps.invalid/staticmap?c=1"));
}

TEST(HtmlLinks, BrowserAndOpenerRefuseWhatTheyMustNotStart) {
  test::RecordingSink sink;
  Settings keep = settings;
  settings.REG_BROWSER_PATH = u"/nonexistent/browser";
  EXPECT_FALSE(open_in_browser(&sink, u"file:///etc/passwd"));
  EXPECT_FALSE(open_in_browser(&sink, u"https://example.org/"));
  ASSERT_EQ(sink.numbers(), (std::vector<int>{1015, 1015}));
  // Both calls give 1015. The second message names the browser's path, which shows that the https
  // address got as far as the start and failed there.
  EXPECT_NE(sink.messages()[1].text.find(u"/nonexistent/browser"), std::u16string::npos);

  // A stored file goes to the opener only when it begins like an image.
  EXPECT_TRUE(has_image_signature("\xFF\xD8\xFF\xE0"));
  EXPECT_TRUE(has_image_signature("\x89PNG\r\n\x1A\n...."));
  EXPECT_TRUE(has_image_signature("GIF89a"));
  EXPECT_TRUE(has_image_signature("BM...."));
  EXPECT_FALSE(has_image_signature("#!/bin/sh\n"));
  EXPECT_FALSE(has_image_signature(""));
  test::TempDir dir;
  test::write_text_file(dir.file("evil.jpg"), "#!/bin/sh\nrm -rf ~\n");
  sink.clear();
  EXPECT_FALSE(open_stored_image(&sink, dir.upath() + u"/evil.jpg"));
  // The name ends in .jpg, but the content decides: 1087 is the refusal before any viewer is
  // tried. The png below passes that check and fails later with 1015, because its viewer does not
  // exist.
  EXPECT_EQ(sink.numbers(), std::vector<int>{1087});
  test::write_text_file(dir.file("ok.png"), "\x89PNG\r\n\x1A\nrest");
  settings.REG_IMAGE_VIEWER_PATH = u"/nonexistent/viewer";
  sink.clear();
  EXPECT_FALSE(open_stored_image(&sink, dir.upath() + u"/ok.png"));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1015});
  settings = keep;
}

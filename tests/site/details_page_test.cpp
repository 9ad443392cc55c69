// The details page readers and the image rules on small pieces of page text,
// without the network.
#include "site/details_page.hpp"

#include <gtest/gtest.h>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/images.hpp"
#include "site/transport.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// Kept without a trailing slash. SetUp adds one for the setting, while site-relative results in
// the tests carry a single slash after the host.
const std::string kBase = "https://site.test";

// The install settings, the user settings and the data root are shared by the whole process, so
// each test starts from known values and puts them back afterwards.
class DetailReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come first, as it would otherwise wipe the three values set after it.
    reset_install_config();
    set_install_setting("site.secure_url", kBase + "/");
    set_install_setting("maps.static_map_url", "https://maps.test");
    set_install_setting("maps.static_map_key", "KEY123");
    set_data_root_override(data_.upath());
    settings = Settings();
  }
  // Runs before data_ is destroyed, so the data root no longer points at the temporary folder when
  // that folder goes.
  void TearDown() override {
    set_data_root_override(u"");
    reset_install_config();
    settings = Settings();
  }
  test::TempDir data_;
};

// Imitates the indentation in the site's pages. n must not be negative, since the cast would turn
// it into a huge length.
std::u16string sp(int n) { return std::u16string(static_cast<std::size_t>(n), u' '); }

// Ratings are counted in half stars, so stars2_5 gives 5 and stars5 gives 10. A name beyond five
// stars gives 0 rather than a value out of range.
TEST_F(DetailReaders, RatingsLogCountsAndUrl) {
  EXPECT_EQ(rating_from_star_image(u"stars0_5"), 1);
  EXPECT_EQ(rating_from_star_image(u"stars2_5"), 5);
  EXPECT_EQ(rating_from_star_image(u"stars5"), 10);
  EXPECT_EQ(rating_from_star_image(u"stars6"), 0);
  // The index is the setting and the value is the number of logs. Setting 7 gives 5 again, the
  // same as setting 0.
  const int counts[] = {5, 10, 15, 20, 25, 50, 100, 5};
  for (unsigned s = 0; s < 8; ++s) EXPECT_EQ(log_count_for_setting(s), counts[s]);
  // Setting 3 stands for 20 logs in the table above, which is where numlogs=20 in the address
  // comes from.
  settings.REG_CACHE_LOG_MAX = 3;
  EXPECT_EQ(details_url(u"abc"), u"https://site.test/seek/cache_details.aspx?guid=abc&log=y&decrypt=y&numlogs=20");
}

TEST_F(DetailReaders, DescriptionImagesAreWrappedAndCounted) {
  // Two separate results: counted is the return value, wrapped is whether a link was put around
  // the image. A site icon gets neither, an area map is wrapped but not counted, and a picture
  // from elsewhere gets both. The fourth text has a line break between src= and its quote, which
  // must not hide the address.
  struct Case {
    std::u16string text;
    bool counted;
    bool wrapped;
  } cases[] = {
      {u"<p><img src=\"https://site.test/images/icons/icon_smile.gif\" /></p>", false, false},
      {u"<img src='https://maps.test/staticmap?center=1,2&zoom=3'>", false, true},
      {u"<img src=\"http://pics.example/a/photo.jpg\" alt=\"x\">", true, true},
      {u"<img src=\r\n'http://pics.example/b.png'>", true, true},
      {u"no images at all", false, false},
  };
  for (auto& c : cases) {
    std::u16string t = c.text;
    EXPECT_EQ(wrap_description_images(t, site_base_address()), c.counted) << u16_to_utf8(c.text);
    EXPECT_EQ(t.find(u"Tvk_IMAGE-") != std::u16string::npos, c.wrapped) << u16_to_utf8(t);
  }
  // The anchor name uses just the file name, while the link carries the full address.
  std::u16string t = u"<img src=\"http://p.example/x/photo.jpg\">";
  wrap_description_images(t, site_base_address());
  EXPECT_EQ(t,
            u"<a name='Tvk_IMAGE-photo.jpg'></a><a href='Tvk_IMAGE-http://p.example/x/photo.jpg'>"
            u"<img src=\"http://p.example/x/photo.jpg\"></a>");
  // The same picture twice: each copy is wrapped once, where it stands.
  std::u16string twice = u"<img src=\"http://p.example/p.jpg\"> text <img src=\"http://p.example/p.jpg\">";
  wrap_description_images(twice, site_base_address());
  std::size_t n = 0;
  // Searching on from at + 1 steps past the last hit; starting at the same position again would
  // never end.
  for (std::size_t at = twice.find(u"<a href="); at != std::u16string::npos; at = twice.find(u"<a href=", at + 1)) ++n;
  EXPECT_EQ(n, 2u);
  // The first link closes before the text and the second opens after it, so the second wrapping
  // did not land inside the first copy.
  EXPECT_NE(twice.find(u"</a> text <a name="), std::u16string::npos);
  // A quote in an address cannot end the link we write around it.
  std::u16string quote = u"<img src=\"http://p.example/a'b.jpg\">";
  wrap_description_images(quote, site_base_address());
  // The link is written in single quotes, so an apostrophe in the address has to become %27.
  EXPECT_NE(quote.find(u"Tvk_IMAGE-http://p.example/a%27b.jpg'"), std::u16string::npos);
}

TEST_F(DetailReaders, AdditionalWaypoints) {
  // Builds one waypoint as two table rows: the first holds prefix, name and coordinates, the
  // second the note. The padding and line breaks around each value must be trimmed by the reader.
  auto row = [](std::u16string prefix, std::u16string name, std::u16string coords, std::u16string note) {
    return u"<tr><td class=\"AlignCenter\"><img /></td><td>i</td><td>t</td><td>\r\n<span id=\"p\">\r\n" + sp(20) +
           prefix + u"</span></td><td>lookup</td><td>\r\n" + sp(16) + name + u"\r\n" + sp(12) + u"</td><td>\r\n" +
           sp(16) + coords + u"&nbsp;\r\n" + sp(12) + u"</td><td>e</td></tr><tr><td>&nbsp;</td><td>Note:</td>" +
           u"<td colspan=\"6\">\r\n" + sp(16) + note + u"</td></tr>";
  };
  CacheRecord r;
  r.cache_code = u"GC3VWRT";
  read_additional_waypoints(
      row(u"PK", u"Car park (Parking Area)", u"N 35\u00B0 41.652 E 139\u00B0 49.794", u"Free &amp; open") +
          row(u"S1", u"<a href=\"/wpt/?x=1\">Stage &amp; 1</a> (Stages of a Multicache)", u"???", u"Count"),
      r);
  ASSERT_EQ(r.waypoint_cnt, 2);
  // The marker is 19 characters long and has a line break on each side, hence 21.
  EXPECT_EQ(r.waypoint.substr(0, 21), u"\n<Tvk_waypoint_list>\n");
  EXPECT_EQ(r.waypoints[0].waypoint_name, u"Car park (Parking Area)");
  // The hemisphere letter and the degree sign are dropped, so "N 35° 41.652" is kept as "35
  // 41.652".
  EXPECT_EQ(r.waypoints[0].waypoint_latitude, u"35 41.652");
  // The tag in front joins the row's prefix to the cache code without its GC: PK and GC3VWRT give
  // PK3VWRT. The entity in the note is decoded.
  EXPECT_EQ(r.waypoints[0].waypoint_note, u"[PK3VWRT]<br>Free & open");
  EXPECT_EQ(r.waypoint_types[0], 2);
  // The link around the name is removed, but the type in brackets after it stays part of the name.
  EXPECT_EQ(r.waypoints[1].waypoint_name, u"Stage & 1 (Stages of a Multicache)");
  EXPECT_EQ(r.waypoints[1].waypoint_latitude, u"---");
  EXPECT_EQ(r.waypoints[1].waypoint_longitude, u"---");
  EXPECT_EQ(r.waypoint_types[1], 5);
  // More rows than the record holds: the first 20 are kept.
  std::u16string many;
  // Makes W0 to W24, five rows above the limit.
  for (int k = 0; k < 25; ++k) many += row(u"W" + format_int16(k), u"Point", u"???", u"n");
  read_additional_waypoints(many, r);
  EXPECT_EQ(r.waypoint_cnt, 20);
}

TEST_F(DetailReaders, InventoryAndLogs) {
  // The two items differ in their icon number, and that decides the title's prefix: 21.gif gives
  // TB: and 1998.gif gives GC:.
  std::u16string item =
      u"<li>\r\n" + sp(20) + u"<a href=\"https://site.test/track/details.aspx?guid=g1\" class=\"l\">" +
      u"<img src=\"https://site.test/images/wpttypes/sm/21.gif\" /><span>Fox &amp; Hare</span></a>" + u"</li>\r\n";
  std::u16string coin = u"<li>\r\n" + sp(20) + u"<a href=\"https://site.test/track/details.aspx?guid=g2\">" +
                        u"<img src=\"https://site.test/images/wpttypes/sm/1998.gif\" /><span>Coin</span></a></li>\r\n";
  CacheRecord r;
  read_inventory(u"<span id=\"ctl00_ContentBody_uxTravelBugList_uxInventoryLabel\">Inventory</span><ul>" + item + coin,
                 site_base_address(), r);
  ASSERT_EQ(r.inventory_count, 2);
  // The entity becomes a doubled ampersand here, unlike the name in a log, which keeps a single
  // one.
  EXPECT_EQ(r.inventory[0].inventory_title, u"TB:Fox && Hare");
  EXPECT_EQ(r.inventory[0].inventory_guid, u"g1");
  EXPECT_EQ(r.inventory[1].inventory_title, u"GC:Coin");

  // All rows share this head with icon, date and name. The tail decides whether a comment is found
  // and whether the log has pictures.
  auto log = [](std::u16string icon, std::u16string tail) {
    return u"<tr><td><strong><img src=\"/images/icons/" + icon +
           u".gif\" />&nbsp;1/2/2026 by <a href='/profile/?guid=f'>" + u"Ann &amp; Bo</a></strong>" + tail +
           u"</td></tr>";
  };
  // Four rows, of which three count: the icon_note row has no double line break to start a comment
  // and is passed over. The last row writes its breaks as <br/> without a space, which is accepted
  // too.
  std::u16string page =
      u"<table class=\"LogsTable\">" +
      log(u"icon_camera", u" (3 found)<br /><br />Nice &amp; wet<br /><small><a href=\"log.aspx?LUID=1\">") +
      log(u"icon_smile", u"<br /><br />With pics<small><a href=\"log.aspx?LUID=2\">v</a></small>" +
                             std::u16string(u"<table><tr><td><a href=\"http://p.example/l/1.jpg\" ") +
                             u"title=\"Bridge &amp; me&nbsp;\">x</a>") +
      log(u"icon_note", u" no comment marker") +
      log(u"weird_icon", u")<br/><br/>odd<small><a href=\"log.aspx?LUID=3\">");
  read_logs(page, r);
  ASSERT_EQ(r.log_count, 3);
  EXPECT_EQ(r.logs[0].log_post_type, 20);
  EXPECT_EQ(r.logs[0].log_post_date, u"1/2/2026");
  EXPECT_EQ(r.logs[0].log_post_byWhom, u"Ann & Bo");
  EXPECT_EQ(r.logs[0].log_post_comment, u"Nice &amp; wet<br />");  // a log without pictures stays undecoded
  EXPECT_EQ(r.logs[0].log_post_image, 0);
  EXPECT_EQ(r.logs[1].log_post_image, 1);
  // A log with a picture gets a Spoiler section after its text, with the image wrapped as in a
  // description. The link's title becomes the caption, decoded and without its trailing &nbsp;.
  EXPECT_EQ(
      r.logs[1].log_post_comment,
      u"With pics<hr><b>Spoiler</b><hr><a name='Tvk_IMAGE-1.jpg'></a><a href='Tvk_IMAGE-http://p.example/l/1.jpg'>"
      u"<img src='http://p.example/l/1.jpg'></a><br><b>Bridge & me</b><br><br>");
  // Index 2 is the page's fourth row, since the third was passed over.
  EXPECT_EQ(r.logs[2].log_post_type, 0);  // an unknown icon, the log still counts
}

TEST_F(DetailReaders, StoredImageNames) {
  // The name is the part after the last slash, with characters such as ? and & turned into
  // underscores. A map address is shortened to its centre, its zoom and the first letter of its
  // type, so maptype=hybrid gives t=h. The key is left out, so the same map has one name with or
  // without it.
  struct Case {
    std::u16string address;
    std::u16string name;
  } cases[] = {
      {u"https://site.test/images/icons/icon_smile.gif", u"/F/icon_smile.gif"},
      {u"http://p.example/photo.jpg?size=big&x=1", u"/F/photo.jpg_size=big_x=1"},
      {u"http://p.example/my%20photo.jpg", u"/F/my_photo.jpg"},
      {u"https://maps.test/staticmap?center=35.69396,139.82838&zoom=15&size=640x640&maptype=mobile&format=jpg",
       u"/F/staticmap_c=35.69396,139.82838_z=15_t=m.jpg"},
      {u"https://maps.test/staticmap?center=1,2&zoom=3&size=640x640&maptype=hybrid&format=jpg&key=KEY123",
       u"/F/staticmap_c=1,2_z=3_t=h.jpg"},
      {u"http://p.example/a/..", u"/F/_"},
      {u"http://p.example/a/", u"/F/_"},
      {u"http://p.example/a\\..\\b\x01.jpg", u"/F/a_.._b_.jpg"},
      {u"noslash.png", u"/F/noslash.png"},
  };
  for (auto& c : cases) EXPECT_EQ(stored_image_name(c.address, u"/F"), c.name) << u16_to_utf8(c.address);
  // Each of these letters takes two bytes in UTF-8, so the name would be 600 bytes long. Linux
  // file systems commonly allow 255 bytes; the other 3 are for "/F/".
  std::u16string longname = u"http://p.example/" + std::u16string(300, u'\u00E9');
  EXPECT_LE(u16_to_utf8(stored_image_name(longname, u"/F")).size(), 3u + 255u);
}

TEST_F(DetailReaders, AddressKindsAndKey) {
  // The kind follows from the folder under /images/ on the site, and everything else here is a
  // cache image. Addresses relative to the site can be fetched, while javascript:, data: and file:
  // ones cannot.
  struct Case {
    std::u16string address;
    ImageKind kind;
    bool fetchable;
  } cases[] = {
      {u"/images/stars/stars2.gif", ImageKind::SiteImage, true},
      {u"../images/icons/icon_sad.gif", ImageKind::Smiley, true},
      {u"https://site.test/images/attributes/dogs-yes.gif", ImageKind::Attribute, true},
      {u"https://site.test/images/WptTypes/2.gif", ImageKind::WaypointType, true},
      {u"http://p.example/photo.jpg", ImageKind::CacheImage, true},
      {u"javascript:alert(1)", ImageKind::CacheImage, false},
      {u"data:image/png;base64,xx", ImageKind::CacheImage, false},
      {u"file:///etc/passwd", ImageKind::CacheImage, false},
  };
  for (auto& c : cases) {
    ClassifiedImage i = classify_image_address(c.address);
    EXPECT_EQ(i.kind, c.kind) << u16_to_utf8(c.address);
    EXPECT_EQ(i.fetchable, c.fetchable) << u16_to_utf8(c.address);
  }
  EXPECT_EQ(classify_image_address(u"/images/stars/stars2.gif").address, u"https://site.test/images/stars/stars2.gif");

  std::u16string doc;
  // Turning off slot 1 drops the Large Area Map alone; the Huge one before it and Pinpoint Map+2
  // must still be there.
  settings.REG_STATIC_MAP[1] = 0;
  append_area_maps(doc, u"35.1", u"139.2");
  EXPECT_EQ(doc.find(u"KEY123"), std::u16string::npos);  // never stored
  EXPECT_NE(doc.find(u"<hr><b>Static Map</b><hr><img src='https://maps.test/staticmap?center=35.1,139.2&zoom=12&"
                     u"size=640x640&maptype=mobile&format=jpg'><br><b>Huge Area Map</b><br><br>"),
            std::u16string::npos);
  EXPECT_EQ(doc.find(u"Large Area Map"), std::u16string::npos);
  EXPECT_NE(doc.find(u"maptype=satellite&format=jpg'><br><b>Pinpoint Map+2</b><br><br><br>" +
                     std::u16string(kStaticMapEndMarker)),
            std::u16string::npos);
  std::u16string map = u"https://maps.test/staticmap?center=1,2&zoom=3&size=640x640&maptype=mobile&format=jpg";
  // The key is added when the address is about to be requested, and just for the map service, so
  // another host does not receive it.
  EXPECT_EQ(fetch_address(map), map + u"&key=KEY123");
  EXPECT_EQ(fetch_address(u"http://p.example/a.jpg"), u"http://p.example/a.jpg");
  for (auto& m : settings.REG_STATIC_MAP) m = 0;
  doc.clear();
  append_area_maps(doc, u"1", u"2");
  // Both markers are written even when no map stands between them.
  EXPECT_EQ(doc, std::u16string(kStaticMapStartMarker) + std::u16string(kStaticMapEndMarker));
}

TEST_F(DetailReaders, ImageSizesAndScaling) {
  // The length is given because the data contains zero bytes, which would end a plain literal.
  // Width and height are the last two big-endian numbers: 0x0280 is 640 and 0x0140 is 320.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x80\0\0\x01\x40", 24);
  // GIF stores its sizes low byte first, so 10 00 reads as 16 and 20 00 as 32.
  std::string gif("GIF89a\x10\0\x20\0", 10);
  // The size sits in the FF C0 segment, so the reader must first step over the FF E0 one using its
  // length of 4, which includes the two length bytes.
  std::string jpeg("\xFF\xD8\xFF\xE0\0\x04xx\xFF\xC0\0\x11\x08\x02\x80\x02\x80\x03", 19);
  EXPECT_EQ(image_data_size(png), (ImageSize{640, 320}));
  EXPECT_EQ(image_data_size(gif), (ImageSize{16, 32}));
  EXPECT_EQ(image_data_size(jpeg), (ImageSize{640, 640}));
  EXPECT_FALSE(image_data_size("not an image"));
  // The segment claims 0x40, or 64, bytes but the data ends at once; the result is no size instead
  // of a read past the end.
  EXPECT_FALSE(image_data_size(std::string("\xFF\xD8\xFF\xE0\0\x40", 6)));  // cut short
  // The longer side is brought down to 640 and the other follows in proportion: 2000x100 gives 100
  // * 640 / 2000 = 32. Smaller images are not enlarged.
  struct Case {
    ImageSize in, out;
  } cases[] = {{{640, 640}, {640, 640}},  {{100, 50}, {100, 50}},   {{1280, 960}, {640, 480}},
               {{960, 1280}, {480, 640}}, {{2000, 100}, {640, 32}}, {{700, 700}, {640, 640}}};
  for (auto& c : cases) EXPECT_EQ(fit_image_size(c.in), c.out) << c.in.width << "x" << c.in.height;
}

TEST_F(DetailReaders, StoredImageLookup) {
  // The number after the marker picks the cell in a strip of icons, so no file in the cache's
  // folder is involved.
  StoredImage icon = locate_stored_image(u"x###TVK_CACHE_LOG_TYPE###20", u"GC1", 2);
  EXPECT_EQ(icon.source, StoredImage::Source::LogIconCell);
  EXPECT_EQ(icon.cell, 20);
  EXPECT_TRUE(ends_with(icon.path, u"/Skin/COMMON/CACHE_LOG_TYPE_ICON_VGA.png"));
  EXPECT_EQ(locate_stored_image(u"###TVK_TRACKABLE_LOG_TYPE###99", u"GC1", 1).cell, 0);  // out of the strip
  StoredImage wpt = locate_stored_image(u"###TVK_WAYPOINT_TYPE###1", u"GC1", 2);
  EXPECT_EQ(wpt.source, StoredImage::Source::WaypointIconCell);
  EXPECT_TRUE(ends_with(wpt.path, u"/LARGE_ICON_QVGA.png"));

  // Must run before a.jpg is written below, because the same address is then expected to be found.
  StoredImage missing = locate_stored_image(u"http://p.example/a.jpg", u"GC1", 1);
  EXPECT_TRUE(missing.is_default);
  EXPECT_TRUE(ends_with(missing.path, u"/Skin/COMMON/NO_IMAGE.png"));
  EXPECT_TRUE(ends_with(locate_stored_image(u"/images/icons/x.gif", u"GC1", 1).path, u"/NO_SMILEY.gif"));
  ASSERT_TRUE(make_folders(data_.upath() + u"/Cache_DB/GC1"));
  test::write_text_file(data_.file("Cache_DB/GC1/a.jpg"), "x");
  // The file holds just "x", so the lookup goes by the file's presence and not by what is in it.
  StoredImage stored = locate_stored_image(u"http://p.example/a.jpg", u"GC1", 1);
  EXPECT_FALSE(stored.is_default);
  EXPECT_EQ(stored.path, data_.upath() + u"/Cache_DB/GC1/a.jpg");
}

TEST_F(DetailReaders, ProgressAndResultTexts) {
  // The counters are global, so whatever an earlier test left in them would show up in these
  // texts.
  reset_download_counters();
  EXPECT_EQ(download_progress_text(), u"Initializing...");
  download_counters.running = true;
  download_counters.entries = 40;
  download_counters.current_index = 3;
  // With the 999 image bytes the total is 1048575, one byte short of a megabyte, so it is still
  // shown in KB. The next byte switches the text to 1.0MB.
  downloaded_bytes = 1048576.0 - 1000;
  download_counters.image_bytes = 999;
  EXPECT_EQ(download_progress_text(), u"Downloading (3/40) [1024KB]");  // 1023.99 KB
  download_counters.image_bytes = 1000;
  EXPECT_EQ(download_progress_text(), u"Downloading (3/40) [1.0MB]");
  download_counters.caches_downloaded = 2;
  download_counters.images = 5;
  download_counters.attributes = 1;
  EXPECT_EQ(download_result_text(), u"2 cache(s) / 1.0 MB\n5 image(s)\n1 attributes(s)");
  request_download_abort();
  // The abort text takes precedence although running is still true and the counts are unchanged.
  EXPECT_EQ(download_progress_text(), u"Aborting...");
  // Clears the abort request too, so that it does not reach a later test.
  reset_download_counters();
}

}  // namespace
}  // namespace tovik

// The waypoint list from the detail view: its pages in the HTML viewer, stepped
// with Left and Right.
#include <QListView>

#include "gps/gps_fix.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/images.hpp"
#include "ui/gps/area_map_view.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/waypoint_list_view.hpp"
#include "ui/platform/owner_drawn_list.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/html_view.hpp"
#include "views/html_links.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {
// The one test follows a single chain: a stored cache is given two waypoints in memory, the detail
// view opens their list, and the list opens the HTML page that is stepped through. The page must
// keep its document, menu commands and map link in line with the waypoint shown. The last steps
// check this through the area map's focus and the GPS target.
class WaypointPagesTest : public test::ViewsTest {};
}  // namespace

TEST_F(WaypointPagesTest, RightWrapsAndLeftStopsAtTheFirst) {
  frame->open_view(new DeviceScreen);
  add_cache(u"GCWPG1", u"Paged", u"35.69396", u"139.82838", true);
  write_list();
  ASSERT_TRUE(report(&sink, load_cache_record(u"GCWPG1")));
  // Set after the load, which would otherwise replace them, and kept in memory only. One waypoint
  // of the cache and one of the user make the two pages counted as 1/2 and 2/2.
  current_cache.waypoint_cnt = 1;
  current_cache.waypoints[0] = {u"Parking", u"35 41.700", u"139 49.700", u""};
  current_cache.user_waypoint_count = 1;
  current_cache.user_waypoints[0] = {u"Stage", u"35 41.600", u"139 49.600", u"note"};
  CacheDetailView* detail = open_cache_detail_view(frame.get(), 0);
  detail->on_command(detail_cmd::Waypoints);
  auto* list = qobject_cast<WaypointListView*>(frame->top_view());
  ASSERT_TRUE(list);
  list->select_row(0);
  QTest::keyClick(list->list(), Qt::Key_Return);
  auto* page = qobject_cast<HtmlView*>(frame->top_view());
  ASSERT_TRUE(page);
  // Reads the browser anew at each call, so every check sees the page after the last key.
  auto shown = [&] { return page->browser()->toPlainText(); };
  EXPECT_TRUE(shown().contains("1/2")) << shown().toStdString();
  EXPECT_TRUE(shown().contains("Parking"));
  QTest::keyClick(page->browser(), Qt::Key_Right);
  EXPECT_TRUE(shown().contains("2/2"));
  EXPECT_TRUE(shown().contains("Stage"));
  QTest::keyClick(page->browser(), Qt::Key_Right);  // wraps
  EXPECT_TRUE(shown().contains("1/2"));
  QTest::keyClick(page->browser(), Qt::Key_Left);  // the first: stays
  EXPECT_TRUE(shown().contains("1/2"));

  // The page's menu is the area map menu: its area map can be fetched again,
  // and the waypoint shown (after stepping) becomes the monitor's target.
  EXPECT_EQ(page->menu_resource_id(), kHtmlMapMenu);
  // Goes from 1/2 to 2/2, so that the checks from here on concern Stage and would fail if the page
  // kept its first waypoint.
  QTest::keyClick(page->browser(), Qt::Key_Right);
  settings.REG_OFFLINE_MODE = 1;
  ASSERT_TRUE(action(html_cmd::DownloadStaticMap));
  EXPECT_FALSE(action(html_cmd::DownloadStaticMap)->isEnabled());  // offline
  // Both checks fetch the action anew, because the menu takes the offline setting into account
  // when it is opened.
  settings.REG_OFFLINE_MODE = 0;
  EXPECT_TRUE(action(html_cmd::DownloadStaticMap)->isEnabled());
  ASSERT_TRUE(action(html_cmd::SetWaypointLocation));
  ASSERT_TRUE(action(html_cmd::SetWaypointLocation)->isEnabled());
  // Its area map centres on that waypoint too (focus 2: the second one).
  const std::u16string& doc = page->document();
  std::u16string link, address;
  // Walks through the image links until one leads to an area map; at + 1 moves the search past the
  // marker just read. Each link ends at the next quote of either kind.
  for (std::size_t at = doc.find(kImageLinkMarker); at != std::u16string::npos && !is_area_map_address(address);
       at = doc.find(kImageLinkMarker, at + 1)) {
    link = doc.substr(at, doc.find_first_of(u"\"'", at) - at);
    address = image_link_address(link);
  }
  ASSERT_TRUE(is_area_map_address(address)) << u16_to_utf8(doc);
  auto folder = image_folder(ImageKind::CacheImage, current_cache.cache_code);
  ASSERT_TRUE(folder);
  // A plain grey picture is stored under the name belonging to that address, so the link finds its
  // map already there.
  QImage map(640, 640, QImage::Format_RGB32);
  map.fill(Qt::gray);
  ASSERT_TRUE(map.save(QString::fromStdU16String(stored_image_name(address, *folder)), "JPG"));
  page->follow_link(QString::fromStdU16String(link));
  auto* area_map = qobject_cast<AreaMapView*>(frame->top_view());
  ASSERT_TRUE(area_map);
  EXPECT_EQ(area_map->picture().focus(), 2);
  // Brings the page back to the top, whose menu the next command needs.
  area_map->close_view();

  action(html_cmd::SetWaypointLocation)->trigger();
  EXPECT_TRUE(qobject_cast<GpsMonitorView*>(frame->top_view()));
  EXPECT_EQ(std::u16string(gps_snapshot().target_name), u"Stage");
  // The target is global and the fixture's TearDown does not reset it.
  clear_target();
}

// The waypoint list, the navigation dialogs and the area map viewer as a user
// drives them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include "gps/gps_fix.hpp"
#include "gps/monitor_state.hpp"
#include "platform/fs.hpp"
#include "store/cache_paths.hpp"
#include "store/user_waypoints.hpp"
#include "ui/gps/area_map_view.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/navigation_dialogs.hpp"
#include "ui/gps/waypoint_list_view.hpp"
#include "ui/platform/dialog_base.hpp"
#include "views/ui/views_fixture.hpp"

using namespace tovik;

namespace {

constexpr const char* kMapName = "staticmap_c=35.69396,139.82838_z=16_t=m.jpg";

class NavigationViewsTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    test::ViewsTest::SetUp();
    frame->open_view(new DeviceScreen);  // the main screen's place
    add_cache(u"GCNAV1", u"Oak", u"35.69396", u"139.82838", true);
    ASSERT_TRUE(report(&sink, load_cache_record(u"GCNAV1")));
    current_cache.waypoint_cnt = 1;
    current_cache.waypoints[0] = {u"Parking", u"35 41.700", u"139 49.700", u""};
    clear_target();
  }
  void TearDown() override {
    WaypointListView::set_edit_prompt(nullptr);
    clear_target();
    test::ViewsTest::TearDown();
  }
  // Runs `fill` on the dialog that opens next, once it is up.
  void when_dialog_opens(std::function<void(DialogBase&)> fill) {
    QTimer::singleShot(0, [this, fill] {
      auto* d = qobject_cast<DialogBase*>(frame->top_view());
      ASSERT_TRUE(d);
      fill(*d);
    });
  }
  std::u16string store_map(QColor colour) {
    QImage map(640, 640, QImage::Format_RGB32);
    map.fill(colour);
    std::u16string path = root.upath() + u"/data/Cache_DB/GCNAV1/" + utf8_to_u16(kMapName);
    EXPECT_TRUE(map.save(QString::fromStdU16String(path), "JPG", 100));
    return path;
  }
};

}  // namespace

TEST_F(NavigationViewsTest, OwnWaypointsAreAddedProjectedAndMadeTheTarget) {
  WaypointListView* list = open_waypoint_list(frame.get());
  EXPECT_FALSE(action(waypoint_cmd::Edit)->isEnabled());  // the cache's waypoint is selected
  EXPECT_TRUE(action(waypoint_cmd::Duplicate)->isEnabled());
  WaypointListView::set_edit_prompt([](DeviceScreen*, CacheWaypoint& w) {
    w = {u"Stage", u"-35 41.638", u"139 49.703", u"under the bench"};
    return true;
  });
  list->on_command(waypoint_cmd::Add);
  ASSERT_EQ(current_cache.user_waypoint_count, 1);
  EXPECT_EQ(list->selected_row(), 1);
  EXPECT_TRUE(action(waypoint_cmd::Edit)->isEnabled());
  EXPECT_FALSE(action(waypoint_cmd::MoveUp)->isEnabled());
  save_shot(list, "waypoint_list");

  // A destination 100 m north of the selected waypoint becomes a new one.
  list->select_row(0);
  when_dialog_opens([](DialogBase& d) {
    d.findChild<QLineEdit*>("bearing")->setText("0");
    d.findChild<QLineEdit*>("distance")->setText("100");
    d.findChild<QComboBox*>("unit")->setCurrentIndex(0);
    // OK before Calculate is refused.
    EXPECT_FALSE(d.accept());
    d.findChild<QPushButton*>("calculate")->click();
    EXPECT_TRUE(d.findChild<QLabel*>("destination")->text().startsWith("=> N 35 41.7"));
    EXPECT_TRUE(d.accept());
  });
  list->on_command(waypoint_cmd::CalculateDestination);
  ASSERT_EQ(current_cache.user_waypoint_count, 2);
  const CacheWaypoint& projected = current_cache.user_waypoints[1];
  EXPECT_EQ(projected.waypoint_name, u"----------");
  EXPECT_NEAR(parse_coordinate_text(projected.waypoint_latitude), 35.695 + 0.0009, 0.0002);

  // The new waypoint as the target, and the monitor opens on it.
  list->select_row(2);
  list->on_command(waypoint_cmd::SetLocation);
  EXPECT_TRUE(qobject_cast<GpsMonitorView*>(frame->top_view()));
  EXPECT_EQ(std::u16string(gps_snapshot().target_name), u"----------");

  // The file keeps them for the next run.
  report(&sink, load_user_waypoints(u"GCNAV1"));
  EXPECT_EQ(current_cache.user_waypoint_count, 2);
  EXPECT_EQ(current_cache.user_waypoints[0].waypoint_latitude, u"-35 41.638");
}

// Cancel in the waypoint edit dialog asks first: No keeps what was typed,
// Yes loses it.
TEST_F(NavigationViewsTest, EditDialogCancelAsksFirst) {
  WaypointListView* list = open_waypoint_list(frame.get());
  bool asked = false;
  when_dialog_opens([&](DialogBase& d) {
    d.findChild<QLineEdit*>("title")->setText("Stage");
    sink.answer(BoxResult::No);
    frame->soft_keys()->press_right();  // Cancel
    EXPECT_EQ(sink.numbers(), std::vector<int>{2031});
    EXPECT_EQ(frame->top_view(), &d);
    EXPECT_EQ(d.findChild<QLineEdit*>("title")->text(), "Stage");
    sink.answer(BoxResult::Yes);
    frame->soft_keys()->press_right();
    asked = true;
  });
  list->on_command(waypoint_cmd::Add);
  EXPECT_TRUE(asked);
  EXPECT_EQ(sink.numbers(), (std::vector<int>{2031, 2031}));
  EXPECT_EQ(frame->top_view(), list);
  EXPECT_EQ(current_cache.user_waypoint_count, 0);
}

// What is pasted into the editor in the listing's own form is stored in the
// file's form; what is no coordinate keeps the dialog open with 1042.
TEST_F(NavigationViewsTest, WaypointEditorTakesTheFormsPeopleTypeAndStoresItsOwn) {
  WaypointListView* list = open_waypoint_list(frame.get());
  when_dialog_opens([this](DialogBase& d) {
    d.findChild<QLineEdit*>("title")->setText("Pasted");
    d.findChild<QLineEdit*>("latitude")->setText("N 95\u00B0 41.638");
    d.findChild<QLineEdit*>("longitude")->setText("E 139\u00B0 49.703");
    EXPECT_FALSE(d.accept());
    EXPECT_EQ(sink.numbers().back(), 1042);
    d.findChild<QLineEdit*>("latitude")->setText("S 35\u00B0 41.638");
    EXPECT_TRUE(d.accept());
  });
  list->on_command(waypoint_cmd::Add);
  ASSERT_EQ(current_cache.user_waypoint_count, 1);
  EXPECT_EQ(current_cache.user_waypoints[0].waypoint_latitude, u"-35 41.638");
  EXPECT_EQ(current_cache.user_waypoints[0].waypoint_longitude, u"139 49.703");
}

TEST_F(NavigationViewsTest, TargetDialogRefusesASignedTextBesideItsHemisphere) {
  when_dialog_opens([this](DialogBase& d) {
    d.findChild<QComboBox*>("north")->setCurrentIndex(1);  // S
    d.findChild<QLineEdit*>("latitude")->setText("-35 41.6");
    d.findChild<QLineEdit*>("longitude")->setText("139 49.7");
    EXPECT_FALSE(d.accept());
    EXPECT_EQ(sink.numbers().back(), 1042);
    d.findChild<QLineEdit*>("latitude")->setText("35 41.6");
    EXPECT_TRUE(d.accept());
  });
  EXPECT_TRUE(run_target_dialog(frame->top_view()));
  GpsFix f = gps_snapshot().fix;
  EXPECT_NEAR(f.target_latitude, 35.69333, 1e-4);
  EXPECT_EQ(f.target_north, 0);
}

// The monitor's dialogs start from the average in its Average Trace view;
// a dialog opened later from elsewhere starts from its own point again.
TEST_F(NavigationViewsTest, OnlyTheMonitorsDialogsStartFromTheAverage) {
  set_target(35.5, 1, 139.5, 1, u"");
  update_gps_state([](GpsState& s) {
    s.average.latitude = 10.25, s.average.north = 1;
    s.average.longitude = 20.5, s.average.east = 1;
    s.average.count = 4;
  });
  const int view = monitor_state.monitor_view;
  monitor_state.monitor_view = kViewAverageTrace;
  install_monitor_navigation_commands();
  GpsMonitorView* monitor = open_gps_monitor(frame.get(), true);
  QString from_monitor, later;
  when_dialog_opens([&](DialogBase& d) {
    from_monitor = d.findChild<QLineEdit*>("latitude")->text();
    d.reject();
  });
  monitor->on_command(monitor_cmd::SetTargetLocation);
  when_dialog_opens([&](DialogBase& d) {
    later = d.findChild<QLineEdit*>("latitude")->text();
    d.reject();
  });
  run_target_dialog(frame->top_view());
  monitor_state.monitor_view = view;
  EXPECT_TRUE(from_monitor.startsWith("10 ")) << from_monitor.toStdString();
  EXPECT_TRUE(later.startsWith("35 ")) << later.toStdString();
}

TEST_F(NavigationViewsTest, DestinationOfAMileEastAndTheAveragingDialog) {
  DestinationResult r;
  std::u16string label = destination_label({0, u"35 0.0", 0, u"139 0.0"}, u"90", u"1", 3, &r);
  EXPECT_TRUE(starts_with(label, u"=> N 34 59.")) << u16_to_utf8(label);
  EXPECT_NEAR(parse_coordinate_text(r.longitude) - 139.0, 0.0176, 0.0002);
  EXPECT_EQ(destination_label({0, u"35 0.0", 0, u"139 0.0"}, u"45", u"0", 0, &r), u"=> N 35 0.0  E 139 0.0");
  EXPECT_EQ(destination_label({0, u"", 0, u"139 0.0"}, u"45", u"10", 0, nullptr), u"");

  // Averaging without a position: the count stays 0 and nothing can be copied.
  when_dialog_opens([](DialogBase& d) {
    d.findChild<QPushButton*>("start")->click();
    EXPECT_TRUE(d.findChild<QPushButton*>("stop")->isEnabled());
    QTest::qWait(1100);
    EXPECT_EQ(d.findChild<QLabel*>("average_count")->text(), "0");
    EXPECT_FALSE(d.findChild<QPushButton*>("send_to_clipboard")->isEnabled());
    d.accept();
  });
  run_averaging_dialog(frame->top_view());
  EXPECT_EQ(gps_snapshot().averager.active, 0);
}

TEST_F(NavigationViewsTest, AreaMapPlacesTheCacheZoomsBrightensAndCyclesTheFocus) {
  std::u16string path = store_map(QColor(200, 200, 200));
  current_cache.user_waypoint_count = 1;
  current_cache.user_waypoints[0] = {u"East", u"35 41.638", u"139 49.713", u""};  // about 0.00017 deg east
  AreaMapView* view = open_area_map(frame.get(), path, 0);
  ASSERT_TRUE(view);
  QImage shot = view->render();
  QPoint c(view->width() / 2, view->height() / 2);
  // The cache lies at the map centre and the focus is on it: its red square
  // is at the window centre.
  EXPECT_EQ(QColor(shot.pixel(c)), QColor(255, 0, 0));
  save_shot(view, "area_map");

  // "+5" makes the light grey white; 50% halves the distances.
  view->on_command(areamap_cmd::Bright5);
  EXPECT_EQ(QColor(view->picture().view_image().pixel(5, 5)), QColor(255, 255, 255));
  view->on_command(areamap_cmd::Zoom50);
  EXPECT_EQ(view->picture().view_image().width(), 320);
  EXPECT_TRUE(view->command_state(areamap_cmd::Zoom50).checked);

  // Enter: the cache, its waypoint, the user's, and the cache again.
  std::vector<int> focus;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(view, Qt::Key_Return);
    focus.push_back(view->picture().focus());
  }
  EXPECT_EQ(focus, (std::vector<int>{1, 2, 0, 1}));
  // Dragging the image 30 pixels to the left moves the scroll 30 to the right.
  QPoint before = view->picture().scroll();
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(view, QPoint(70, 100));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(70, 100));
  EXPECT_EQ(view->picture().scroll().x(), before.x() + 30);
}

TEST_F(NavigationViewsTest, AnUnreadableMapAndAnUnknownLevel) {
  EXPECT_FALSE(open_area_map(frame.get(), root.upath() + u"/no-map.jpg", 0));
  EXPECT_EQ(sink.numbers().back(), 1010);
  QImage map(100, 100, QImage::Format_RGB32);
  map.fill(Qt::white);
  std::u16string odd = root.upath() + u"/data/Cache_DB/GCNAV1/staticmap_c=35.69396,139.82838_z=99_t=m.png";
  ASSERT_TRUE(map.save(QString::fromStdU16String(odd)));
  AreaMapView* view = open_area_map(frame.get(), odd, 0);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->picture().scroll(), QPoint(50, 50));  // the image centre, no overlays
}

namespace {
// Keys as the desktop delivers them, to whatever has the keyboard.
void type_into_window(QWidget* window, const QString& text) {
  for (QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}
}  // namespace

// A dialog whose first field is a text box takes typing at once, without a
// tap: the target's Save title, the waypoint editor. The history box offers
// the catalogue's placeholder first.
TEST_F(NavigationViewsTest, DialogsTakeTypingInTheirFirstTextBoxAndTheHistoryBoxSaysWhatItHolds) {
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QStringList history_before, history_after;
  when_dialog_opens([&](DialogBase& d) {
    auto* history = d.findChild<QComboBox*>("history");
    for (int i = 0; i < history->count(); ++i) history_before << history->itemText(i);
    d.findChild<QLineEdit*>("latitude")->setText("35 41.6");
    d.findChild<QLineEdit*>("longitude")->setText("139 49.7");
    QTimer::singleShot(0, [&] {
      type_into_window(frame.get(), "Bench");
      QTest::keyClick(frame->windowHandle(), Qt::Key_F1);  // OK
      // A title dialog that refused its empty title is closed all the same.
      if (auto* title = qobject_cast<DialogBase*>(frame->top_view()); title && title != &d) title->reject();
    });
    d.findChild<QPushButton*>("save")->click();
    for (int i = 0; i < history->count(); ++i) history_after << history->itemText(i);
    d.reject();
  });
  run_target_dialog(frame->top_view());
  EXPECT_EQ(history_before, QStringList{"-- No history --"});
  ASSERT_EQ(history_after.size(), 2);
  EXPECT_EQ(history_after[0], "-- Select one --");
  EXPECT_TRUE(history_after[1].contains("Bench")) << history_after[1].toStdString();
  EXPECT_TRUE(sink.numbers().empty() || sink.numbers().back() != 1111);

  WaypointListView* list = open_waypoint_list(frame.get());
  QString typed;
  when_dialog_opens([&](DialogBase&) {
    QTimer::singleShot(0, [&] {
      type_into_window(frame.get(), "Stage");
      if (auto* d = qobject_cast<DialogBase*>(frame->top_view())) {
        typed = d->findChild<QLineEdit*>("title")->text();
        d->reject();
      }
    });
  });
  list->on_command(waypoint_cmd::Add);
  EXPECT_EQ(typed, "Stage");
}

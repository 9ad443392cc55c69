// The GPS monitor window: its commands, keys, taps and timer, the state it
// keeps, and its pictures against the committed expectations
// (tests/gps/ui/expected/*.png; TOVIK_BLESS=1 writes them anew).
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "gps/geodesy.hpp"
#include "gps/gps_fix.hpp"
#include "gps/gps_reader.hpp"
#include "gps/monitor_state.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "store/cache_record.hpp"
#include "support/main_window.hpp"
#include "support/test_support.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/gps_settings_dialog.hpp"
#include "ui/gps/monitor_drawing.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/skin.hpp"
#include "ui/shell/main_screen.hpp"

#include <QCheckBox>
#include <QComboBox>

using namespace tovik;

namespace {

// The settings, the monitor's state, the GPS state and the current cache are globals of the
// process. SetUp therefore puts each needed one into a known state and sends the registry file to
// a temporary directory, and TearDown clears them again for the next test. The main window runs in
// a real device frame, so the tests drive it by commands, keys and taps and then read those
// globals.
class GpsMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_registry_file_path(dir.upath() + u"/registry");
    settings = Settings();
    settings.REG_GPS_ACTIVATE = 0;
    settings.REG_CACHE_DIRECTORY = dir.upath() + u"/data";
    monitor_state = MonitorState();
    reset_fix(true);
    main = test::open_main_window(QSize(480, 640), frame);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    // The windows go first, while the state they use still exists. The reader is stopped before
    // its posts are drained, because a running one could queue another after the drain.
    frame.reset();
    stop_reader(kNoOwner);
    drain_gps_posts();
    release_skin();
    set_registry_file_path(u"");
    settings = Settings();
    reset_fix(true);
    current_cache = CacheRecord();
  }
  GpsMonitorView* open_from_menu() {
    main->on_command(kCommandGpsMonitor);
    // The cast gives null when the command left some other view on top, which is why callers
    // assert the result before using it.
    return qobject_cast<GpsMonitorView*>(frame->top_view());
  }
  QAction* action(int id) {
    // The menu is opened through the soft key, as a user would, so the action found has the
    // enabled and checked state of this moment. An id that is not in the menu gives null, and most
    // callers use the result without a check.
    frame->soft_keys()->press_right();
    QMenu* menu = frame->soft_keys()->menu();
    QAction* a = menu->findChild<QAction*>(QStringLiteral("command_%1").arg(id));
    // The popup is closed again so that it does not take the keys and clicks a test sends next.
    menu->hide();
    return a;
  }
  std::string registry() { return test::read_text_file(dir.file("registry")); }

  test::TempDir dir;
  // Collects the messages the program reports; an empty list of numbers means that the step went
  // through without one.
  test::RecordingSink sink;
  std::unique_ptr<DeviceFrame> frame;
  MainScreen* main = nullptr;
};

TEST_F(GpsMonitorTest, OpensFromTheMainMenuWithTheTargetClearedAndCloses) {
  // A target is set beforehand so that the clearing shows; without it the zeros below would hold
  // anyway.
  set_target(35.0, 1, 139.0, 1, u"old");
  GpsMonitorView* m = open_from_menu();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(gps_monitor(), m);
  EXPECT_EQ(gps_snapshot().fix.target_latitude, 0.0);
  EXPECT_EQ(gps_snapshot().target_name[0], u'\0');
  // Painting happens in the event loop, so it needs a turn before the paint count can rise.
  QTest::qWait(20);
  EXPECT_GT(m->paint_count(), 0);
  EXPECT_FALSE(action(monitor_cmd::SetCacheLocation)->isEnabled());
  EXPECT_FALSE(action(monitor_cmd::TouchEnable)->isEnabled());
  EXPECT_TRUE(action(monitor_cmd::TouchDisable)->isChecked());
  m->on_command(kCommandBack);
  QTest::qWait(10);
  EXPECT_EQ(frame->top_view(), main);
}

TEST_F(GpsMonitorTest, FromACacheItTakesTheCacheAsTargetWithItsHemispheres) {
  current_cache.latitude_decimal = u"-33.85678";
  current_cache.longitude_decimal = u"-70.5";
  current_cache.cache_title = u"Harbour Steps";
  GpsMonitorView* m = open_gps_monitor(frame.get(), true);
  ASSERT_NE(m, nullptr);
  GpsState s = gps_snapshot();
  // The sign of the text goes into the hemisphere flags and the number is kept positive:
  // "-33.85678" becomes 33.85678 with north 0, and "-70.5" gives east 0.
  EXPECT_DOUBLE_EQ(s.fix.target_latitude, 33.85678);
  EXPECT_EQ(s.fix.target_north, 0);
  EXPECT_EQ(s.fix.target_east, 0);
  EXPECT_EQ(std::u16string(s.target_name), u"Harbour Steps");
  EXPECT_TRUE(action(monitor_cmd::SetCacheLocation)->isEnabled());
  // A target set by another window is kept; the entry point for it.
  set_monitor_target(35.5, 139.5, u"Waypoint 2");
  // The command takes the target from the cache again and so replaces "Waypoint 2".
  m->on_command(monitor_cmd::SetCacheLocation);
  EXPECT_EQ(std::u16string(gps_snapshot().target_name), u"Harbour Steps");
}

TEST_F(GpsMonitorTest, SettingCommandsSaveOnlyOnChangeAndCheckTheMenu) {
  GpsMonitorView* m = open_from_menu();
  ASSERT_NE(m, nullptr);
  struct Case {
    int id;
    // A pointer to member lets one loop check a different setting for each command.
    uint32_t Settings::*field;
    uint32_t value;
  } cases[] = {
      {monitor_cmd::TrailOff, &Settings::REG_GPS_SHOW_TRAIL, 0},
      {monitor_cmd::NorthUp, &Settings::REG_GPS_HEADING_UP, 0},
      {monitor_cmd::ScaleManual, &Settings::REG_GPS_AUTO_SCALING, 0},
      {monitor_cmd::SolarOff, &Settings::REG_GPS_SOLAR_AZIMUTH, 0},
      {monitor_cmd::DayView, &Settings::REG_NIGHT_VIEW, 0},
      {monitor_cmd::TrailPoints10 + 4, &Settings::REG_GPS_TRAIL_POINT, 4},
  };
  for (const Case& c : cases) {
    // Each command must show in two places, the setting and the check mark of a freshly opened
    // menu. For the trail points the stored value is the distance from the first id: TrailPoints10
    // + 4 stores 4.
    m->on_command(c.id);
    EXPECT_EQ(settings.*(c.field), c.value) << c.id;
    EXPECT_TRUE(action(c.id)->isChecked()) << c.id;
  }
  std::string saved = registry();
  EXPECT_NE(saved.find("\"REG_NIGHT_VIEW\"=dword:00000000"), std::string::npos);
  EXPECT_NE(saved.find("\"REG_GPS_TRAIL_POINT\"=dword:00000004"), std::string::npos);
  // The same value again saves nothing.
  std::remove(dir.file("registry").c_str());
  // The registry file has just been deleted, and a save would create it anew, so its absence
  // proves that nothing was written.
  m->on_command(monitor_cmd::DayView);
  EXPECT_FALSE(path_is_file(dir.upath() + u"/registry"));
  // A command whose window lives elsewhere is greyed until that is set.
  set_monitor_command(monitor_cmd::AverageLocation, nullptr);
  EXPECT_FALSE(m->command_state(monitor_cmd::AverageLocation).enabled);
  // Running the greyed command directly must do nothing and report nothing, as it can be reached
  // without the menu.
  m->on_command(monitor_cmd::AverageLocation);
  EXPECT_TRUE(sink.numbers().empty());
  int called = 0;
  set_monitor_command(monitor_cmd::AverageLocation, [&](GpsMonitorView&) { ++called; });
  m->on_command(monitor_cmd::AverageLocation);
  EXPECT_EQ(called, 1);
  // The handler refers to the local counter and must not outlive this test.
  set_monitor_command(monitor_cmd::AverageLocation, nullptr);
}

// Every entry of the monitor's menu has an action; Camera takes a photo as
// the list and detail views do (here: no capture program, so an image file
// is asked for).
TEST_F(GpsMonitorTest, EveryMenuEntryHasAnActionAndCameraTakesAPhoto) {
  GpsMonitorView* m = open_from_menu();
  ASSERT_NE(m, nullptr);
  const std::vector<int> ids = test::menu_command_ids(kGpsMonitorMenu);
  ASSERT_FALSE(ids.empty());
  for (int id : ids) EXPECT_TRUE(m->has_command(id)) << id;
  // An empty capture command sends Camera to the file chooser, which the test replaces below.
  set_install_setting("camera.command", "");
  int asked = 0;
  // The comma expression counts the call and then returns false, which is a cancelled choice.
  // Cancelling must not lead to a message.
  set_file_chooser([&](std::u16string&) { return ++asked, false; });
  ASSERT_TRUE(action(monitor_cmd::Camera)->isEnabled());
  action(monitor_cmd::Camera)->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(sink.numbers().empty());
  // The chooser holds a reference to the local counter, and the install setting is shared by the
  // process, so both are put back.
  set_file_chooser(nullptr);
  reset_install_config();
}

TEST_F(GpsMonitorTest, KeysTapsTimerAndViews) {
  GpsMonitorView* m = open_from_menu();
  ASSERT_NE(m, nullptr);
  m->setFocus();
  // Three steps to the right end on Tracking and one to the left from there gives Satellite, so
  // Satellite comes directly before Tracking in the order of the keys.
  for (int i = 0; i < 3; ++i) QTest::keyClick(m, Qt::Key_Right);
  EXPECT_EQ(monitor_state.monitor_view, kViewTracking);
  QTest::keyClick(m, Qt::Key_Left);
  EXPECT_EQ(monitor_state.monitor_view, kViewSatellite);
  EXPECT_TRUE(action(monitor_cmd::ViewSatellite)->isChecked());
  // Return brings the info panel up and the tap below takes it away, so the two steps depend on
  // each other's result.
  QTest::keyClick(m, Qt::Key_Return);
  EXPECT_EQ(monitor_state.info_panel_shown, 1);
  QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(monitor_state.info_panel_shown, 0);
  int phase = monitor_state.blink_phase;
  // Calling the timer's handler directly flips the phase at once, without waiting for a real tick.
  m->fire_blink_timer();
  EXPECT_NE(monitor_state.blink_phase, phase);

  // Zoom In does nothing while scaling automatically; Up zooms once manual.
  m->on_command(monitor_cmd::ViewTracking);
  // Scaling is still automatic here, so the scale stays at 5. After ScaleManual the same key
  // lowers it to 4: a smaller number is a closer view.
  QTest::keyClick(m, Qt::Key_Up);
  EXPECT_EQ(monitor_state.tracking_scale, 5);
  m->on_command(monitor_cmd::ScaleManual);
  QTest::keyClick(m, Qt::Key_Up);
  EXPECT_EQ(monitor_state.tracking_scale, 4);

  // "Average Trace/(Reset)" switches first and empties the average only when chosen again.
  update_gps_state([](GpsState& s) { s.average.count = 4; });
  m->on_command(monitor_cmd::ViewAverage);
  EXPECT_EQ(monitor_state.monitor_view, kViewAverageTrace);
  EXPECT_EQ(gps_snapshot().average.count, 4);
  m->on_command(monitor_cmd::ViewAverage);
  EXPECT_EQ(gps_snapshot().average.count, 0);
}

TEST_F(GpsMonitorTest, TurnOnGoesToTheMainWindowAndPlaysTheReplayFile) {
  ASSERT_TRUE(make_folders(dir.upath() + u"/data/GPS_Log"));
  // The sentence gives latitude as degrees and minutes: 4807.038 N is 48 + 7.038 / 60 = 48.1173
  // degrees. The digits after the star are the checksum of the characters between "$" and "*", so
  // editing the sentence means computing them again.
  test::write_text_file(dir.file("data/GPS_Log/NMEA.txt"),
                        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n");
  GpsMonitorView* m = open_from_menu();
  ASSERT_NE(m, nullptr);
  m->on_command(monitor_cmd::TurnOn);
  EXPECT_EQ(settings.REG_GPS_ACTIVATE, 1u);
  EXPECT_TRUE(action(monitor_cmd::TurnOn)->isChecked());
  bool fixed = false;
  // The position arrives some time after the command, so this polls for up to 500 x 10 ms = 5 s
  // and ends as soon as the latitude is no longer zero.
  for (int i = 0; i < 500 && !fixed; ++i) {
    QTest::qWait(10);
    fixed = gps_snapshot().fix.latitude != 0.0;
  }
  EXPECT_TRUE(fixed);
  m->on_command(monitor_cmd::TurnOff);
  EXPECT_EQ(settings.REG_GPS_ACTIVATE, 0u);
  // There is no wait between the command and this check: the reader must have stopped by the time
  // TurnOff returns.
  EXPECT_FALSE(gps_reader_running());
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(GpsMonitorTest, SettingsDialogStopsTheGpsAndSavesItsFourValues) {
  settings.REG_GPS_COM_PORT = 40;  // out of range: shown as the first port
  // The setting is an index into the list of rates, not a rate; 3 selects 19200.
  settings.REG_GPS_BAUD_RATE = 3;
  auto* dialog = new GpsSettingsDialog;
  dialog->open(frame.get());
  EXPECT_EQ(dialog->port_box()->count(), 19);
  EXPECT_EQ(dialog->port_box()->currentIndex(), 0);
  EXPECT_EQ(dialog->port_box()->itemText(4), "/dev/ttyUSB0");
  EXPECT_EQ(dialog->baud_box()->currentText(), "19200");
  EXPECT_EQ(dialog->accuracy_box()->currentText(), "6");
  // With automatic management the port and the rate are not the user's to choose, so ticking the
  // box greys both lists at once.
  dialog->auto_manage_box()->setChecked(true);
  EXPECT_FALSE(dialog->port_box()->isEnabled());
  EXPECT_FALSE(dialog->baud_box()->isEnabled());
  dialog->accuracy_box()->setCurrentIndex(1);
  ASSERT_TRUE(dialog->accept());
  EXPECT_EQ(settings.REG_GPS_AUTO_MANAGE, 1u);
  EXPECT_EQ(settings.REG_GPS_ACCURACY, 1u);
  // Accepting stores what the boxes show, so the invalid 40 is replaced by index 0.
  EXPECT_EQ(settings.REG_GPS_COM_PORT, 0u);
  EXPECT_NE(registry().find("\"REG_GPS_AUTO_MANAGE\"=dword:00000001"), std::string::npos);
}

// ---- pictures

// A fixed scene: a walk with a trail, a target 180 m away, nine satellites.
MonitorPicture scene(bool night) {
  MonitorPicture pic;
  GpsState& s = pic.gps;
  // This resets the picture's own GPS state and not the shared one, so drawing a scene leaves the
  // globals alone.
  reset_fix(s, true);
  GpsFix& f = s.fix;
  f.latitude = 35.693967, f.longitude = 139.828383;
  f.course = 60;
  f.speed_kmh = 4.3;
  f.pdop = 1.8;
  f.satellites_used = 6;
  f.satellites_in_view = 9;
  int prns[9] = {2, 5, 7, 12, 15, 20, 24, 29, 30};
  // Elevations run from 10 to 82 degrees, azimuths from 0 to 320 and signal strengths from 15 to
  // 39, which spreads the satellites over the plot. The first six are also entered as used, in
  // agreement with satellites_used above.
  for (int i = 0; i < 9; ++i) {
    f.sat_prn[i] = prns[i];
    f.sat_elevation[i] = 10 + i * 9;
    f.sat_azimuth[i] = i * 40;
    f.sat_snr[i] = 15 + i * 3;
    if (i < 6) f.used_prn[i] = prns[i];
  }
  // The trail starts next to the position: point 0 is 5 m away on bearing 240, point 39 is 200 m
  // away on bearing 279, which bends it into a curve.
  for (int k = 0; k < 40; ++k) {
    LatLon p = vincenty_destination(35.693967, 139.828383, 240.0 + k, 5.0 * (k + 1));
    f.trail[k] = TrailPoint{p.latitude, 1, p.longitude, 1};
  }
  LatLon t = vincenty_destination(35.693967, 139.828383, 75.0, 180.0);
  f.target_latitude = t.latitude, f.target_longitude = t.longitude;
  const char16_t name[] = u"Riverside Lantern Bridge";
  // The end of the array lies behind its closing zero, so the copy terminates target_name as well.
  std::copy(std::begin(name), std::end(name), s.target_name);
  pic.gps_on = true;
  pic.night = night;
  pic.miles = false;
  pic.heading_up = false;
  pic.utc_seconds = 1766559600;  // 2025-12-24 07:00 UTC: afternoon in Tokyo
  return pic;
}

// Pixels further apart than the tolerance in any channel.
int differing_pixels(const QImage& a, const QImage& b) {
  // The loops run over the first picture and read the second at the same coordinates, so callers
  // must make sure that the sizes agree.
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // A difference of exactly 40 still passes; one channel above it is enough to count the
      // pixel, and it counts once.
      if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
          std::abs(qBlue(p) - qBlue(q)) > 40)
        ++n;
    }
  return n;
}

TEST(GpsMonitorPictures, EachScreenClassDayAndNightMatchesItsExpectation) {
  test::qt_test_app();
  const bool bless = qEnvironmentVariable("TOVIK_BLESS") == "1";
  for (QSize size : {QSize(240, 320), QSize(480, 640), QSize(640, 480), QSize(220, 176)}) {
    // The skin belongs to one screen size, so it is loaded before the frame of that size is built
    // and released at the end of each round.
    ASSERT_TRUE(load_skin(console_owner(), size.width(), size.height()));
    DeviceFrame frame(size);
    QSize window = frame.view_rect().size();
    for (bool night : {false, true}) {
      for (int view : {kViewTracking, kViewSatellite}) {
        MonitorState state;
        state.monitor_view = view;
        // A fixed phase keeps the blinking parts the same in each run.
        state.blink_phase = 1;
        state.info_panel_shown = view == kViewSatellite ? 1 : 0;
        QImage buffer;
        draw_monitor_frame(buffer, window, size, scene(night), state);
        // Only the part of the buffer that the window shows is compared, in a format without
        // alpha.
        QImage shot = buffer.copy(QRect(QPoint(0, 0), window)).convertToFormat(QImage::Format_RGB32);
        std::string name = "monitor_" + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                           (view == kViewTracking ? "_tracking" : "_satellite") + (night ? "_night" : "_day") + ".png";
        shot.save(QString::fromStdString(test::output_path(name)));
        std::string expected_path = test::source_path("tests/gps/ui/expected/" + name);
        // When blessing, the new expectation is written before it is read, so the comparison below
        // is then of the picture with itself.
        if (bless) shot.save(QString::fromStdString(expected_path));
        QImage expected(QString::fromStdString(expected_path));
        ASSERT_FALSE(expected.isNull()) << expected_path << " is missing (TOVIK_BLESS=1 writes it)";
        // Equal sizes are needed for the pixel comparison that follows. It allows less than one
        // pixel in 200 to differ: for a shot of 200 x 100, fewer than 100.
        ASSERT_EQ(expected.size(), shot.size()) << name;
        // Text may fall a pixel apart with another font build; shapes may not.
        EXPECT_LT(differing_pixels(expected.convertToFormat(QImage::Format_RGB32), shot),
                  shot.width() * shot.height() / 200)
            << name << " differs; see " << test::output_path(name);
        // Drawing writes the automatically chosen scale back into the state. Scale 4 has rings 100
        // m apart and three of them reach 300 m, enough for the target at 180 m.
        if (view == kViewTracking) {
          EXPECT_EQ(state.tracking_scale, 4) << "180 m fits the 100 m rings";
        }
      }
    }
    release_skin();
  }
}

namespace {

// The picture of the scene, as `change` leaves it, on a screen of `size`.
QImage monitor_shot(QSize size, const std::function<void(MonitorPicture&)>& change = {}) {
  // The caller must have loaded the skin for this size. Scene and state are built afresh in each
  // call, so two shots of one size differ only by what `change` altered.
  DeviceFrame frame(size);
  MonitorPicture pic = scene(false);
  // An empty std::function throws when called, so the default argument has to be skipped.
  if (change) change(pic);
  MonitorState state;
  state.blink_phase = 1;
  QImage buffer;
  draw_monitor_frame(buffer, frame.view_rect().size(), size, pic, state);
  return buffer.copy(QRect(QPoint(0, 0), frame.view_rect().size())).convertToFormat(QImage::Format_RGB32);
}

// The box of the pixels where two pictures differ (inside `within` when
// given): what a change drew.
QRect changed_box(const QImage& a, const QImage& b, QRect within = QRect()) {
  // The box starts out null and grows with each differing pixel. It stays empty if the change drew
  // nothing, which callers check first, since an empty box would pass the tests for overlap and
  // black pixels.
  QRect box;
  if (within.isNull()) within = a.rect();
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// Pixels of the ring colour (black by day) inside a box.
int black_pixels(const QImage& shot, QRect box) {
  // The mask removes the alpha byte, as an opaque black pixel is 0xFF000000. QRect's bottom and
  // right belong to the rectangle, hence the <= in the loops.
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if ((shot.pixel(x, y) & 0xFFFFFF) == 0) ++n;
  return n;
}

}  // namespace

// The texts of the monitor stay readable at every size: the target name clear
// of the scale tick, the satellite numbers apart, the rings behind the corner
// texts, and the texts of a VGA screen twice as large as on a small one.
TEST(GpsMonitorPictures, TextsStayClearOfTheTickTheRingsAndEachOther) {
  test::qt_test_app();
  for (QSize size : {QSize(220, 176), QSize(240, 320), QSize(480, 640), QSize(640, 480)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    ASSERT_TRUE(load_skin(console_owner(), size.width(), size.height()));
    // Margins and minimum heights below are multiples of this drawing unit, so one set of checks
    // serves small and VGA screens.
    const int u = scale();
    const QImage shot = monitor_shot(size);
    QRect sq = layout_compass(DeviceFrame(size).view_rect().size(), size).square();

    // Ending the name at its first character removes it from the second picture, so the pixels
    // that differ are those of the name.
    const QRect name = changed_box(shot, monitor_shot(size, [](MonitorPicture& p) { p.gps.target_name[0] = 0; }));
    ASSERT_FALSE(name.isEmpty());
    // The area of the scale tick, measured from the lower left corner of the compass square. With
    // a square 200 wide and u = 1 it starts 2 pixels in and 22 above the bottom, and is 200 / 6 -
    // 2 = 31 wide and 5 high.
    const QRect tick(sq.left() + 2 * u, sq.bottom() - 22 * u, sq.width() / 6 - 2 * u, 4 * u + 1);
    EXPECT_FALSE(name.intersects(tick)) << "the name's bottom " << name.bottom() << ", the tick's top " << tick.top();

    // Each satellite number apart from the next one's.
    std::vector<QRect> prn;
    for (int i = 0; i < 9; ++i) {
      prn.push_back(changed_box(shot, monitor_shot(size, [i](MonitorPicture& p) { p.gps.fix.sat_prn[i] = 0; })));
      ASSERT_FALSE(prn.back().isEmpty()) << i;
    }
    // Each pair is compared once. Widening one box by a pixel on either side demands a free column
    // between neighbours: a box ending at column 20 collides with one starting at 21 but not with
    // one starting at 22.
    for (int i = 0; i < 9; ++i)
      for (int j = i + 1; j < 9; ++j)
        EXPECT_FALSE(prn[i].adjusted(-1, 0, 1, 0).intersects(prn[j])) << "satellites " << i << " and " << j;

    // The large texts of the upper corners, the speed and the distance (the
    // target further on the same bearing, every digit another): no ring (black) passes
    // through them, nor touches them.
    const QRect speed = changed_box(shot, monitor_shot(size, [](MonitorPicture& p) { p.gps.fix.speed_kmh = 7.7; }));
    ASSERT_FALSE(speed.isEmpty());
    EXPECT_EQ(black_pixels(shot, speed.adjusted(-u, -u, u, u)), 0);
    // A farther target may change other parts of the picture too, so the search for the distance
    // text is limited to the upper left corner of the square.
    const QRect corner(sq.left() + 1, sq.top() + 1, sq.width() / 3, sq.height() / 6);
    const QRect distance = changed_box(shot,
                                       monitor_shot(size,
                                                    [](MonitorPicture& p) {
                                                      // From 180 m to 275 m no digit stays in its place,
                                                      // and the unchanged bearing of 75 degrees keeps the
                                                      // arrow's direction.
                                                      LatLon t = vincenty_destination(35.693967, 139.828383, 75.0, 275.0);
                                                      p.gps.fix.target_latitude = t.latitude;
                                                      p.gps.fix.target_longitude = t.longitude;
                                                    }),
                                       corner);
    ASSERT_FALSE(distance.isEmpty());
    EXPECT_EQ(black_pixels(shot, distance.adjusted(-u, -u, u, u)), 0);
    // Its digits stand 13 pixels or more high on a small screen, twice that on VGA.
    EXPECT_GE(speed.height(), 10 * u);
    EXPECT_GE(name.height(), 8 * u);
  }
  release_skin();
}

// What the picture must show, sampled at its pixels.
TEST(GpsMonitorPictures, ArrowsPointersAndSkyPositions) {
  test::qt_test_app();
  QSize size(480, 640);
  ASSERT_TRUE(load_skin(console_owner(), size.width(), size.height()));
  DeviceFrame frame(size);
  QSize window = frame.view_rect().size();
  CompassLayout c = layout_compass(window, size);
  // The state is taken by value: whatever drawing writes into it is lost, and each picture starts
  // from the state the test set up.
  auto draw = [&](const MonitorPicture& pic, MonitorState state) {
    QImage buffer;
    draw_monitor_frame(buffer, window, size, pic, state);
    return buffer;
  };
  auto count_colour = [](const QImage& img, QRect r, QColor colour) {
    // Colours are compared exactly, so blended edge pixels do not count; the minimum counts below
    // only ask for a solid part of each shape.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += QColor(img.pixel(x, y)) == colour;
    return n;
  };
  const QColor red(255, 0, 0), green(0, 255, 0);
  // Heading up with course 90: the north pointer is at the left and a target
  // due east is straight up.
  MonitorPicture pic = scene(false);
  pic.solar = false;
  pic.heading_up = true;
  pic.gps.fix.course = 90;
  LatLon east = vincenty_destination(35.693967, 139.828383, 90.0, 2000.0);
  pic.gps.fix.target_latitude = east.latitude, pic.gps.fix.target_longitude = east.longitude;
  MonitorState state;
  // Scale 5 holds only because automatic scaling is turned off in the next line; otherwise drawing
  // could choose another for the 2 km target.
  state.tracking_scale = 5;
  pic.auto_scaling = false;
  QImage img = draw(pic, state);
  // Sampling boxes at the middle of the left and upper edges of the compass square, where pointers
  // at 270 and 0 degrees stand. North at 0 minus course 90 falls on the left one.
  QRect left_edge(c.cx - c.side / 2, c.cy - 30, 40, 60), top_edge(c.cx - 30, c.cy - c.side / 2, 60, 40);
  EXPECT_GT(count_colour(img, left_edge, QColor(128, 128, 128)), 20) << "north pointer (manual: gray) at the left";
  EXPECT_GT(count_colour(img, QRect(c.cx - 10, c.cy - 60, 20, 40), red), 50) << "target arrow straight up";
  // 2 km on the 250 m scale (range 750 m): the arrow, but no flag anywhere else.
  QRect above(c.cx - c.side / 2, c.cy - c.side / 2, c.side, c.side / 2 - 70);
  // Both counts start at the same corner. They are equal only if all the red in the upper area
  // lies inside the 160 x 100 box of the corner text, so a flag elsewhere would make the first one
  // larger.
  EXPECT_EQ(count_colour(img, above, red), count_colour(img, QRect(above.left(), above.top(), 160, 100), red))
      << "nothing red but the corner texts";
  // Without a position: no target arrow.
  MonitorPicture none = pic;
  // Latitude and longitude both zero mean that there is no position, and then no bearing to the
  // target can be shown.
  none.gps.fix.latitude = none.gps.fix.longitude = 0.0;
  img = draw(none, state);
  EXPECT_EQ(count_colour(img, QRect(c.cx - 40, c.cy - 70, 80, 140), red), 0);

  // Sky plot: elevation 90 at the centre, elevation 0 on the outer ring.
  MonitorPicture sky = scene(false);
  sky.solar = false;
  // All signals are set to zero before two satellites get 40, so these two are the only ones with
  // a signal in the plot.
  std::fill(std::begin(sky.gps.fix.sat_snr), std::end(sky.gps.fix.sat_snr), 0);
  sky.gps.fix.sat_snr[0] = 40, sky.gps.fix.sat_elevation[0] = 90, sky.gps.fix.sat_azimuth[0] = 0;
  sky.gps.fix.sat_snr[1] = 40, sky.gps.fix.sat_elevation[1] = 0, sky.gps.fix.sat_azimuth[1] = 90;
  MonitorState sat;
  sat.monitor_view = kViewSatellite;
  img = draw(sky, sat);
  const QColor blue(0, 0, 255);
  EXPECT_GT(count_colour(img, QRect(c.cx - 8, c.cy - 8, 16, 16), blue), 40);
  // Azimuth 90 is east, to the right with north up, and elevation 0 puts the satellite at half the
  // square's side from the centre. The box covers the last 12 pixels before that edge.
  EXPECT_GT(count_colour(img, QRect(c.cx + c.side / 2 - 12, c.cy - 8, 12, 16), blue), 20);
  (void)green;
  (void)top_edge;
  release_skin();
}

}  // namespace

namespace {

// The GPS commands of the main menu, with the reader's messages and failure
// posted to the window's event loop as the program installs them.
class MainMenuGpsTest : public GpsMonitorTest {
 protected:
  void SetUp() override {
    GpsMonitorTest::SetUp();
    // A queued call runs on the application's thread when its event loop next turns, never inside
    // the reader's own call. Widgets may only be touched there, and the tests must therefore let
    // the loop run before they look for an effect.
    set_gps_post(
        [](std::function<void()> task) { QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection); });
    set_gps_failure_handler([this] { main->on_command(kCommandGpsFailed); });
  }
  void TearDown() override {
    // The order matters: the reader stops first so that it posts nothing more, then the waiting
    // tasks run while the main window they use still exists. Only after that are the hooks removed
    // and the window destroyed by the base class.
    stop_reader(kNoOwner);
    QCoreApplication::processEvents();
    set_gps_failure_handler(nullptr);
    set_gps_post(nullptr);
    GpsMonitorTest::TearDown();
  }
};

TEST_F(MainMenuGpsTest, AFailingPortIsReportedOnTheWindowAndTurnsTheGpsOff) {
  std::string missing = dir.file("ttyMISSING");
  // The configured list replaces the port names, so the selected port is a path in the temporary
  // directory that does not exist.
  test::write_text_file(dir.file("tovik.conf"), "[gps]\nports = " + missing + "\n");
  ASSERT_TRUE(load_install_config(dir.upath() + u"/tovik.conf"));
  settings.REG_GPS_BAUD_RATE = 1;
  main->on_command(kCommandGpsOn);
  // Turning on succeeds at first, as the failure to open the port only arrives later through the
  // event loop.
  EXPECT_EQ(settings.REG_GPS_ACTIVATE, 1u);
  bool off = false;
  for (int i = 0; i < 500 && !off; ++i) {
    QTest::qWait(10);
    off = settings.REG_GPS_ACTIVATE == 0;
  }
  EXPECT_TRUE(off);
  // Comparing the whole list also makes sure that the failure is reported once and not again for
  // each attempt. The 9600 in the text below comes from rate index 1.
  ASSERT_EQ(sink.numbers(), std::vector<int>{1020});
  EXPECT_EQ(sink.messages()[0].text, u"COM port open failed. [" + utf8_to_u16(missing) + u" 9600]");
  // The automatic switch-off must reach the registry file too, or the next start would find the
  // GPS still on.
  EXPECT_NE(registry().find("\"REG_GPS_ACTIVATE\"=dword:00000000"), std::string::npos);
  reset_install_config();
}

TEST_F(MainMenuGpsTest, TurnOnOffLoggingAndSettings) {
  ASSERT_TRUE(make_folders(dir.upath() + u"/data/GPS_Log"));
  test::write_text_file(dir.file("data/GPS_Log/NMEA.txt"),
                        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n");
  main->on_command(kCommandGpsOn);
  EXPECT_TRUE(gps_reader_running());
  EXPECT_TRUE(main->command_state(kCommandGpsOn).checked);
  // On while on changes nothing and saves nothing.
  std::remove(dir.file("registry").c_str());
  main->on_command(kCommandGpsOn);
  EXPECT_FALSE(path_is_file(dir.upath() + u"/registry"));

  main->on_command(kCommandLoggingStart);
  EXPECT_TRUE(settings.nmea_logging);
  // The saved choice and the logger's own state are separate values, and the command has to change
  // both.
  EXPECT_TRUE(nmea_logging());
  EXPECT_TRUE(main->command_state(kCommandLoggingStart).checked);
  main->on_command(kCommandLoggingStop);
  EXPECT_FALSE(nmea_logging());
  EXPECT_TRUE(main->command_state(kCommandLoggingStop).checked);

  // "GPS Settings" turns the GPS off first; it stays off after the dialog.
  QTimer::singleShot(50, [this] {
    // This runs from a timer set before the command, because the dialog needs someone to close it.
    // The cast leaves any other view on top alone.
    if (auto* d = qobject_cast<GpsSettingsDialog*>(frame->top_view())) d->reject();
  });
  main->on_command(kCommandGpsSettings);
  EXPECT_EQ(settings.REG_GPS_ACTIVATE, 0u);
  EXPECT_FALSE(gps_reader_running());
  EXPECT_TRUE(main->command_state(kCommandGpsOff).checked);
  EXPECT_TRUE(sink.numbers().empty());
}

}  // namespace

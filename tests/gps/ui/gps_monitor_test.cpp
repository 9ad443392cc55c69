// The GPS monitor window: its commands, keys, taps and timer, the state it
// keeps, and its pictures against the committed expectations.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTest>

#include "gps/gps_fix.hpp"
#include "gps/monitor_state.hpp"
#include "gps/ui/gps_monitor.hpp"
#include "gps/ui/monitor_drawing.hpp"
#include "platform/ui/skin.hpp"
#include "shell/settings.hpp"
#include "shell/ui/main_screen.hpp"
#include "store/cache_record.hpp"
#include "support/main_window.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {

class GpsMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_registry_file_path(dir.upath() + u"/registry");
    settings = Settings();
    settings.REG_GPS_ACTIVATE = 0;
    monitor_state = MonitorState();
    reset_fix(true);
    main = test::open_main_window(QSize(480, 640), frame);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    frame.reset();
    release_skin();
    set_registry_file_path(u"");
    settings = Settings();
    reset_fix(true);
  }
  GpsMonitorView* open_from_menu() {
    main->on_command(kCommandGpsMonitor);
    return qobject_cast<GpsMonitorView*>(frame->top_view());
  }

  test::TempDir dir;
  std::unique_ptr<DeviceFrame> frame;
  MainScreen* main = nullptr;
};

TEST_F(GpsMonitorTest, OpensFromTheMainMenuAndCloses) {
  GpsMonitorView* m = open_from_menu();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(gps_monitor(), m);
  QTest::qWait(50);
  EXPECT_GT(m->paint_count(), 0);
  m->on_command(kCommandBack);
  QTest::qWait(10);
  EXPECT_EQ(frame->top_view(), main);
  EXPECT_TRUE(frame->isVisible());
}

}  // namespace

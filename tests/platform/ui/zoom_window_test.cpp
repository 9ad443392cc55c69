// The desktop window draws the device screen at a zoom factor: the screen
// keeps its device pixels, the window grows, the keys step the zoom, and a
// window resized by hand fits the zoom to itself.
#include <gtest/gtest.h>

#include <QTest>

#include "ui/platform/device_frame.hpp"
#include "ui/platform/zoom_window.hpp"
#include "support/qt_app.hpp"

using namespace tovik;

TEST(Zoom, StepsAndLimits) {
  EXPECT_DOUBLE_EQ(next_zoom_step(1.0, 1), 1.25);
  EXPECT_DOUBLE_EQ(next_zoom_step(1.0, -1), 0.75);
  EXPECT_DOUBLE_EQ(next_zoom_step(1.1, 1), 1.25);  // from between two steps to the next
  EXPECT_DOUBLE_EQ(next_zoom_step(1.1, -1), 1.0);
  EXPECT_DOUBLE_EQ(next_zoom_step(4.0, 1), 4.0);
  EXPECT_DOUBLE_EQ(next_zoom_step(0.5, -1), 0.5);
  EXPECT_DOUBLE_EQ(clamp_zoom(9), 4.0);
  EXPECT_DOUBLE_EQ(clamp_zoom(0.1), 0.5);
  EXPECT_DOUBLE_EQ(clamp_zoom(-1), 1.0);
  EXPECT_DOUBLE_EQ(clamp_zoom(std::nan("")), 1.0);
}

TEST(Zoom, TheWindowShowsTheScreenAtTheZoomAndTheKeysStepIt) {
  test::qt_test_app();
  DeviceFrame frame(QSize(240, 320));
  ZoomWindow window(&frame, 2.0);
  frame.show();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.size(), QSize(480, 640));
  EXPECT_EQ(frame.size(), QSize(240, 320));  // the device screen keeps its pixels
  EXPECT_EQ(window.windowTitle(), frame.windowTitle());

  // The screen is drawn twice as large: the soft-key bar fills the bottom
  // 2 x its height of the window.
  QImage shot = window.grab().toImage();
  const int bar = frame.soft_key_height();
  QRgb bar_colour = frame.soft_keys()->palette().color(QPalette::Window).rgb();
  EXPECT_EQ(shot.pixel(5, 640 - 2 * bar + 2) & 0xFFFFFF, bar_colour & 0xFFFFFF);
  EXPECT_NE(shot.pixel(5, 640 - 2 * bar - 3) & 0xFFFFFF, bar_colour & 0xFFFFFF);

  double seen = 0;
  QObject::connect(&window, &ZoomWindow::zoom_changed, [&](double z) { seen = z; });
  QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window.zoom(), 1.5);
  EXPECT_DOUBLE_EQ(seen, 1.5);
  EXPECT_EQ(window.size(), QSize(360, 480));
  QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
  QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window.zoom(), 1.0);
  EXPECT_EQ(window.size(), QSize(240, 320));

  // Resized by hand: the zoom fits the screen into the window, shape kept.
  window.resize(720, 640);
  QTest::qWait(10);
  EXPECT_DOUBLE_EQ(window.zoom(), 2.0);
  EXPECT_DOUBLE_EQ(seen, 2.0);
}

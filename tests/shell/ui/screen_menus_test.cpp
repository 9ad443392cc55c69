// Pop-up menus follow the device screen: its text size, inside the screen
// above the soft-key bar, submenus to the left where the right has no room,
// and the first enabled item highlighted so the pad works at once.
#include <gtest/gtest.h>

#include <QGraphicsProxyWidget>
#include <QMenu>
#include <QTest>

#include "ui/platform/device_frame.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/zoom_window.hpp"
#include "shell/settings.hpp"
#include "ui/shell/main_screen.hpp"
#include "support/main_window.hpp"
#include "support/test_support.hpp"
#include "views/ui/window_manager.hpp"

using namespace tovik;

namespace {

QMenu* submenu_named(QMenu* menu, const QString& title) {
  for (QAction* a : menu->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

QRect device_screen(DeviceFrame& frame) { return QRect(frame.mapToGlobal(QPoint(0, 0)), frame.view_rect().size()); }

}  // namespace

TEST(ScreenMenus, OpenInsideTheScreenAtItsTextSizeWithTheFirstItemHighlighted) {
  test::TempDir dir;
  set_registry_file_path(dir.upath() + u"/registry");
  for (QSize size : {QSize(240, 320), QSize(480, 640), QSize(320, 240), QSize(640, 480)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    settings = Settings();
    std::unique_ptr<DeviceFrame> frame;
    ASSERT_NE(test::open_main_window(size, frame), nullptr);
    frame->move(300, 200);
    QTest::keyClick(frame.get(), Qt::Key_F2);
    QMenu* menu = frame->soft_keys()->menu();
    ASSERT_TRUE(menu->isVisible());
    const QRect screen = device_screen(*frame);
    EXPECT_TRUE(screen.contains(menu->geometry())) << menu->geometry().x() << "," << menu->geometry().y();
    EXPECT_EQ(menu->font().pixelSize(), kDialogFontUnits * scale());
    // The pad works at once: the first item is highlighted, Down moves on.
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction(), menu->actions().front());
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), menu->actions().at(1));

    // "Option" opens beside the menu, inside the screen where it fits.
    QMenu* option = submenu_named(menu, QStringLiteral("Option"));
    ASSERT_NE(option, nullptr);
    menu->setActiveAction(option->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return option->isVisible(); }, 2000));
    EXPECT_EQ(option->font().pixelSize(), kDialogFontUnits * scale());
    const QRect sub = option->geometry();
    EXPECT_GE(sub.left(), screen.left());
    EXPECT_LE(sub.right(), screen.right());
    EXPECT_GE(sub.top(), screen.top());
    if (sub.height() <= screen.height()) {
      EXPECT_LE(sub.bottom(), screen.bottom());
    }
    // Beside its parent, not over it, whenever there is room on either side.
    if (menu->width() + sub.width() <= screen.width()) {
      EXPECT_TRUE(sub.left() > menu->geometry().right() || sub.right() < menu->geometry().left());
    }
    // A menu taller than the screen scrolls: the last item (Up from the
    // first) comes inside the screen, and nothing shows below its bottom.
    QTest::keyClick(option, Qt::Key_Up);
    ASSERT_NE(option->activeAction(), nullptr);
    EXPECT_EQ(option->activeAction(), option->actions().back());
    QRect last = option->actionGeometry(option->activeAction()).translated(option->pos());
    EXPECT_TRUE(screen.contains(last)) << last.y() << " " << last.bottom();
    if (option->height() > screen.height()) {
      EXPECT_EQ(option->mask().boundingRect().height(), screen.height());
    }
    option->hide();
    menu->hide();
    frame.reset();
    release_skin();
  }
  set_registry_file_path(u"");
  settings = Settings();
}

// Option > Registry as the program shows it (the frame in the zoom window
// from the start): each entry is drawn as wide as its text, "Import" whole and
// not cut to "Im…rt".
TEST(ScreenMenus, MenuTextsAreDrawnWholeInTheZoomWindow) {
  test::qt_test_app();
  test::TempDir dir;
  set_registry_file_path(dir.upath() + u"/registry");
  for (QSize size : {QSize(640, 480), QSize(480, 640), QSize(240, 320), QSize(220, 176)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    settings = Settings();
    ASSERT_TRUE(load_skin(console_owner(), size.width(), size.height()));
    {
      DeviceFrame frame(size);
      frame.open_view(new MainScreen);
      ZoomWindow window(&frame, 1.0);
      frame.show();
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      frame.soft_keys()->press_right();
      QMenu* menu = frame.soft_keys()->menu();
      QMenu* option = submenu_named(menu, QStringLiteral("Option"));
      ASSERT_NE(option, nullptr);
      menu->setActiveAction(option->menuAction());
      QTest::keyClick(menu, Qt::Key_Right);
      ASSERT_TRUE(QTest::qWaitFor([&] { return option->isVisible(); }, 2000));
      QMenu* registry = submenu_named(option, QStringLiteral("Registry"));
      ASSERT_NE(registry, nullptr);
      option->setActiveAction(registry->menuAction());
      QTest::keyClick(option, Qt::Key_Right);
      ASSERT_TRUE(QTest::qWaitFor([&] { return registry->isVisible() && registry->graphicsProxyWidget(); }, 2000));
      QTest::qWait(50);
      const QImage shot = window.grab().toImage();
      const QPoint origin = window.mapFromScene(registry->graphicsProxyWidget()->scenePos());
      QFontMetrics fm(registry->font());
      for (QAction* a : registry->actions()) {
        const QRect r = registry->actionGeometry(a).translated(origin).intersected(shot.rect());
        ASSERT_FALSE(r.isEmpty());
        const QRgb background = shot.pixel(r.left() + 2, r.center().y());
        int first = -1, last = -1;
        for (int x = r.left(); x <= r.right(); ++x)
          for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::abs(qGray(shot.pixel(x, y)) - qGray(background)) > 80) {
              if (first < 0) first = x;
              last = x;
              break;
            }
        EXPECT_GE(last - first + 1, fm.horizontalAdvance(a->text()) - 2 * scale()) << a->text().toStdString();
      }
      registry->hide();
      option->hide();
      menu->hide();
    }
    release_skin();
  }
  set_registry_file_path(u"");
  settings = Settings();
}

TEST(ScreenMenus, PositionsStayInsideTheScreen) {
  const QRect screen(100, 50, 240, 294);
  // A root menu wanted past the right and bottom edges moves in.
  EXPECT_EQ(menu_position_in_screen(screen, QSize(120, 100), QPoint(300, 300)), QPoint(220, 244));
  // A submenu opens to the right of its parent when it fits there ...
  EXPECT_EQ(menu_position_in_screen(screen, QSize(80, 100), QPoint(0, 60), QRect(100, 60, 100, 200)), QPoint(200, 60));
  // ... else to its left, and never outside the screen.
  EXPECT_EQ(menu_position_in_screen(screen, QSize(100, 100), QPoint(0, 60), QRect(220, 60, 120, 200)), QPoint(120, 60));
  EXPECT_EQ(menu_position_in_screen(screen, QSize(150, 100), QPoint(0, 60), QRect(200, 60, 140, 200)), QPoint(100, 60));
}

TEST(ScreenMenus, InTheZoomWindowMenusAreDrawnInsideTheZoomedScreen) {
  test::TempDir dir;
  set_registry_file_path(dir.upath() + u"/registry");
  settings = Settings();
  std::unique_ptr<DeviceFrame> frame;
  ASSERT_NE(test::open_main_window(QSize(240, 320), frame), nullptr);
  {
    ZoomWindow window(frame.get(), 2.0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(480, 640));
    frame->soft_keys()->press_right();
    QMenu* menu = frame->soft_keys()->menu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_NE(menu->graphicsProxyWidget(), nullptr);
    const QRectF screen(QPointF(0, 0), QSizeF(frame->view_rect().size()));
    auto scene_rect = [&](QMenu* m) {
      return QRectF(m->graphicsProxyWidget()->scenePos() - frame->graphicsProxyWidget()->scenePos(), QSizeF(m->size()));
    };
    EXPECT_TRUE(screen.contains(scene_rect(menu)));
    QMenu* option = submenu_named(menu, QStringLiteral("Option"));
    ASSERT_NE(option, nullptr);
    menu->setActiveAction(option->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return option->isVisible() && option->graphicsProxyWidget(); }, 2000));
    QTest::qWait(20);
    QRectF sub = scene_rect(option);
    EXPECT_GE(sub.left(), 0);
    EXPECT_LE(sub.right(), screen.right() + 1);
    EXPECT_LE(sub.top(), 0);
    option->hide();
    menu->hide();
  }
  frame.reset();
  release_skin();
  set_registry_file_path(u"");
  settings = Settings();
}


TEST(TovikMenusUnderAWindowManager, MenuTextsAreDrawnWholeUnderOpenbox) {
  test::run_under_window_manager("tests_shell_ui", "ScreenMenus.MenuTextsAreDrawnWholeInTheZoomWindow");
}

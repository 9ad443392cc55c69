// The keyboard alone, as the window program gets it: keys go where the
// toolkit sends them (the focus, the open pop-up), never straight to a view.
// After a view closes, or a pop-up menu, the view below takes the pad and the
// soft keys again without a tap. The same tests run once more under a window
// manager (TovikFocusUnderAWindowManager) when Xvfb and openbox are there.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTextBrowser>
#include <QWindow>

#include "ui/platform/dialog_base.hpp"
#include "ui/platform/zoom_window.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/html_view.hpp"
#include "ui/views/store_tool_windows.hpp"
#include "views/cache_db.hpp"
#include "views_fixture.hpp"
#include "window_manager.hpp"

using namespace tovik;

namespace {

class FocusTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    test::ViewsTest::SetUp();
    open_window();
  }
  void TearDown() override {
    zoom.reset();
    test::ViewsTest::TearDown();
  }
  void open_window() {
    frame->open_view(new MainScreen);
    zoom = std::make_unique<ZoomWindow>(frame.get(), 1.0);
    zoom->show();
    zoom->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(zoom.get()));
  }
  // A key as the desktop delivers it: to the focus window (an open pop-up
  // takes it from there).
  void press(Qt::Key key) {
    QWindow* to = QGuiApplication::focusWindow();
    if (!to) to = zoom->windowHandle();
    QTest::keyClick(to, key);
    QTest::qWait(30);  // a pop-up closing hands the focus back on the next turn of the loop
  }
  std::unique_ptr<ZoomWindow> zoom;
};

}  // namespace

// The cache list opens the detail view with Enter and takes the arrows again
// once it closes.
TEST_F(FocusTest, TheCacheListTakesThePadAgainAfterAViewCloses) {
  add_cache(u"GCF1", u"One", u"35.1", u"139.1", true);
  add_cache(u"GCF2", u"Two", u"35.2", u"139.2", true);
  add_cache(u"GCF3", u"Three", u"35.3", u"139.3", true);
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  list->select_row(0);
  press(Qt::Key_Down);
  EXPECT_EQ(list->selected_row(), 1);
  press(Qt::Key_Return);
  ASSERT_TRUE(qobject_cast<CacheDetailView*>(frame->top_view()));
  press(Qt::Key_Escape);
  ASSERT_EQ(frame->top_view(), list);
  press(Qt::Key_Down);
  EXPECT_EQ(list->selected_row(), 2);
  press(Qt::Key_Enter);
  EXPECT_TRUE(qobject_cast<CacheDetailView*>(frame->top_view()));
}

// The soft-key menu opened with F2 and closed with Escape, or closed by
// choosing an entry: F1, F2 and Back work on the view again.
TEST_F(FocusTest, TheSoftKeysAndBackWorkAgainAfterAPopUpMenuCloses) {
  DeviceScreen* page = show_html(frame.get(), u"<p>A page</p>");
  press(Qt::Key_F2);
  ASSERT_TRUE(frame->soft_keys()->menu()->isVisible());
  press(Qt::Key_Escape);
  ASSERT_FALSE(frame->soft_keys()->menu()->isVisible());
  EXPECT_EQ(frame->top_view(), page);
  press(Qt::Key_F2);
  EXPECT_TRUE(frame->soft_keys()->menu()->isVisible());
  press(Qt::Key_Escape);
  press(Qt::Key_Escape);
  EXPECT_NE(frame->top_view(), page);

  add_cache(u"GCF1", u"One", u"35.1", u"139.1", true);
  write_list();
  CacheDbWindow* db = open_cache_db_window(frame.get(), true);
  ASSERT_TRUE(db);
  press(Qt::Key_F2);
  QMenu* menu = frame->soft_keys()->menu();
  ASSERT_TRUE(menu->isVisible());
  QAction* check_all = menu->findChild<QAction*>(QStringLiteral("command_%1").arg(db_cmd::CheckAll));
  ASSERT_TRUE(check_all);
  menu->setActiveAction(check_all);
  press(Qt::Key_Return);
  ASSERT_FALSE(menu->isVisible());
  press(Qt::Key_F2);
  EXPECT_TRUE(menu->isVisible());
  press(Qt::Key_Escape);
  press(Qt::Key_Escape);
  EXPECT_NE(frame->top_view(), db);
}

// The focus tests and the keyboard walks of this program, once more where
// the window manager decides about activation.
TEST(TovikFocusUnderAWindowManager, TheKeyboardTestsPassUnderOpenbox) {
  test::run_under_window_manager(
      "tests_views_ui",
      "FocusTest.*:MenuWalk.TheKeyboardAloneWalksThroughEveryView:LogViewsTest.TheLogsAndTheInventoryWorkFromTheKeyboardAlone");
}

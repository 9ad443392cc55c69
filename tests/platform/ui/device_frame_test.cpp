// The frame as a desktop window: its title names the view, it carries the
// program's icon, Backspace (outside a text box) and Alt+Left are Back as
// Escape is, and scroll bars grow with the size class.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "shell/messages.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/skin.hpp"

using namespace tovik;

namespace {
class NamedView : public DeviceScreen {
 public:
  explicit NamedView(QString name) : name_(std::move(name)) {}
  QString view_title() const override { return name_; }
  int backs = 0;
  void on_back_key() override { ++backs; }

 private:
  QString name_;
};
}  // namespace

TEST(DeviceFrameWindow, TitleNamesTheViewAndTheBackKeys) {
  test::qt_test_app();
  DeviceFrame frame(QSize(240, 320));
  auto* main = new NamedView(QStringLiteral("Search"));
  frame.open_view(main);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Tovik \u2013 Search"));
  EXPECT_FALSE(frame.windowIcon().isNull());

  auto* list = new NamedView(QStringLiteral("Cache list"));
  frame.open_view(list);
  EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Tovik \u2013 Cache list"));
  // A view without a name keeps the name of the one under it.
  auto* dialog = new NamedView(QString());
  frame.open_view(dialog);
  EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Tovik \u2013 Cache list"));
  frame.close_view(dialog);

  QTest::keyClick(list, Qt::Key_Escape);
  QTest::keyClick(list, Qt::Key_Backspace);
  QTest::keyClick(list, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(list->backs, 3);
  QTest::keyClick(list, Qt::Key_Left);  // the plain arrow is the pad's
  EXPECT_EQ(list->backs, 3);

  // In a text box Backspace deletes a character.
  auto* edit = new QLineEdit(QStringLiteral("abc"), list);
  edit->show();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  EXPECT_EQ(list->backs, 3);

  frame.close_view(list);
  EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Tovik \u2013 Search"));
}

TEST(DeviceFrameWindow, ScrollBarsScaleWithTheSizeClass) {
  test::qt_test_app();
  int extent[2] = {0, 0};
  int k = 0;
  for (QSize size : {QSize(240, 320), QSize(480, 640)}) {
    ASSERT_TRUE(load_skin(console_owner(), size.width(), size.height()));
    DeviceFrame frame(size);
    QScrollBar bar(Qt::Vertical);
    extent[k++] = bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar);
    release_skin();
  }
  EXPECT_EQ(extent[0], 13);
  EXPECT_EQ(extent[1], 26);
}

namespace {
// A view over menu 142 ("Reload", "Note") with rows for Reload and Back only.
class TableView : public DeviceScreen {
 public:
  TableView() {
    add_commands({{32927, [this] { return enabled_if(reload_on); }, [this] { ++reloads; }},
                  {kCommandBack, {}, [this] { ++backs; }}});
  }
  int menu_resource_id() const override { return 142; }
  bool reload_on = false;
  int reloads = 0, backs = 0;
};

QAction* menu_action(DeviceFrame& frame, int id) {
  frame.soft_keys()->press_right();
  QAction* a = frame.soft_keys()->menu()->findChild<QAction*>(QStringLiteral("command_%1").arg(id));
  frame.soft_keys()->menu()->hide();
  return a;
}
}  // namespace

// The menu's greying and the commands come from the one table: a greyed row
// does nothing, an entry without a row is greyed and does nothing, and a
// view's own Back row takes the place of the base's.
TEST(DeviceFrameWindow, CommandTableGivesTheMenuAndTheCommands) {
  test::qt_test_app();
  test::RecordingSink sink;
  DeviceFrame frame(QSize(240, 320));
  frame.open_view(new NamedView(QStringLiteral("Search")));
  auto* view = new TableView;
  frame.open_view(view);
  ASSERT_TRUE(menu_action(frame, 32927));
  EXPECT_FALSE(menu_action(frame, 32927)->isEnabled());
  view->on_command(32927);
  EXPECT_EQ(view->reloads, 0);
  view->reload_on = true;
  ASSERT_TRUE(menu_action(frame, 32927)->isEnabled());
  menu_action(frame, 32927)->trigger();
  EXPECT_EQ(view->reloads, 1);

  ASSERT_TRUE(menu_action(frame, 33001));
  EXPECT_FALSE(view->has_command(33001));
  EXPECT_FALSE(menu_action(frame, 33001)->isEnabled());
  view->on_command(33001);
  EXPECT_TRUE(sink.messages().empty());

  frame.soft_keys()->press_left();
  EXPECT_EQ(view->backs, 1);
  EXPECT_EQ(frame.top_view(), view);
}

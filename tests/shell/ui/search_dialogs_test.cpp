// The search settings and the history manager from the main menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/text.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "shell/settings.hpp"
#include "ui/shell/history_dialogs.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/shell/search_dialogs.hpp"
#include "ui/shell/search_screen.hpp"
#include "support/main_window.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {
QApplication& app() { return test::qt_test_app(); }

class SearchDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    set_registry_file_path(dir.upath() + u"/registry");
    settings = Settings();
    main = test::open_main_window(QSize(240, 320), frame);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    frame.reset();
    release_skin();
    set_registry_file_path(u"");
    settings = Settings();
    shown_search_mode = -1;
  }
  // Runs `step` on the dialog that `command` opens.
  template <class D>
  void run(int command, const std::function<void(D*)>& step) {
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<D*>(frame->top_view());
      ASSERT_NE(d, nullptr);
      step(d);
      if (d == frame->top_view()) d->reject();
    });
    main->on_command(command);
  }
  // Answers the dialog that `action` opens from inside another one.
  void nested(const std::function<void(DialogBase*)>& step, const std::function<void()>& action) {
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<DialogBase*>(frame->top_view());
      ASSERT_NE(d, nullptr);
      step(d);
    });
    action();
  }
  std::vector<std::u16string> history(int mode) {
    std::vector<std::u16string> out;
    for (auto& e : settings.history[mode])
      if (!e.empty()) out.push_back(e);
    return out;
  }

  tovik::test::TempDir dir;
  tovik::test::RecordingSink sink;
  std::unique_ptr<DeviceFrame> frame;
  MainScreen* main = nullptr;
};
}  // namespace

TEST_F(SearchDialogsTest, SearchSettingsStoreEveryControlOnOkAndNothingOnCancel) {
  settings.REG_SEARCH_EXCLUDE[2] = 1;
  main->set_search_mode(4);
  run<SearchSettingsDialog>(kCommandSearchSettings, [&](SearchSettingsDialog* d) {
    EXPECT_EQ(d->default_mode_box()->count(), 9);
    EXPECT_EQ(d->default_mode_box()->itemText(8), "9: Trackable Item Name");
    EXPECT_EQ(d->exclude_list()->count(), 8);
    EXPECT_EQ(d->exclude_list()->item(7)->text(), "Others");
    // The two rules of the boxes; the list keeps its checks while greyed.
    d->remember_box()->setChecked(true);
    EXPECT_FALSE(d->default_mode_box()->isEnabled());
    d->owned_box()->setChecked(true);
    EXPECT_FALSE(d->exclude_list()->isEnabled());
    EXPECT_EQ(d->exclude_list()->item(2)->checkState(), Qt::Checked);
    d->remember_box()->setChecked(false);
    d->default_mode_box()->setCurrentIndex(3);
    d->member_only_box()->setChecked(true);
    d->exclude_list()->item(5)->setCheckState(Qt::Checked);
    frame->soft_keys()->press_left();
  });
  EXPECT_EQ(settings.REG_SEARCH_MODE_REMEMBER_LAST, 0u);
  EXPECT_EQ(settings.REG_SEARCH_MODE, 3u);
  EXPECT_EQ(settings.REG_SEARCH_MODE_LAST, 4u);
  EXPECT_EQ(settings.REG_SEARCH_EXCLUDE_MEMBER_ONLY, 1u);
  EXPECT_EQ(settings.REG_SEARCH_EXCLUDE_OWNED_CACHE, 1u);
  EXPECT_EQ(settings.REG_SEARCH_EXCLUDE[2], 1u);
  EXPECT_EQ(settings.REG_SEARCH_EXCLUDE[5], 1u);
  std::string reg = tovik::test::read_text_file(dir.file("registry"));
  EXPECT_NE(reg.find("\"REG_SEARCH_MODE\"=dword:00000003"), std::string::npos);

  // Cancel, and the Back key (no text boxes here), change nothing.
  for (int key : {0, 1}) {
    run<SearchSettingsDialog>(kCommandSearchSettings, [&](SearchSettingsDialog* d) {
      d->default_mode_box()->setCurrentIndex(7);
      if (key == 0)
        frame->soft_keys()->press_right();
      else
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(settings.REG_SEARCH_MODE, 3u);
  }
}

TEST_F(SearchDialogsTest, HistoryManagerEditsTheHistoryAndSavesItOnClose) {
  for (int i = 1; i <= 15; ++i) settings.history[1][i - 1] = u"GC" + utf8_to_u16(std::to_string(i));
  settings.history[3][0] = u"Home#$#0#$#35 41.638#$#0#$#139 49.703#$#";
  settings.history[3][1] = u"broken";
  main->set_search_mode(1);
  run<HistoryManagerDialog>(kCommandManageHistory, [&](HistoryManagerDialog* d) {
    EXPECT_EQ(d->mode(), 1);
    EXPECT_EQ(d->list()->count(), 15);
    EXPECT_FALSE(d->button("Add")->isEnabled());  // full
    // Deleting the 14th keeps 14 with the former 15th in its place.
    d->list()->setCurrentRow(13);
    sink.answer(BoxResult::Yes);
    d->delete_entry();
    EXPECT_EQ(sink.numbers(), std::vector<int>{2013});
    ASSERT_EQ(history(1).size(), 14u);
    EXPECT_EQ(settings.history[1][13], u"GC15");
    EXPECT_EQ(d->list()->currentRow(), 13);
    EXPECT_TRUE(d->button("Add")->isEnabled());
    // No keeps it.
    sink.answer(BoxResult::No);
    d->delete_entry();
    EXPECT_EQ(history(1).size(), 14u);
    // Up and Down swap and follow the entry, never past the ends.
    d->list()->setCurrentRow(0);
    d->move_entry(-1);
    EXPECT_EQ(settings.history[1][0], u"GC1");
    d->move_entry(+1);
    EXPECT_EQ(settings.history[1][1], u"GC1");
    EXPECT_EQ(d->list()->currentRow(), 1);
    // Add asks for a text and puts it after the last entry.
    nested(
        [&](DialogBase* t) {
          static_cast<HistoryTextDialog*>(t)->edit()->setText("GC99");
          frame->soft_keys()->press_left();
        },
        [&] { d->add_entry(); });
    EXPECT_EQ(settings.history[1][14], u"GC99");
    EXPECT_EQ(d->list()->currentRow(), 14);

    // Mode 2 has no history: an empty list and every button greyed.
    d->mode_box()->setCurrentIndex(2);
    EXPECT_EQ(d->list()->count(), 0);
    for (const char* b : {"Add", "Edit", "Del", "Up", "Down"}) EXPECT_FALSE(d->button(b)->isEnabled()) << b;

    // Mode 3 shows entries that do not read as "********" and edits them in
    // the coordinate dialog.
    d->mode_box()->setCurrentIndex(3);
    ASSERT_EQ(d->list()->count(), 2);
    EXPECT_EQ(d->list()->item(1)->text(), "********");
    d->list()->setCurrentRow(0);
    nested(
        [&](DialogBase* t) {
          auto* c = static_cast<CoordinateEntryDialog*>(t);
          EXPECT_EQ(c->title_edit()->text(), "Home");
          EXPECT_EQ(c->longitude_edit()->text(), "139 49.703");
          c->title_edit()->setText("House");
          frame->soft_keys()->press_left();
        },
        [&] { d->edit_entry(); });
    EXPECT_EQ(settings.history[3][0], u"House#$#0#$#35 41.638#$#0#$#139 49.703#$#");
    // Tap-and-hold on the list copies the entry as stored, ready to paste
    // into a coordinate dialog.
    TapAndHold* gesture = tap_and_hold_of(d->list()->viewport());
    ASSERT_NE(gesture, nullptr);
    gesture->popup_at(QPoint(4, 4));
    ASSERT_NE(gesture->open_menu(), nullptr);
    ASSERT_EQ(gesture->open_menu()->actions().size(), 1);
    gesture->open_menu()->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "House#$#0#$#35 41.638#$#0#$#139 49.703#$#");
    // Back closes the manager as OK does.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(frame->top_view(), main);
  std::string reg = tovik::test::read_text_file(dir.file("registry"));
  EXPECT_NE(reg.find("HISTORY"), std::string::npos);
  // The search screen's box was refilled from the changed history.
  QComboBox* box = main->search_screen()->history_box();
  ASSERT_EQ(box->count(), 16);
  EXPECT_EQ(box->itemText(15), "GC99");
}

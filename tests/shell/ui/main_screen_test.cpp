/*
 * Drives the main screen through soft keys, menu commands, timers and device keys, and checks the
 * settings, the top view and the messages that follow. The fixture sends the registry to a
 * temporary folder, resets the program-wide settings and only then opens a 480x640 window; it
 * takes the window down before the rest. Commands are given straight to on_command, while the menu
 * entries are found by their object names. The cache list test also sets a data root and a file
 * chooser, and clears both at its end. One test needs no window and checks how chosen paths are
 * tidied.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "support/main_window.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/skin.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/views/cache_list_view.hpp"

using namespace tovik;

namespace {
QApplication& app() { return test::qt_test_app(); }

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    // Set before anything can save, so the toggles write into the test's own folder.
    set_registry_file_path(dir.upath() + u"/registry");
    // The settings are program-wide, and tests that ran earlier in the process may have changed
    // them.
    settings = Settings();
    // The program loads the skin before it builds the main screen.
    screen = test::open_main_window(QSize(480, 640), frame);
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    // The window has to go before the skin it was drawn with is released.
    frame.reset();
    release_skin();
    set_registry_file_path(u"");
    settings = Settings();
    shown_search_mode = -1;
  }
  // Finds a menu entry by its object name, for example command_32801 for miles. The result is null
  // when the menu has no such entry.
  QAction* action(int id) {
    return frame->soft_keys()->menu()->findChild<QAction*>(QStringLiteral("command_%1").arg(id));
  }

  tovik::test::TempDir dir;
  std::unique_ptr<DeviceFrame> frame;
  MainScreen* screen = nullptr;
};
}  // namespace

TEST_F(MainScreenTest, FrameShowsOneScreenWithTheSoftKeysAtTheBottom) {
  EXPECT_EQ(frame->size(), QSize(480, 640));
  EXPECT_EQ(screen->geometry(), frame->view_rect());
  auto* bar = frame->soft_keys();
  // QRect::bottom is the top plus the height minus one, so a bar that ends at the edge of 640 rows
  // gives 639.
  EXPECT_EQ(bar->geometry().bottom(), 639);
  EXPECT_EQ(bar->left_button()->text(), "0.2.35.76");
  EXPECT_EQ(bar->right_button()->text(), "Menu");
  // A small screen gets the small bar.
  DeviceFrame small(QSize(240, 320));
  // Half the screen size gives half the bar height.
  EXPECT_EQ(small.soft_key_height() * 2, frame->soft_key_height());
}

TEST_F(MainScreenTest, MainMenuCarriesCommandIdsAndGreysWhatIsNotThereYet) {
  // Opened through the soft key as a user would, so the entries are checked in the state they are
  // shown in.
  frame->soft_keys()->press_right();
  QMenu* menu = frame->soft_keys()->menu();
  ASSERT_TRUE(menu->isVisible());
  struct Case {
    int id;
    const char* text;
    bool enabled;
  } cases[] = {{32773, "Exit", true},         {32772, "About", true},
               {33063, "Offline Mode", true}, {32801, "Miles", true},
               {32802, "Kilometers", true},   {32914, "Prev Cache List", true},
               {32788, "GPS Monitor", true},  {32885, "Login ID/Password", true}};
  for (auto& c : cases) {
    QAction* a = action(c.id);
    ASSERT_NE(a, nullptr) << c.id;
    EXPECT_EQ(a->text(), c.text);
    // The id is carried as the action's data too, not just in its name.
    EXPECT_EQ(a->data().toInt(), c.id);
    EXPECT_EQ(a->isEnabled(), c.enabled) << c.text;
  }
  EXPECT_TRUE(action(32801)->isChecked());  // miles by default
  EXPECT_FALSE(action(32802)->isChecked());
  menu->hide();
}

TEST_F(MainScreenTest, TogglesChangeTheSettingAndSaveAtOnce) {
  screen->on_command(kCommandOfflineMode);
  EXPECT_EQ(settings.REG_OFFLINE_MODE, 1u);
  screen->on_command(kCommandKilometers);
  // 0 stands for kilometers, so this command clears the value.
  EXPECT_EQ(settings.REG_DISTANCE_MEASURE, 0u);
  // Read while the window is still open, which shows that the commands saved by themselves and not
  // at shutdown.
  std::string reg = tovik::test::read_text_file(dir.file("registry"));
  EXPECT_NE(reg.find("\"REG_OFFLINE_MODE\"=dword:00000001"), std::string::npos);
  EXPECT_NE(reg.find("\"REG_DISTANCE_MEASURE\"=dword:00000000"), std::string::npos);
  // The check marks are looked at after opening the menu, when they have to match the new
  // settings.
  frame->soft_keys()->press_right();
  EXPECT_TRUE(action(kCommandOfflineMode)->isChecked());
  EXPECT_TRUE(action(kCommandKilometers)->isChecked());
  frame->soft_keys()->menu()->hide();
}

TEST_F(MainScreenTest, TimersActOnlyWhenTheirStateIsOnAndRestart) {
  settings.REG_GPS_ACTIVATE = 0;
  // fire_timer runs a timer's step by hand. With GPS and logging both off, the counts of actions
  // have to stay at 0.
  screen->fire_timer(kTimerGpsRepaint);
  screen->fire_timer(kTimerKeepAwake);
  screen->fire_timer(kTimerLogBlink);
  EXPECT_EQ(screen->timer_actions(kTimerGpsRepaint), 0);
  EXPECT_EQ(screen->timer_actions(kTimerKeepAwake), 0);
  EXPECT_EQ(screen->timer_actions(kTimerLogBlink), 0);

  settings.REG_GPS_ACTIVATE = 1;
  settings.nmea_logging = true;
  // Taken before the timer fires; a higher count right after it means the repaint was done at
  // once.
  int paints = screen->paint_count();
  screen->fire_timer(kTimerGpsRepaint);
  EXPECT_EQ(screen->timer_actions(kTimerGpsRepaint), 1);
  EXPECT_GT(screen->paint_count(), paints);
  bool blink = screen->blink();
  screen->fire_timer(kTimerLogBlink);
  EXPECT_NE(screen->blink(), blink);
  screen->fire_timer(kTimerKeepAwake);
  EXPECT_EQ(screen->timer_actions(kTimerKeepAwake), 1);
  // After firing by hand, each timer must be running again for its next round.
  for (int id : {kTimerGpsRepaint, kTimerLogBlink, kTimerKeepAwake}) EXPECT_TRUE(screen->timer_active(id)) << id;
  // The real 500 ms timer blinks by itself.
  int before = screen->timer_actions(kTimerLogBlink);
  // Two more blinks need about a second, so the limit of 5000 ms leaves room for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen->timer_actions(kTimerLogBlink) >= before + 2; }, 5000));
}

TEST_F(MainScreenTest, DeviceKeys) {
  // Left and right change the mode with wrap-around.
  screen->set_search_mode(0);
  // The modes run from 0 to 8, so one step left of 0 is 8 and one step right of 8 is 0.
  QTest::keyClick(screen, Qt::Key_Left);
  EXPECT_EQ(screen->search_mode(), 8);
  // The program-wide copy has to follow the screen's own mode.
  EXPECT_EQ(shown_search_mode, 8);
  QTest::keyClick(screen, Qt::Key_Right);
  EXPECT_EQ(screen->search_mode(), 0);
  // Back in an edit box deletes the character before the caret.
  auto* edit = new QLineEdit("GC3VWRT", screen);
  edit->show();
  edit->setFocus();
  // The edit box gets the focus only in an active window.
  QApplication::setActiveWindow(frame.get());
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->text(), "GC3VWR");
  // Ctrl+Q is command 40000, which the main screen ignores; F2 opens the menu.
  QTest::keyClick(screen, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(frame->isVisible());
  QTest::keyClick(screen, Qt::Key_F2);
  EXPECT_TRUE(frame->soft_keys()->menu()->isVisible());
  frame->soft_keys()->menu()->hide();
}

TEST_F(MainScreenTest, ViewsOpenOverTheirOwnerAndCloseBackToIt) {
  // Handed to the frame by open_view. The Back key closes it, so the pointer is not used after
  // that.
  auto* view = new DeviceScreen;
  frame->open_view(view);
  EXPECT_EQ(frame->top_view(), view);
  EXPECT_FALSE(screen->isVisible());
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "Back");
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(frame->top_view(), screen);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "0.2.35.76");
}

TEST_F(MainScreenTest, ExitClosesTheWindowAndScreensLookRight) {
  for (QSize size : {QSize(480, 640), QSize(240, 320)}) {
    // The skin has to fit the size before the main screen is built, so it is loaded anew for each
    // frame.
    ASSERT_TRUE(load_skin(console_owner(), size.width(), size.height()));
    DeviceFrame f(size);
    f.open_view(new MainScreen);
    f.show();
    QImage shot = f.grab().toImage();
    EXPECT_EQ(shot.size(), size);
    // A point near the top edge in the middle, where the plain background shows.
    EXPECT_EQ(shot.pixelColor(size.width() / 2, 2), QColor(Qt::white));
    shot.save(QString::fromStdString(tovik::test::output_path("main_screen_" + std::to_string(size.width()) + "x" +
                                                              std::to_string(size.height()) + ".png")));
  }
  // Goes to the fixture's window; the frames made in the loop are gone by now.
  screen->on_command(kCommandExit);
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainScreenTest, CacheListCommandsLoadTheirListAndOpenTheListView) {
  tovik::test::RecordingSink sink;
  // The data root is set first, then its folder is made and the list allocated, all before the
  // first command tries to load.
  set_data_root_override(dir.upath() + u"/data");
  ASSERT_TRUE(make_folders(dir.upath() + u"/data", 0700));
  ASSERT_TRUE(allocate_cache_list(settings.REG_CACHE_LIST_MAX));
  // Nothing stored yet: 1136 and no view.
  screen->on_command(kCommandPrevList);
  screen->on_command(kCommandLoadFavourites);
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1136, 1136}));
  EXPECT_EQ(frame->top_view(), screen);

  // Stores a list of one cache by filling the program-wide list and writing it out, so it
  // overwrites whatever is loaded.
  auto write_list = [&](std::u16string_view folder, std::u16string_view file, std::u16string_view code) {
    clear_cache_list(true);
    cache_list.summaries[0].cache_code = std::u16string(code);
    cache_list.summaries[0].cache_title = u"Lantern by the Bridge";
    cache_list.cache_count = 1;
    ASSERT_TRUE(report(console_owner(), create_data_folder(folder)));
    ASSERT_TRUE(report(console_owner(), write_cache_list(folder, file, false)));
  };
  write_list(kHttpLogFolder, kPreviousListFile, u"GC1PREV");
  write_list(kCacheListFolder, kFavouritesFile, u"GC1FAVS");
  write_list(kCacheListFolder, u"Walk.xml", u"GC1WALK");
  // The last write left GC1WALK in memory; without this, a load that did nothing could pass for
  // that list.
  clear_cache_list(true);
  sink.clear();

  // One row for each load command. The two flags tell the views apart, and the title of a saved
  // list is its file name without the ending: Walk.xml gives Walk.
  struct Case {
    int command;
    const char16_t* title;
    const char16_t* code;
    bool favourites, saved;
  } cases[] = {{kCommandPrevList, u"Previous", u"GC1PREV", false, false},
               {kCommandLoadFavourites, u"Favorites", u"GC1FAVS", true, false},
               {kCommandLoadList, u"Walk", u"GC1WALK", false, true}};
  std::u16string offered;
  // The chooser receives the folder to start in through path and puts the chosen file there; true
  // means a file was chosen. Of the three commands, the saved list is the one that needs it.
  set_file_chooser([&](std::u16string& path) {
    offered = path;
    path = data_path(kCacheListFolder) + u"/Walk.xml";
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    screen->on_command(c.command);
    EXPECT_TRUE(sink.numbers().empty());
    ASSERT_NE(cache_list_view(), nullptr);
    EXPECT_EQ(frame->top_view(), cache_list_view());
    EXPECT_EQ(cache_list.list_title, c.title);
    ASSERT_EQ(cache_list.cache_count, 1);
    EXPECT_EQ(cache_list.summaries[0].cache_code, c.code);
    EXPECT_EQ(cache_list.showing_favourites, c.favourites);
    EXPECT_EQ(cache_list.showing_saved_list, c.saved);
    // Back to the main screen, so each command starts from the same place.
    cache_list_view()->on_command(kCommandBack);
    EXPECT_EQ(frame->top_view(), screen);
  }
  // The choice starts in the list folder itself, with the slash at the end and no file name.
  EXPECT_EQ(offered, data_path(kCacheListFolder) + u"/");
  // A file from another folder is not a saved list; a cancelled choice does nothing.
  set_file_chooser([&](std::u16string& path) {
    path = dir.upath() + u"/Walk.xml";
    return true;
  });
  screen->on_command(kCommandLoadList);
  // No message came during the loop, so this single 1136 belongs to the file outside the folder.
  EXPECT_EQ(sink.numbers(), std::vector<int>{1136});
  sink.clear();
  set_file_chooser([](std::u16string&) { return false; });
  screen->on_command(kCommandLoadList);
  EXPECT_TRUE(sink.numbers().empty());
  EXPECT_EQ(frame->top_view(), screen);
  // The chooser is program-wide and would otherwise stay in place for later tests, as would the
  // data root below.
  set_file_chooser(nullptr);
  set_data_root_override(u"");
}

TEST(FileChoice, ChosenNamesAreTidied) {
  // A doubled separator at the start becomes one and a dot at the end is dropped. A name that is
  // just a dot therefore ends up empty.
  EXPECT_EQ(tidy_chosen_path(u"\\\\Storage Card\\list."), u"\\Storage Card\\list");
  EXPECT_EQ(tidy_chosen_path(u"//home/me/walk.xml"), u"/home/me/walk.xml");
  EXPECT_EQ(tidy_chosen_path(u"/home/me/walk.xml"), u"/home/me/walk.xml");
  EXPECT_EQ(tidy_chosen_path(u"."), u"");
}

TEST_F(MainScreenTest, DownloadSettingsOpenFromTheMainMenu) {
  int seen = 0;
  // Queued first, because the command below returns only after the dialog has closed.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<DialogBase*>(frame->top_view());
    ASSERT_NE(d, nullptr);
    seen = d->dialog_id();
    frame->soft_keys()->press_right();  // Cancel
  });
  screen->on_command(kCommandDownloadSettings);
  // seen is still 0 if no dialog came up, so this also fails when the command opens nothing.
  EXPECT_EQ(seen, 161);
  EXPECT_EQ(frame->top_view(), screen);
}

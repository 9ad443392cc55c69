// Every enabled entry of every view's menu does something: it opens a view
// or a dialog, shows its message, changes the list or the settings, or ends
// the program, and none crashes. The menus are read as they are built when
// the test runs, so entries enabled later are walked as well.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QListView>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/fs.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "support/recording_program.hpp"
#include "ui/gps/waypoint_list_view.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/zoom_window.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/trackables/trackable_detail_view.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/field_notes_list.hpp"
#include "ui/views/html_view.hpp"
#include "ui/views/store_tool_windows.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {

struct Entry {
  int command;
  QString text;
  bool checked = false;  // the choice in effect: choosing it again may change nothing
};

// The data root's files with their sizes and times: what the store holds.
std::string store_snapshot(const std::string& root) {
  std::string out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    out += it->path().string() + " " + std::to_string(it->file_size(ec)) + " " +
           std::to_string(it->last_write_time(ec).time_since_epoch().count()) + "\n";
  }
  return out;
}

// What the soft keys and the menu offer now.
std::string menu_state(DeviceFrame& frame);

// The enabled entries of a menu and its submenus, as the soft key opens it.
std::vector<Entry> enabled_entries(DeviceFrame& frame) {
  std::vector<Entry> out;
  frame.soft_keys()->press_right();
  QMenu* menu = frame.soft_keys()->menu();
  std::function<void(QMenu*)> walk = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->menu()) {
        walk(a->menu());
      } else if (a->isEnabled() && a->data().isValid()) {
        out.push_back({a->data().toInt(), a->text(), a->isChecked()});
      }
    }
  };
  walk(menu);
  menu->hide();
  return out;
}

std::string menu_state(DeviceFrame& frame) {
  std::string out = frame.soft_keys()->left_button()->text().toStdString();
  for (const Entry& e : enabled_entries(frame)) out += " " + std::to_string(e.command) + (e.checked ? "*" : "");
  return out;
}

struct Scenario {
  const char* name;
  // Builds the view under test over the main screen; the view to walk.
  std::function<DeviceScreen*(DeviceFrame&)> open;
};

class MenuWalk : public test::ViewsTest {
 protected:
  test::RecordingProgram program_;
  void stored_list() {
    add_cache(u"GCAAA1", u"Oak Tree", u"35.70000", u"139.80000", true);
    add_cache(u"GCBBB2", u"Bridge", u"35.80000", u"139.70000", true);
    add_cache(u"GCCCC3", u"Canal", u"35.69000", u"139.70000");
    write_list();
  }

  // Opens the scenario afresh, triggers `command` on its view and watches
  // what follows; true when something happened.
  bool triggers_something(const Scenario& scenario, const Entry& entry, std::string& seen) {
    return acts(
               scenario, [&](DeviceScreen* view) { view->on_command(entry.command); }, seen) ||
           entry.checked;
  }

  bool acts(const Scenario& scenario, const std::function<void(DeviceScreen*)>& act, std::string& seen) {
    use_screen(480, 640);
    stored_list();
    // Programs the entries start (the map program, the browser) are recorded.
    settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program_.path());
    settings.REG_BROWSER_PATH = utf8_to_u16(program_.path());
    auto* main = new MainScreen;
    frame->open_view(main);
    DeviceScreen* view = scenario.open(*frame);
    if (!view) return false;
    const auto views_before = frame->views().size();
    sink.clear();
    std::string registry_before;
    read_file(registry_file_path(), registry_before);
    bool list_reset = false, closing = false, window_opened = false, view_opened = false;
    if (auto* list = qobject_cast<CacheListView*>(view))
      QObject::connect(list->list()->model(), &QAbstractItemModel::modelReset, [&] { list_reset = true; });
    bool page_rendered = false;
    if (auto* page = qobject_cast<HtmlView*>(view))
      QObject::connect(page->browser()->document(), &QTextDocument::contentsChanged, [&] { page_rendered = true; });
    const std::string store_before = store_snapshot(root.path());
    const std::string menu_before = menu_state(*frame);
    QObject::connect(frame.get(), &DeviceFrame::closing, [&] { closing = true; });
    const QString clipboard_before = QGuiApplication::clipboard()->text();
    std::set<QWidget*> windows_before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) windows_before.insert(w);

    // Whatever the entry opens is seen and closed again, also from inside the
    // modal loops of dialogs and message boxes.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || windows_before.count(w) || qobject_cast<QMenu*>(w)) continue;
        window_opened = true;
        if (auto* d = qobject_cast<QDialog*>(w))
          d->reject();
        else
          w->close();
      }
      while (frame && frame->views().size() > views_before) {
        view_opened = true;
        DeviceScreen* top = frame->top_view();
        if (auto* d = qobject_cast<DialogBase*>(top))
          d->on_command(kCommandCancel);
        else
          frame->close_view(top);
        if (frame->top_view() == top) break;  // it would not close
      }
    });
    closer.start();
    program_.arguments(std::chrono::milliseconds(0));  // nothing left from the entry before
    act(view);
    QTest::qWait(30);
    closer.stop();

    std::string registry_after;
    read_file(registry_file_path(), registry_after);
    const bool message = !sink.messages().empty();
    const bool settings_changed = registry_after != registry_before;
    const bool copied = QGuiApplication::clipboard()->text() != clipboard_before;
    const bool view_closed =
        frame && std::find(frame->views().begin(), frame->views().end(), view) == frame->views().end();
    const bool store_changed = store_snapshot(root.path()) != store_before;
    const bool menu_changed = !view_closed && frame && menu_state(*frame) != menu_before;
    seen = std::string(message ? " message" : "") + (view_opened ? " view" : "") + (window_opened ? " window" : "") +
           (list_reset ? " list" : "") + (settings_changed ? " settings" : "") + (closing ? " exit" : "") +
           (copied ? " clipboard" : "") + (view_closed ? " closed" : "") + (store_changed ? " store" : "") +
           (menu_changed ? " menu" : "") + (page_rendered ? " page" : "");
    // A started program writes its arguments a moment later: waited for only
    // when the entry showed nothing else.
    if (seen.empty() && !program_.arguments(std::chrono::seconds(2)).empty()) seen = " program";
    return !seen.empty();
  }

  void walk(const Scenario& scenario) {
    use_screen(480, 640);
    stored_list();
    frame->open_view(new MainScreen);
    DeviceScreen* view = scenario.open(*frame);
    ASSERT_NE(view, nullptr) << scenario.name;
    std::vector<Entry> entries = enabled_entries(*frame);
    ASSERT_FALSE(entries.empty()) << scenario.name;
    for (const Entry& e : entries) {
      std::string seen;
      bool did = triggers_something(scenario, e, seen);
      if (std::getenv("TOVIK_MENU_WALK_LOG"))
        std::fprintf(stderr, "%s: %s ->%s\n", scenario.name, e.text.toUtf8().constData(), seen.c_str());
      EXPECT_TRUE(did) << scenario.name << ": \"" << e.text.toStdString() << "\" (" << e.command << ") does nothing";
    }
    frame.reset();
  }
};

DeviceScreen* open_main(DeviceFrame& frame) { return frame.top_view(); }

DeviceScreen* open_list(DeviceFrame& frame) {
  CacheListView* list = open_cache_list_view(&frame, false, false);
  list->select_row(0);
  return list;
}

DeviceScreen* open_detail(DeviceFrame& frame) {
  open_list(frame);
  if (!load_cache_record(u"GCAAA1")) return nullptr;
  return open_cache_detail_view(&frame, 0);
}

DeviceScreen* open_page(DeviceFrame& frame) { return show_html(&frame, u"<p>A page with <b>selected</b> text</p>"); }

DeviceScreen* open_area_map_page(DeviceFrame& frame) {
  HtmlOptions o;
  o.static_map = 1;
  return show_html(&frame, u"<p>An area map page</p>", o);
}

}  // namespace

// The detail view's picture buttons: each enabled one, tapped, does something.
TEST_F(MenuWalk, CacheDetailButtons) {
  Scenario scenario{"cache detail buttons", open_detail};
  int enabled = 0;
  for (int focus = 0; focus < 8; ++focus) {
    std::string seen;
    bool pressed = false;
    bool did = acts(
        scenario,
        [&](DeviceScreen* view) {
          auto* detail = qobject_cast<CacheDetailView*>(view);
          if (!detail || !detail->button_enabled(focus)) return;
          pressed = true;
          QPoint at = detail->button_rect(focus).center() - QPoint(0, detail->scroll());
          QTest::mousePress(detail, Qt::LeftButton, {}, at);
          QTest::mouseRelease(detail, Qt::LeftButton, {}, at);
          QTest::qWait(80);  // the Inventory button answers after its 50 ms timer
        },
        seen);
    if (std::getenv("TOVIK_MENU_WALK_LOG")) std::fprintf(stderr, "button %d ->%s\n", focus, seen.c_str());
    if (!pressed) continue;  // drawn disabled
    ++enabled;
    EXPECT_TRUE(did) << "detail button " << focus << " does nothing";
  }
  EXPECT_GT(enabled, 0);
  frame.reset();
}

// A menu entry without a row in its view's command table would be greyed for
// good: every entry of every walked view's menu has its row.
TEST_F(MenuWalk, EveryMenuEntryHasARow) {
  const Scenario scenarios[] = {
      {"main screen", open_main},
      {"cache list", open_list},
      {"cache detail", open_detail},
      {"HTML viewer", open_page},
      {"area map viewer", open_area_map_page},
      {"waypoint list",
       [](DeviceFrame& f) -> DeviceScreen* { return open_detail(f) ? open_waypoint_list(&f) : nullptr; }},
      {"field notes", [](DeviceFrame& f) -> DeviceScreen* { return open_field_notes_list(&f, u"GCAAA1"); }},
      {"trackable", [](DeviceFrame& f) -> DeviceScreen* { return open_trackable_detail_view(&f); }},
      {"cache database", [](DeviceFrame& f) -> DeviceScreen* { return open_cache_db_window(&f, true); }},
      {"list making", [](DeviceFrame& f) -> DeviceScreen* { return open_cache_db_window(&f, false); }},
      {"merge",
       [](DeviceFrame& f) -> DeviceScreen* {
         FixedAnswers yes(true);
         return save_current_list_as(u"Trip", yes) ? open_merge_window(&f) : nullptr;
       }},
  };
  for (const Scenario& scenario : scenarios) {
    use_screen(480, 640);
    stored_list();
    frame->open_view(new MainScreen);
    DeviceScreen* view = scenario.open(*frame);
    ASSERT_NE(view, nullptr) << scenario.name;
    const std::vector<int> ids = test::menu_command_ids(view->menu_resource_id());
    ASSERT_FALSE(ids.empty()) << scenario.name;
    for (int id : ids) EXPECT_TRUE(view->has_command(id)) << scenario.name << ": " << id;
    frame.reset();
  }
}

TEST_F(MenuWalk, MainScreen) { walk({"main screen", open_main}); }
TEST_F(MenuWalk, CacheListView) { walk({"cache list", open_list}); }
TEST_F(MenuWalk, CacheDetailView) { walk({"cache detail", open_detail}); }
TEST_F(MenuWalk, HtmlViewer) { walk({"HTML viewer", open_page}); }
TEST_F(MenuWalk, AreaMapViewer) { walk({"area map viewer", open_area_map_page}); }

// The same views with the keyboard alone, the keys delivered as the desktop
// delivers them (to the focus window, or the open pop-up): from the main
// screen's menu to the cache list, the detail view and its description page
// and back. In every view F2 opens the menu, Escape closes it and F2 opens it
// again; the pad moves and Enter opens; Escape and F1 go back. A key that
// stops working anywhere on the way fails the walk there.
TEST_F(MenuWalk, TheKeyboardAloneWalksThroughEveryView) {
  use_screen(480, 640);
  stored_list();
  auto* main = new MainScreen;
  frame->open_view(main);
  ZoomWindow zoom(frame.get(), 1.0);
  zoom.show();
  zoom.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&zoom));
  auto press = [&](Qt::Key key) {
    QWindow* to = QGuiApplication::focusWindow();
    QTest::keyClick(to ? to : zoom.windowHandle(), key);
    QTest::qWait(20);
  };
  QMenu* menu = frame->soft_keys()->menu();
  auto menu_keys = [&](const char* view) {
    press(Qt::Key_F2);
    EXPECT_TRUE(menu->isVisible()) << view << ": F2 opens the menu";
    press(Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible()) << view << ": Escape closes the menu";
    press(Qt::Key_F2);
    EXPECT_TRUE(menu->isVisible()) << view << ": F2 opens the menu again";
    press(Qt::Key_Escape);
  };

  menu_keys("main screen");
  // Menu > Cache List > Prev Cache List.
  press(Qt::Key_F2);
  press(Qt::Key_Right);
  press(Qt::Key_Return);
  auto* list = qobject_cast<CacheListView*>(frame->top_view());
  ASSERT_TRUE(list) << "Menu, Right, Enter opens the previous list";
  list->select_row(0);
  menu_keys("cache list");
  const int row = list->selected_row();
  press(Qt::Key_Down);
  EXPECT_EQ(list->selected_row(), row + 1) << "Down in the cache list";
  press(Qt::Key_Up);
  EXPECT_EQ(list->selected_row(), row) << "Up in the cache list";
  press(Qt::Key_Return);
  auto* detail = qobject_cast<CacheDetailView*>(frame->top_view());
  ASSERT_TRUE(detail) << "Enter in the cache list opens the cache";

  menu_keys("cache detail");
  press(Qt::Key_Down);
  EXPECT_EQ(detail->focus_index(), 0) << "Down in the detail view";
  press(Qt::Key_Right);
  EXPECT_EQ(detail->focus_index(), 4) << "Right in the detail view";
  press(Qt::Key_Left);
  EXPECT_EQ(detail->focus_index(), 0) << "Left in the detail view";
  press(Qt::Key_Return);
  auto* page = qobject_cast<HtmlView*>(frame->top_view());
  ASSERT_TRUE(page) << "Enter on Description opens the page";
  menu_keys("description page");
  press(Qt::Key_Escape);
  ASSERT_EQ(frame->top_view(), detail) << "Escape closes the page";
  press(Qt::Key_Down);
  EXPECT_EQ(detail->focus_index(), 1) << "Down in the detail view after the page closed";
  press(Qt::Key_F1);
  ASSERT_EQ(frame->top_view(), list) << "F1 (Back) closes the detail view";
  press(Qt::Key_Down);
  EXPECT_EQ(list->selected_row(), row + 1) << "Down in the cache list after the detail view closed";
  menu_keys("cache list again");
  press(Qt::Key_Escape);
  EXPECT_EQ(frame->top_view(), main) << "Escape closes the cache list";
  menu_keys("main screen again");
}

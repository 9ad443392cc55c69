// The export and map dialogs: opened from the list view's menu and the main
// menu's settings, their refusals and questions, and the files they write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/formats/export_dialogs.hpp"
#include "ui/formats/map_commands.hpp"
#include "gps/gps_fix.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "platform/fs.hpp"
#include "ui/platform/file_choice.hpp"
#include "support/recording_program.hpp"
#include "ui/views/cache_list_view.hpp"
#include "views/ui/views_fixture.hpp"

namespace tovik::test {
namespace {

class ExportDialogsTest : public ViewsTest {
 protected:
  void two_caches() {
    add_cache(u"GCAAA1", u"Oak, Tree", u"35.69396", u"139.82838", true);
    add_cache(u"GCAAA2", u"Pond", u"35.7", u"139.8");
    cache_list.list_title = u"Walk";
    write_list();
  }
  // Runs `step` on the dialog the action opens, then cancels it if still open.
  template <class D>
  void with_dialog(const std::function<void(D*)>& step, const std::function<void()>& action) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<D*>(frame->top_view());
      ASSERT_NE(d, nullptr);
      ran = true;
      step(d);
      if (d == frame->top_view()) d->reject();
    });
    action();
    EXPECT_TRUE(ran);
  }
};

TEST_F(ExportDialogsTest, OziTitleIsAskedCheckedAndWritten) {
  for (QSize size : {QSize(240, 320), QSize(480, 640), QSize(640, 480)}) {
    use_screen(size.width(), size.height());
    two_caches();
    CacheListView* view = open_cache_list_view(frame.get(), false, false);
    ASSERT_TRUE(action(list_cmd::ExportOzi)->isEnabled());
    const std::string path = root.path() + "/data/OziExplorer/Walk.wpt";
    remove_file(utf8_to_u16(path));
    sink.clear();
    with_dialog<ExportOziDialog>(
        [&](ExportOziDialog* d) {
          EXPECT_EQ(d->title()->text(), "Walk");
          save_shot(d, "export_ozi");
          d->title()->clear();
          EXPECT_FALSE(d->accept());
          EXPECT_EQ(sink.numbers(), std::vector<int>{1017});
          d->title()->setText("Walk");
          EXPECT_TRUE(d->accept());
        },
        [&] { view->on_command(list_cmd::ExportOzi); });
    EXPECT_EQ(sink.numbers(), (std::vector<int>{1017, 2150}));
    EXPECT_EQ(sink.messages().back().text, u"2 cache(s)\n0 waypoint(s)");
    std::string text = read_text_file(path);
    EXPECT_NE(text.find("\r\n1,Oak.Tree 15/2,35.69396,139.82838,"), std::string::npos) << text;
    // The same title again: a question, and No keeps the dialog and the file.
    sink.clear();
    sink.answer(BoxResult::No);
    with_dialog<ExportOziDialog>([&](ExportOziDialog* d) { EXPECT_FALSE(d->accept()); },
                                 [&] { view->on_command(list_cmd::ExportOzi); });
    EXPECT_EQ(sink.numbers(), std::vector<int>{1018});
  }
}

TEST_F(ExportDialogsTest, PoiFolderSettingAndTheExportCommand) {
  two_caches();
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  // Without a folder the export can be chosen: it asks for the folder, and
  // Cancel there writes nothing and says nothing.
  ASSERT_TRUE(action(list_cmd::ExportPoi)->isEnabled());
  with_dialog<FolderSettingDialog>([&](FolderSettingDialog* d) { d->reject(); },
                                   [&] { view->on_command(list_cmd::ExportPoi); });
  EXPECT_TRUE(sink.numbers().empty());
  EXPECT_TRUE(settings.REG_POI_DIRECTORY.empty());
  // The folder given there is kept and the export runs into it.
  const std::string folder = root.path() + "/poi";
  ASSERT_TRUE(make_folder(utf8_to_u16(folder)));
  with_dialog<FolderSettingDialog>(
      [&](FolderSettingDialog* d) {
        save_shot(d, "poi_settings");
        d->path()->setText(QString::fromStdString(folder));
        d->merge()->setChecked(true);
        EXPECT_TRUE(d->accept());
      },
      [&] { view->on_command(list_cmd::ExportPoi); });
  EXPECT_EQ(settings.REG_POI_DIRECTORY, utf8_to_u16(folder));
  EXPECT_EQ(settings.REG_POI_MERGE_ALL_CACHE_IN_ONE, 1u);
  std::string registry;
  read_file(registry_file_path(), registry);
  EXPECT_NE(registry.find(folder), std::string::npos);
  EXPECT_EQ(sink.numbers(), std::vector<int>{2116});
  EXPECT_TRUE(path_is_file(utf8_to_u16(folder + "/000-Tovik.ov2")));
  EXPECT_FALSE(path_is_file(utf8_to_u16(folder + "/001-Traditional.ov2")));
  // With the folder set it asks no more.
  sink.clear();
  view->on_command(list_cmd::ExportPoi);
  EXPECT_EQ(sink.numbers(), std::vector<int>{2116});
  EXPECT_EQ(frame->top_view(), view);
}

TEST_F(ExportDialogsTest, OziFolderAndMapProgramSettings) {
  with_dialog<FolderSettingDialog>(
      [&](FolderSettingDialog* d) {
        d->path()->setText(QString(300, QChar('x')));
        EXPECT_TRUE(d->accept());
      },
      [&] { ozi_folder_dialog(frame.get()); });
  EXPECT_EQ(settings.REG_OZIEXPLORER_DIRECTORY.size(), 255u);
  set_file_chooser([](std::u16string& path) {
    path = u"/usr/bin/map-viewer";
    return true;
  });
  with_dialog<FolderSettingDialog>(
      [&](FolderSettingDialog* d) {
        save_shot(d, "map_program");
        EXPECT_TRUE(d->path()->text().isEmpty());
        d->file_button()->click();
        EXPECT_EQ(d->path()->text(), "/usr/bin/map-viewer");
        EXPECT_TRUE(d->accept());
      },
      [&] { map_app_dialog(frame.get()); });
  set_file_chooser(nullptr);
  EXPECT_EQ(settings.REG_GOOGLE_MAP_PATH, u"/usr/bin/map-viewer");
  // Cancel leaves the setting.
  with_dialog<FolderSettingDialog>([&](FolderSettingDialog* d) { d->path()->setText("/other"); },
                                   [&] { map_app_dialog(frame.get()); });
  EXPECT_EQ(settings.REG_GOOGLE_MAP_PATH, u"/usr/bin/map-viewer");
}

}  // namespace
}  // namespace tovik::test

namespace tovik::test {
namespace {

// The GPS monitor's "Google Map" shows the navigation target.
TEST_F(ExportDialogsTest, GpsMonitorMapShowsTheTarget) {
  install_map_commands();
  RecordingProgram program;
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program.path());
  settings.REG_OFFLINE_MODE = 0;
  set_target(35.69488, 1, 139.83012, 0, u"GC3VWRT");
  GpsMonitorView* monitor = open_gps_monitor(frame.get(), true);
  ASSERT_NE(monitor, nullptr);
  monitor->on_command(monitor_cmd::GoogleMap);
  EXPECT_EQ(program.arguments(), "geo:35.694880,-139.830120\n");
  clear_target();
  sink.clear();
  monitor->on_command(monitor_cmd::GoogleMap);
  EXPECT_EQ(sink.numbers(), std::vector<int>{1042});
  set_monitor_command(monitor_cmd::GoogleMap, nullptr);
}

}  // namespace
}  // namespace tovik::test

namespace tovik::test {
namespace {

// "Google Map" of the list view hands the list's KML file to the map program.
TEST_F(ExportDialogsTest, ListViewShowsTheListOnTheMap) {
  two_caches();
  RecordingProgram program;
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program.path());
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  ASSERT_TRUE(action(list_cmd::GoogleMap)->isEnabled());
  view->on_command(list_cmd::GoogleMap);
  const std::string kml = root.path() + "/data/HTTP_Log/GoogleMap.kml";
  EXPECT_EQ(program.arguments(), kml + "\n");
  EXPECT_NE(read_text_file(kml).find("<name>Oak, Tree (GCAAA1)</name>"), std::string::npos);
  // A missing program is said, with its path.
  settings.REG_GOOGLE_MAP_PATH = u"/no/such/map-program";
  view->on_command(list_cmd::GoogleMap);
  EXPECT_EQ(sink.numbers(), std::vector<int>{1015});
  // So is an opener that starts but finds nothing to open the map with.
  TempDir bin;
  const std::string opener = bin.file("opener");
  write_text_file(opener, "#!/bin/sh\necho 'opener: no method available' >&2\nexit 3\n");
  ::chmod(opener.c_str(), 0755);
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(opener);
  sink.clear();
  view->on_command(list_cmd::GoogleMap);
  ASSERT_EQ(sink.numbers(), std::vector<int>{1015});
  EXPECT_NE(sink.messages().back().text.find(utf8_to_u16(opener)), std::u16string::npos);
}

}  // namespace
}  // namespace tovik::test

/*
 * Drives the GPX export, folder and import dialogs on a real frame, then checks the messages,
 * settings and files they leave. A dialog that blocks its caller is worked from a zero-delay timer
 * set beforehand; one opened with open() is worked directly. The import runs from the main
 * screen's command, through a replaced file chooser, to the list view that ends up on top.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "formats/gpx_export.hpp"
#include "formats/gpx_import.hpp"
#include "ui/formats/export_dialogs.hpp"
#include "ui/formats/gpx_dialogs.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/progress_window.hpp"
#include "shell/menus.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/views/cache_list_view.hpp"
#include "views/ui/views_fixture.hpp"

using namespace tovik;

namespace {

class GpxDialogsTest : public test::ViewsTest {
 protected:
  void TearDown() override {
    // The chooser installed by a test may hold references to that test's local variables, so it is
    // removed before the next test can call it.
    set_file_chooser(nullptr);
    test::ViewsTest::TearDown();
  }
  std::string gpx_text(int count) {
    std::string text = "<gpx>\n";
    for (int n = 0; n < count; ++n) {
      std::string id = std::to_string(n);
      // The number is appended to the digits, so 7 gives latitude 35.67 and 39 gives 35.639.
      // Numbers 1 and 10 share a place (35.61 and 35.610), but the codes GCUI1 and GCUI10 stay
      // distinct.
      text +=
          "<wpt lat=\"35.6" + id + "\" lon=\"139.7\"><time>2009-01-04T00:00:00</time><name>GCUI" + id +
          "</name><groundspeak:cache id=\"" + id + "\"><groundspeak:name>Cache " + id +
          "</groundspeak:name><groundspeak:placed_by>o</groundspeak:placed_by>"
          "<groundspeak:type>Traditional Cache</groundspeak:type><groundspeak:container>Small</groundspeak:container>"
          "<groundspeak:difficulty>1</groundspeak:difficulty><groundspeak:terrain>1</groundspeak:terrain>"
          "<groundspeak:state>S</groundspeak:state><groundspeak:country>C</groundspeak:country>"
          "</groundspeak:cache></wpt>\n";
    }
    return text + "</gpx>\n";
  }
};

}  // namespace

TEST_F(GpxDialogsTest, ExportDialogRefusesAnEmptyTitleAsksBeforeReplacingAndWrites) {
  add_cache(u"GCAAA1", u"Oak", u"35.7", u"139.7", true);
  cache_list.list_title = u"Tokyo";
  DialogBase* d = nullptr;
  // export_gpx_dialog returns only once its dialog is closed, so these steps are queued first and
  // run from the event loop while it waits. A failed ASSERT in here leaves the lambda alone, not
  // the test.
  QTimer::singleShot(0, [&] {
    d = qobject_cast<DialogBase*>(frame->top_view());
    ASSERT_TRUE(d);
    auto* title = d->findChild<QLineEdit*>("title_1042");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Tokyo");
    EXPECT_EQ(d->findChild<QLabel*>("label_201")->text(), "List Title");
    save_shot(d, "export_gpx_dialog");
    title->setText("");
    EXPECT_FALSE(d->accept());
    title->setText("a/b");
    EXPECT_FALSE(d->accept());
    // An existing file: No keeps the dialog and the file.
    title->setText("Tokyo");
    ASSERT_TRUE(make_folders(root.upath() + u"/data/GPX"));
    ASSERT_TRUE(write_file_atomic(root.upath() + u"/data/GPX/Tokyo.gpx", "old"));
    sink.answer(BoxResult::No);
    EXPECT_FALSE(d->accept());
    sink.answer(BoxResult::Yes);
    EXPECT_TRUE(d->accept());
  });
  EXPECT_EQ(export_gpx_dialog(frame.get()), kDialogOk);
  // In order: the empty title, the title with a slash, then the replace question answered No and
  // again answered Yes.
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1017, 1017, 1018, 1018}));
  std::string text = test::read_text_file(root.file("data/GPX/Tokyo.gpx"));
  // The cache's code in the file shows that "old" was replaced after Yes.
  EXPECT_NE(text.find("<name>GCAAA1</name>"), std::string::npos);
  EXPECT_TRUE(path_is_file(root.upath() + u"/data/GPX/Tokyo-wpts.gpx"));
}

TEST_F(GpxDialogsTest, FolderDialogStoresTheSetting) {
  DialogBase* d = new FolderSettingDialog(FolderSettingDialog::Kind::Gpx);
  // open returns while the dialog is still up, so the test can work it without a timer.
  d->open(frame.get());
  EXPECT_EQ(d->dialog_id(), 165);
  d->findChild<QLineEdit*>("folder_1046")->setText("/tmp/tovik-gpx");
  save_shot(d, "gpx_folder_dialog");
  EXPECT_TRUE(d->accept());
  EXPECT_EQ(settings.REG_GPX_DIRECTORY, u"/tmp/tovik-gpx");
  // Read from the file because accept must store the setting, not just hold it in memory.
  EXPECT_NE(test::read_text_file(root.file("registry")).find("/tmp/tovik-gpx"), std::string::npos);
}

TEST_F(GpxDialogsTest, ImportFromTheMainMenuRunsBehindTheProgressWindowAndOpensTheList) {
  std::unique_ptr<DeviceFrame> main_frame;
  frame.reset();
  main_frame = std::make_unique<DeviceFrame>(QSize(480, 640));
  auto* screen = new MainScreen;
  main_frame->open_view(screen);
  main_frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_frame.get()));
  std::string file = root.file("data/GPX/Weekend.gpx");
  ASSERT_TRUE(make_folders(root.upath() + u"/data/GPX"));
  test::write_text_file(file, gpx_text(40));
  std::u16string offered;
  set_file_chooser([&](std::u16string& path) {
    // The argument works both ways: it arrives holding the folder to start in and leaves holding
    // the chosen file. Returning true means a choice was made, false a cancel.
    offered = path;
    path = utf8_to_u16(file);
    return true;
  });
  screen->on_command(kCommandImportGpx);
  EXPECT_EQ(offered, root.upath() + u"/data/GPX/");
  auto msgs = sink.messages();
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back().number, 109);
  EXPECT_EQ(msgs.back().caption, u"GPX import result");
  // Position 0 makes this a check of the beginning only; what follows the bracket is left open.
  EXPECT_EQ(msgs.back().text.find(u"40/40 cache(s) ["), 0u) << u16_to_utf8(msgs.back().text);
  EXPECT_EQ(cache_list.cache_count, 40);
  // The title comes from the file name Weekend.gpx, as the text made by gpx_text holds no list
  // title.
  EXPECT_EQ(cache_list.list_title, u"Weekend");
  EXPECT_TRUE(qobject_cast<CacheListView*>(main_frame->top_view()));
  // Locals go in reverse order of declaration, so the frame would otherwise outlive file and
  // offered, which the chooser refers to.
  main_frame.reset();
}

TEST_F(GpxDialogsTest, MainMenuCommandsAllHaveAnActionAndOthersDoNothing) {
  std::unique_ptr<DeviceFrame> main_frame = std::make_unique<DeviceFrame>(QSize(480, 640));
  auto* screen = new MainScreen;
  main_frame->open_view(screen);
  main_frame->show();
  // Every command of the main menu has its row (the menu walk checks that
  // each one does something).
  const std::vector<int> ids = test::menu_command_ids(screen->menu_resource_id());
  ASSERT_FALSE(ids.empty());
  for (int id : ids) EXPECT_TRUE(screen->has_command(id)) << id;
  for (int id : {kCommandImportGpx, kCommandGpxSettings, 33302, 33376, 32888, 32772})
    EXPECT_TRUE(screen->command_state(id).enabled) << id;
  // An id without a row is greyed and does nothing.
  sink.clear();
  EXPECT_FALSE(screen->command_state(49999).enabled);
  screen->on_command(49999);
  EXPECT_TRUE(sink.numbers().empty());
  EXPECT_EQ(main_frame->top_view(), screen);
  // Import GPX cancelled in its file dialog: nothing happens, nothing is said.
  set_file_chooser([](std::u16string&) { return false; });
  // Cleared so that an empty sink afterwards speaks for the cancelled import alone.
  sink.clear();
  screen->on_command(kCommandImportGpx);
  EXPECT_TRUE(sink.numbers().empty());
  EXPECT_EQ(main_frame->top_view(), screen);
  main_frame.reset();
}

TEST_F(GpxDialogsTest, TheDialogsAndTheProgressWindowAtEveryScreenClass) {
  for (QSize size : {QSize(240, 320), QSize(480, 640), QSize(640, 480)}) {
    use_screen(size.width(), size.height());
    cache_list.list_title = u"A rather long list title for the field";
    DialogBase* d = new_export_title_dialog(ExportKind{});
    d->open(frame.get());
    save_shot(d, "export_title");
    d->reject();
    d = new FolderSettingDialog(FolderSettingDialog::Kind::Gpx);
    d->open(frame.get());
    save_shot(d, "gpx_folder");
    d->reject();
    // The reset comes first so that no value from an earlier import shows. The figures then set
    // are those of a running import, a third of the way through by characters: 300000 of 900000.
    reset_gpx_import_counters();
    gpx_import_counters.running = true;
    gpx_import_counters.caches_imported = 120;
    gpx_import_counters.characters = 300000;
    gpx_import_counters.file_size = 900000;
    ProgressWindow window(gpx_import_progress_source(), frame.get());
    window.show();
    // Polled by hand so the window takes up the counters now; the short wait after it lets pending
    // paint events run before the grab.
    window.poll();
    QTest::qWait(10);
    QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(test::output_path(
        "gpx_import_progress_" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png"))));
    // The counters outlive this test, and one left running could be taken for an import in
    // progress.
    gpx_import_counters.running = false;
  }
}

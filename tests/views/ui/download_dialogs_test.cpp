/*
 * Checks that the download dialogs validate what was entered and carry it into the settings, and
 * takes pictures of the progress window. Each dialog test opens the dialog on the frame, finds its
 * fields by object name, fills them and calls accept(), whose result tells whether the entries
 * were taken. Message numbers pile up in the sink, so later checks list the earlier ones too.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "platform/fs.hpp"
#include "store/cache_paths.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/progress_window.hpp"
#include "ui/views/download_dialogs.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {
using DownloadDialogsTest = test::ViewsTest;
}

TEST_F(DownloadDialogsTest, DownloadAllDialogValidatesTheTitleAndSavesTheList) {
  add_cache(u"GCAAA1", u"Oak", u"35.7", u"139.7");
  cache_list.list_title = u"";
  DialogBase* d = new_download_all_dialog();
  // Turns null if the dialog is deleted, so the check after a refused accept() can ask whether it
  // is still open without touching freed memory.
  QPointer<DialogBase> keep(d);
  d->open(frame.get());
  auto* title = d->findChild<QLineEdit*>("title");
  ASSERT_TRUE(title);
  // Empty title: 1017 and the dialog stays.
  EXPECT_FALSE(d->accept());
  EXPECT_EQ(sink.numbers(), std::vector<int>{1017});
  // An existing title: question 1018, No stays.
  auto existing = saved_list_path(u"Weekend");
  ASSERT_TRUE(existing);
  ASSERT_TRUE(make_folders(root.upath() + u"/data/Cache_List", 0700));
  ASSERT_TRUE(write_file_atomic(*existing, "old"));
  title->setText("Weekend");
  d->findChild<QCheckBox*>("skip_caches")->setChecked(false);
  // The setting keeps the index of the chosen entry, not the number of logs it names: 6 goes in
  // and 6 is expected back.
  d->findChild<QComboBox*>("log_count")->setCurrentIndex(6);
  sink.answer(BoxResult::No);
  EXPECT_FALSE(d->accept());
  EXPECT_TRUE(keep && keep->is_open());
  save_shot(d, "download_all_dialog");
  sink.answer(BoxResult::Yes);
  EXPECT_TRUE(d->accept());
  // 1017 came from the empty title, the first 1018 was answered No and the second Yes.
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1017, 1018, 1018}));
  EXPECT_EQ(settings.REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_CACHE, 0u);
  EXPECT_EQ(settings.REG_CACHE_LOG_MAX, 6u);
  EXPECT_EQ(cache_list.list_title, u"Weekend");
  std::string bytes;
  ASSERT_EQ(read_file(*existing, bytes), ReadResult::Ok);
  EXPECT_NE(bytes, "old");
}

TEST_F(DownloadDialogsTest, DownloadSettingsOfferTheLargerCountsOnlyForALargeList) {
  settings.REG_CACHE_LIST_MAX = 100;
  EXPECT_EQ(cache_max_items().size(), 5);
  // The larger limit adds two entries, so index 6 exists only from here on. The dialog below
  // relies on that: in a combo box with five entries, choosing index 6 would leave nothing
  // selected.
  settings.REG_CACHE_LIST_MAX = 300;
  EXPECT_EQ(cache_max_items().size(), 7);
  EXPECT_EQ(cache_max_items().last(), "300 Caches");
  EXPECT_EQ(log_count_items().first(), "  5 Logs");
  DialogBase* d = new_download_settings_dialog();
  d->open(frame.get());
  d->findChild<QLineEdit*>("folder")->setText("/tmp/tovik-data");
  d->findChild<QComboBox*>("cache_max")->setCurrentIndex(6);
  save_shot(d, "download_settings_dialog");
  EXPECT_TRUE(d->accept());
  EXPECT_EQ(settings.REG_CACHE_DIRECTORY, u"/tmp/tovik-data");
  EXPECT_EQ(settings.REG_CACHE_DOWNLOAD_MAX, 6u);
}

TEST_F(DownloadDialogsTest, ProgressWindowScreenshots) {
  for (QSize size : {QSize(240, 320), QSize(480, 640)}) {
    use_screen(size.width(), size.height());
    ProgressSource src;
    // Fixed values take the place of a running download: 3 of 20 on the bar, with a matching text.
    src.running = [] { return true; };
    src.text = [] { return std::u16string(u"Downloading (3/20) [412KB]"); };
    src.position = [] { return 3; };
    src.range = [] { return 20; };
    ProgressWindow window(src, frame.get());
    window.show();
    window.poll();
    QTest::qWait(20);
    QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(test::output_path("progress_window_" + std::to_string(size.width()) +
                                                                   "x" + std::to_string(size.height()) + ".png"))));
  }
}

// The trackable views on the shipped skin: the detail view's facts, age,
// buttons and keys, its menu, the screens at three sizes.
#include <sys/time.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <ctime>

#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "trackables/trackable_record.hpp"
#include "ui/trackables/trackable_detail_view.hpp"
#include "views/ui/views_fixture.hpp"

namespace tovik::test {
namespace {

// The views read the global current_trackable and the record file saved from it, so make_trackable
// has to run before open. Documents that a button would show are caught by the html opener and end
// up in shown and shown_modes.
class TrackableViewsTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    set_trackable_html_opener([this](DeviceFrame*, std::u16string document, int browse_mode) {
      shown.push_back(document);
      shown_modes.push_back(browse_mode);
    });
  }
  // The opener captures this fixture, so it is removed before the fixture goes away.
  void TearDown() override {
    set_trackable_html_opener(nullptr);
    current_trackable = TrackableRecord();
    ViewsTest::TearDown();
  }
  // A stored trackable with `logs` history entries.
  void make_trackable(bool goal, bool about, int logs) {
    TrackableRecord& r = current_trackable;
    // Starting from an empty record keeps the goal, about text or log entries of an earlier call
    // from surviving into this one.
    r = TrackableRecord();
    r.type_TB = 1;
    r.guid = u"5e1f0a77-2c3d-4e5f-8a9b-0c1d2e3f4a5b";
    r.title = u"Hiker the Heron";
    r.cache_code = u"TB7H1ST";
    r.byWhom = u"lanternlady";
    r.placed = u"Friday, 03 June 2011";
    r.origin = u"Sumida, Tokyo";
    r.spotted = u"Lantern Walk";
    r.history = u"160.9km";
    if (goal) r.goal = u"Visit every shrine along the river.";
    if (about) r.about = u"A wooden heron on a key ring.";
    r.log_cnt_total = 37;
    r.log_cnt_gallery = 3;
    r.trackable_log_count = logs;
    for (int i = 0; i < logs; ++i) r.logs[i] = {19, u"3/14/2012", u"mossfinder", u"Cache", u"Tokyo", u"Seen."};
    // Saving matters as much as filling the record: the age shown by the view comes from the date
    // of this file.
    ASSERT_TRUE(report(&sink, save_trackable_record(kTrackableDbFolder, r.cache_code)));
  }
  // Sets the record file's date back, for 5 days by 432,000 seconds. The path holds the fixed code
  // TB7H1ST, so it works only after make_trackable has saved that record; utimes fails on a file
  // that does not exist.
  void age_record_by_days(int days) {
    std::string path = u16_to_utf8(data_path(u"/Trackable_DB/TB7H1ST.xml"));
    struct timeval times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - days * 86400L;
    times[0].tv_usec = times[1].tv_usec = 0;
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
  }
  // May be called more than once in a test: a second call finds the main view already there and
  // opens just the trackable view over it.
  TrackableDetailView* open() {
    // The frame's first view stays: the trackable view opens over a main view.
    if (frame->views().empty()) frame->open_view(new DeviceScreen);
    TrackableDetailView* v = open_trackable_detail_view(frame.get());
    QTest::qWait(1);
    return v;
  }
  // Documents given to the opener, in order; shown_modes holds the browse mode at the same index.
  std::vector<std::u16string> shown;
  std::vector<int> shown_modes;
};

TEST_F(TrackableViewsTest, ButtonsFollowTheRecordAndTheKeysMoveTheFocus) {
  settings.REG_OFFLINE_MODE = 0;
  make_trackable(false, false, 0);
  TrackableDetailView* v = open();
  EXPECT_EQ(v->objectName(), "TOVIK_TRACKABLE_DETAIL_WND_CLASS");
  EXPECT_EQ(v->focus_index(), -1);
  // Without goal, about or history only Post Log works.
  for (int f = 0; f < 3; ++f) EXPECT_FALSE(v->button_enabled(f)) << f;
  EXPECT_TRUE(v->button_enabled(3));
  // The button numbers run down the columns: 0 (Goal) over 1 (Logs) on the left, 2 (About) over 3
  // (Post Log) on the right. The keys walk -1, 0, 1, 3, 2 and back to 0, and stop on disabled
  // buttons too.
  QTest::keyClick(v, Qt::Key_Down);
  EXPECT_EQ(v->focus_index(), 0);
  QTest::keyClick(v, Qt::Key_Return);  // Goal is disabled: nothing opens
  EXPECT_TRUE(shown.empty());
  QTest::keyClick(v, Qt::Key_Down);
  EXPECT_EQ(v->focus_index(), 1);
  QTest::keyClick(v, Qt::Key_Right);
  EXPECT_EQ(v->focus_index(), 3);
  QTest::keyClick(v, Qt::Key_Up);
  EXPECT_EQ(v->focus_index(), 2);
  QTest::keyClick(v, Qt::Key_Left);
  EXPECT_EQ(v->focus_index(), 0);
  // A press on a disabled button only moves the focus.
  QTest::mousePress(v, Qt::LeftButton, {}, v->button_rect(2).center());
  EXPECT_EQ(v->focus_index(), 2);
  EXPECT_EQ(v->pressed_button(), 0);
  QTest::mouseRelease(v, Qt::LeftButton, {}, v->button_rect(2).center());
  EXPECT_TRUE(shown.empty());
  // The view is closed before the record is replaced, so the second half starts with a new view
  // that has no focus yet.
  v->close_view();

  // From no focus Up goes to Post Log.
  make_trackable(true, true, 2);
  v = open();
  QTest::keyClick(v, Qt::Key_Up);
  EXPECT_EQ(v->focus_index(), 3);
  QTest::mousePress(v, Qt::LeftButton, {}, v->button_rect(0).center());
  EXPECT_EQ(v->pressed_button(), 1);
  QTest::mouseRelease(v, Qt::LeftButton, {}, v->button_rect(0).center());
  EXPECT_EQ(v->pressed_button(), 0);
  QTest::mousePress(v, Qt::LeftButton, {}, v->button_rect(2).center());
  // The pressed button is not the focus index: button 0 reports 1, button 2 reports 2, and 0 means
  // that none is held down.
  EXPECT_EQ(v->pressed_button(), 2);
  QTest::mouseRelease(v, Qt::LeftButton, {}, v->button_rect(2).center());
  // One document for each press and release on an enabled button, in the order they were pressed.
  // The size is asserted first because the next lines index into the vector.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], u"Visit every shrine along the river.");
  EXPECT_EQ(shown[1], u"A wooden heron on a key ring.");
  EXPECT_EQ(shown_modes, (std::vector<int>{0, 0}));
}

TEST_F(TrackableViewsTest, AgeOfTheStoredCopy) {
  make_trackable(true, false, 1);
  TrackableDetailView* v = open();
  EXPECT_EQ(v->age_line(), u"Today");
  EXPECT_EQ(v->age_icon(), 2);
  // The view stays open while the file's date changes. Both calls must look at the file anew, as a
  // value kept from opening would still say Today.
  age_record_by_days(5);
  EXPECT_EQ(v->age_line(), u"5 Days");
  EXPECT_EQ(v->age_icon(), 2);  // at most REG_CACHE_ELAPSED_DAYS_MAX + 1 days old
  // Five days was still within the limit in the fixture's settings; nine is past it, and the icon
  // changes from 2 to 3.
  age_record_by_days(9);
  EXPECT_EQ(v->age_line(), u"9 Days");
  EXPECT_EQ(v->age_icon(), 3);
  // Nothing stored: no age at all.
  current_trackable.cache_code = u"TB0NONE";
  // Changing just the code in the record is enough to lose the age, since the file is looked up by
  // that code at each call.
  EXPECT_EQ(v->age_line(), u"");
  EXPECT_EQ(v->age_icon(), -1);
}

// The first half runs in the offline mode that the fixture's settings bring along. The mode is
// then switched off with the view still open, so the menu has to follow the setting as it is when
// asked.
TEST_F(TrackableViewsTest, MenuGreysWhatOfflineModeCannotDo) {
  make_trackable(true, true, 1);
  TrackableDetailView* v = open();
  ASSERT_EQ(frame->soft_keys()->right_button()->text(), "Menu");
  for (int id : {trackable_cmd::Reload, trackable_cmd::GalleryImages, trackable_cmd::OpenWebBrowser})
    EXPECT_FALSE(action(id)->isEnabled()) << id;
  EXPECT_TRUE(action(trackable_cmd::Note)->isEnabled());
  EXPECT_FALSE(v->button_enabled(3));  // Post Log
  settings.REG_OFFLINE_MODE = 0;
  for (int id : {trackable_cmd::Reload, trackable_cmd::GalleryImages, trackable_cmd::OpenWebBrowser})
    EXPECT_TRUE(action(id)->isEnabled()) << id;
  // Being online is not enough for the gallery: make_trackable gave the record 3 images, and with
  // 0 the entry is grey again.
  current_trackable.log_cnt_gallery = 0;
  EXPECT_FALSE(action(trackable_cmd::GalleryImages)->isEnabled());
  // Back closes the view.
  frame->soft_keys()->press_left();
  EXPECT_NE(frame->top_view(), v);
}

TEST_F(TrackableViewsTest, Screenshots) {
  for (QSize size : {QSize(240, 320), QSize(480, 640), QSize(640, 480)}) {
    use_screen(size.width(), size.height());
    make_trackable(true, false, 3);
    TrackableDetailView* v = open();
    // A new view has no focus; Down puts it on button 0, so the picture shows a focused button.
    QTest::keyClick(v, Qt::Key_Down);
    QImage shot = v->render();
    // Every button lies on the screen and none overlaps another.
    for (int f = 0; f < 4; ++f) {
      EXPECT_TRUE(v->rect().contains(v->button_rect(f))) << size.width() << " " << f;
      for (int g = f + 1; g < 4; ++g) EXPECT_FALSE(v->button_rect(f).intersects(v->button_rect(g)));
    }
    save_shot(v, "trackable_detail");
  }
}

}  // namespace
}  // namespace tovik::test

// The trackable log list: the shared log viewer over the trackable's stored
// history, the site's count on the right key, pages stepped round, and the
// smiley picker from the trackable log dialog.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ui/site/log_viewer.hpp"
#include "ui/site/row_list.hpp"
#include "ui/site/smiley_picker.hpp"
#include "trackables/trackable_record.hpp"
#include "ui/trackables/trackable_log_dialog.hpp"
#include "ui/trackables/trackable_log_list.hpp"
#include "views/ui/views_fixture.hpp"

namespace tovik::test {
namespace {

// Each test starts with a DeviceScreen at the bottom of the frame, so the log list and the dialog
// open over a main view. What the tests change outside the frame, the page opener and
// current_trackable, is put back in TearDown.
class TrackableLogListTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    frame->open_view(new DeviceScreen);
  }
  // The opener set in the history test captures that test's local vector by reference. It has to
  // be cleared here, or a later page would be pushed into a vector that no longer exists.
  void TearDown() override {
    set_log_page_opener(nullptr);
    current_trackable = TrackableRecord();
    ViewsTest::TearDown();
  }
};

TEST_F(TrackableLogListTest, ShowsTheHistoryAndTheSiteCount) {
  TrackableRecord& r = current_trackable;
  r.cache_code = u"TB7H1ST";
  r.log_cnt_total = 37;
  r.trackable_log_count = 10;
  // Entry 0 alone gets type 3 and an empty comment, so the page checks can tell it from the other
  // nine. The dates run from 3/1/2012 to 3/10/2012.
  for (int i = 0; i < 10; ++i)
    r.logs[i] = {i == 0 ? 3 : 19,
                 u"3/" + format_int16(i + 1) + u"/2012",
                 u"mossfinder",
                 u"",
                 u"",
                 i == 0 ? u"" : u"Seen <br>here."};
  std::vector<std::u16string> pages;
  set_log_page_opener([&](LogViewer&, std::u16string doc) { pages.push_back(doc); });
  open_trackable_log_list(frame.get());
  auto* v = qobject_cast<LogViewer*>(frame->top_view());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->objectName(), "TOVIK_TRACKABLE_LOG_WND_CLASS");
  // Ten stored entries, thirty-seven on the site.
  EXPECT_EQ(v->list()->count(), 10);
  EXPECT_EQ(frame->soft_keys()->right_button()->text(), "[37 Logs]");
  EXPECT_EQ(v->source().browse_mode, 2);
  EXPECT_EQ(v->source().note_subject, 0);
  EXPECT_EQ(v->source().note_code, u"TB7H1ST");
  v->list()->select_row(0);
  QTest::keyClick(v->list(), Qt::Key_Return);
  ASSERT_EQ(pages.size(), 1u);
  // The counter is one-based and counts the stored entries, so row 0 of ten reads 1/10 and not
  // 1/37. The entry's type number follows the marker in the image source.
  EXPECT_NE(pages[0].find(u"<center><b>1/10</b></center><hr><img src=\"###TVK_TRACKABLE_LOG_TYPE###3\"><br>"),
            std::u16string::npos);
  // An entry without a comment still gets a body, the words "(No comment)".
  EXPECT_NE(pages[0].find(u"3/1/2012 / mossfinder<hr>(No comment)<hr>"), std::u16string::npos);
  std::u16string doc;
  ASSERT_TRUE(v->step(false, doc));  // Left from the first wraps round to the last
  EXPECT_NE(doc.find(u"<b>10/10</b>"), std::u16string::npos);
  save_shot(v, "trackable_log_list");
}

TEST_F(TrackableLogListTest, SmileysGoIntoTheComment) {
  auto* d = new TrackableLogDialog(2012, 3, 14);
  d->open(frame.get());
  QTest::qWait(1);
  QTest::mouseClick(d->smiley_button(), Qt::LeftButton);
  auto* picker = qobject_cast<SmileyPicker*>(frame->top_view());
  ASSERT_TRUE(picker);
  // Cell 0 is tapped before the OK command. Afterwards the dialog must be on top again, and its
  // comment, empty until then, must hold just the code of that one smiley.
  picker->tap(picker->cell_rect(0).center());
  picker->on_command(kSmileyOk);
  EXPECT_EQ(frame->top_view(), d);
  EXPECT_EQ(d->comment_edit()->toPlainText(), "[:)]");
  d->reject();
}

}  // namespace
}  // namespace tovik::test

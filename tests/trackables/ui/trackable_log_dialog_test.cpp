// The trackable log dialog without the network: the refusals in their order
// keep it open with what was typed, the year list counts back from the base
// year, No to the question posts nothing, Cancel asks first.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "trackables/trackable_record.hpp"
#include "ui/trackables/trackable_log_dialog.hpp"
#include "views/ui/views_fixture.hpp"

namespace tovik::test {
namespace {

class TrackableLogDialogTest : public ViewsTest {
 protected:
  TrackableLogDialog* open(int year, int month, int day) {
    if (frame->views().empty()) frame->open_view(new DeviceScreen);
    auto* d = new TrackableLogDialog(year, month, day);
    d->open(frame.get());
    QTest::qWait(1);
    return d;
  }
};

TEST_F(TrackableLogDialogTest, RefusalsKeepTheDialogOpen) {
  current_trackable.guid = u"5e1f0a77-2c3d-4e5f-8a9b-0c1d2e3f4a5b";
  TrackableLogDialog* d = open(2013, 2, 28);
  EXPECT_EQ(d->type_box()->currentText(), "- Select One -");
  EXPECT_EQ(d->type_box()->count(), 5);
  EXPECT_EQ(d->month_box()->currentText(), "Feb");
  EXPECT_EQ(d->day_box()->currentText(), "28");
  EXPECT_EQ(d->day_box()->itemText(0), " 1");
  ASSERT_EQ(d->year_box()->count(), 5);
  EXPECT_EQ(d->year_box()->itemText(0), "2013");
  EXPECT_EQ(d->year_box()->itemText(4), "2009");

  struct Step {
    int type, day, year_index;
    const char* tracking;
    const char* comment;
    int message;
  } steps[] = {
      {0, 28, 0, "HRN492", "x", 1150},  // no type
      {1, 29, 0, "HRN492", "x", 1151},  // 29 February 2013
      {1, 29, 1, "", "x", 1162},        // 2012 is a leap year; a retrieval needs the number
      {1, 29, 1, "HRN492", "", 1152},   // no comment
      {3, 29, 1, "", "A note", 2030},   // a note needs no number: asked, and No keeps it
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.message);
    sink.clear();
    if (s.message == 2030) sink.answer(BoxResult::No);
    d->type_box()->setCurrentIndex(s.type);
    d->day_box()->setCurrentIndex(s.day - 1);
    d->year_box()->setCurrentIndex(s.year_index);
    d->tracking_edit()->setText(s.tracking);
    d->comment_edit()->setPlainText(s.comment);
    EXPECT_FALSE(d->accept());
    EXPECT_EQ(sink.numbers(), std::vector<int>{s.message});
    EXPECT_TRUE(d->is_open());
    EXPECT_EQ(d->comment_edit()->toPlainText(), s.comment);
  }
  // A comment of 3,000 characters is too long.
  sink.clear();
  d->comment_edit()->setPlainText(QString(3000, 'a'));
  EXPECT_FALSE(d->accept());
  EXPECT_EQ(sink.numbers(), std::vector<int>{1153});

  // Cancel asks; No stays, Yes closes.
  sink.clear();
  sink.answer(BoxResult::No);
  d->on_command(kCommandCancel);
  EXPECT_TRUE(d->is_open());
  sink.answer(BoxResult::Yes);
  d->on_command(kCommandCancel);
  EXPECT_FALSE(d->is_open());
  EXPECT_EQ(sink.numbers(), (std::vector<int>{2031, 2031}));
}

}  // namespace
}  // namespace tovik::test

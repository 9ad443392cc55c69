// The log viewer's list and stepping, and the smiley picker's grid, picks and
// insertion into a comment.
#include "ui/site/log_viewer.hpp"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/site/row_list.hpp"
#include "ui/site/smiley_picker.hpp"
#include "views/ui/views_fixture.hpp"

namespace tovik {
namespace {

// The fixture for the list, paging and drawing tests, all of which open the viewer in the frame
// that the base fixture supplies.
class LogViewerTest : public test::ViewsTest {
 protected:
  void TearDown() override {
    // The stepping test installs a lambda that captures its local variables by reference, so the
    // hook has to be reset before the next test could call it.
    set_log_page_opener(nullptr);
    test::ViewsTest::TearDown();
  }
  // The three entries differ where it matters: the second has an empty comment and is the one with
  // images, while the first and third carry markup or an ampersand. Each has its own type number,
  // 1 to 3, so a page can be traced back to its row.
  static LogListSource three_logs() {
    LogListSource s;
    s.entries = {{1, u"1/2/2026", u"mossfinder", u"First <b>find</b>", false},
                 {2, u"2/2/2026", u"kitsune_9", u"", true},
                 {3, u"3/2/2026", u"river&rock", u"a<br />b<p>c</p>", false}};
    s.right_key = u"F12/D0";
    return s;
  }
};

TEST_F(LogViewerTest, ListsTheEntriesAndShowsTheCountsOnTheRightKey) {
  LogViewer* v = open_log_viewer(frame.get(), three_logs());
  EXPECT_EQ(v->list()->count(), 3);
  // Opening the viewer selects no row, and -1 stands for that.
  EXPECT_EQ(v->selected_row(), -1);
  EXPECT_EQ(frame->soft_keys()->right_button()->text(), QStringLiteral("F12/D0"));
  // The right key does nothing but show the counts.
  frame->soft_keys()->press_right();
  EXPECT_EQ(frame->top_view(), v);
  save_shot(v, "log_viewer");
}

TEST_F(LogViewerTest, OpeningAndSteppingWrapsRound) {
  std::vector<std::u16string> pages;
  // The opener stands in for showing a page: each document is collected in pages, so the test can
  // count openings and read the HTML.
  set_log_page_opener([&](LogViewer&, std::u16string doc) { pages.push_back(doc); });
  LogViewer* v = open_log_viewer(frame.get(), three_logs());
  // Nothing selected: nothing opens, nothing steps.
  v->open_selected();
  std::u16string doc;
  // With no row selected there is no position to step from, so the call returns false.
  EXPECT_FALSE(v->step(true, doc));
  EXPECT_TRUE(pages.empty());

  // Rows count from 0 but the page shows positions from 1, so row 1 of three must read 2/3.
  v->list()->select_row(1);
  QTest::keyClick(v->list(), Qt::Key_Return);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find(u"<b>2/3</b>"), std::u16string::npos);
  // The empty comment shows "(No comment)" between the rules.
  EXPECT_NE(pages[0].find(u"<hr>(No comment)<hr>"), std::u16string::npos);
  // The type number sits at the end of the placeholder. Including the closing quote in the search
  // makes sure that the number is exactly 2, the type of the second entry.
  EXPECT_NE(pages[0].find(u"###TVK_CACHE_LOG_TYPE###2\""), std::u16string::npos);

  // The steps start from row 1. Forward goes to row 2 (3/3), forward again wraps to row 0 (1/3),
  // and back wraps to row 2 (3/3), which is the row still selected at the end.
  struct Step {
    bool forward;
    const char16_t* shows;
  } steps[] = {{true, u"<b>3/3</b>"}, {true, u"<b>1/3</b>"}, {false, u"<b>3/3</b>"}};
  for (auto& s : steps) {
    ASSERT_TRUE(v->step(s.forward, doc));
    EXPECT_NE(doc.find(s.shows), std::u16string::npos) << u16_to_utf8(doc);
  }
  EXPECT_EQ(v->selected_row(), 2);
}

TEST_F(LogViewerTest, OneLogDoesNotStep) {
  LogListSource s = three_logs();
  s.entries.resize(1);
  LogViewer* v = open_log_viewer(frame.get(), s);
  v->list()->select_row(0);
  // The text is filled in beforehand to show that a refused step leaves the caller's document as
  // it was.
  std::u16string doc = u"unchanged";
  EXPECT_FALSE(v->step(true, doc));
  EXPECT_FALSE(v->step(false, doc));
  EXPECT_EQ(doc, u"unchanged");
}

TEST_F(LogViewerTest, PhotoMarkIsDrawnBelowTheTypeIconOnlyForLogsWithImages) {
  LogListSource s = three_logs();
  // Rows 0 and 1 are made equal in type, comment, date and author. Only the image flag still
  // differs, false against true, so any difference inside the mark's rectangle comes from that
  // flag.
  s.entries[0].type = s.entries[1].type = 3;
  s.entries[0].comment = s.entries[1].comment = u"same";
  s.entries[0].date = s.entries[1].date = u"d";
  s.entries[0].author = s.entries[1].author = u"a";
  LogViewer* v = open_log_viewer(frame.get(), s);
  const int w = v->list()->viewport()->width();
  QImage plain = v->list()->render_row(0, w), photo = v->list()->render_row(1, w);
  QSize cell = skin.cell_size(SkinRole::LogTypeIcon);
  const int m = 2 * scale(), H = 40 * scale();
  // The mark lies one cell below the icon, with the spare height split. At scale 1, m is 2 and H
  // is 40, so a cell 16 pixels high would put the top at 16 + (40 - 32 - 2) / 2 + 2 = 21.
  QRect mark(m, cell.height() + (H - 2 * cell.height() - m) / 2 + m, cell.width(), cell.height());
  EXPECT_NE(plain.copy(mark), photo.copy(mark));
  // Above it, the type icons agree.
  EXPECT_EQ(plain.copy(m, m, cell.width(), cell.height()), photo.copy(m, m, cell.width(), cell.height()));
}

// ------------------------------------------------------------ smiley picker

class SmileyPickerTest : public test::ViewsTest {
 protected:
  // Sets the screen size before any view is opened, then opens the picker on a text box holding
  // "ab" with the caret at 1, between the letters. An insertion at the start or the end would
  // therefore be noticed.
  SmileyPicker* open(int w, int h) {
    use_screen(w, h);
    frame->open_view(new DeviceScreen);  // the main screen stays under it
    comment = std::make_unique<QPlainTextEdit>();
    comment->setPlainText(QStringLiteral("ab"));
    QTextCursor c = comment->textCursor();
    c.setPosition(1);
    comment->setTextCursor(c);
    return open_smiley_picker(frame.get(), comment.get());
  }
  // The text box has no parent widget to delete it, so the fixture owns it and frees it before the
  // base teardown.
  void TearDown() override {
    comment.reset();
    test::ViewsTest::TearDown();
  }
  std::unique_ptr<QPlainTextEdit> comment;
};

TEST_F(SmileyPickerTest, GridFollowsTheScreenShape) {
  // Upright screens give 4 columns by 5 rows and wide ones 5 by 4, which is 20 cells either way.
  // The size in pixels does not change the count.
  struct Case {
    int w, h, columns, grid_rows;
  } cases[] = {{240, 320, 4, 5}, {320, 240, 5, 4}, {480, 640, 4, 5}, {640, 480, 5, 4}};
  for (auto& c : cases) {
    SmileyPicker* p = open(c.w, c.h);
    EXPECT_EQ(p->columns(), c.columns) << c.w;
    // One band is the strip of chosen smileys at the top, so the grid has one row fewer than
    // bands().
    EXPECT_EQ(p->bands() - 1, c.grid_rows) << c.w;
    // The last smiley sits in the bottom right cell, inside the window.
    QRect last = p->cell_rect(kSmileyCount - 1);
    // QRect::right() is the last pixel inside the cell, not the one after it. At width 240 with 4
    // columns, a cell that reaches the edge gives 239 / 60 = 3, the last column.
    EXPECT_EQ(last.right() / (p->width() / c.columns), c.columns - 1);
    EXPECT_LE(last.bottom(), p->height());
    p->key(Qt::Key_Right);
    p->key(Qt::Key_Return);
    save_shot(p, "smiley_picker");
  }
}

TEST_F(SmileyPickerTest, ThreePicksAreInsertedAtTheCaretAndPutOnTheClipboard) {
  SmileyPicker* p = open(240, 320);
  QPoint first = p->cell_rect(0).center();
  // The same smiley may be picked repeatedly; each click adds its code again.
  for (int k = 0; k < 3; ++k) QTest::mouseClick(p, Qt::LeftButton, {}, first);
  EXPECT_EQ(p->chosen_codes(), u"[:)][:)][:)]");
  // The left key accepts: the codes go in at the caret, between "a" and "b", the same text goes to
  // the clipboard, and the picker closes.
  frame->soft_keys()->press_left();
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("a[:)][:)][:)]b"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[:)][:)][:)]"));
  EXPECT_NE(frame->top_view(), p);
}

TEST_F(SmileyPickerTest, PicksStopAtEightAndTheStripEndRemovesTheLast) {
  SmileyPicker* p = open(480, 640);
  // Nine different cells are tapped, 0 to 8. The ninth tap moves the selection but adds nothing to
  // the full strip.
  for (int n = 0; n < 9; ++n) p->tap(p->cell_rect(n).center());
  EXPECT_EQ(p->chosen().size(), 8u);
  EXPECT_EQ(p->selected(), 8);  // the frame still moves to the ninth
  // This point is just inside the right edge, halfway down the top strip, where a tap removes the
  // last pick.
  p->tap(QPoint(p->width() - 2, p->top_band_height() / 2));
  EXPECT_EQ(p->chosen().size(), 7u);
  // The Back key is a Backspace here.
  frame->setFocus();
  p->on_back_key();
  EXPECT_EQ(p->chosen().size(), 6u);
  EXPECT_EQ(frame->top_view(), p);
}

TEST_F(SmileyPickerTest, KeysMoveTheSelectionRound) {
  SmileyPicker* p = open(240, 320);  // 4 columns
  p->key(Qt::Key_Return);            // nothing selected: nothing picked
  EXPECT_TRUE(p->chosen().empty());
  // Left from no selection lands on the last cell, 19, and right wraps to 0. Up and down stay in
  // their column: up from 0 gives 16 and up from 3 gives 19. Left from 4 crosses to the end of the
  // row above, 3.
  struct Step {
    int key, selected;
  } steps[] = {{Qt::Key_Left, 19}, {Qt::Key_Right, 0}, {Qt::Key_Up, 16}, {Qt::Key_Down, 0},
               {Qt::Key_Down, 4},  {Qt::Key_Left, 3},  {Qt::Key_Up, 19}, {Qt::Key_Down, 3}};
  for (auto& s : steps) {
    p->key(s.key);
    EXPECT_EQ(p->selected(), s.selected) << s.key;
  }
  // Smiley 3 is picked twice and Backspace takes one back, so a single code remains.
  p->key(Qt::Key_Return);
  p->key(Qt::Key_Return);
  p->key(Qt::Key_Backspace);
  EXPECT_EQ(p->chosen_codes(), u"[:I]");
}

TEST_F(SmileyPickerTest, NothingChosenInsertsNothingAndKeepsTheClipboard) {
  SmileyPicker* p = open(240, 320);
  // A known text is put on the clipboard first, so that accepting an empty choice can be seen to
  // leave it alone.
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  (void)p;
  frame->soft_keys()->press_left();
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("ab"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  // Cancel after picks inserts nothing either.
  p = open_smiley_picker(frame.get(), comment.get());
  p->tap(p->cell_rect(3).center());
  // The right key cancels, and the pick made just before is dropped.
  frame->soft_keys()->press_right();
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("ab"));
}

}  // namespace
}  // namespace tovik

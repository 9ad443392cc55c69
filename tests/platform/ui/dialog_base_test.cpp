/*
 * Drives dialogs, their text boxes and the wait cursor as a user would, with key presses, clicks
 * and soft keys on a real DeviceFrame. The fixture puts an owner view into a frame; each of its
 * tests opens a dialog over that view and checks what the caller's variable, the message sink and
 * the frame's top view hold afterwards. Dialogs run either through open, which returns at once so
 * the test can act step by step, or through exec, which blocks until the dialog ends. The last two
 * tests do without the fixture and prepare the application themselves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/platform/device_frame.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "shell/messages.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {
QApplication& app() { return test::qt_test_app(); }

// The view under the dialogs. Once it is on top again, the right soft key reads "Menu" instead of
// "Cancel".
class Owner : public DeviceScreen {
 public:
  int menu_resource_id() const override { return 102; }
};

// A dialog with one text box that must not be empty.
class NameDialog : public DialogBase {
 public:
  // The caller's string supplies the first text and is written again on OK, so it must outlive the
  // dialog.
  explicit NameDialog(QString* out) : DialogBase(140), out_(out) {
    edit = add_line_edit("name", *out, 8);
    add_stretch();
  }
  // Returning false keeps the dialog open. The caller's string is written only after the check, so
  // a refused or cancelled entry leaves it as it was.
  bool accept_values() override {
    if (edit->text().isEmpty()) return fail(this, 1016, u"name");
    *out_ = edit->text();
    return true;
  }
  QLineEdit* edit;

 private:
  QString* out_;
};

// Has no text box, so the Back key has nothing to delete in and cancels the dialog instead.
class NoEditDialog : public DialogBase {
 public:
  NoEditDialog() : DialogBase(160) { add_check_box("skip", "Skip", true); }
};

class DialogBaseTest : public ::testing::Test {
 protected:
  // The application comes first because Qt allows no widget without one. The frame must be on
  // screen before a test checks visibility or sends keys.
  void SetUp() override {
    app();
    frame = std::make_unique<DeviceFrame>(QSize(240, 320));
    owner = new Owner;
    frame->open_view(owner);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  void TearDown() override { frame.reset(); }
  // Records the messages the dialogs raise, so that a test can check their numbers. Declared
  // before the frame, it is also destroyed after it.
  tovik::test::RecordingSink sink;
  std::unique_ptr<DeviceFrame> frame;
  Owner* owner = nullptr;
};
}  // namespace

TEST_F(DialogBaseTest, OpensOverItsOwnerWithOkAndCancelAndGivesTheScreenBack) {
  QString name = "Tovik";
  auto* d = new NameDialog(&name);
  d->open(frame.get());
  EXPECT_EQ(frame->top_view(), d);
  EXPECT_FALSE(owner->isVisible());
  EXPECT_EQ(d->geometry(), frame->view_rect());
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "OK");
  EXPECT_EQ(frame->soft_keys()->right_button()->text(), "Cancel");
  EXPECT_TRUE(frame->soft_keys()->right_button()->isVisibleTo(frame.get()));
  EXPECT_EQ(d->edit->maxLength(), 7);  // capacity 8 keeps 7 units

  // F2 is the right soft key: Cancel, nothing taken.
  QPointer<NameDialog> guard(d);
  d->edit->setText("Other");
  QTest::keyClick(d->edit, Qt::Key_F2);
  // A deferred delete waits for an event loop, and none runs here, so it is delivered by hand
  // before the guard is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(name, "Tovik");
  EXPECT_EQ(frame->top_view(), owner);
  EXPECT_TRUE(owner->isVisible());
  EXPECT_EQ(frame->soft_keys()->right_button()->text(), "Menu");
}

TEST_F(DialogBaseTest, StaysOpenAfterAValidationMessageAndEndsWithOkOnceTheValueIsGood) {
  QString name = "";
  auto* d = new NameDialog(&name);
  QPointer<NameDialog> guard(d);
  std::vector<int> top_after_first_ok;
  // exec blocks in its own event loop, so the user's steps are queued beforehand and run once that
  // loop has started.
  QTimer::singleShot(0, [&] {
    frame->soft_keys()->press_left();  // empty: message 1016, stays open
    // Noted here and checked after exec; the size of the list also shows that these steps ran, and
    // ran once.
    top_after_first_ok.push_back(frame->top_view() == guard.data() ? 1 : 0);
    guard->edit->setText("Box");
    // F1 is the left soft key, OK. With "Box" in place the check passes and exec returns.
    QTest::keyClick(guard->edit, Qt::Key_F1);
  });
  int result = d->exec(frame.get());
  EXPECT_EQ(result, kDialogOk);
  ASSERT_EQ(top_after_first_ok.size(), 1u);
  EXPECT_EQ(top_after_first_ok[0], 1);
  ASSERT_EQ(sink.numbers().size(), 1u);
  EXPECT_EQ(sink.numbers()[0], 1016);
  EXPECT_EQ(name, "Box");
  EXPECT_EQ(frame->top_view(), owner);
}

TEST_F(DialogBaseTest, BackKeyIsBackspaceWithTextBoxesAndCancelWithout) {
  QString name = "abc";
  auto* d = new NameDialog(&name);
  d->open(frame.get());
  d->edit->setFocus();
  // Puts the cursor after the c with nothing selected, so that Back removes just that letter.
  d->edit->end(false);
  QTest::keyClick(d->edit, Qt::Key_Escape);
  EXPECT_EQ(d->edit->text(), "ab");
  EXPECT_TRUE(d->is_open());
  // Closes the first dialog, so that the second one opens over the owner and gives the screen back
  // to it.
  d->reject();

  auto* n = new NoEditDialog;
  int result = -1;
  QObject::connect(n, &DialogBase::finished, [&](int r) { result = r; });
  n->open(frame.get());
  QTest::keyClick(frame->top_view(), Qt::Key_Escape);
  EXPECT_EQ(result, kDialogCancelled);
  EXPECT_EQ(frame->top_view(), owner);
}

TEST_F(DialogBaseTest, EditMenuOnTapAndHoldCopiesPastesCutsUndoesAndSelects) {
  QString name = "hello";
  auto* d = new NameDialog(&name);
  d->open(frame.get());
  QLineEdit* e = d->edit;
  TapAndHold* gesture = tap_and_hold_of(e);
  ASSERT_NE(gesture, nullptr);

  // The right button opens the menu at once, with the five commands.
  QTest::mouseClick(e, Qt::RightButton, {}, QPoint(5, 5));
  QMenu* menu = gesture->open_menu();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"Copy (&C)", "Paste (&P)", "Cut (&X)", "Undo (&U)", "Select all (&A)"}));
  // Menu entries are found by object name, "command_" and the command number. This one is Select
  // all, and the cut below works on the selection it leaves.
  menu->findChild<QAction*>("command_32883")->trigger();
  EXPECT_EQ(e->selectedText(), "hello");

  EXPECT_TRUE(edit_menu_command(e, kCommandEditCut));
  EXPECT_EQ(e->text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
  EXPECT_TRUE(edit_menu_command(e, kCommandEditUndo));
  EXPECT_EQ(e->text(), "hello");
  // Pasting keeps to the box's capacity (7 units).
  QGuiApplication::clipboard()->setText("0123456789");
  // An emptied box has its full room, so ten digits pasted are cut to the first seven.
  e->clear();
  EXPECT_TRUE(edit_menu_command(e, kCommandEditPaste));
  EXPECT_EQ(e->text(), "0123456");
  e->setSelection(0, 3);
  EXPECT_TRUE(edit_menu_command(e, kCommandEditCopy));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "012");
  // A number that is no edit command is reported as not handled.
  EXPECT_FALSE(edit_menu_command(e, 40000));

  // While an entry handler is set it takes the text first; when it declines
  // the text is pasted.
  std::u16string offered;
  // Takes any text containing "#$#", which then stays out of the box, and declines "plain", which
  // is pasted as usual.
  set_entry_paste_handler([&](QLineEdit*, const std::u16string& t) {
    offered = t;
    return t.find(u"#$#") != std::u16string::npos;
  });
  QGuiApplication::clipboard()->setText("Home#$#0#$#35 41.638#$#0#$#139 49.703#$#");
  e->clear();
  edit_menu_command(e, kCommandEditPaste);
  EXPECT_EQ(e->text(), "");
  EXPECT_EQ(offered, u"Home#$#0#$#35 41.638#$#0#$#139 49.703#$#");
  QGuiApplication::clipboard()->setText("plain");
  edit_menu_command(e, kCommandEditPaste);
  EXPECT_EQ(e->text(), "plain");
  // The handler refers to a local variable of this test, so it must be removed before the test
  // returns.
  set_entry_paste_handler(nullptr);
  EXPECT_FALSE(paste_entry_mode());
}

TEST_F(DialogBaseTest, PressHeldStillOpensTheMenuAndAQuickTapDoesNot) {
  QString name = "x";
  auto* d = new NameDialog(&name);
  d->open(frame.get());
  TapAndHold* gesture = tap_and_hold_of(d->edit);
  QTest::mouseClick(d->edit, Qt::LeftButton, {}, QPoint(5, 5));
  // Waits past the hold time to show that the release ended the gesture; a timer left running
  // would have opened the menu by now.
  QTest::qWait(kTapAndHoldMs + 100);
  EXPECT_EQ(gesture->open_menu(), nullptr);
  QTest::mousePress(d->edit, Qt::LeftButton, {}, QPoint(5, 5));
  // The hold timer may run late on a loaded machine, never early.
  EXPECT_TRUE(QTest::qWaitFor([&] { return gesture->open_menu() != nullptr; }, 5000));
  QTest::mouseRelease(d->edit, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(WaitCursorTest, ShownForTheLifeOfTheObjectAndNested) {
  // There is no fixture here, so the application has to be created before the cursor is touched.
  app();
  EXPECT_FALSE(WaitCursor::shown());
  {
    WaitCursor outer;
    {
      WaitCursor inner;
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // The end of the inner object must not take away the cursor the outer one still asks for.
    EXPECT_TRUE(WaitCursor::shown());
  }
  EXPECT_FALSE(WaitCursor::shown());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A check box's box grows with the screen as its text does: drawn, the box
// stands about as high as the text beside it on a small and on a VGA screen.
TEST(DialogCheckBoxes, TheBoxGrowsWithTheScreen) {
  test::qt_test_app();
  int box_height[2] = {0, 0};
  int k = 0;
  for (QSize size : {QSize(240, 320), QSize(480, 640)}) {
    // Loaded before the frame and its widgets are built, so that they are measured with this
    // screen's skin.
    ASSERT_TRUE(load_skin(console_owner(), size.width(), size.height()));
    DeviceFrame frame(size);
    frame.show();
    auto* d = new DialogBase(139);
    QCheckBox* box = d->add_check_box("check", QStringLiteral("Skip the images"), false);
    d->open(&frame);
    // Lets pending show and layout events run, so that the sizes read below are final.
    QTest::qWait(10);
    // The indicator's rows: the part of the check box left of its text.
    QStyleOptionButton option;
    option.initFrom(box);
    QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    box_height[k++] = indicator.height();
    // The box must reach six tenths of the text height, in whole numbers: text 15 pixels high
    // needs a box of at least 9.
    EXPECT_GE(indicator.height() * 10, box->fontMetrics().height() * 6) << size.width();
    d->reject();
    release_skin();
  }
  // Twice the screen width gives exactly twice the box.
  EXPECT_EQ(box_height[1], 2 * box_height[0]);
}

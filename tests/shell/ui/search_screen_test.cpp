// The search screen on the shipped skin: the controls of each mode, the mode
// arrows, the focus and key rules, the history box and its dialogs, the GPS
// state in the picture, the checks before a search and the offline refusal,
// and screenshots at both screen classes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "gps/gps_fix.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "shell/settings.hpp"
#include "ui/shell/history_dialogs.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/shell/search_screen.hpp"
#include "site/search_history.hpp"
#include "support/main_window.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using Control = SearchScreen::Control;

namespace {
// The search screen is opened in a fresh main window on a temporary registry file and driven with
// key and mouse events or direct calls. Results are read from the controls, from the globals
// settings and shown_search_mode, and from the sink, which collects message numbers and supplies
// the answers to questions. A dialog runs inside the call that opens it, so its step is queued
// before that call. Tests that need several screen sizes call open_screen again, which rebuilds
// window and settings in place, and tear-down returns the globals to their defaults.
QApplication& app() { return test::qt_test_app(); }

class SearchScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { open_screen(QSize(240, 320)); }
  // Can be called repeatedly within a test. The old window is destroyed before the settings are
  // replaced, and the registry path, the settings and the GPS state are all in place before the
  // new window opens, so that it is built from known values. Settings a test wants to change must
  // therefore be written after this call.
  void open_screen(QSize size) {
    app();
    frame.reset();
    set_registry_file_path(dir.upath() + u"/registry");
    settings = Settings();
    settings.REG_GPS_ACTIVATE = 0;
    reset_fix(true);
    main = test::open_main_window(size, frame);
    ASSERT_NE(main, nullptr);
    // Qt reports a focus widget only for the active window; without this line focused() would have
    // nothing to look up.
    QApplication::setActiveWindow(frame.get());
    search = main->search_screen();
  }
  // The window is destroyed before the skin and the settings are reset. The GPS state and
  // shown_search_mode are shared by all tests in the program, so they are reset too.
  void TearDown() override {
    frame.reset();
    release_skin();
    set_registry_file_path(u"");
    settings = Settings();
    shown_search_mode = -1;
    reset_fix(true);
  }
  // Translates Qt's focus widget into the screen's own control names. The result is Control::None
  // when the focus is on none of the inputs.
  Control focused() const { return search->control_of(QApplication::focusWidget()); }
  // Runs `step` once the dialog opened by `action` is the top view.
  void with_dialog(const std::function<void(DialogBase*)>& step, const std::function<void()>& action) {
    // The timer is queued first because action() does not return until the dialog closes; the
    // dialog's own event loop then fires it. The lambda holds references to the arguments, so
    // action has to open a dialog, and step has to close it. If the top view is not a dialog, step
    // receives null.
    QTimer::singleShot(0, [&] { step(qobject_cast<DialogBase*>(frame->top_view())); });
    action();
  }

  tovik::test::TempDir dir;
  tovik::test::RecordingSink sink;
  std::unique_ptr<DeviceFrame> frame;
  // Both pointers belong to the current window. open_screen replaces them, so widgets fetched from
  // them earlier must be fetched again after it.
  MainScreen* main = nullptr;
  SearchScreen* search = nullptr;
};
}  // namespace

// Each row gives a mode and what it offers: its own text box, the GPS button, the four coordinate
// controls, the type box and the history box. The first three are shown or hidden, while the last
// two are only enabled or disabled. Modes 2 and 3 have no text box at all.
TEST_F(SearchScreenTest, EachModeShowsItsOwnInputsAndGreysWhatItCannotUse) {
  struct Case {
    int mode;
    bool text, gps, coordinates, types, history;
  } cases[] = {
      {0, true, false, false, true, true}, {1, true, false, false, true, true},  {2, false, true, false, true, false},
      {3, false, false, true, true, true}, {4, true, false, false, true, true},  {5, true, false, false, true, true},
      {6, true, false, false, true, true}, {7, true, false, false, false, true}, {8, true, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    search->set_search_mode(c.mode);
    // All nine boxes are checked in each mode, so one left visible from the mode before is caught
    // as well.
    for (int m = 0; m < 9; ++m) EXPECT_EQ(search->mode_edit(m)->isVisible(), c.text && m == c.mode) << m;
    EXPECT_EQ(search->gps_button()->isVisible(), c.gps);
    for (QWidget* w : {static_cast<QWidget*>(search->latitude_box()), static_cast<QWidget*>(search->latitude_edit()),
                       static_cast<QWidget*>(search->longitude_box()), static_cast<QWidget*>(search->longitude_edit())})
      EXPECT_EQ(w->isVisible(), c.coordinates);
    EXPECT_EQ(search->type_box()->isEnabled(), c.types);
    // Only mode 2 has no history of its own to choose from. The property checked is the enabled
    // state, which can be read although the box itself is still hidden here.
    EXPECT_EQ(search->history_box()->isEnabled(), c.history);
    EXPECT_TRUE(search->search_button()->isVisible());
    // In mode 8 the button stays visible and only its text turns grey; the flag tells the drawing
    // code, so the widget's enabled state is not what is tested.
    EXPECT_EQ(search->search_button()->grey_text, c.mode == 8);
  }
  // The controls stand where the layout puts them.
  const OrientationLayout& o = skin.layout_now();
  EXPECT_EQ(search->search_button()->geometry(), QRect(o.MAIN_SEARCH_BTN.rect.x, o.MAIN_SEARCH_BTN.rect.y,
                                                       o.MAIN_SEARCH_BTN.rect.width, o.MAIN_SEARCH_BTN.rect.height));
  EXPECT_EQ(search->search_button()->text(), QString::fromStdU16String(o.MAIN_SEARCH_BTN.text));
  // The count is checked along with the last entry, index 13, so a missing or extra type shows up
  // either way.
  EXPECT_EQ(search->type_box()->count(), 14);
  EXPECT_EQ(search->type_box()->itemText(13), "Webcam Cache");
}

// The hemisphere boxes draw their letter whole on every screen, also the
// narrow ones of 220 x 176: the drop-down arrow leaves it room.
TEST_F(SearchScreenTest, TheHemisphereLettersAreNotCutByTheArrow) {
  // The window is rebuilt for each size, so the box is fetched anew inside the loop.
  for (QSize size : {QSize(220, 176), QSize(176, 220), QSize(240, 320), QSize(480, 640)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    open_screen(size);
    search->set_search_mode(3);
    QComboBox* box = search->latitude_box();
    ASSERT_TRUE(box->isVisible());
    box->setCurrentIndex(0);  // "N"
    // The box is grabbed twice, once with its letter and once with a blank in its place. Frame,
    // background and arrow are the same in both pictures, so the pixels that differ belong to the
    // letter.
    const QImage with = box->grab().toImage();
    const QString letter = box->currentText();
    box->setItemText(0, QStringLiteral(" "));
    const QImage without = box->grab().toImage();
    // The letter is put back so that the width below is measured for a box in its normal state.
    box->setItemText(0, letter);
    // Outermost columns in which the two pictures differ; -1 means none found yet. One differing
    // pixel is enough for a column, so the scan then moves to the next. Differences in columns 5
    // to 12 give a drawn width of 12 - 5 + 1 = 8.
    int first = -1, last = -1;
    for (int x = 0; x < with.width(); ++x)
      for (int y = 0; y < with.height(); ++y)
        if (with.pixel(x, y) != without.pixel(x, y)) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    // If the pictures were equal, first and last would both be -1 and the width would come out as
    // 1, so that case is stopped here.
    ASSERT_GE(first, 0);
    // A letter covered by the arrow would lose columns and come out narrower than the font says.
    // One pixel of slack is allowed.
    EXPECT_GE(last - first + 1, QFontMetrics(box->font()).boundingRect(letter).width() - 1);
  }
}

TEST_F(SearchScreenTest, ArrowsWrapAroundAndArePressedUntilThePenLifts) {
  search->set_search_mode(0);
  // Only a press, without the release: the mode already changes when the pen goes down, from 0
  // back to 8, and the arrow stays marked until it lifts.
  QTest::mousePress(search, Qt::LeftButton, {}, search->left_arrow_rect().center());
  EXPECT_EQ(search->search_mode(), 8);
  // 1 stands for the left arrow; 0, after the release, for no arrow.
  EXPECT_EQ(search->arrow_pressed(), 1);
  QTest::mouseRelease(search, Qt::LeftButton, {}, search->left_arrow_rect().center());
  EXPECT_EQ(search->arrow_pressed(), 0);
  QTest::mouseClick(search, Qt::LeftButton, {}, search->right_arrow_rect().center());
  EXPECT_EQ(search->search_mode(), 0);
  // The global follows the mode of the screen, here after the wrap from 8 to 0.
  EXPECT_EQ(shown_search_mode, 0);
  // The keys on the screen itself do the same.
  QTest::keyClick(main, Qt::Key_Left);
  EXPECT_EQ(search->search_mode(), 8);
  QTest::keyClick(main, Qt::Key_Right);
  EXPECT_EQ(search->search_mode(), 0);
}

TEST_F(SearchScreenTest, LeftAndRightMoveTheCaretFirstAndChangeTheModeAtTheEnds) {
  search->set_search_mode(1);
  QLineEdit* edit = search->mode_edit(1);
  edit->setText("GC1");
  edit->setFocus();
  // With the caret at 1, the first Left only moves it to 0. The second finds it at the start
  // already and goes from mode 1 to mode 0.
  edit->setCursorPosition(1);
  QTest::keyClick(edit, Qt::Key_Left);
  EXPECT_EQ(search->search_mode(), 1);
  EXPECT_EQ(edit->cursorPosition(), 0);
  QTest::keyClick(edit, Qt::Key_Left);
  EXPECT_EQ(search->search_mode(), 0);
  // The mode change takes the focus away from the inputs.
  EXPECT_EQ(focused(), Control::None);

  // The box is hidden in mode 0 and could not take the focus, so mode 1 has to come back first.
  search->set_search_mode(1);
  edit->setFocus();
  // The box still holds "GC1", so 2 is one step before the end: the first Right moves the caret to
  // 3 and the second changes to mode 2.
  edit->setCursorPosition(2);
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(search->search_mode(), 1);
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(search->search_mode(), 2);
}

// Each row reads: in this mode, with the history row shown or not, this key moves the focus from
// one control to the other. Controls the mode cannot use are passed over. In mode 7 Down goes from
// the text straight to the search button, because the type box is disabled, and in mode 2 Up from
// the add button skips the disabled history box.
TEST_F(SearchScreenTest, UpAndDownFollowTheFocusTable) {
  struct Case {
    int mode;
    bool history;
    Control from;
    int key;
    Control to;
  } cases[] = {
      {1, false, Control::Text, Qt::Key_Up, Control::SwitchButton},
      {1, false, Control::Text, Qt::Key_Down, Control::TypeBox},
      {7, false, Control::Text, Qt::Key_Down, Control::SearchButton},
      {3, false, Control::LatText, Qt::Key_Up, Control::LatBox},
      {3, false, Control::LatText, Qt::Key_Down, Control::LonBox},
      {3, false, Control::LonText, Qt::Key_Up, Control::LonBox},
      {3, false, Control::LonText, Qt::Key_Down, Control::TypeBox},
      {8, false, Control::SearchButton, Qt::Key_Up, Control::Text},
      {4, false, Control::SearchButton, Qt::Key_Up, Control::TypeBox},
      {4, false, Control::SearchButton, Qt::Key_Down, Control::SwitchButton},
      {4, true, Control::SearchButton, Qt::Key_Down, Control::HistoryBox},
      {2, true, Control::SearchButton, Qt::Key_Down, Control::AddButton},
      {2, true, Control::AddButton, Qt::Key_Up, Control::SearchButton},
      {5, true, Control::AddButton, Qt::Key_Up, Control::HistoryBox},
      {5, true, Control::AddButton, Qt::Key_Down, Control::SwitchButton},
      {5, true, Control::SwitchButton, Qt::Key_Up, Control::AddButton},
      {5, false, Control::SwitchButton, Qt::Key_Up, Control::SearchButton},
      {2, false, Control::SwitchButton, Qt::Key_Down, Control::GpsButton},
      {3, false, Control::SwitchButton, Qt::Key_Down, Control::LatBox},
      {6, false, Control::SwitchButton, Qt::Key_Down, Control::Text},
      {2, false, Control::GpsButton, Qt::Key_Up, Control::SwitchButton},
      {2, false, Control::GpsButton, Qt::Key_Down, Control::TypeBox},
      {2, false, Control::TypeBox, Qt::Key_Up, Control::GpsButton},
      {3, false, Control::TypeBox, Qt::Key_Up, Control::LonText},
      {0, false, Control::TypeBox, Qt::Key_Up, Control::Text},
      {0, false, Control::TypeBox, Qt::Key_Down, Control::SearchButton},
      {1, true, Control::HistoryBox, Qt::Key_Up, Control::SearchButton},
      {1, true, Control::HistoryBox, Qt::Key_Down, Control::AddButton},
      {3, false, Control::LatBox, Qt::Key_Up, Control::SwitchButton},
      {3, false, Control::LatBox, Qt::Key_Down, Control::LatText},
      {3, false, Control::LonBox, Qt::Key_Up, Control::LatText},
      {3, false, Control::LonBox, Qt::Key_Down, Control::LonText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << int(c.from) << " key " << c.key);
    // Both the history row and the mode are set before the focus, since a mode change takes the
    // focus away from the inputs.
    search->set_history_shown(c.history);
    search->set_search_mode(c.mode);
    QWidget* from = search->control(c.from);
    from->setFocus();
    // Hidden and disabled widgets do not accept the focus. Stopping here tells a row with an
    // impossible start apart from a wrong move.
    ASSERT_EQ(focused(), c.from);
    QTest::keyClick(from, Qt::Key(c.key));
    EXPECT_EQ(focused(), c.to);
  }
  // Left and right on a control that is not a text box change the mode.
  search->set_search_mode(4);
  search->type_box()->setFocus();
  QTest::keyClick(search->type_box(), Qt::Key_Right);
  EXPECT_EQ(search->search_mode(), 5);
  // On the screen itself, down goes to the mode's input and up to the switch.
  search->set_search_mode(3);
  QTest::keyClick(main, Qt::Key_Down);
  EXPECT_EQ(focused(), Control::LatBox);
  search->set_search_mode(3);
  QTest::keyClick(main, Qt::Key_Up);
  EXPECT_EQ(focused(), Control::SwitchButton);
}

TEST_F(SearchScreenTest, EnterInATextBoxOpensTheEditMenu) {
  search->set_search_mode(4);
  QLineEdit* edit = search->mode_edit(4);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  // Enter opens the same menu as tap-and-hold, so it is found through the gesture object of the
  // box. It stays open after the key event returns, and the test closes it itself.
  QMenu* menu = tap_and_hold_of(edit)->open_menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), 5);
  EXPECT_EQ(menu->actions()[4]->text(), "Select all (&A)");
  menu->close();
}

// Follows the history through its whole use: showing the row, adding entries, choosing one, the
// dialog for an empty box, and the coordinate entries of mode 3. Row 0 of the box is always a
// prompt, so row n stands for the nth entry the box could list.
TEST_F(SearchScreenTest, HistoryBoxListsTheModesEntriesAndFillsTheInputs) {
  search->set_search_mode(1);
  EXPECT_FALSE(search->history_box()->isVisible());
  QTest::mouseClick(search->switch_button(), Qt::LeftButton);
  EXPECT_TRUE(search->history_shown());
  EXPECT_TRUE(search->history_box()->isVisible());
  EXPECT_TRUE(search->add_button()->isVisible());
  EXPECT_EQ(search->switch_button()->text(), QString::fromStdU16String(skin.layout_now().MAIN_SEARCH_SWT.text_shown));
  // An empty history still gives one row, which says so.
  ASSERT_EQ(search->history_box()->count(), 1);
  EXPECT_EQ(search->history_box()->itemText(0), "-- No history --");

  // The add button keeps the box's text, newest first, and saves the history.
  search->mode_edit(1)->setText("GC3VWRT");
  QTest::mouseClick(search->add_button(), Qt::LeftButton);
  search->mode_edit(1)->setText("GC7UNPB");
  QTest::mouseClick(search->add_button(), Qt::LeftButton);
  ASSERT_EQ(search->history_box()->count(), 3);
  EXPECT_EQ(search->history_box()->itemText(0), "-- Select one --");
  EXPECT_EQ(search->history_box()->itemText(1), "GC7UNPB");
  // Adding refills the box but selects nothing: the prompt stays current.
  EXPECT_EQ(search->history_box()->currentIndex(), 0);
  std::string reg = tovik::test::read_text_file(dir.file("registry"));
  EXPECT_NE(reg.find("HISTORY"), std::string::npos);
  // Cleared first, so the text found afterwards can only have come from the history.
  search->mode_edit(1)->clear();
  // Row 0 is the prompt and row 1 the newest entry, GC7UNPB, so row 2 is GC3VWRT, which was added
  // first.
  search->choose_history(2);
  EXPECT_EQ(search->mode_edit(1)->text(), "GC3VWRT");
  // The caret ends up behind the last of the seven characters, ready for more typing.
  EXPECT_EQ(search->mode_edit(1)->cursorPosition(), 7);

  // An empty box asks for the text; the dialog refuses an empty one and stays.
  search->mode_edit(1)->clear();
  // Keeps the numbers as they were right after the refusal, so that a message from the second
  // press would not be mixed in.
  std::vector<int> seen;
  with_dialog(
      [&](DialogBase* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dialog_id(), 136);
        auto* hd = static_cast<HistoryTextDialog*>(d);
        // The first press of the left soft key meets an empty box: message 1110 appears and the
        // dialog stays open. The second press, with a text, stores it and closes the dialog, which
        // lets add_to_history return.
        frame->soft_keys()->press_left();
        seen = sink.numbers();
        EXPECT_TRUE(d->is_open());
        hd->edit()->setText("GC1ABCD");
        frame->soft_keys()->press_left();
      },
      [&] { search->add_to_history(); });
  EXPECT_EQ(seen, std::vector<int>{1110});
  // New entries go in at index 0, ahead of the two added before.
  EXPECT_EQ(settings.history[1][0], u"GC1ABCD");

  // Coordinate entries fill the four coordinate controls; broken ones are left out.
  settings.history[3][0] = u"Home#$#1#$#33 51.5#$#1#$#151 12.6#$#";
  settings.history[3][1] = u"not an entry";
  search->set_search_mode(3);
  // The prompt and the one entry that reads. The broken one stays in settings but gets no row.
  ASSERT_EQ(search->history_box()->count(), 2);
  // An entry holds a title, then a flag and a value for latitude, then the same for longitude,
  // each part ending in "#$#". Flag 1 means S or W and flag 0 means N or E, so "1" and "33 51.5"
  // are shown as "S 33 51.5".
  EXPECT_EQ(search->history_box()->itemText(1), "Home [S 33 51.5] [W 151 12.6]");
  search->choose_history(1);
  EXPECT_EQ(search->latitude_box()->currentText(), "S");
  EXPECT_EQ(search->latitude_edit()->text(), "33 51.5");
  EXPECT_EQ(search->longitude_box()->currentText(), "W");
  EXPECT_EQ(search->longitude_edit()->text(), "151 12.6");
  // Command 39000 refills the box from the history as it is now.
  settings.history[3][1] = u"Work#$#0#$#35 40#$#0#$#139 45#$#";
  // Writing to settings.history does not touch the box; the command rebuilds it. Both entries read
  // now, so there are three rows with the prompt.
  main->on_command(kCommandRefillHistory);
  EXPECT_EQ(search->history_box()->count(), 3);
}

// The same dialog is used twice: first filled from the screen's own boxes in mode 3, then from the
// GPS position in mode 2. Either way the finished entry is stored in the history of mode 3.
TEST_F(SearchScreenTest, CoordinateEntriesComeFromTheTitleDialogAndTheGpsPosition) {
  search->set_history_shown(true);
  search->set_search_mode(3);
  search->latitude_edit()->setText("35 41.638");
  search->longitude_edit()->setText("139 49.703");
  std::vector<int> seen;
  with_dialog(
      [&](DialogBase* d) {
        ASSERT_NE(d, nullptr);
        auto* cd = static_cast<CoordinateEntryDialog*>(d);
        EXPECT_EQ(cd->latitude_edit()->text(), "35 41.638");
        // The coordinates are filled in but the title is empty, so the dialog reports 1111 and
        // stays open for the steps that follow.
        frame->soft_keys()->press_left();  // no title
        seen = sink.numbers();
        // A coordinate entry pasted into any box fills the whole dialog.
        QGuiApplication::clipboard()->setText("Tower#$#0#$#35 39.6#$#0#$#139 44.7#$#");
        // The text goes through the edit menu's paste command, aimed at the longitude box. The
        // title and latitude change too, which shows that the entry was split over the whole
        // dialog and not inserted where it was pasted.
        edit_menu_command(cd->longitude_edit(), kCommandEditPaste);
        EXPECT_EQ(cd->title_edit()->text(), "Tower");
        EXPECT_EQ(cd->latitude_edit()->text(), "35 39.6");
        frame->soft_keys()->press_left();
      },
      [&] { QTest::mouseClick(search->add_button(), Qt::LeftButton); });
  EXPECT_EQ(seen, std::vector<int>{1111});
  EXPECT_EQ(settings.history[3][0], u"Tower#$#0#$#35 39.6#$#0#$#139 44.7#$#");
  // The paste mode is global and must be off again once the dialog has closed, or pastes elsewhere
  // would be affected.
  EXPECT_FALSE(paste_entry_mode());

  // In mode 2 the dialog starts from the GPS position and the entry goes to mode 3.
  update_gps_state([](GpsState& s) {
    s.fix.latitude = 35.5;
    // The fix uses 1 for north and east, the opposite of the flags in a history entry. South
    // (north = 0) is therefore stored as 1, and east (east = 1) as 0.
    s.fix.north = 0;
    s.fix.longitude = 139.25;
    s.fix.east = 1;
  });
  search->set_search_mode(2);
  with_dialog(
      [&](DialogBase* d) {
        auto* cd = static_cast<CoordinateEntryDialog*>(d);
        EXPECT_EQ(cd->latitude_box()->currentText(), "S");
        // The decimal degrees of the fix become degrees and minutes with one decimal: 35.5 gives
        // 35 and 0.5 * 60 = 30.0, and 139.25 gives 139 and 0.25 * 60 = 15.0.
        EXPECT_EQ(cd->latitude_edit()->text(), "35 30.0");
        EXPECT_EQ(cd->longitude_edit()->text(), "139 15.0");
        cd->title_edit()->setText("Here");
        frame->soft_keys()->press_left();
      },
      [&] { search->add_to_history(); });
  // The new entry takes index 0, ahead of "Tower" from the first half.
  EXPECT_EQ(settings.history[3][0], u"Here#$#1#$#35 30.0#$#0#$#139 15.0#$#");
  EXPECT_EQ(settings.history[2][0], u"");
}

// Each row gives a mode, a login name, a text and the one message expected. The first row has a
// valid text but no login name and gets 1052, so the login is checked before the search goes on.
// Empty text gives 1060, and mode 2 without a GPS position gives 1043.
TEST_F(SearchScreenTest, ChecksBeforeASearchNeedNoNetwork) {
  struct Case {
    int mode;
    const char16_t* login;
    const char16_t* text;
    int message;
  } cases[] = {
      {1, u"", u"GC3VWRT", 1052},    {1, u"tovik-demo", u"", 1060}, {2, u"tovik-demo", u"here", 1043},
      {0, u"tovik-demo", u"", 1060}, {7, u"tovik-demo", u"", 1060},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    sink.clear();
    settings.REG_LOGIN_ID = c.login;
    settings.REG_LOGIN_PW = u"pw";
    search->set_search_mode(c.mode);
    // Mode 2 hides its box, but the text is set all the same. The check after the loop finds it in
    // settings, which shows that the inputs are stored even when the search is refused.
    search->mode_edit(c.mode)->setText(QString::fromStdU16String(c.text));
    search->start_search();
    EXPECT_EQ(sink.numbers(), std::vector<int>{c.message});
  }
  // The inputs were stored before the check of the mode's own input.
  EXPECT_EQ(settings.REG_MAIN_TXT[2], u"here");
  // A coordinate that does not read is refused before any request.
  sink.clear();
  search->set_search_mode(3);
  search->latitude_edit()->setText("95 00.000");
  // The login name of the last row is still set, so the search gets as far as the coordinates. 95
  // degrees is beyond the 90 a latitude can have, which gives 1042; an empty box gives 1060 as in
  // the text modes.
  search->start_search();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1042});
  sink.clear();
  search->latitude_edit()->clear();
  search->start_search();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1060});
  // Mode 8 does nothing at all.
  sink.clear();
  search->set_search_mode(8);
  search->start_search();
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(SearchScreenTest, OfflineModeRefusesSearchesAndMarksTheButton) {
  main->on_command(kCommandOfflineMode);
  ASSERT_EQ(settings.REG_OFFLINE_MODE, 1u);
  settings.REG_LOGIN_ID = u"tovik-demo";
  settings.REG_LOGIN_PW = u"pw";
  // All nine modes are tried with a text in the box, so a refusal cannot come from an empty input.
  // Modes 1 to 7 give exactly one message each, while 0 and 8 stay silent.
  for (int mode = 0; mode < 9; ++mode) {
    SCOPED_TRACE(mode);
    sink.clear();
    search->set_search_mode(mode);
    search->mode_edit(mode)->setText("x");
    QTest::mouseClick(search->search_button(), Qt::LeftButton);
    bool refused = mode >= 1 && mode <= 7;
    // Fatal because the message at index 0 is read next.
    ASSERT_EQ(sink.numbers().size(), refused ? 1u : 0u);
    // A trackable opens off line when it is stored; this one is not.
    if (refused) {
      EXPECT_EQ(sink.messages()[0].text,
                mode == 7 ? u"Internet access denied when Offline mode." : u"Local search has not implemented yet.");
    }
    // The yellow fill marks offline mode in every mode, while the grey text depends on the mode.
    // Mode 0 joins mode 8 here; on line only mode 8 is grey.
    EXPECT_EQ(search->search_button()->fill, QColor(255, 255, 128));
    EXPECT_EQ(search->search_button()->grey_text, mode == 0 || mode == 8);
    EXPECT_EQ(search->search_button()->black_when_pressed, refused);
  }
}

TEST_F(SearchScreenTest, StatusIconAndSatelliteBarsShowTheGpsState) {
  // The picture is painted straight into an image of the screen's size, so each state can be
  // sampled without waiting for a repaint.
  QImage shot(search->size(), QImage::Format_RGB32);
  // Bars stand on the bottom row of the icon, three scaled pixels apart, so slot 2 starts 6 pixels
  // from the left edge at scale 1. The lambda reads the image as it is when called, so
  // paint_picture has to run first.
  auto sample_bar = [&](int slot) {
    QRect icon = search->status_icon_rect();
    return QColor(shot.pixel(icon.left() + slot * 3 * scale(), icon.bottom()));
  };
  update_gps_state([](GpsState& s) {
    s.fix.sat_prn[0] = 5;
    s.fix.sat_snr[0] = 40;
    s.fix.sat_prn[1] = 7;
    s.fix.sat_snr[1] = 12;
    s.fix.sat_prn[2] = 9;
    s.fix.sat_snr[2] = 0;  // no signal: no bar
    // Satellite 5 is listed as used in the fix and gets a blue bar. Satellite 7 has a signal but
    // is not listed, so its bar is grey.
    s.fix.used_prn[0] = 5;
    s.fix.satellites_used = 1;
  });
  search->paint_picture(shot);
  EXPECT_EQ(search->status_frame(), 0);
  // The satellites are already in the GPS state, but with the GPS switched off no blue bar is
  // drawn for them.
  QColor off = sample_bar(0);
  EXPECT_NE(off, QColor(0, 0, 255));

  settings.REG_GPS_ACTIVATE = 1;
  search->paint_picture(shot);
  EXPECT_EQ(search->status_frame(), 1);
  EXPECT_EQ(sample_bar(0), QColor(0, 0, 255));
  EXPECT_EQ(sample_bar(1), QColor(200, 200, 200));
  EXPECT_NE(sample_bar(2), QColor(200, 200, 200));
  // The bar of 40 stops at 10 pixels, the bar of 12 is 4 high.
  QRect icon = search->status_icon_rect();
  // A bar includes the bottom row itself, so one of 10 pixels reaches from bottom to bottom - 9,
  // and bottom - 10 is the first row above it. In the same way a bar of 4 ends at bottom - 3.
  EXPECT_EQ(QColor(shot.pixel(icon.left(), icon.bottom() - 9)), QColor(0, 0, 255));
  EXPECT_NE(QColor(shot.pixel(icon.left(), icon.bottom() - 10)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(shot.pixel(icon.left() + 3, icon.bottom() - 3)), QColor(200, 200, 200));
  EXPECT_NE(QColor(shot.pixel(icon.left() + 3, icon.bottom() - 4)), QColor(200, 200, 200));

  // With logging on, every other blink shows the third frame.
  settings.nmea_logging = true;
  // The timer's work is run directly instead of waiting for it. The expected frame is taken from
  // blink(), so the check holds whichever phase the blinking starts in.
  main->fire_timer(kTimerLogBlink);
  EXPECT_EQ(search->status_frame(), main->blink() ? 2 : 1);
  main->fire_timer(kTimerLogBlink);
  EXPECT_EQ(search->status_frame(), main->blink() ? 2 : 1);

  // Tapping the icon asks first; No changes nothing, Yes turns the GPS off.
  sink.answer(BoxResult::No);
  // The answer has to be queued before the click, because the question is asked while the click is
  // being handled.
  QTest::mouseClick(search, Qt::LeftButton, {}, icon.center());
  EXPECT_EQ(sink.numbers(), std::vector<int>{1200});
  // The first question is removed, so the next check shows that the second tap asked again.
  sink.clear();
  sink.answer(BoxResult::Yes);
  QTest::mouseClick(search, Qt::LeftButton, {}, icon.center());
  EXPECT_EQ(sink.numbers(), std::vector<int>{1200});
  EXPECT_EQ(settings.REG_GPS_ACTIVATE, 0u);
}

TEST_F(SearchScreenTest, ScreenshotsOfBothScreenClasses) {
  for (QSize size : {QSize(240, 320), QSize(480, 640), QSize(320, 240), QSize(640, 480), QSize(240, 240),
                     QSize(320, 320), QSize(220, 176)}) {
    SCOPED_TRACE(size.width());
    open_screen(size);
    // Written after open_screen, which resets the settings, and before the mode is set, so that
    // the history box is filled with it.
    settings.history[3][0] = u"Home#$#0#$#35 41.638#$#0#$#139 49.703#$#";
    search->set_history_shown(true);
    search->set_search_mode(3);
    QImage shot = frame->grab().toImage();
    EXPECT_EQ(shot.size(), size);
    // The corners of the picture are white; the status icon is drawn.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::white));
    // Counts the pixels of the icon that are not white. More than a twentieth of its area must be
    // inked: an icon of 20 x 20 has 400 pixels and needs more than 20, so a few stray pixels do
    // not pass for a drawn icon.
    int inked = 0;
    QRect icon = search->status_icon_rect();
    for (int y = icon.top(); y <= icon.bottom(); ++y)
      for (int x = icon.left(); x <= icon.right(); ++x) inked += shot.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, icon.width() * icon.height() / 20);
    // Width and height are both in the name, as in search_screen_240x320.png, so sizes that share
    // a width, such as 240 x 320 and 240 x 240, do not overwrite each other.
    std::string name = "search_screen_" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
    EXPECT_TRUE(shot.save(QString::fromStdString(tovik::test::output_path(name))));
  }
}

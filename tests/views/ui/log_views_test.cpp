// The log dialog, the inventory list and the field notes list: off line in
// field-note mode, and against the test listing site from the detail view
// (a find with a comment and a dropped trackable, then the log viewer).
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "site/download.hpp"
#include "site/search.hpp"
#include "support/fake_site_runner.hpp"
#include "support/site_session.hpp"
#include "ui/site/inventory_list.hpp"
#include "ui/site/log_dialog.hpp"
#include "ui/site/log_viewer.hpp"
#include "ui/site/row_list.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/field_notes_list.hpp"
#include "ui/views/html_view.hpp"
#include "ui/views/log_pages.hpp"
#include "views/field_notes.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {

// A dialog that opens over the frame without waiting, as open_log_dialog
// would show it in field-note mode.
LogDialog* field_note_dialog(DeviceFrame* frame, const LogDialogStart& start = {},
                             std::vector<int> types = {2, 3, 4, 45}) {
  // The form is filled before the dialog exists, since the type list is built from log_form.types.
  // The four default types and the "- Select One -" row make the five rows the first test counts,
  // so row n stands for types[n - 1].
  reset_log_form(1, -1);
  log_form.types = std::move(types);
  auto* d = new LogDialog(start);
  d->open(frame);
  return d;
}

// Runs `f` on the log dialog once it is open (the form is fetched first);
// gives up after ten seconds, cancelling whatever dialog is open then.
void when_dialog_open(std::function<void(LogDialog*)> f) {
  // The timer lives on the heap because it must outlast this function: the caller goes on to a
  // command that blocks in the dialog's own loop, and the ticks arrive there. It deletes itself on
  // both ways out.
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, started, f] {
    LogDialog* d = log_dialog();
    if (d && d->is_open()) {
      // Stopped before `f` runs, because `f` may press keys or open windows that process events,
      // and another tick in there would run `f` a second time on the same dialog.
      timer->stop();
      timer->deleteLater();
      f(d);
      // `f` may have closed the dialog, so the pointer is compared with the current dialog before
      // it is used. One that is still open, for example after an ASSERT in `f` returned early, is
      // rejected; otherwise the command waiting on it would not return.
      if (d == log_dialog() && d->is_open()) d->reject();
    } else if (started->elapsed() > 10000) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the log dialog never opened";
    }
  });
  // Nothing fires until an event loop runs, so a test calls this first and the command that opens
  // the dialog second. The other order would block with nobody to answer.
  timer->start(5);
}

// Fixture for the off-line tests. Each one starts with a plain screen at the bottom of the frame
// and without field notes; the form is emptied again afterwards. field_notes and log_form are
// globals, so values left in them would reach the next test.
class LogViewsTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    test::ViewsTest::SetUp();
    frame->open_view(new DeviceScreen);
    field_notes = FieldNotesState{};
  }
  void TearDown() override {
    log_form = LogForm{};
    test::ViewsTest::TearDown();
  }
  // For a test that changes the screen size midway: the frame gets a bottom view again after
  // use_screen, as SetUp gave it one.
  void reopen(int w, int h) {
    use_screen(w, h);
    frame->open_view(new DeviceScreen);
  }
};

// Walks one dialog through its refusals in turn: no type chosen (1150), an impossible date (1151),
// then a cancel that is taken back. It stays open with the comment untouched each time, and the
// last OK writes the input to log_form.
TEST_F(LogViewsTest, DialogRefusesWhatTheLogCannotBeAndKeepsTheInput) {
  LogDialog* d = field_note_dialog(frame.get());
  EXPECT_EQ(d->type_list()->count(), 5);
  EXPECT_EQ(d->type_list()->currentText(), QStringLiteral("- Select One -"));
  EXPECT_FALSE(d->inventory_button()->isEnabled());
  d->comment_edit()->setPlainText(QStringLiteral("two\nlines"));
  frame->soft_keys()->press_left();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1150});
  // Row 2 is types[1], so the form must end up with type 3.
  d->type_list()->setCurrentIndex(2);
  // The month and day boxes count from zero: index 1 is February, and day index 27 further down is
  // the 28th.
  d->date().month->setCurrentIndex(1);
  d->date().day->setCurrentIndex(29);  // 30 February
  frame->soft_keys()->press_left();
  EXPECT_EQ(sink.numbers().back(), 1151);
  EXPECT_TRUE(d->is_open());
  EXPECT_EQ(d->comment_edit()->toPlainText(), QStringLiteral("two\nlines"));
  // Cancel asks first.
  sink.answer(BoxResult::No);
  // The right soft key is Cancel. It asks question 2031, and the No queued beforehand keeps the
  // dialog open.
  frame->soft_keys()->press_right();
  EXPECT_EQ(sink.numbers().back(), 2031);
  EXPECT_TRUE(d->is_open());
  d->date().day->setCurrentIndex(27);
  frame->soft_keys()->press_left();
  EXPECT_FALSE(d->is_open());
  EXPECT_EQ(log_form.type, 3);
  EXPECT_EQ(log_form.month, 2);
  EXPECT_EQ(log_form.day, 28);
  EXPECT_EQ(log_form.comment, u"two\nlines");
}

TEST_F(LogViewsTest, DialogStartsFromAFieldNoteOfAnEarlierYear) {
  // 22 is the note's icon number, the same value as in the case table of the next test. The
  // comment is in the stored form, where "[br]" stands for a line break; the blank before it must
  // survive.
  LogDialogStart start{true, 22, 2019, 7, 4, u"a [br]b"};
  LogDialog* d = field_note_dialog(frame.get(), start);
  EXPECT_EQ(d->type_list()->currentText(), QStringLiteral("Didn't find it"));
  // The year list starts at the note's own year and runs backwards, so row 4 is 2019 - 4 = 2015. A
  // list starting at the current year could lack the note's year.
  EXPECT_EQ(d->date().year->itemText(0), QStringLiteral("2019"));
  EXPECT_EQ(d->date().year->itemText(4), QStringLiteral("2015"));
  EXPECT_EQ(d->comment_edit()->toPlainText(), QStringLiteral("a \nb"));
  d->accept();
  // Folds the three fields into one number, 2019 * 10000 + 7 * 100 + 4 = 20190704, so a single
  // comparison shows that an untouched date comes back as it went in.
  EXPECT_EQ(log_form.year * 10000 + log_form.month * 100 + log_form.day, 20190704);
}

// A note's type is chosen by its value in the form's own list, which differs
// for events and own caches; a type the form does not offer is not chosen.
TEST_F(LogViewsTest, AFieldNoteSelectsItsOwnTypeOrNone) {
  // Each case gives a note's icon, the types the form offers and the row expected. Icons 21 to 24
  // stand for types 2, 3, 4 and 45. Type 45 sits third in {3, 4, 45, 46} but fourth in the default
  // list, so choosing by a fixed row would fail here.
  struct Case {
    int icon;
    std::vector<int> types;
    const char* selected;
  } cases[] = {
      {22, {2, 3, 4, 45}, "Didn't find it"},
      {21, {9, 10, 4}, "- Select One -"},  // "Found it" on an event
      {23, {9, 10, 4}, "Write note"},
      {22, {4, 46, 47}, "- Select One -"},  // "Didn't find it" on an own cache
      {24, {3, 4, 45, 46}, "Needs Maintenance"},
      {0, {2, 3, 4, 45}, "- Select One -"},
  };
  for (const Case& c : cases) {
    LogDialog* d = field_note_dialog(frame.get(), LogDialogStart{true, c.icon, 2019, 7, 4, u"x"}, c.types);
    EXPECT_EQ(d->type_list()->currentText().toStdString(), c.selected) << c.icon;
    d->reject();
  }
}

TEST_F(LogViewsTest, ACommentIsKeptToItsFirst2999Characters) {
  // The two lengths lie on either side of the limit: 2999 must come through whole, and 3000 must
  // lose its last character.
  for (std::size_t length : {std::size_t{2999}, std::size_t{3000}}) {
    LogDialog* d = field_note_dialog(frame.get());
    // A type has to be chosen, or accept would be refused for that reason and the length would not
    // be tested.
    d->type_list()->setCurrentIndex(1);
    d->comment_edit()->setPlainText(QString(static_cast<qsizetype>(length), QChar(u'x')));
    // Too long a comment is cut, not refused, so accept succeeds for both lengths.
    ASSERT_TRUE(d->accept()) << length;
    EXPECT_EQ(log_form.comment, std::u16string(2999, u'x')) << length;
  }
}

// The keyboard alone, keys delivered to whatever has the keyboard: the first
// Down selects the first log, Enter opens it, Left and Right step through
// every log and wrap at both ends; in the inventory Enter cycles a row with
// no tap first.
TEST_F(LogViewsTest, TheLogsAndTheInventoryWorkFromTheKeyboardAlone) {
  install_log_page_opener();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  // Keys go to the window and not to a chosen widget, so Qt passes them to whatever has the focus.
  // That is why the window must be active first, and why a view that fails to take the focus fails
  // the test.
  auto press = [&](Qt::Key key) { QTest::keyClick(frame->windowHandle(), key); };
  add_cache(u"GCAAA1", u"Oak", u"35.69396", u"139.82838", true);
  ASSERT_TRUE(report(&sink, load_cache_record(u"GCAAA1")));
  // Set after the record is loaded, because loading fills current_cache. Log 0 comes from the
  // stored record; logs 1 and 2 are added by hand to make three.
  current_cache.log_count = 3;
  current_cache.logs[1] = {2, u"2 Feb 09", u"second", u"", 1};
  current_cache.logs[2] = {3, u"3 Feb 09", u"third", u"x", 0};
  CacheDetailView* detail = open_cache_detail_view(frame.get(), 0);
  detail->on_command(detail_cmd::Logs);
  auto* viewer = qobject_cast<LogViewer*>(frame->top_view());
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->selected_row(), -1);
  press(Qt::Key_Down);
  EXPECT_EQ(viewer->selected_row(), 0);
  press(Qt::Key_Return);
  auto* html = qobject_cast<HtmlView*>(frame->top_view());
  ASSERT_TRUE(html);
  std::vector<std::string> shown;
  // Reads the position from the "k/3" heading of the page. A page without one gives "?", which
  // shows up in the comparison of the whole sequence below.
  auto page = [&] {
    for (int k = 1; k <= 3; ++k)
      if (html->document().find(u"<b>" + format_int16(k) + u"/3</b>") != std::u16string::npos) return std::to_string(k);
    return std::string("?");
  };
  shown.push_back(page());
  // From log 1, four Lefts give 3 (wrapped), 2, 1 and 3 (wrapped), then two Rights give 1
  // (wrapped) and 2. Ending on log 2 is why row 1 is selected when the page closes.
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Right}) {
    press(key);
    shown.push_back(page());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "3", "2", "1", "3", "1", "2"}));
  press(Qt::Key_Escape);
  ASSERT_EQ(frame->top_view(), viewer);
  EXPECT_EQ(viewer->selected_row(), 1);  // the last log read
  press(Qt::Key_Escape);
  ASSERT_EQ(frame->top_view(), detail);

  // The list writes the chosen actions straight into these items, so they and the button must
  // outlive it.
  std::vector<LogFormItem> items{{u"TB1", u"Travelling Frog", u"1"}, {u"TB2", u"Fox & Hare", u"2"}};
  QPushButton button(inventory_button_text(0));
  open_inventory_list(frame.get(), items, &button);
  // Unlike the log viewer, which opened with no row selected, this list has its first row ready,
  // so Enter works without a Down before it.
  press(Qt::Key_Return);
  EXPECT_EQ(items[0].action, TrackableAction::DroppedOff);
  press(Qt::Key_Down);
  press(Qt::Key_Enter);
  EXPECT_EQ(items[1].action, TrackableAction::DroppedOff);
  press(Qt::Key_F1);  // OK
  EXPECT_EQ(button.text(), QStringLiteral("Inventory (2)"));
}

TEST_F(LogViewsTest, InventoryListCyclesActionsAndCancelPutsThemBack) {
  std::vector<LogFormItem> items{{u"TB1", u"Travelling Frog", u"1"}, {u"TB2", u"Fox & Hare", u"2"}};
  QPushButton button(inventory_button_text(0));
  EXPECT_EQ(button.text(), QStringLiteral("Inventory"));
  InventoryList* list = open_inventory_list(frame.get(), items, &button);
  // The cycle is None, DroppedOff, Visited and back to None, so three steps end where they began
  // and two steps end on Visited.
  for (int k = 0; k < 3; ++k) list->cycle(0);
  EXPECT_EQ(items[0].action, TrackableAction::None);
  list->cycle(1);
  list->cycle(1);
  EXPECT_EQ(items[1].action, TrackableAction::Visited);
  list->list()->select_row(0);
  QTest::keyClick(list->list(), Qt::Key_Return);
  EXPECT_EQ(items[0].action, TrackableAction::DroppedOff);
  save_shot(list, "inventory_list");
  // OK keeps the actions. The button counts the items whose action is not None, here one dropped
  // off and one visited.
  frame->soft_keys()->press_left();
  EXPECT_EQ(button.text(), QStringLiteral("Inventory (2)"));

  list = open_inventory_list(frame.get(), items, &button);
  // These steps would make the items Visited and None, which the button would count as 1. Cancel
  // must restore both, so the count stays 2.
  list->cycle(0);
  list->cycle(1);
  list->on_back_key();  // as Cancel
  EXPECT_EQ(items[0].action, TrackableAction::DroppedOff);
  EXPECT_EQ(items[1].action, TrackableAction::Visited);
  EXPECT_EQ(button.text(), QStringLiteral("Inventory (2)"));
  EXPECT_NE(frame->top_view(), list);
}

TEST_F(LogViewsTest, InventoryRowsShowTheActionIconAndVisited) {
  // The three names are the same, so a difference between the drawn rows can come from the action
  // alone.
  std::vector<LogFormItem> items{{u"TB1", u"Frog", u"1", TrackableAction::None},
                                 {u"TB2", u"Frog", u"2", TrackableAction::DroppedOff},
                                 {u"TB3", u"Frog", u"3", TrackableAction::Visited}};
  InventoryList* list = open_inventory_list(frame.get(), items, nullptr);
  list->list()->select_row(-1);  // rows drawn unselected, to compare
  const int w = list->list()->viewport()->width();
  QImage none = list->list()->render_row(0, w), dropped = list->list()->render_row(1, w),
         visited = list->list()->render_row(2, w);
  QSize cell = skin.cell_size(SkinRole::CacheTypeIcon);
  // The place where a row draws its icon: two scaled pixels from the left, centred in the height.
  // If the row's layout changes, this has to follow.
  QRect icon(2 * scale(), (none.height() - cell.height()) / 2, cell.width(), cell.height());
  EXPECT_NE(none.copy(icon), dropped.copy(icon));
  EXPECT_NE(dropped.copy(icon), visited.copy(icon));
  // "(Visited) " moves the name: the text area differs from the dropped row's.
  QRect text(icon.right() + 4 * scale(), 0, w / 2, none.height());
  EXPECT_EQ(none.copy(text), dropped.copy(text));
  EXPECT_NE(dropped.copy(text), visited.copy(text));
}

// Takes one cache's notes from the empty list to the full one. The marker files "fnd" and "dnf"
// are checked on the way, as they must agree with the notes.
TEST_F(LogViewsTest, FieldNotesListAddsEditsDeletesAndMarks) {
  FieldNotesList* list = open_field_notes_list(frame.get(), u"GCAAA1");
  EXPECT_EQ(list->list()->count(), 1);  // the placeholder row
  EXPECT_FALSE(list->command_state(notes_cmd::Edit).enabled);
  EXPECT_TRUE(list->command_state(notes_cmd::Add).enabled);
  save_shot(list, "field_notes_empty");

  // Add through the dialog in field-note mode, answered from the loop.
  when_dialog_open([](LogDialog* d) {
    d->type_list()->setCurrentIndex(3);  // Write note
    d->comment_edit()->setPlainText(QStringLiteral("Say \"hi\"\nthen go"));
    d->accept();
  });
  // This does not return until the callback above has closed the dialog, so the new note can be
  // checked straight away.
  list->on_command(notes_cmd::Add);
  ASSERT_EQ(field_notes.note_count, 1);
  // Notes are stored on one line: the line break becomes "[br]" and double quotes become single
  // ones.
  EXPECT_EQ(field_notes.notes[0].comment, u"Say 'hi'[br]then go");
  EXPECT_EQ(list->list()->selected_row(), 0);

  list->on_command(notes_cmd::FoundIt);
  EXPECT_EQ(field_notes.note_count, 2);
  EXPECT_TRUE(cache_file_exists(u"GCAAA1", u"fnd"));
  EXPECT_EQ(list->list()->selected_row(), 1);
  // The two marks exclude each other: this one adds a third note and replaces "fnd" with "dnf",
  // while the Found it note stays in the list.
  list->on_command(notes_cmd::DidNotFind);
  EXPECT_TRUE(cache_file_exists(u"GCAAA1", u"dnf"));
  EXPECT_FALSE(cache_file_exists(u"GCAAA1", u"fnd"));
  save_shot(list, "field_notes_list");

  // Edit the Found it note into a maintenance note; it keeps its place.
  list->list()->select_row(1);
  when_dialog_open([](LogDialog* d) {
    EXPECT_EQ(d->type_list()->currentText(), QStringLiteral("Found it"));
    // Row 4 is the fourth default type, 45, Needs Maintenance.
    d->type_list()->setCurrentIndex(4);
    d->comment_edit()->setPlainText(QStringLiteral("wet log"));
    d->accept();
  });
  list->on_command(notes_cmd::Edit);
  EXPECT_EQ(field_notes.notes[1].type_text, u"Needs Maintenance");
  EXPECT_EQ(field_notes.notes[1].comment, u"wet log");

  // Row 2 is the Did Not Find note. Deleting it must take its "dnf" marker along, and the
  // selection moves up because the row is gone.
  list->list()->select_row(2);
  list->on_command(notes_cmd::Delete);
  EXPECT_EQ(field_notes.note_count, 2);
  EXPECT_EQ(list->list()->selected_row(), 1);  // the last row now
  EXPECT_FALSE(cache_file_exists(u"GCAAA1", u"dnf"));
  EXPECT_FALSE(list->command_state(notes_cmd::PostLog).enabled);  // offline

  // Two notes are left, so eight more reach the limit of ten. From there the adding commands are
  // disabled, but Delete must stay enabled to make room.
  for (int k = 0; k < 8; ++k) list->on_command(notes_cmd::FoundIt);
  EXPECT_EQ(field_notes.note_count, 10);
  EXPECT_FALSE(list->command_state(notes_cmd::Add).enabled);
  EXPECT_FALSE(list->command_state(notes_cmd::FoundIt).enabled);
  EXPECT_TRUE(list->command_state(notes_cmd::Delete).enabled);
}

TEST_F(LogViewsTest, QuickMarksFromTheDetailViewAndTheLogViewerFromItsLogsButton) {
  install_log_page_opener();
  add_cache(u"GCAAA1", u"Oak", u"35.69396", u"139.82838", true);
  write_list();
  ASSERT_TRUE(report(&sink, load_cache_record(u"GCAAA1")));
  current_cache.log_count = 3;
  // The viewer shows this count on its right soft key, hence "F12/D0" below, even though just
  // three logs are held.
  current_cache.log_cnd_found = 12;
  current_cache.logs[1] = {2, u"2 Feb 09", u"second", u"", 1};
  current_cache.logs[2] = {3, u"3 Feb 09", u"third", u"x", 0};
  CacheDetailView* detail = open_cache_detail_view(frame.get(), 0);
  detail->on_command(detail_cmd::FoundIt);
  EXPECT_TRUE(cache_file_exists(u"GCAAA1", u"fnd"));
  detail->on_command(detail_cmd::DidNotFind);
  EXPECT_TRUE(cache_file_exists(u"GCAAA1", u"dnf"));
  EXPECT_FALSE(cache_file_exists(u"GCAAA1", u"fnd"));

  detail->on_command(detail_cmd::Logs);
  auto* viewer = qobject_cast<LogViewer*>(frame->top_view());
  ASSERT_TRUE(viewer);
  EXPECT_EQ(frame->soft_keys()->right_button()->text(), QStringLiteral("F12/D0"));
  viewer->list()->select_row(1);
  viewer->open_selected();
  auto* html = qobject_cast<HtmlView*>(frame->top_view());
  ASSERT_TRUE(html);
  EXPECT_NE(html->document().find(u"<b>2/3</b>"), std::u16string::npos);
  // Starting on log 2, Right goes to 3, Right again wraps to 1, and Left wraps back to 3. The keys
  // are sent to the browser widget itself, so this test needs no active window.
  struct Key {
    Qt::Key key;
    const char16_t* shows;
  } keys[] = {{Qt::Key_Right, u"<b>3/3</b>"}, {Qt::Key_Right, u"<b>1/3</b>"}, {Qt::Key_Left, u"<b>3/3</b>"}};
  for (auto& k : keys) {
    QTest::keyClick(html->browser(), k.key);
    EXPECT_NE(html->document().find(k.shows), std::u16string::npos) << u16_to_utf8(html->document());
  }
  frame->soft_keys()->press_left();
  EXPECT_EQ(frame->top_view(), viewer);
  EXPECT_EQ(viewer->selected_row(), 2);  // the last log read
}

TEST_F(LogViewsTest, Screens) {
  // Takes pictures of the dialogs and lists in two upright sizes and one lying one. The form and
  // its inventory are filled again for each size, because the previous pass changed them.
  for (QSize s : {QSize(240, 320), QSize(480, 640), QSize(640, 480)}) {
    reopen(s.width(), s.height());
    reset_log_form(0, -1);
    log_form.types = {2, 3, 4, 45};
    log_form.inventory = {{u"TB1", u"Travelling Frog", u"1"}};
    auto* d = new LogDialog({});
    d->open(frame.get());
    d->comment_edit()->setPlainText(QStringLiteral("TFTC! [:)]"));
    // Lets the event loop finish the layout; the heights read below would otherwise be those from
    // before it.
    QTest::qWait(10);
    // The comment reaches down to the soft keys.
    QPoint bottom = d->comment_edit()->mapTo(d, QPoint(0, d->comment_edit()->height()));
    EXPECT_GT(bottom.y(), d->height() - 12 * scale()) << s.width();
    save_shot(d, "log_dialog");
    d->reject();
    log_form.inventory[0].action = TrackableAction::Visited;
    open_inventory_list(frame.get(), log_form.inventory, nullptr);
    save_shot(d, "inventory_list");
    frame->soft_keys()->press_left();
    add_field_note(&sink, u"GCAAA1", {2, 2026, 3, 14, u"Found it after a long search\nlovely place"});
    add_field_note(&sink, u"GCAAA1", {4, 2026, 3, 15, u""});
    FieldNotesList* notes = open_field_notes_list(frame.get(), u"GCAAA1");
    notes->list()->select_row(0);
    save_shot(notes, "field_notes_list");
    // The log viewer takes its rows from this source, so no cache record has to be loaded for the
    // picture.
    LogListSource src;
    src.entries = {{1, u"3/14/2026", u"tovik-demo", u"Found it after a long search<br />lovely place", true},
                   {2, u"3/1/2026", u"mossfinder", u"", false}};
    src.right_key = u"F30/D2";
    open_log_viewer(frame.get(), src);
    save_shot(notes, "log_viewer");
  }
}

// ------------------------------------------------------------ on line

class OnlineLogTest : public LogViewsTest {
 protected:
  // One site serves the whole suite. The proxy exception is set before it starts, so that requests
  // to the local machine go to it directly.
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    site_ = new test::FakeSite();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }
  // Each test begins on line with fresh cookies and a search already done. The order matters: the
  // site's configuration and the login settings must be in place before the search uses them.
  // entry_ then holds the row of the cache under test, and stays -1, failing the last check, if
  // the search did not return it.
  void SetUp() override {
    LogViewsTest::SetUp();
    ASSERT_TRUE(site_->running());
    ASSERT_TRUE(site_->use_config());
    settings.REG_OFFLINE_MODE = 0;
    settings.REG_LOGIN_ID = u"tovik-demo";
    settings.REG_LOGIN_PW = u"demo-pass-42";
    clear_http_cookies();
    install_log_page_opener();
    settings.REG_MAIN_TXT[1] = u"GC3VWRT";
    ASSERT_TRUE(search_by_code(test::site_for(&sink), settings.REG_MAIN_TXT[1], 1, 0));
    for (int i = 0; i < cache_list.cache_count; ++i)
      if (cache_list.summaries[i].cache_code == u"GC3VWRT") entry_ = i;
    ASSERT_GE(entry_, 0);
  }
  int entry_ = -1;
  void TearDown() override {
    LogViewsTest::TearDown();
    reset_install_config();
  }
  // Counts the submitted logs since the last clear_requests. rfind with position 0 is a test for a
  // prefix, so a query string after the path does not matter, and fetching the form, a GET, is not
  // counted.
  int posts() {
    int n = 0;
    for (auto& r : site_->requests()) n += r.method == "POST" && r.path.rfind("/seek/log.aspx", 0) == 0;
    return n;
  }
  static test::FakeSite* site_;
};
test::FakeSite* OnlineLogTest::site_ = nullptr;

TEST_F(OnlineLogTest, AFindWithADroppedTrackableFromTheDetailView) {
  CacheListView* list = open_cache_list_view(frame.get(), false, false);
  list->select_row(entry_);
  QTest::keyClick(list->list(), Qt::Key_Return);
  auto* detail = qobject_cast<CacheDetailView*>(frame->top_view());
  ASSERT_TRUE(detail) << ::testing::PrintToString(sink.numbers());
  // Clears the traffic and messages of the search and of opening the cache, so that the exact
  // counts below cover the posting alone.
  site_->clear_requests();
  sink.clear();

  bool refused_first = false;
  // Capturing by reference works because PostLog below does not return before the dialog has
  // closed. An ASSERT in here leaves just the callback; when_dialog_open then rejects the dialog
  // and the test goes on to its checks.
  when_dialog_open([&](LogDialog* d) {
    ASSERT_TRUE(d->inventory_button()->isEnabled());
    d->type_list()->setCurrentIndex(1);  // Found it
    // A blank comment passes the dialog; the site refuses it, the dialog stays.
    d->comment_edit()->setPlainText(QStringLiteral("  "));
    frame->soft_keys()->press_left();
    refused_first = d->is_open() && sink.numbers() == std::vector<int>{2030, 1154};
    d->comment_edit()->setPlainText(QStringLiteral("Merci! \u65E5\u672C [:D]"));
    d->inventory_button()->click();
    auto* inventory = qobject_cast<InventoryList*>(frame->top_view());
    ASSERT_TRUE(inventory);
    inventory->cycle(0);
    // The left soft key belongs to the view on top: this press is OK for the inventory list, and
    // the same press two lines down submits the dialog.
    frame->soft_keys()->press_left();
    EXPECT_EQ(d->inventory_button()->text(), QStringLiteral("Inventory (1)"));
    frame->soft_keys()->press_left();
  });
  detail->on_command(detail_cmd::PostLog);
  EXPECT_TRUE(refused_first) << ::testing::PrintToString(sink.numbers());
  // One post for the blank comment, which the site turned down, and one for the real log. A count
  // of 1 would mean that the dialog had stopped the blank one itself.
  EXPECT_EQ(posts(), 2);
  EXPECT_EQ(frame->top_view(), detail);
  EXPECT_TRUE(cache_file_exists(u"GC3VWRT", u"fit"));

  detail->on_command(detail_cmd::Logs);
  auto* viewer = qobject_cast<LogViewer*>(frame->top_view());
  ASSERT_TRUE(viewer);
  const LogEntry& first = viewer->source().entries.at(0);
  EXPECT_EQ(first.author, u"tovik-demo");
  // Logs number their types differently from the form: a find is 2 there and 1 here, just as
  // Didn't find it is 3 there and 2 here.
  EXPECT_EQ(first.type, 1);
  EXPECT_NE(first.comment.find(u"Merci! \u65E5\u672C [:D]"), std::u16string::npos);
  save_shot(viewer, "log_viewer_after_post");
}

}  // namespace

namespace {

// Posts a stored field note through the log dialog and reads it back from the cache record. The
// note's type, date and line break must each survive the change from note to form to log.
TEST_F(OnlineLogTest, AFieldNoteBecomesARealLog) {
  ASSERT_TRUE(open_cache(test::site_for(&sink), entry_, false).ok());
  ASSERT_TRUE(add_field_note(&sink, u"GC3VWRT", {3, 2026, 3, 1, u"Muggles everywhere\nwill come back"}));
  FieldNotesList* list = open_field_notes_list(frame.get(), u"GC3VWRT");
  list->list()->select_row(0);
  // PostLog was disabled in the off-line test; with the connection on and a note selected it must
  // be enabled.
  ASSERT_TRUE(list->command_state(notes_cmd::PostLog).enabled);
  site_->clear_requests();
  when_dialog_open([](LogDialog* d) {
    EXPECT_EQ(d->type_list()->currentText(), QStringLiteral("Didn't find it"));
    EXPECT_EQ(d->comment_edit()->toPlainText(), QStringLiteral("Muggles everywhere\nwill come back"));
    d->accept();
  });
  list->on_command(notes_cmd::PostLog);
  EXPECT_EQ(posts(), 1) << ::testing::PrintToString(sink.numbers());
  ASSERT_TRUE(report(&sink, load_cache_record(u"GC3VWRT")));
  EXPECT_EQ(current_cache.logs[0].log_post_type, 2);
  // The date is the note's own, not the day of posting.
  EXPECT_EQ(current_cache.logs[0].log_post_date, u"3/1/2026");
  // The line break has changed form once more: a newline in the dialog, "<br />" in the log read
  // back from the site.
  EXPECT_NE(current_cache.logs[0].log_post_comment.find(u"Muggles everywhere<br />will come back"),
            std::u16string::npos);
  EXPECT_EQ(frame->top_view(), list);
}

}  // namespace

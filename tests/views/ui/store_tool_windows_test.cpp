// The cache database window, the merge window and the note editor as a user
// drives them; the settings export and import from the main menu.
#include <QListView>
#include <QPlainTextEdit>
#include <filesystem>

#include "platform/fs.hpp"
#include "store/cache_paths.hpp"
#include "store/notes.hpp"
#include "store/settings_file.hpp"
#include "support/main_window.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/shell/program.hpp"
#include "ui/store/note_editor.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/store_tool_windows.hpp"
#include "views/cache_db.hpp"
#include "views_fixture.hpp"

using namespace tovik;
namespace fs = std::filesystem;

namespace {

// The tests put caches, lists or notes under the temporary data root, open a tool window over them
// and work it with taps, keys, soft keys and menu actions. The windows keep their rows and ticks
// in the globals cache_db and list_merge, so a test reads those next to the files on disk and the
// recorded messages. Menu actions are fetched anew through action() for each check, because their
// enabled state follows the ticks.
class StoreToolWindowsTest : public test::ViewsTest {
 protected:
  // The main screen's place: the first view of a frame never closes.
  void SetUp() override {
    test::ViewsTest::SetUp();
    frame->open_view(new DeviceScreen);
  }
  // Caches with summary files, as a search leaves them.
  void store_caches(std::initializer_list<std::u16string> codes) {
    // add_cache with true both appends a summary to cache_list and saves a record; the summary
    // files are then written from the finished list.
    for (auto& code : codes) add_cache(code, u"Title " + code, u"35.1", u"139.1", true);
    ASSERT_TRUE(report(&sink, save_summary_index_files(true)));
  }
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list
  // widget around it.
  void tap_row(TickListWindow* w, int row) {
    QRect r = w->list()->visualRect(w->list()->model()->index(row, 0));
    QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Returns the texts of the recorded messages, not their numbers, in the order in which the sink
  // holds them.
  std::vector<std::u16string> numbers_texts() const {
    std::vector<std::u16string> out;
    for (auto& m : sink.messages()) out.push_back(m.text);
    return out;
  }
};

}  // namespace

TEST_F(StoreToolWindowsTest, RemovingTickedCachesRescansAndClosesWhenNoneIsLeft) {
  store_caches({u"GCA1", u"GCB2"});
  CacheDbWindow* w = open_cache_db_window(frame.get(), true);
  ASSERT_TRUE(w);
  EXPECT_EQ(frame->top_view(), w);
  EXPECT_TRUE(action(db_cmd::SortName)->isEnabled());
  EXPECT_TRUE(action(db_cmd::SortCode)->isChecked());
  EXPECT_FALSE(action(db_cmd::DeleteChecked)->isEnabled());
  // action() finds a command by name in the open menu and gives null when the menu does not have
  // it.
  EXPECT_EQ(action(db_cmd::CreateList), nullptr);  // the other mode's command

  // One tap selects the row and ticks it; a second takes the tick off.
  tap_row(w, 1);
  EXPECT_TRUE(cache_db.entries[1].ticked);
  EXPECT_EQ(w->selected_row(), 1);
  tap_row(w, 1);
  EXPECT_FALSE(cache_db.entries[1].ticked);
  // The taps toggle: on, off, and on again here, so that GCB2 is the one cache ticked for
  // deletion.
  tap_row(w, 1);
  ASSERT_TRUE(cache_db.entries[1].ticked);
  EXPECT_TRUE(action(db_cmd::DeleteChecked)->isEnabled());
  save_shot(w, "cache_db_window");
  action(db_cmd::DeleteChecked)->trigger();
  // The rows are sorted by code, so row 1 was GCB2; its whole folder must be gone while GCA1 keeps
  // the window open.
  EXPECT_FALSE(fs::exists(root.path() + "/data/Cache_DB/GCB2"));
  EXPECT_EQ(frame->top_view(), w);
  ASSERT_EQ(cache_db.entries.size(), 1u);
  EXPECT_FALSE(action(db_cmd::SortName)->isEnabled());  // one row: nothing to sort

  QTest::keyClick(w->list(), Qt::Key_Return);  // the action key ticks the selected row
  action(db_cmd::DeleteChecked)->trigger();
  // With GCA1 removed too, the rescan finds nothing and the window closes itself. w is compared
  // only as an address here and must not be used any more.
  EXPECT_NE(frame->top_view(), w);
  EXPECT_EQ(sink.messages().back().text, u"[Cache] not found.");
}

TEST_F(StoreToolWindowsTest, MakingAListTicksOnlySummariesAndCountsThem) {
  store_caches({u"GCA1", u"GCB2", u"GCC3"});
  // GCREC is saved as a record straight from current_cache, after the summary files were written
  // and without an entry in cache_list, so it has no summary.
  current_cache = CacheRecord{};
  current_cache.cache_code = u"GCREC";
  ASSERT_TRUE(report(&sink, create_cache_folder(u"GCREC")));
  ASSERT_TRUE(report(&sink, save_cache_record(kCacheDbFolder, u"GCREC")));
  CacheDbWindow* w = open_cache_db_window(frame.get(), false);
  ASSERT_TRUE(w);
  action(db_cmd::CheckAll)->trigger();
  // In code order GCREC comes after GCA1, GCB2 and GCC3, which makes it index 3. CheckAll must
  // pass it over, and the list made below counts 3 caches.
  EXPECT_FALSE(cache_db.entries[3].ticked);  // GCREC: a record without a summary
  // A ticked row shows the blue tick of a list.
  QImage row = w->render_row(0, w->width());
  QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  // The tick sits at the lower left with this margin on both sides. At scale 1, in a row 40 high
  // with a 16 high cell, its top would be at 40 - 16 - 2 = 22.
  int m = 2 * scale();
  // The expected cell is drawn over the highlight colour, the row's own background, so that
  // see-through pixels blend to the same values and the images can be compared exactly.
  QImage tick = cell_over(SkinRole::CacheTypeIcon, 21, 0, w->list()->palette().color(QPalette::Highlight));
  EXPECT_EQ(row.copy(m, row.height() - tc.height() - m, tc.width(), tc.height()), tick);
  action(db_cmd::CreateList)->trigger();
  EXPECT_EQ(numbers_texts().back(), u"3 Cache(s)");
  // Making the list takes all ticks off, so the same command does not start from the old choice.
  EXPECT_FALSE(cache_db.any_ticked);
  EXPECT_EQ(list_folder(root.upath() + u"/data/Cache_List", false).size(), 1u);
}

TEST_F(StoreToolWindowsTest, MergeNeedsTwoTickedLists) {
  store_caches({u"GCA1", u"GCB2"});
  FixedAnswers yes(true);
  // Both files are saved from the same two caches in cache_list; the merge needs two lists, not
  // different contents.
  ASSERT_TRUE(report(&sink, save_current_list_as(u"Trip", yes)));
  ASSERT_TRUE(report(&sink, save_current_list_as(u"Walk", yes)));
  ListMergeWindow* w = open_merge_window(frame.get());
  ASSERT_TRUE(w);
  EXPECT_FALSE(action(kCommandMergeLists)->isEnabled());
  tap_row(w, 0);  // one tap ticks a list; one list is not enough
  EXPECT_TRUE(list_merge.entries[0].ticked);
  EXPECT_FALSE(action(kCommandMergeLists)->isEnabled());
  action(db_cmd::CheckAll)->trigger();
  EXPECT_TRUE(action(kCommandMergeLists)->isEnabled());
  save_shot(w, "merge_window");
  action(kCommandMergeLists)->trigger();
  EXPECT_EQ(numbers_texts().back(), u"2 Cache List(s)");
  EXPECT_FALSE(action(kCommandMergeLists)->isEnabled());
  // The two source lists stay and the merged one is added: 2 + 1 = 3.
  EXPECT_EQ(list_folder(root.upath() + u"/data/Cache_List", false).size(), 3u);
}

TEST_F(StoreToolWindowsTest, NoteFromTheDetailViewSavesDeletesAndKeepsBackForTheText) {
  add_cache(u"GCN1", u"Noted", u"35.1", u"139.1", true);
  write_list();
  // add_cache empties current_cache after saving, so the record has to be loaded before the detail
  // view can show it.
  ASSERT_TRUE(report(&sink, load_cache_record(u"GCN1")));
  CacheDetailView* detail = open_cache_detail_view(frame.get(), 0);
  EXPECT_FALSE(detail->button_enabled(7));  // no note yet
  detail->on_command(detail_cmd::Note);
  auto* editor = qobject_cast<NoteEditor*>(frame->top_view());
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor->editor(), "line one");
  QTest::keyClick(editor->editor(), Qt::Key_Return);
  QTest::keyClicks(editor->editor(), "two!");
  // The key goes to the frame and not to the editor, yet it must take the exclamation mark off and
  // leave the editor open.
  QTest::keyClick(frame.get(), Qt::Key_Escape);  // Back: one character less
  EXPECT_EQ(frame->top_view(), editor);
  frame->soft_keys()->press_left();  // Save
  EXPECT_EQ(frame->top_view(), detail);
  // The note is stored with CR LF between its lines, while the editor shows a plain LF, as the
  // reopened text below proves. Both optionals must hold a value for this to match.
  EXPECT_EQ(report(&sink, load_note(NoteSubject::Cache, u"GCN1")),
            std::optional<std::optional<std::u16string>>(u"line one\r\ntwo"));
  EXPECT_TRUE(detail->button_enabled(7));

  // Cancel answered No keeps the editor; Delete answered Yes removes the note.
  detail->on_command(detail_cmd::Note);
  editor = qobject_cast<NoteEditor*>(frame->top_view());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("line one\ntwo"));
  // The answer is set before the command because the question is asked and answered within
  // on_command.
  sink.answer(BoxResult::No);
  editor->on_command(kCommandNoteCancel);
  EXPECT_EQ(frame->top_view(), editor);
  sink.answer(BoxResult::Yes);
  editor->on_command(kCommandNoteDelete);
  EXPECT_EQ(frame->top_view(), detail);
  EXPECT_FALSE(note_exists(NoteSubject::Cache, u"GCN1"));
}

// Back is Backspace in the editor wherever the keyboard focus is (in the text,
// on the view, nowhere while the window is inactive), and Backspace typed in
// the text is never taken for Back.
TEST_F(StoreToolWindowsTest, BackInTheNoteEditorDeletesOneCharacterWhereverTheFocusIs) {
  NoteEditor* editor = open_note_editor(frame.get(), NoteSubject::Cache, u"GCKEY");
  QTest::keyClicks(editor->editor(), "abcde");
  // Each step takes one character off: abcde, abcd, abc, ab, a. Were Backspace also handled as
  // Back, this first step would already leave abc.
  QTest::keyClick(editor->editor(), Qt::Key_Backspace);
  EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("abcd"));
  QTest::keyClick(editor->editor(), Qt::Key_Escape);
  EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("abc"));
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("ab"));
  editor->editor()->clearFocus();
  QTest::keyClick(frame.get(), Qt::Key_Escape);
  EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("a"));
  EXPECT_EQ(frame->top_view(), editor);
}

TEST_F(StoreToolWindowsTest, AnOversizedNoteIsNeverCutShortBySaving) {
  std::string huge(20000, 'x');
  ASSERT_TRUE(make_folders(root.upath() + u"/data/Cache_DB/GCBIG"));
  // Written directly to the disk, since the point is a note that the editor cannot load whole.
  test::write_text_file(root.path() + "/data/Cache_DB/GCBIG/GCBIG.txt", huge);
  NoteEditor* editor = open_note_editor(frame.get(), NoteSubject::Cache, u"GCBIG");
  EXPECT_FALSE(editor->loaded_cleanly());
  // Save must be refused: the editor stays open and the file keeps its 20000 bytes instead of
  // being replaced by a shortened text. Opening and trying to save leave 1011 recorded twice.
  frame->soft_keys()->press_left();
  EXPECT_EQ(frame->top_view(), editor);
  EXPECT_EQ(file_size(root.upath() + u"/data/Cache_DB/GCBIG/GCBIG.txt"), 20000);
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1011, 1011}));
}

TEST_F(StoreToolWindowsTest, SettingsExportAndImportFromTheMainMenuRestart) {
  // The main window gets a frame of its own next to the fixture's, so its visibility is checked on
  // main_frame.
  std::unique_ptr<DeviceFrame> main_frame;
  MainScreen* main = test::open_main_window(QSize(480, 640), main_frame);
  ASSERT_TRUE(main);
  settings.REG_LOGIN_ID = u"walker";
  main->on_command(kCommandSettingsExport);
  EXPECT_TRUE(path_is_file(settings_file_path()));
  // Changed after the export, so that walker can come back only from the imported file.
  settings.REG_LOGIN_ID = u"someone else";
  std::u16string offered;
  // Leaves the path as it is and accepts, so the import reads the very file it offers, which must
  // be the one just exported.
  set_file_chooser([&](std::u16string& path) {
    offered = path;
    return true;
  });
  main->on_command(kCommandSettingsImport);
  set_file_chooser(nullptr);
  EXPECT_EQ(offered, settings_file_path());
  EXPECT_EQ(settings.REG_LOGIN_ID, u"walker");
  EXPECT_EQ(sink.numbers().back(), 2080);
  EXPECT_TRUE(restart_requested());
  EXPECT_FALSE(main_frame->isVisible());
}

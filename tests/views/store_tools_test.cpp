// The cache database rows, deleting cache folders, dated lists from ticked
// caches, merging saved lists, notes and the settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/camera.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/notes.hpp"
#include "store/settings_file.hpp"
#include "store/store_fixture.hpp"
#include "store/tagged_record.hpp"
#include "support/scoped_registry.hpp"
#include "views/cache_db.hpp"

using namespace tovik;
namespace fs = std::filesystem;

namespace {

// The helpers write through the globals cache_list and current_cache, which the tested code uses
// too, so each call that adds a cache replaces what a test had loaded there.
class StoreToolsTest : public test::StoreTest {
 protected:
  // A cache with its summary file (and, when `record`, a record as well).
  void add_with_summary(std::u16string code, std::u16string title, std::u16string owner, int type, int my_cache = 0) {
    // One call stores one cache: the count is 1 and only slot 0 is filled. Caches from earlier
    // calls stay on the disk, so a test builds its store call by call. The slot is reset first so
    // that no field of the previous cache carries over.
    cache_list.cache_count = 1;
    CacheSummary& s = cache_list.summaries[0];
    s = CacheSummary{};
    s.cache_code = code;
    s.cache_title = title;
    s.byWhom = owner;
    s.cache_type = type;
    s.myCache = my_cache;
    ASSERT_TRUE(save_summary_index_files(true));
  }
  // Without a summary file the scan has to take the title and type from the record. The folder is
  // made first, since the record is saved into it.
  void add_record_only(std::u16string code, std::u16string title, int type) {
    current_cache = CacheRecord{};
    current_cache.cache_code = code;
    current_cache.cache_title = title;
    current_cache.byWhom = u"Recorder";
    current_cache.cache_type = type;
    ASSERT_TRUE(create_cache_folder(code));
    ASSERT_TRUE(save_cache_record(kCacheDbFolder, code));
  }
  void marker(std::u16string code, std::u16string ext) { ASSERT_TRUE(set_cache_marker(code, ext, true)); }
  std::vector<std::u16string> row_codes() const {
    std::vector<std::u16string> out;
    for (auto& e : cache_db.entries) out.push_back(e.code);
    return out;
  }
  // Needs at least one row, because a code that is not found records a failure and then returns
  // the first row, so that the caller still gets a valid reference. The reference points into
  // cache_db.entries and must not be kept across a sort or a scan.
  const CacheFolderEntry& row(std::u16string_view code) const {
    for (auto& e : cache_db.entries)
      if (e.code == code) return e;
    ADD_FAILURE() << "no row " << u16_to_utf8(code);
    return cache_db.entries.front();
  }
  // The <Tvk_idx> numbers of a list file, in order.
  std::vector<int> block_numbers(const std::u16string& path) {
    std::string bytes;
    EXPECT_EQ(read_file(path, bytes), ReadResult::Ok);
    std::u16string text = from_store_bytes(bytes);
    std::vector<int> out;
    // Each search starts at the position where the last one ended, so the loop visits every block
    // once and stops when no complete tag pair is left.
    for (auto span = find_between(text, u"<Tvk_idx>", u"</Tvk_idx>"); span;
         span = find_between(text, u"<Tvk_idx>", u"</Tvk_idx>", span->next))
      out.push_back(static_cast<int>(leading_int(text.substr(span->begin, span->end - span->begin))));
    return out;
  }
};

}  // namespace

TEST_F(StoreToolsTest, ScanFillsRowsFromSummariesOrRecordsWithTheirStatus) {
  add_with_summary(u"GC1OWN", u"Own and disabled", u"Me", 2, 1);
  marker(u"GC1OWN", u"dis");
  add_with_summary(u"GC2OWN", u"Own", u"Me", 3, 1);
  add_with_summary(u"GC3FIT", u"Found on the site", u"Zed", 2);
  marker(u"GC3FIT", u"fit");
  add_with_summary(u"GC4FND", u"Marked found", u"Amy", 8);
  marker(u"GC4FND", u"fnd");
  add_record_only(u"GC5REC", u"Record only", 3);
  marker(u"GC5REC", u"dnf");
  // A record file that is no record: listed, unreadable.
  ASSERT_TRUE(make_folders(root.upath() + u"/data/Cache_DB/GC6BAD"));
  ASSERT_TRUE(write_file_atomic(root.upath() + u"/data/Cache_DB/GC6BAD/GC6BAD.xml", "\x89PNG"));
  // What a killed import leaves is no cache: an empty folder, one with the
  // site's markers only, one still being built.
  ASSERT_TRUE(make_folders(root.upath() + u"/data/Cache_DB/GC7KILL"));
  marker(u"GC8KILL", u"dis");
  ASSERT_TRUE(make_folders(root.upath() + u"/data/Cache_DB/GC9KILL.tmp1"));

  // Set ahead of the ticking below, since the mode decides which rows can be ticked: in removal
  // mode the unreadable GC6BAD can be, when making a list it cannot.
  cache_db.removal_mode = true;
  ASSERT_TRUE(scan_cache_db(kNoOwner));
  EXPECT_EQ(row_codes(),
            (std::vector<std::u16string>{u"GC1OWN", u"GC2OWN", u"GC3FIT", u"GC4FND", u"GC5REC", u"GC6BAD"}));
  // The first cache is both owned and disabled, and the disabled marker shows: 16 instead of the
  // 17 of the plain owned one.
  EXPECT_EQ(row(u"GC1OWN").status, 16);
  EXPECT_EQ(row(u"GC2OWN").status, 17);
  // A find known from the site (fit) and one marked by the user (fnd) have different numbers, 15
  // and 21.
  EXPECT_EQ(row(u"GC3FIT").status, 15);
  EXPECT_EQ(row(u"GC4FND").status, 21);
  EXPECT_EQ(row(u"GC5REC").status, 22);
  EXPECT_TRUE(row(u"GC5REC").readable);
  EXPECT_FALSE(row(u"GC5REC").has_summary);
  EXPECT_EQ(row(u"GC5REC").title, u"Record only");
  // A folder whose record cannot be read keeps its row, so that it can still be picked for
  // removal.
  EXPECT_FALSE(row(u"GC6BAD").readable);
  EXPECT_EQ(row(u"GC4FND").owner_name, u"Amy");

  sort_cache_db(db_cmd::SortOwner);
  EXPECT_EQ(row_codes().front(), u"GC6BAD");  // no owner sorts first
  // Amy comes before the other owners, Me, Recorder and Zed.
  EXPECT_EQ(row_codes()[1], u"GC4FND");
  sort_cache_db(db_cmd::SortFound);
  // The rows run by status number: 0, 15, 16, 17, 21, 22.
  EXPECT_EQ(row_codes().front(), u"GC6BAD");  // status 0
  EXPECT_EQ(row_codes().back(), u"GC5REC");   // status 22
  EXPECT_EQ(cache_db.sort_command, db_cmd::SortFound);

  // Categories add to the ticks already set.
  tick_by_command(db_cmd::CheckOwned);
  tick_by_command(db_cmd::CheckFound);
  EXPECT_TRUE(row(u"GC2OWN").ticked);
  EXPECT_TRUE(row(u"GC3FIT").ticked);
  // The owned category goes by status 17, so the owned but disabled cache with status 16 is passed
  // over.
  EXPECT_FALSE(row(u"GC1OWN").ticked);
  EXPECT_TRUE(cache_db.any_ticked);
  tick_by_command(db_cmd::CheckUnknown);
  EXPECT_TRUE(row(u"GC6BAD").ticked);
  tick_by_command(db_cmd::UncheckAll);
  EXPECT_FALSE(cache_db.any_ticked);

  // Making a list: a row filled from a record only can never be ticked.
  cache_db.removal_mode = false;
  tick_by_command(db_cmd::CheckAll);
  EXPECT_FALSE(row(u"GC5REC").ticked);
  EXPECT_FALSE(row(u"GC6BAD").ticked);
  // toggle_tick takes a row index and the sorts above have moved the rows, so the row is looked up
  // by its code. A single toggle has to refuse the row just as CheckAll does.
  for (std::size_t i = 0; i < cache_db.entries.size(); ++i)
    if (cache_db.entries[i].code == u"GC5REC") toggle_tick(i);
  EXPECT_FALSE(row(u"GC5REC").ticked);
}

TEST_F(StoreToolsTest, EmptyStoreSaysCacheNotFound) {
  // Called with an owner, the scan reports the empty store itself, and just once; the caller only
  // gets false.
  EXPECT_FALSE(scan_cache_db(console_owner()));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1130});
  EXPECT_EQ(sink.messages()[0].text, u"[Cache] not found.");
}

TEST_F(StoreToolsTest, TickedSummariesBecomeANumberedListAndNamesNeverClash) {
  add_with_summary(u"GCA", u"A", u"o", 2);
  add_with_summary(u"GCB", u"B", u"o", 2);
  add_with_summary(u"GCC", u"C", u"o", 2);
  add_with_summary(u"GCD", u"D", u"o", 2);
  cache_db.removal_mode = false;
  ASSERT_TRUE(scan_cache_db(kNoOwner));
  // Rows 0, 2 and 3 are GCA, GCC and GCD. GCB is left out, so the blocks must be numbered 1, 2, 3
  // by their place in the new list and not by their row.
  for (std::size_t i : {0u, 2u, 3u}) toggle_tick(i);
  std::u16string first;
  EXPECT_EQ(create_list_from_ticked(kNoOwner, &first), 3);
  EXPECT_EQ(block_numbers(first), (std::vector<int>{1, 2, 3}));
  // Making the list clears the ticks, so the next list starts from none.
  EXPECT_FALSE(cache_db.any_ticked);
  ASSERT_TRUE(read_cache_list(first, false, true));
  ASSERT_EQ(cache_list.cache_count, 3);
  EXPECT_EQ(cache_list.summaries[2].cache_code, u"GCD");

  // A second list in the same second gets a name of its own.
  tick_by_command(db_cmd::CheckAll);
  std::u16string second;
  EXPECT_EQ(create_list_from_ticked(kNoOwner, &second), 4);
  EXPECT_NE(first, second);
  // The first file still has its three blocks, so the second list neither replaced it nor was
  // added to its end.
  EXPECT_EQ(block_numbers(first).size(), 3u);
}

TEST_F(StoreToolsTest, DeletingNeverFollowsLinksOrLeavesTheStore) {
  test::TempDir outside;
  // This file is the witness: it lies outside the store and can be reached only through the two
  // links made below.
  test::write_text_file(outside.file("keep.txt"), "precious");
  add_with_summary(u"GCDEEP", u"Deep", u"o", 2);
  std::string deep = data("Cache_DB/GCDEEP");
  // Nested folders with a file at the bottom make the delete work its way down, and the link
  // beside them tests that it removes the link and does not enter it.
  fs::create_directories(deep + "/sub/subsub");
  test::write_text_file(deep + "/sub/subsub/photo.jpg", "x");
  fs::create_directory_symlink(outside.path(), deep + "/sub/link");
  // A link planted as a cache folder of its own.
  fs::create_directory_symlink(outside.path(), data("Cache_DB/GCLINK"));
  add_with_summary(u"GCSTAY", u"Stay", u"o", 2);

  cache_db.removal_mode = true;
  ASSERT_TRUE(scan_cache_db(kNoOwner));
  for (std::size_t i = 0; i < cache_db.entries.size(); ++i)
    if (cache_db.entries[i].code != u"GCSTAY") toggle_tick(i);
  // The planted link counts as a cache folder too: it had a row to tick, and removing the link
  // itself makes it the second of the two deletions.
  EXPECT_EQ(delete_ticked_folders(console_owner()), 2);
  // symlink_status looks at the name itself and not at what it points to, so a link left behind
  // would be noticed even if its target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(deep)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(data("Cache_DB/GCLINK"))));
  EXPECT_EQ(test::read_text_file(outside.file("keep.txt")), "precious");
  // The rows are brought up to date by the delete; the test does not scan again.
  EXPECT_EQ(row_codes(), std::vector<std::u16string>{u"GCSTAY"});

  // Codes that are no plain folder name of Cache_DB are refused.
  for (std::u16string_view bad : {u"..", u"../data", u"GC/..", u""})
    EXPECT_FALSE(delete_cache_folder(kNoOwner, bad)) << u16_to_utf8(bad);
  // Joined to Cache_DB, "GC/.." would name Cache_DB itself and ".." the data folder above it, so
  // following either would have taken this folder along.
  EXPECT_TRUE(fs::exists(data("Cache_DB/GCSTAY")));

  // Deleting the last folder leaves an empty store: the scan says so.
  tick_by_command(db_cmd::CheckAll);
  // Drops earlier messages, so that the 1130 expected below can only come from this delete and the
  // scan it ends with.
  sink.clear();
  EXPECT_EQ(delete_ticked_folders(console_owner()), 1);
  EXPECT_TRUE(cache_db.entries.empty());
  EXPECT_EQ(sink.numbers(), std::vector<int>{1130});
}

TEST_F(StoreToolsTest, AFolderThatCannotBeRemovedIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "root removes read-only folders";
  add_with_summary(u"GCLOCK", u"Locked", u"o", 2);
  std::string inner = data("Cache_DB/GCLOCK/inner");
  fs::create_directories(inner);
  test::write_text_file(inner + "/f", "x");
  ::chmod(inner.c_str(), 0500);
  // Mode 0500 takes away write permission, so the file in the inner folder cannot be unlinked and
  // the folders above it cannot be emptied. The mode is put back right after this call, before an
  // ASSERT can end the test, so that the temporary folder can be cleaned up.
  EXPECT_FALSE(delete_cache_folder(console_owner(), u"GCLOCK"));
  ::chmod(inner.c_str(), 0700);
  ASSERT_EQ(sink.messages().size(), 1u);
  // Only the start is compared, as the rest of the text depends on the run.
  EXPECT_TRUE(starts_with(sink.messages()[0].text, u"Directory Remove Failed ["));
}

TEST_F(StoreToolsTest, MergeJoinsListsWholeInRowOrder) {
  // Fills the global cache_list with n blank summaries that have only a code, such as GCT0 to
  // GCT2, and saves it under the title. FixedAnswers says yes to whatever the save asks, so no
  // question can stop the test.
  auto write_list = [&](std::u16string title, int n, std::u16string prefix) {
    cache_list.cache_count = n;
    for (int i = 0; i < n; ++i) {
      cache_list.summaries[i] = CacheSummary{};
      cache_list.summaries[i].cache_code = prefix + format_int16(i);
    }
    FixedAnswers yes(true);
    ASSERT_TRUE(save_current_list_as(title, yes));
  };
  write_list(u"Trip", 3, u"GCT");
  write_list(u"Zoo", 2, u"GCZ");
  write_list(u"Alone", 1, u"GCA");
  ASSERT_TRUE(scan_cache_lists(kNoOwner));
  ASSERT_EQ(list_merge.entries.size(), 3u);
  // The rows are in name order, Alone, Trip, Zoo, and not in the order of saving. The indexes 1
  // and 2 ticked below rely on that.
  EXPECT_EQ(list_merge.entries[1].file_name, u"Trip.xml");
  toggle_list_tick(1);
  // One ticked list is not enough; a merge needs two.
  EXPECT_FALSE(list_merge.merge_ready);
  toggle_list_tick(2);
  EXPECT_TRUE(list_merge.merge_ready);
  std::u16string merged;
  EXPECT_EQ(merge_ticked_lists(kNoOwner, &merged), 2);
  // Blocks are copied as they stand and not numbered again: 1, 2, 3 from Trip, then 1, 2 from Zoo.
  EXPECT_EQ(block_numbers(merged), (std::vector<int>{1, 2, 3, 1, 2}));
  EXPECT_FALSE(list_merge.merge_ready);

  // A list larger than one chunk is copied whole.
  std::u16string big;
  // Each char16_t takes two bytes in the file, so the loop adds blocks until the stored list has
  // at least 700000 bytes.
  for (int i = 0; big.size() * 2 < 700000; ++i) big += compose_list_block(CacheSummary{}, i + 1);
  ASSERT_TRUE(write_file_atomic(root.upath() + u"/data/Cache_List/Big.xml", to_store_bytes(big)));
  ASSERT_TRUE(scan_cache_lists(kNoOwner));
  tick_all_lists(false);
  // Big.xml has shifted the positions, so the rows are found by name and no longer by a fixed
  // index.
  for (std::size_t i = 0; i < list_merge.entries.size(); ++i)
    if (list_merge.entries[i].file_name == u"Big.xml" || list_merge.entries[i].file_name == u"Alone.xml")
      toggle_list_tick(i);
  ASSERT_EQ(merge_ticked_lists(kNoOwner, &merged), 2);
  std::string bytes;
  ASSERT_EQ(read_file(merged, bytes), ReadResult::Ok);
  // The merged size is exactly the sum of both files, so nothing is dropped at a chunk border and
  // nothing is put between the lists.
  EXPECT_EQ(bytes.size(), big.size() * 2 + file_size(root.upath() + u"/data/Cache_List/Alone.xml"));
}

TEST_F(StoreToolsTest, NoListsSayCacheListNotFound) {
  EXPECT_FALSE(scan_cache_lists(console_owner()));
  EXPECT_EQ(sink.messages().at(0).text, u"[Cache List] not found.");
}

TEST_F(StoreToolsTest, NotesOfCachesAndTrackables) {
  // The result has two layers: the outer one tells whether reading worked, the inner optional
  // whether there is a note. A missing note is a success without a value, not an error.
  auto none = load_note(NoteSubject::Cache, u"GCN");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  // An empty note is a 0-byte file, and still a note.
  ASSERT_TRUE(save_note(NoteSubject::Cache, u"GCN", u""));
  EXPECT_EQ(fs::file_size(data("Cache_DB/GCN/GCN.txt")), 0u);
  EXPECT_TRUE(note_exists(NoteSubject::Cache, u"GCN"));

  std::u16string long_note(3000, u'a');
  long_note += u"\r\nend";
  ASSERT_TRUE(save_note(NoteSubject::Cache, u"GCN", long_note));
  // The 3005 characters come back whole, with the CR LF as it was.
  EXPECT_EQ(*load_note(NoteSubject::Cache, u"GCN"), std::optional<std::u16string>(long_note));
  ASSERT_TRUE(save_note(NoteSubject::Cache, u"GCN", std::u16string(6000, u'b')));
  // A text that is too long is cut to kNoteMaxChars and the save still succeeds. Two bytes a
  // character and nothing else make up the file.
  EXPECT_EQ(fs::file_size(data("Cache_DB/GCN/GCN.txt")), kNoteMaxChars * 2);

  ASSERT_TRUE(save_note(NoteSubject::Trackable, u"TB12AB", u"bug"));
  // Trackable notes lie directly in Trackable_DB without a folder for each code, and their bytes
  // are bare UTF-16 with no byte order mark.
  EXPECT_EQ(file_bytes(data("Trackable_DB/TB12AB.txt")), utf16le(u"bug"));
  EXPECT_TRUE(delete_note(NoteSubject::Trackable, u"TB12AB"));
  EXPECT_FALSE(note_exists(NoteSubject::Trackable, u"TB12AB"));
  EXPECT_TRUE(delete_note(NoteSubject::Trackable, u"TB12AB"));  // none: nothing to say

  EXPECT_FALSE(save_note(NoteSubject::Trackable, u"../TB", u"x"));
  // The refused code would have led out of Trackable_DB to this path in the data folder.
  EXPECT_FALSE(fs::exists(data("TB.txt")));

  // A note larger than a note can be is reported and left whole.
  std::string huge = utf16le(std::u16string(500000, u'x'));
  test::write_text_file(data("Cache_DB/GCN/GCN.txt"), huge);
  sink.clear();
  EXPECT_FALSE(report(console_owner(), load_note(NoteSubject::Cache, u"GCN")));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1011});
  // Had the load or a later save cut the note, the size would differ; the user's text must outlive
  // the error.
  EXPECT_EQ(file_bytes(data("Cache_DB/GCN/GCN.txt")).size(), huge.size());
}

TEST_F(StoreToolsTest, SettingsFileRoundTripAndPartialImports) {
  settings = Settings();
  settings.REG_CACHE_LIST_MAX = 50;
  settings.REG_DISTANCE_MEASURE = 1;
  settings.REG_LOGIN_ID = u"walker";
  settings.REG_LOGIN_PW = u"secret";
  // The tag numbers differ in their base: URL index 3 is written as _3, counted from 0, while
  // history[0][0] is written as 01_01 and history[8][14] as 09_15, counted from 1 with two digits.
  settings.REG_GEOCODING_URLS[3] = u"https://geo.invalid/?q=%s";
  settings.history[0][0] = u"Tokyo";
  // Row 2 is mode 3, which is neither written nor read, so this entry must be missing from the
  // text and still be here after each import.
  settings.history[2][0] = u"mode three";
  settings.history[8][14] = u"last";
  std::u16string text = compose_settings_file(settings);
  EXPECT_TRUE(starts_with(text,
                          u"<Tvk_REG_CACHE_LIST_MAX>50</Tvk_REG_CACHE_LIST_MAX>\r\n"
                          u"<Tvk_REG_SKIN_LOCALE>ENG</Tvk_REG_SKIN_LOCALE>\r\n<Tvk_REG_GPS_ACTIVATE>"));
  EXPECT_NE(text.find(u"<Tvk_REG_GEOCODING_URL_3>https://geo.invalid/?q=%s</Tvk_REG_GEOCODING_URL_3>\r\n"), text.npos);
  EXPECT_NE(text.find(u"<Tvk_HISTORY_01_01>Tokyo</Tvk_HISTORY_01_01>\r\n"), text.npos);
  EXPECT_NE(text.find(u"<Tvk_HISTORY_09_15>last</Tvk_HISTORY_09_15>\r\n"), text.npos);
  // Neither the name nor the value of the password may appear in the exported text.
  for (std::u16string_view absent : {u"REG_LOGIN_PW", u"secret", u"REG_SEARCH_EXCLUDE_MEMBER_ONLY", u"HISTORY_03_"})
    EXPECT_EQ(text.find(absent), text.npos) << u16_to_utf8(absent);
  EXPECT_TRUE(ends_with(text, u"<Tvk_HISTORY_09_15>last</Tvk_HISTORY_09_15>\r\n"));

  // Export then import changes nothing.
  Settings before = settings;
  ASSERT_TRUE(apply_settings_file(text, settings));
  // Settings are compared by their composed text, which covers every exported field at once.
  EXPECT_EQ(compose_settings_file(settings), compose_settings_file(before));
  // The password is not in that text, so it needs a check of its own: an import without it leaves
  // the present one alone.
  EXPECT_EQ(settings.REG_LOGIN_PW, u"secret");

  // One line changes one setting.
  ASSERT_TRUE(apply_settings_file(u"<Tvk_REG_DISTANCE_MEASURE>0</Tvk_REG_DISTANCE_MEASURE>", settings));
  EXPECT_EQ(settings.REG_DISTANCE_MEASURE, 0u);
  // Putting the one changed value back must give the old text again, which shows that the import
  // touched no other exported setting.
  settings.REG_DISTANCE_MEASURE = 1;
  EXPECT_EQ(compose_settings_file(settings), compose_settings_file(before));

  // The file's list capacity only caps the download maximum.
  ASSERT_TRUE(
      apply_settings_file(u"<Tvk_REG_CACHE_LIST_MAX>100</Tvk_REG_CACHE_LIST_MAX>"
                          u"<Tvk_REG_CACHE_DOWNLOAD_MAX>8</Tvk_REG_CACHE_DOWNLOAD_MAX>",
                          settings));
  EXPECT_EQ(settings.REG_CACHE_DOWNLOAD_MAX, 4u);
  // The list maximum of 100 in the file is not taken over; the present 50 stays.
  EXPECT_EQ(settings.REG_CACHE_LIST_MAX, 50u);

  // Out of range indexes get their default, texts their capacity, history
  // lines replace only what they name, and mode 3 is never read.
  ASSERT_TRUE(
      apply_settings_file(u"<Tvk_REG_GPS_COM_PORT>77</Tvk_REG_GPS_COM_PORT>"
                          u"<Tvk_REG_LOGIN_ID>" +
                              std::u16string(400, u'n') +
                              u"</Tvk_REG_LOGIN_ID><Tvk_HISTORY_01_02>Osaka</Tvk_HISTORY_01_02>"
                              u"<Tvk_HISTORY_03_01>no</Tvk_HISTORY_03_01>",
                          settings));
  // A port of 77 is not cut to the nearest valid value but replaced by the default.
  EXPECT_EQ(settings.REG_GPS_COM_PORT, Settings().REG_GPS_COM_PORT);
  // The 400 characters are cut to 255; a long text does not make the import fail.
  EXPECT_EQ(settings.REG_LOGIN_ID.size(), 255u);
  EXPECT_EQ(settings.history[0][0], u"Tokyo");
  EXPECT_EQ(settings.history[0][1], u"Osaka");
  EXPECT_EQ(settings.history[2][0], u"mode three");

  // Not a settings file: nothing changes.
  Settings now = settings;
  // With no known setting in the text the import returns false, though the unknown tag is well
  // formed.
  EXPECT_FALSE(apply_settings_file(u"<Tvk_REG_NO_SUCH>1</Tvk_REG_NO_SUCH> hello", settings));
  EXPECT_EQ(compose_settings_file(settings), compose_settings_file(now));
}

// A value lies after the first opening tag of its name, up to the first
// closing tag after that, wherever the tags stand in the file.
TEST_F(StoreToolsTest, SettingsValuesLieAfterTheFirstOpeningTagOfTheirName) {
  // Each name is searched in the whole text on its own. So an opening tag inside a value is part
  // of that value, and a distance line inside the login id is read twice: as text of the id and as
  // the distance. A closing tag ahead of the first opening one is ignored.
  struct Case {
    std::u16string file;
    std::u16string login_id;
    uint32_t distance;
  } cases[] = {
      {u"<Tvk_REG_LOGIN_ID>one</Tvk_REG_LOGIN_ID><Tvk_REG_LOGIN_ID>two</Tvk_REG_LOGIN_ID>", u"one", 1},
      {u"<Tvk_REG_LOGIN_ID>a <Tvk_REG_LOGIN_ID>b</Tvk_REG_LOGIN_ID>", u"a <Tvk_REG_LOGIN_ID>b", 1},
      {u"<Tvk_REG_LOGIN_ID>x<Tvk_REG_DISTANCE_MEASURE>0</Tvk_REG_DISTANCE_MEASURE></Tvk_REG_LOGIN_ID>",
       u"x<Tvk_REG_DISTANCE_MEASURE>0</Tvk_REG_DISTANCE_MEASURE>", 0},
      {u"</Tvk_REG_LOGIN_ID><Tvk_<Tvk_REG_LOGIN_ID>late</Tvk_REG_LOGIN_ID>", u"late", 1},
      {u"<Tvk_REG_LOGIN_ID>never closed <Tvk_REG_DISTANCE_MEASURE>0</Tvk_REG_DISTANCE_MEASURE>", u"kept", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u16_to_utf8(c.file));
    settings = Settings();
    // This text shows that the import left the field alone, as with the login id that is never
    // closed. The distance starts at 1 because the files that set it say 0.
    settings.REG_LOGIN_ID = u"kept";
    settings.REG_DISTANCE_MEASURE = 1;
    // True even for the file with the unclosed login id, because its distance line is still
    // recognised.
    ASSERT_TRUE(apply_settings_file(c.file, settings));
    EXPECT_EQ(settings.REG_LOGIN_ID, c.login_id);
    EXPECT_EQ(settings.REG_DISTANCE_MEASURE, c.distance);
  }
}

TEST_F(StoreToolsTest, SettingsImportReadsAFileAndSavesTheRegistry) {
  // Must stand before the import, which saves to the registry, and before load_settings, which
  // reads from it.
  test::ScopedRegistry registry;
  settings.REG_LOGIN_ID = u"walker";
  ASSERT_TRUE(export_settings(settings_file_path()).ok());
  EXPECT_TRUE(exists(data("Tovik.ini")));
  settings.REG_LOGIN_ID = u"other";

  // A huge file is read only as far as the import reads.
  std::string huge = file_bytes(data("Tovik.ini")) + std::string(3'000'000, 'z');
  test::write_text_file(data("huge.ini"), huge);
  ASSERT_TRUE(import_settings(root.upath() + u"/data/huge.ini").ok());
  EXPECT_EQ(settings.REG_LOGIN_ID, u"walker");
  // Emptying the value and loading again proves that the import wrote the registry and not just
  // the settings in memory.
  settings.REG_LOGIN_ID.clear();
  load_settings();
  EXPECT_EQ(settings.REG_LOGIN_ID, u"walker");

  test::write_text_file(data("junk.ini"), "not a settings file");
  // The two failures differ: 1130 for a file that can be read but has no settings, 1010 for one
  // that is not there.
  EXPECT_EQ(import_settings(root.upath() + u"/data/junk.ini").message.number, 1130);
  EXPECT_EQ(import_settings(root.upath() + u"/data/missing.ini").message.number, 1010);
}

TEST_F(StoreToolsTest, CameraCommandRunsWithoutAShellAndKeepsOnlyPhotos) {
  set_install_setting("camera.folder", u16_to_utf8(root.upath() + u"/photos"));
  // Only the first bytes, FF D8 FF, are those of a JPEG, so the photo check goes by the start of
  // the file and does not decode a picture. The length counts 4 marker bytes and 10 of text.
  std::string jpeg("\xFF\xD8\xFF\xE0 fake jpeg", 14);
  test::write_text_file(root.file("shot.jpg"), jpeg);
  test::write_text_file(root.file("text.txt"), "hello");

  set_install_setting("camera.command", "");
  EXPECT_EQ(capture_with_command(nullptr), CaptureResult::NoCommand);

  // The %s stands for the file the command has to write, which is then checked and kept.
  set_install_setting("camera.command", "cp " + root.file("shot.jpg") + " %s");
  std::u16string kept;
  ASSERT_EQ(capture_with_command(&kept), CaptureResult::Kept);
  EXPECT_TRUE(ends_with(kept, u".jpg"));
  EXPECT_EQ(file_bytes(u16_to_utf8(kept)), jpeg);

  // Words are arguments: a ";" reaches cp as part of a file name.
  set_install_setting("camera.command", "cp " + root.file("text.txt") + ";touch " + root.file("pwned") + " %s");
  // The command is split at blanks, so cp gets "text.txt;touch", the pwned path and the target as
  // three file names. With two sources and a target that is no folder it fails.
  EXPECT_EQ(capture_with_command(&kept), CaptureResult::Failed);
  EXPECT_FALSE(exists(root.file("pwned")));
  set_install_setting("camera.command", "cp " + root.file("text.txt") + " %s");
  // The command itself succeeds here, but what it wrote is plain text, which is a different result
  // from a command that failed.
  EXPECT_EQ(capture_with_command(&kept), CaptureResult::NotAPhoto);
  set_install_setting("camera.command", "false %s");
  EXPECT_EQ(capture_with_command(&kept), CaptureResult::Failed);

  EXPECT_EQ(keep_chosen_photo(root.upath() + u"/text.txt", &kept), CaptureResult::NotAPhoto);
  EXPECT_EQ(keep_chosen_photo(root.upath() + u"/shot.jpg", &kept), CaptureResult::Kept);
  int photos = 0;
  for (auto& e : fs::directory_iterator(root.path() + "/photos")) photos += e.path().extension() == ".jpg";
  // One photo came from the command and one from keep_chosen_photo. Both are copies of shot.jpg
  // and still have names of their own, and the refused attempts left no .jpg behind.
  EXPECT_EQ(photos, 2);
  // The install settings outlive the test, so they are reset or later tests would run with this
  // camera command and folder.
  reset_install_config();
}

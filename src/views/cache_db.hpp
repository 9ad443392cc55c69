// The cache database window's data: one row per folder of Cache_DB, filled
// from the cache's summary file (idx) or else its record, sorted by any
// column, ticked singly or by category; then the ticked folders are deleted
// or written as a new saved list. And the merge of saved lists, which shares
// the row ticking and the new list's dated name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/messages.hpp"

namespace tovik {

struct CacheFolderEntry {
  bool readable = false;     // the summary or the record could be read
  bool has_summary = false;  // filled from the idx file
  std::u16string code;       // the folder name, at most 255 characters
  int cache_type = 0;
  std::u16string title;       // 31 characters of cache_title
  std::u16string owner_name;  // 31 characters of byWhom
  int status = 0;             // a CACHE_TYPE_ICON status cell, 0 none
  bool ticked = false;
};

// Commands of menus 169 and 170.
namespace db_cmd {
inline constexpr int SortCode = 33342;
inline constexpr int SortName = 33343;
inline constexpr int SortType = 33346;
inline constexpr int SortFound = 33356;
inline constexpr int SortOwner = 33344;
inline constexpr int CheckFound = 33347;
inline constexpr int CheckFoundBlue = 33348;
inline constexpr int CheckDidNotFind = 33349;
inline constexpr int CheckDisabled = 33359;
inline constexpr int CheckOwned = 33366;
inline constexpr int CheckOther = 33350;
inline constexpr int CheckUnknown = 33351;
inline constexpr int CheckAll = 33355;
inline constexpr int UncheckAll = 33352;
inline constexpr int DeleteChecked = 33357;
inline constexpr int CreateList = 33371;
}  // namespace db_cmd

struct CacheDbState {
  std::vector<CacheFolderEntry> entries;
  bool removal_mode = true;
  int sort_command = db_cmd::SortCode;
  bool any_ticked = false;
};
extern CacheDbState cache_db;

// Scans Cache_DB into cache_db.entries, sorted by code. False (1130 "[Cache]")
// when there is no cache folder. The summaries are read aside: the current
// cache list in memory and every list file stay as they are.
bool scan_cache_db(Owner owner);

// Sorts by one of the five sort commands (unknown commands sort by code).
void sort_cache_db(int command);
// The status of a folder from its marker files and, from a summary, the
// own-cache flag.
int folder_status(std::u16string_view code, bool own_cache);

// In list-making mode only rows with a summary can go into a list.
bool is_tickable(const CacheFolderEntry& entry);
// A "Check" command ticks every tickable row of its category (adds to the
// ticks); Check All and Uncheck All. False for a command that is not one.
bool tick_by_command(int command);
void toggle_tick(std::size_t row);

// Deletes Cache_DB/CODE with everything in it, never following a symbolic
// link and never leaving the folder or its file system. A code that is not a
// plain folder name of Cache_DB is refused (1130). A folder that cannot be
// removed shows "Directory Remove Failed [path]" with the system's reason.
bool delete_cache_folder(Owner owner, std::u16string_view code);
// Deletes the ticked folders in row order, stopping at the first failure, and
// scans again. The number deleted.
int delete_ticked_folders(Owner owner);

// Writes the ticked rows' summary files as a new saved list in Cache_List,
// named by the local time "YYYY-MM-DD_hh-mm-ss.xml" ("_2", "_3" … before
// ".xml" when that name is taken, by this or another process), their blocks
// numbered 1 … n in row order (rows without a summary file are skipped), and
// unticks every row. The list's path in `written`; the count, or -1 on failure
// (1010 or 1013 with the path).
int create_list_from_ticked(Owner owner, std::u16string* written = nullptr);

// ---------------------------------------------------------------- merge

struct ListFileEntry {
  std::u16string file_name;  // with its extension, at most 255 characters
  bool ticked = false;
};

struct ListMergeState {
  std::vector<ListFileEntry> entries;
  bool merge_ready = false;  // at least two rows are ticked
};
extern ListMergeState list_merge;

// Reads the names of Cache_List/*.xml, sorted. False (1130 "[Cache List]")
// when there is none.
bool scan_cache_lists(Owner owner);
void toggle_list_tick(std::size_t row);
void tick_all_lists(bool on);
// Joins the ticked lists, in row order, into a new dated list: a plain
// concatenation of their texts (block numbers and caches found in several
// lists are kept as they are). Unticks every row. The count of lists joined,
// or -1 on failure (1010 or 1013 with the new file's path).
int merge_ticked_lists(Owner owner, std::u16string* written = nullptr);

}  // namespace tovik

/*
 * Fills rows from the folders of Cache_DB, sorts and ticks them, then deletes the ticked folders
 * or joins their summary files into a new list; a second, smaller set of functions does the same
 * kind of ticking over saved lists and concatenates them. The rows live in the globals cache_db
 * and list_merge, and the functions address them by row index, so a scan comes first and a row
 * number holds only until the next scan or sort. Both ways of making a list end in
 * write_dated_list, and ticks are cleared only after it succeeds.
 */
#include "views/cache_db.hpp"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <tuple>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

CacheDbState cache_db;
ListMergeState list_merge;

namespace {

constexpr std::size_t kSummaryMaxBytes = 200000;
constexpr std::size_t kListChunkBytes = 500000;

std::u16string first_chars(std::u16string_view text, std::size_t n) { return std::u16string(text.substr(0, n)); }

// Recounts from the rows instead of following single changes, since unticking one row does not
// tell whether another is still ticked.
void update_any_ticked() {
  cache_db.any_ticked =
      std::any_of(cache_db.entries.begin(), cache_db.entries.end(), [](const CacheFolderEntry& e) { return e.ticked; });
}

// nftw walks one tree at a time on this thread; these carry its state.
thread_local int walk_errno = 0;
// Empty after a failed walk means nftw itself failed before remove_entry could name a folder;
// delete_cache_folder relies on this to choose the path and reason it shows.
thread_local std::string walk_failed_folder;

// The nftw callback of delete_cache_folder. A nonzero result ends the walk and becomes nftw's own
// result; zero goes on to the next entry.
int remove_entry(const char* path, const struct stat*, int type, struct FTW*) {
  switch (type) {
    // With FTW_DEPTH a folder arrives after its contents, so rmdir succeeds here only if
    // everything inside has really gone.
    case FTW_DP:
      if (::rmdir(path) != 0) {
        walk_errno = errno;
        walk_failed_folder = path;
        return 1;  // stop: the folder stays, and so does everything above it
      }
      return 0;
    case FTW_D:
    case FTW_DNR:
      // A folder that could not be read: its removal fails and reports.
      if (::rmdir(path) != 0) {
        walk_errno = errno;
        walk_failed_folder = path;
        return 1;
      }
      return 0;
    default:
      // Files and symbolic links (never followed): a file that cannot be
      // deleted is passed over; its folder's removal then reports.
      ::unlink(path);
      return 0;
  }
}

}  // namespace

// The first marker that applies wins: fit (15) before fnd (21) before dnf (22) before dis (16). A
// folder with both fit and dis therefore gives 15. For an own cache the found markers are not
// looked at, and the result is 16 or 17.
int folder_status(std::u16string_view code, bool own_cache) {
  bool disabled = cache_file_exists(code, u"dis");
  if (own_cache) return disabled ? 16 : 17;
  if (cache_file_exists(code, u"fit")) return 15;
  if (cache_file_exists(code, u"fnd")) return 21;
  if (cache_file_exists(code, u"dnf")) return 22;
  if (disabled) return 16;
  return 0;
}

namespace {

// The first summary of a cache's summary file, read aside: the current list,
// which a later log post writes back to its file, stays as it is.
std::optional<CacheSummary> read_index_summary(std::u16string_view path) {
  // An unreadable file and a text without a cache_list block both give nullopt, which leaves the
  // row marked as not readable.
  std::string bytes;
  if (read_file(path, bytes) != ReadResult::Ok) return std::nullopt;
  std::u16string text = from_store_bytes(bytes);
  auto block = next_block(text, u"cache_list", 0);
  if (!block) return std::nullopt;
  CacheSummary summary;
  // A block longer than kListBlockCapacity - 1 characters is cut there before parsing.
  parse_list_block(
      std::u16string_view(text).substr(block->begin, std::min(block->end - block->begin, kListBlockCapacity - 1)),
      summary);
  return summary;
}

}  // namespace

// The old rows and their ticks are dropped before the folders are listed, so a scan that returns
// false leaves the table empty. Rows come out in code order whatever cache_db.sort_command says; a
// caller that wants another order sorts again, as delete_ticked_folders does.
bool scan_cache_db(Owner owner) {
  cache_db.entries.clear();
  cache_db.any_ticked = false;
  std::vector<std::u16string> folders = list_folder(data_path(kCacheDbFolder), true);
  // A folder being built, or one a killed run left without its record or
  // summary, is no cache (the next import or download removes it).
  std::erase_if(folders, [](const std::u16string& name) { return !is_listed_cache_folder(name); });
  if (folders.empty()) return fail(owner, 1130, u"Cache");
  cache_db.entries.reserve(folders.size());
  for (auto& name : folders) {
    CacheFolderEntry e;
    e.code = cut_to_capacity(name, 256);
    cache_db.entries.push_back(std::move(e));
  }
  std::sort(cache_db.entries.begin(), cache_db.entries.end(),
            [](const CacheFolderEntry& a, const CacheFolderEntry& b) { return a.code < b.code; });
  for (auto& e : cache_db.entries) {
    // The safe form is used only to build paths to the cache's files. The row keeps the folder
    // name itself, which delete_cache_folder needs later.
    std::u16string safe = e.code;
    make_file_name_safe(safe);
    auto idx = cache_path(safe, u"idx");
    auto xml = cache_path(safe, u"xml");
    // The summary takes precedence: when an idx file exists but cannot be used, the record is not
    // tried and the row stays unreadable with status 0.
    if (idx && path_is_file(*idx)) {
      if (auto summary = read_index_summary(*idx)) {
        const CacheSummary& s = *summary;
        e.readable = e.has_summary = true;
        e.cache_type = s.cache_type;
        e.title = first_chars(s.cache_title, 31);
        e.owner_name = first_chars(s.byWhom, 31);
        e.status = folder_status(safe, s.myCache == 1);
      }
    } else if (xml && path_is_file(*xml)) {
      // The record's fields are taken from current_cache, so a scan that gets here replaces what
      // was held there. has_summary stays false, which keeps the row out of list-making, and the
      // own-cache flag is passed as false, so status 17 cannot come from this branch.
      if (load_cache_record_fields(safe)) {
        e.readable = true;
        e.cache_type = current_cache.cache_type;
        e.title = first_chars(current_cache.cache_title, 31);
        e.owner_name = first_chars(current_cache.byWhom, 31);
        e.status = folder_status(safe, false);
      }
    }
  }
  return true;
}

// Each order ends with the code, so rows that tie on the chosen column still have a fixed order.
// By type, for example, rows (2, 15, B), (2, 0, C) and (2, 0, A) come out as A, C, B.
void sort_cache_db(int command) {
  // The key holds views into the entry, not copies. It is built anew for each comparison and must
  // not be kept, because the sort moves the entries.
  auto key = [command](const CacheFolderEntry& e) {
    switch (command) {
      case db_cmd::SortName: return std::tuple(0, 0, std::u16string_view(e.title), std::u16string_view(e.code));
      case db_cmd::SortType:
        return std::tuple(e.cache_type, e.status, std::u16string_view(), std::u16string_view(e.code));
      case db_cmd::SortFound:
        return std::tuple(e.status, e.cache_type, std::u16string_view(), std::u16string_view(e.code));
      default: return std::tuple(0, 0, std::u16string_view(), std::u16string_view(e.code));
    }
  };
  // The owner order compares a text before the numbers, which does not fit the key's layout of two
  // numbers followed by two texts.
  if (command == db_cmd::SortOwner) {
    std::sort(cache_db.entries.begin(), cache_db.entries.end(),
              [](const CacheFolderEntry& a, const CacheFolderEntry& b) {
                return std::tie(a.owner_name, a.status, a.cache_type, a.code) <
                       std::tie(b.owner_name, b.status, b.cache_type, b.code);
              });
  } else {
    // Numbers compare with <, never by a difference that could overflow.
    std::sort(cache_db.entries.begin(), cache_db.entries.end(),
              [&](const CacheFolderEntry& a, const CacheFolderEntry& b) { return key(a) < key(b); });
  }
  // Remembers the order for the rescan after a deletion. An unknown command was sorted by code
  // above and is stored as SortCode, so the stored value matches the rows.
  switch (command) {
    case db_cmd::SortCode:
    case db_cmd::SortName:
    case db_cmd::SortType:
    case db_cmd::SortFound:
    case db_cmd::SortOwner: cache_db.sort_command = command; break;
    default: cache_db.sort_command = db_cmd::SortCode;
  }
}

bool is_tickable(const CacheFolderEntry& entry) { return cache_db.removal_mode || entry.has_summary; }

bool tick_by_command(int command) {
  // Only ever sets ticks, so several categories can be gathered one after another; rows that
  // is_tickable refuses are passed over even by CheckAll.
  auto tick_where = [](auto pred) {
    for (auto& e : cache_db.entries)
      if (is_tickable(e) && pred(e)) e.ticked = true;
  };
  auto status_is = [&](int status) { tick_where([status](const CacheFolderEntry& e) { return e.status == status; }); };
  switch (command) {
    case db_cmd::CheckFound: status_is(15); break;
    case db_cmd::CheckFoundBlue: status_is(21); break;
    case db_cmd::CheckDidNotFind: status_is(22); break;
    case db_cmd::CheckDisabled: status_is(16); break;
    case db_cmd::CheckOwned: status_is(17); break;
    // Unreadable rows also carry status 0, so readable must be tested to keep them in the
    // CheckUnknown category alone.
    case db_cmd::CheckOther: tick_where([](const CacheFolderEntry& e) { return e.readable && e.status == 0; }); break;
    case db_cmd::CheckUnknown: tick_where([](const CacheFolderEntry& e) { return !e.readable; }); break;
    case db_cmd::CheckAll: tick_where([](const CacheFolderEntry&) { return true; }); break;
    case db_cmd::UncheckAll:
      for (auto& e : cache_db.entries) e.ticked = false;
      break;
    // Leaves before any_ticked is recomputed, as no tick has changed.
    default: return false;
  }
  update_any_ticked();
  return true;
}

// A row outside the table is ignored, and so is a tap on a row that cannot be ticked in the
// current mode.
void toggle_tick(std::size_t row) {
  if (row >= cache_db.entries.size()) return;
  auto& e = cache_db.entries[row];
  if (is_tickable(e)) e.ticked = !e.ticked;
  update_any_ticked();
}

// The name is checked before it is joined to the path, so it cannot lead out of Cache_DB. A folder
// that no longer exists counts as deleted. A failure in the middle of the walk does not bring back
// what was already removed.
bool delete_cache_folder(Owner owner, std::u16string_view code) {
  if (!is_safe_file_name(code)) return fail(owner, 1130, u"Cache");
  std::string path = native_path(data_file_path(kCacheDbFolder, code));
  // lstat describes the entry itself; stat would follow a link and make it look like the folder it
  // points to.
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;  // already gone
  if (!S_ISDIR(st.st_mode)) {
    // A link (or a stray file) planted in Cache_DB: the link goes, never what
    // it points to.
    if (::unlink(path.c_str()) == 0) return true;
    walk_errno = errno;
    walk_failed_folder = path;
  } else {
    // Clears what an earlier deletion on this thread may have left, or the test after the walk
    // would report the wrong folder.
    walk_errno = 0;
    walk_failed_folder.clear();
    // Depth first, symbolic links as links, and never onto another file system.
    if (::nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0) return true;
    if (walk_failed_folder.empty()) {
      walk_errno = errno;
      walk_failed_folder = path;
    }
  }
  show_plain_text(owner, BoxStyle::Warning,
                  format_text(u"Directory Remove Failed [%s] %s",
                              {utf8_to_u16(walk_failed_folder), utf8_to_u16(std::strerror(walk_errno))}));
  return false;
}

// With three ticked rows and a failure at the second, the first is gone, the third is untouched
// and the result is 1. The entries are not changed inside the loop; the table is rebuilt only
// after it.
int delete_ticked_folders(Owner owner) {
  int deleted = 0;
  for (const auto& e : cache_db.entries) {
    if (!e.ticked) continue;
    if (!delete_cache_folder(owner, e.code)) break;
    ++deleted;
  }
  int sort = cache_db.sort_command;
  // The rescan takes the rows from the disk again, which also clears the ticks left after a
  // failure. It sorts by code, so the user's order is restored here; with no folder left there is
  // nothing to sort.
  if (scan_cache_db(owner)) sort_cache_db(sort);
  return deleted;
}

// Writes a new list file named by the time. The name is taken and written
// in one step, so two writers in the same second never share a name.
std::u16string write_dated_list(Owner owner, const std::u16string& text) {
  // An empty path is the failure signal for both callers, and by then the user has been told why.
  // The folder is made first because the file needs it.
  if (!report(owner, create_data_folder(kCacheListFolder))) return {};
  std::u16string stem = data_path(kCacheListFolder) + u"/";
  std::u16string path = write_new_time_stamped_file(stem, u"xml", to_store_bytes(text));
  if (path.empty()) fail(owner, 1013, stem);
  return path;
}

int create_list_from_ticked(Owner owner, std::u16string* written) {
  std::u16string text;
  int n = 0;
  for (const auto& e : cache_db.entries) {
    if (!e.ticked) continue;
    std::u16string safe = e.code;
    make_file_name_safe(safe);
    auto idx = cache_path(safe, u"idx");
    std::string bytes;
    // A row whose summary is missing or cannot be read within the size limit is passed over before
    // n is raised, so the numbering has no gaps.
    if (!idx || read_file(*idx, bytes, kSummaryMaxBytes) != ReadResult::Ok) continue;
    ++n;
    std::u16string block;
    // Gives the block its place in the new list: the third summary used has its Tvk_idx of 1
    // changed to 3. A file without exactly that text is added unchanged.
    replace_all(from_store_bytes(bytes), u"<Tvk_idx>1</Tvk_idx>", u"<Tvk_idx>" + format_int16(n) + u"</Tvk_idx>", block,
                SIZE_MAX);
    text += block;
  }
  std::u16string path = write_dated_list(owner, text);
  // Returns before the ticks are cleared, so the user's choice is still there for another attempt.
  if (path.empty()) return -1;
  tick_by_command(db_cmd::UncheckAll);
  if (written) *written = path;
  return n;
}

// Empties the table and clears merge_ready first, so neither old ticks nor old names survive a
// scan that finds no list.
bool scan_cache_lists(Owner owner) {
  list_merge.entries.clear();
  list_merge.merge_ready = false;
  for (auto& name : list_folder(data_path(kCacheListFolder), false)) {
    if (!ends_with(name, u".xml")) continue;
    list_merge.entries.push_back({cut_to_capacity(name, 256), false});
  }
  if (list_merge.entries.empty()) return fail(owner, 1130, u"Cache List");
  std::sort(list_merge.entries.begin(), list_merge.entries.end(),
            [](const ListFileEntry& a, const ListFileEntry& b) { return a.file_name < b.file_name; });
  return true;
}

namespace {
void update_merge_ready() {
  list_merge.merge_ready = std::count_if(list_merge.entries.begin(), list_merge.entries.end(),
                                         [](const ListFileEntry& e) { return e.ticked; }) >= 2;
}
}  // namespace

void toggle_list_tick(std::size_t row) {
  if (row < list_merge.entries.size()) list_merge.entries[row].ticked = !list_merge.entries[row].ticked;
  update_merge_ready();
}

void tick_all_lists(bool on) {
  for (auto& e : list_merge.entries) e.ticked = on;
  update_merge_ready();
}

// The count covers the lists actually read, so it can be lower than the number of ticked rows.
// Ticks are kept when writing fails.
int merge_ticked_lists(Owner owner, std::u16string* written) {
  std::u16string text;
  int n = 0;
  for (const auto& e : list_merge.entries) {
    if (!e.ticked) continue;
    std::string bytes;
    if (read_file(data_file_path(kCacheListFolder, e.file_name), bytes) != ReadResult::Ok) continue;
    // Chunk by chunk, each up to its first zero character, as a list file is
    // text without a terminator.
    for (std::size_t at = 0; at < bytes.size(); at += kListChunkBytes) {
      std::u16string chunk = from_store_bytes(std::string_view(bytes).substr(at, kListChunkBytes));
      // When the chunk has no zero character, find gives npos and append takes the whole chunk. A
      // zero ends only its own chunk; the loop still goes on to the next one.
      text.append(chunk, 0, chunk.find(u'\0'));
    }
    ++n;
  }
  std::u16string path = write_dated_list(owner, text);
  if (path.empty()) return -1;
  tick_all_lists(false);
  if (written) *written = path;
  return n;
}

}  // namespace tovik

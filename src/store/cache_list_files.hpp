// The list files: the previous list, saved lists, the favourites and the
// one-entry summary files of the cache folders. A list file is UTF-16LE text
// made only of <Tvk_cache_list> blocks, one per entry in row order.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "store/cache_list.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

inline constexpr std::u16string_view kPreviousListFile = u"08_CachePrev.xml";       // in HTTP_Log
inline constexpr std::u16string_view kFavouritesFile = u"Favorites.xml";            // in Cache_List
inline constexpr std::u16string_view kFavouritesWorkFile = u"17_FavoritesTmp.xml";  // in HTTP_Log
inline constexpr std::size_t kListBlockCapacity = 200000;

std::u16string previous_list_path();
std::u16string favourites_path();

// One row of the list format's tag table.
using SummaryField = TaggedField<CacheSummary>;
std::span<const SummaryField> summary_fields();

// Empty difficulty, terrain and owner id are stored as "0", "0" and "000000";
// every text is cut to its capacity.
void normalise_summary(CacheSummary& summary);
// The refresh after a download: coordinates, ratings and size from the record.
void refresh_summary_from_record(CacheSummary& summary);

// One block numbered n, and the fields of a block's content.
std::u16string compose_list_block(const CacheSummary& summary, int n);
void parse_list_block(std::u16string_view content, CacheSummary& summary);

// cache_count = 0 and every slot's coordinates emptied; with reset_paging the
// search's page counters too.
void clear_cache_list(bool reset_paging);

// Writes the current list to data root/folder/file, in array order or in the
// order of the sort keys' `entry`. An empty list gives an empty file.
Step write_cache_list(std::u16string_view folder, std::u16string_view file, bool in_sort_order);
// Replaces the current list with the blocks of a list file (at most
// REG_CACHE_LIST_MAX). Failed when none was read (with report_empty, 1130).
Step read_cache_list(std::u16string_view path, bool report_empty, bool reset_paging);

// The loading commands with the origin of the list they make. 1136 when the
// previous or favourites file does not exist (the list is then unchanged).
Step load_previous_list();
Step load_favourites_list();
Step load_saved_list(std::u16string_view title);

// "Save Cache List As": a failure keeps the dialog open (empty or unusable
// title: 1017; existing title: question 1018, overwritten only on Yes).
Step save_current_list_as(std::u16string_view title, Questions& questions);

// Appends the rows whose sort key `entry` is 1 to the favourites, dropping the
// oldest when REG_CACHE_LIST_MAX would be exceeded.
Step add_chosen_to_favourites();
// Rewrites the list file without the entries marked 1 and reloads it.
Step remove_marked_entries();
// Rewrites the list file in the order of the sort keys and reloads it.
Step rewrite_in_display_order();
// For a saved list: the previous list copied over Cache_List/title.xml, or
// that file deleted when the list is empty.
Step copy_back();

// Writes CODE.idx (one block numbered 1) for every entry, or for the last 20.
Step save_summary_index_files(bool all);

}  // namespace tovik

// The search history of the search screen: up to 15 texts per mode, packed
// from the first slot, newest first. Entries of the coordinate mode are
// coordinate entries: title, latitude hemisphere index, latitude text,
// longitude hemisphere index and longitude text, each ended by "#$#".
#pragma once

#include <string>
#include <string_view>

#include "gps/coordinates.hpp"
#include "shell/outcome.hpp"
#include "site/search_mode.hpp"

namespace tovik {

inline constexpr int kCoordinateMode = mode_number(SearchMode::Coordinates);
inline constexpr int kCurrentLocationMode = mode_number(SearchMode::CurrentLocation);
inline constexpr std::u16string_view kEntryEnd = u"#$#";

// "%s#$#%d#$#%s#$#%d#$#%s#$#".
std::u16string format_coordinate_entry(std::u16string_view title, const CoordinateEntry& entry);
// False when the text is not five fields each ended by "#$#" with hemisphere
// indices of 0 or 1; the outputs are then untouched.
bool parse_coordinate_entry(std::u16string_view text, std::u16string& title, CoordinateEntry& entry);
// "%s [%s %s] [%s %s]" (title, N or S, latitude, E or W, longitude), or
// "********" when the entry does not parse.
std::u16string coordinate_entry_display(std::u16string_view text);

// Reads a coordinate entry as read_coordinate_entry does (1040, 1041), and
// refuses with 1042 a latitude beyond 90 or a longitude beyond 180 degrees and
// a text that reads as 0 (no position).
Checked<EnteredPosition> read_entry_position(const CoordinateEntry& entry);

// Puts a text at the front of a mode's history: the old entries that differ
// from it and are not empty follow in their order, cut to 15; the slots after
// the last entry are emptied.
void push_history(int mode, std::u16string_view text);

// The entries a history box lists: each non-empty entry of the mode in slot
// order (for the coordinate mode only the ones that parse).
struct HistoryItem {
  int slot = 0;
  std::u16string text;  // as shown
};
std::u16string_view history_entry(int mode, int slot);
int history_items(int mode, HistoryItem (&items)[15]);

}  // namespace tovik

/*
 * Keeps the recent search texts of each mode in the settings and turns typed coordinates into one
 * storable text and back. A coordinate search is packed into a single entry, pushed to the front
 * of its mode's slots, and parsed again when the history is listed. The slots in the shared
 * settings are changed in memory here; nothing in this code saves them.
 */
#include "site/search_history.hpp"

#include "platform/text.hpp"
#include "shell/settings.hpp"

namespace tovik {

std::u16string format_coordinate_entry(std::u16string_view title, const CoordinateEntry& entry) {
  return format_text(u"%s#$#%d#$#%s#$#%d#$#%s#$#",
                     {title, entry.north_index, entry.latitude_text, entry.east_index, entry.longitude_text});
}

bool parse_coordinate_entry(std::u16string_view text, std::u16string& title, CoordinateEntry& entry) {
  std::u16string_view fields[5];
  // Each pass moves past one terminator, so the fifth field needs its own closing "#$#" too; text
  // after that is ignored.
  std::size_t at = 0;
  for (auto& field : fields) {
    std::size_t end = text.find(kEntryEnd, at);
    if (end == std::u16string_view::npos) return false;
    field = text.substr(at, end - at);
    at = end + kEntryEnd.size();
  }
  // The indices pick "N"/"S" and "E"/"W": anything else is not an entry.
  auto north = parse_int(fields[1]);
  auto east = parse_int(fields[3]);
  if (!north || !east || *north < 0 || *north > 1 || *east < 0 || *east > 1) return false;
  title.assign(fields[0]);
  entry.north_index = static_cast<int>(*north);
  entry.latitude_text.assign(fields[2]);
  entry.east_index = static_cast<int>(*east);
  entry.longitude_text.assign(fields[4]);
  return true;
}

std::u16string coordinate_entry_display(std::u16string_view text) {
  std::u16string title;
  CoordinateEntry e;
  if (!parse_coordinate_entry(text, title, e)) return u"********";
  return format_text(u"%s [%s %s] [%s %s]", {title, e.north_index == 0 ? u"N" : u"S", e.latitude_text,
                                             e.east_index == 0 ? u"E" : u"W", e.longitude_text});
}

Checked<EnteredPosition> read_entry_position(const CoordinateEntry& entry) {
  EnteredPosition pos;
  if (Message why = check_coordinate_entry(entry, pos)) return why;
  // Zero counts as no position, so a point exactly on the equator or the prime meridian is refused
  // as well.
  if (pos.latitude == 0.0 || pos.latitude > 90.0) return Message::of(1042, entry.latitude_text);
  if (pos.longitude == 0.0 || pos.longitude > 180.0) return Message::of(1042, entry.longitude_text);
  return pos;
}

void push_history(int mode, std::u16string_view text) {
  if (mode < 0 || mode >= kSearchModes) return;
  auto& slots = settings.history[mode];
  std::u16string fresh[kHistoryEntries];
  int n = 0;
  // Cut before the comparison below, so that an overlong text still matches its stored, shortened
  // copy and is not listed twice.
  fresh[n++] = cut_to_capacity(std::u16string(text), kSettingTextCapacity);
  for (const std::u16string& old : slots) {
    if (n == kHistoryEntries) break;
    if (old.empty() || old == fresh[0]) continue;
    fresh[n++] = old;
  }
  // Written back only now, since the loop above still reads the old slots.
  for (int i = 0; i < kHistoryEntries; ++i) slots[i] = i < n ? std::move(fresh[i]) : std::u16string();
}

std::u16string_view history_entry(int mode, int slot) {
  // The view points into the settings, so it must not be used after a push to that mode.
  if (mode < 0 || mode >= kSearchModes || slot < 0 || slot >= kHistoryEntries) return {};
  return settings.history[mode][slot];
}

int history_items(int mode, HistoryItem (&items)[15]) {
  if (mode < 0 || mode >= kSearchModes) return 0;
  int n = 0;
  for (int slot = 0; slot < kHistoryEntries; ++slot) {
    const std::u16string& text = settings.history[mode][slot];
    if (text.empty()) continue;
    if (mode == kCoordinateMode) {
      std::u16string title;
      CoordinateEntry e;
      if (!parse_coordinate_entry(text, title, e)) continue;
      // The slot number is kept because skipped entries shift positions: with slots 0 and 2
      // filled, items[1] has slot 2.
      items[n++] = {slot, coordinate_entry_display(text)};
    } else {
      items[n++] = {slot, text};
    }
  }
  return n;
}

}  // namespace tovik

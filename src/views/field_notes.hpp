// Field notes: visits recorded off line, one line each in FieldNotes.txt in
// the data root, in the form the listing site takes for uploaded notes:
//
//   GC12345,2026-03-14T05:07Z,Found it,"the comment"\r\n
//
// (UTF-8 with a byte order mark, CR LF; quotes in a comment become
// apostrophes and line breaks "[br]"). The notes of one cache are loaded into
// at most ten slots; adding, editing and deleting rewrite the whole file
// through a temporary file, keeping every other byte of it, and set the
// cache's fnd or dnf marker from its newest Found it or Didn't find it note.
//
// The time stamp is the note's date with the local time of writing, written
// as UTC (it ends in "Z"); reading turns it back into the local date.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "shell/messages.hpp"

namespace tovik {

inline constexpr std::u16string_view kFieldNotesFile = u"FieldNotes.txt";
inline constexpr int kMaxFieldNoteSlots = 10;
inline constexpr std::size_t kFieldNotesReadBytes = 200000;

struct FieldNote {
  int file_line = 0;  // 0-based line of the file (lines end at each line feed)
  int icon = 0;       // CACHE_TYPE_ICON cell: 21 found, 22 not found, 23 note, 24 maintenance, 0 other
  int year = 0, month = 0, day = 0;
  std::u16string type_text;  // 31 characters
  std::u16string comment;    // between the quotes, "[br]" unchanged, 5000 characters
};

struct FieldNotesState {
  std::u16string cache_code;  // whose notes the slots hold
  std::array<FieldNote, kMaxFieldNoteSlots> notes;
  int note_count = 0;
};
extern FieldNotesState field_notes;

// What a note is made of (the log form's values in field-note mode).
struct FieldNoteValues {
  int type = 2;  // 2, 3, 4 or 45
  int year = 0, month = 0, day = 0;
  std::u16string comment;  // as typed
};

std::u16string field_notes_path();
// "Found it", "Didn't find it", "Write note", "Needs Maintenance" for 2, 3, 4,
// 45; "" for any other value.
std::u16string_view field_note_type_text(int type);
// The type value of a text (0 for none of the four).
int field_note_type_of(std::u16string_view text);
// 21..24 for the four texts, 0 for any other.
int field_note_icon(std::u16string_view type_text);
// Where the log dialog's type list (its "- Select One -" first, then the
// form's `types`) has the type of a note with this icon; 0, the "- Select
// One -", when the form does not offer it (a "Found it" note on an event).
int field_note_type_position(int icon, std::span<const int> types);

// The comment as a line holds it: quotes as apostrophes, every line break
// (CR LF, CR or LF) as "[br]".
std::u16string field_note_comment_text(std::u16string_view comment);
// The whole line, CR LF included, with the time stamp in UTC from the note's
// date and the local hour and minute given.
std::u16string field_note_line(std::u16string_view code, const FieldNoteValues& values, int local_hour,
                               int local_minute);

// The notes of the cache from the file's text (after its byte order mark).
void parse_field_notes(std::u16string_view text, std::u16string_view code, FieldNotesState& state);

// Loads the cache's notes into the notes. A file that exists but cannot be
// read: 1010, no notes, false. No file: no notes, true.
bool load_field_notes(Owner owner, std::u16string_view code);
// Each rewrites the file (1013 on a failed write, the old file kept), then
// reloads the notes and updates the markers.
bool add_field_note(Owner owner, std::u16string_view code, const FieldNoteValues& values);
bool edit_field_note(Owner owner, int slot, const FieldNoteValues& values);
bool delete_field_note(Owner owner, int slot);
// A Found it (found) or Didn't find it note of today with an empty comment.
bool quick_mark(Owner owner, std::u16string_view code, bool found);
// fnd or dnf from the newest Found it or Didn't find it slot; neither: both go.
bool update_quick_mark_markers(Owner owner);

// Today's local date.
void local_today(int& year, int& month, int& day);

}  // namespace tovik

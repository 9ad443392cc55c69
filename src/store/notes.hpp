// The user's free-text note on a stored cache or trackable: a UTF-16LE file
// without byte order mark beside the record (Cache_DB/CODE/CODE.txt,
// Trackable_DB/CODE.txt). An empty note is a file of 0 bytes and still counts
// as a note.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"

namespace tovik {

// The most a note holds; the editor saves no more.
inline constexpr std::size_t kNoteMaxChars = 4999;

enum class NoteSubject { Trackable = 0, Cache = 1 };

// Whose note the editor shows: set by the views before they open it.
extern NoteSubject note_subject;

// The note file of a cache or trackable code, or message 1130 for a code that
// cannot name a file.
Checked<std::u16string> note_path(NoteSubject subject, std::u16string_view code);
bool note_exists(NoteSubject subject, std::u16string_view code);

// The note, or nothing when there is none. 1010 when it cannot be opened or,
// for a file larger than a note can be, 1011 with "[path SIZE:bytes]"; the
// caller keeps no text then, so that no save can cut the file short.
Checked<std::optional<std::u16string>> load_note(NoteSubject subject, std::u16string_view code);

// Writes at most the first 4,999 characters of `text` as the note, through a
// temporary file and a rename (the folders made as needed, 1016 on failure;
// 1010 with the path when it cannot be written).
Step save_note(NoteSubject subject, std::u16string_view code, std::u16string_view text);

// Removes the note when there is one. 1010 with the path only when an
// existing note could not be removed.
Step delete_note(NoteSubject subject, std::u16string_view code);

}  // namespace tovik

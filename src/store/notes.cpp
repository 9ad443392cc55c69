/*
 * Stores, loads and deletes the one note file that belongs to a cache or trackable code. Each
 * operation first asks note_path for the file, so the choice of folder and the refusal of unusable
 * codes sit in one place. Text passes through the store's byte conversion on the way in and out,
 * and errors come back as messages for the caller to show.
 */
#include "store/notes.hpp"

#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "store/cache_paths.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

NoteSubject note_subject = NoteSubject::Cache;

Checked<std::u16string> note_path(NoteSubject subject, std::u16string_view code) {
  if (subject == NoteSubject::Cache) return cache_path(code, u"txt");
  if (!is_safe_file_name(code)) return Message::of(1130, u"Trackable");
  return data_file_path_ext(kTrackableDbFolder, code, u"txt");
}

bool note_exists(NoteSubject subject, std::u16string_view code) {
  auto path = note_path(subject, code);
  return path && path_is_file(*path);
}

Checked<std::optional<std::u16string>> load_note(NoteSubject subject, std::u16string_view code) {
  auto path = note_path(subject, code);
  if (!path) return path.why();
  // A missing file is a success holding no value, while a file of 0 bytes gives a value that is an
  // empty string.
  if (!path_is_file(*path)) return std::optional<std::u16string>();
  std::string bytes;
  // One byte more than a note can hold tells a file that is too large.
  constexpr std::size_t room = kNoteMaxChars * 2;
  if (read_file(*path, bytes, room + 1) != ReadResult::Ok) return Message::of(1010, *path);
  // The read asks for at most 9,999 bytes, one over the 9,998 of a full note, so the message takes
  // the size from the file itself.
  if (bytes.size() > room) return Message::formatted(1011, u"[%s SIZE:%d]", {*path, file_size(*path)});
  return std::optional<std::u16string>(from_store_bytes(bytes));
}

Step save_note(NoteSubject subject, std::u16string_view code, std::u16string_view text) {
  auto path = note_path(subject, code);
  if (!path) return path.step();
  Step folder = subject == NoteSubject::Cache ? create_cache_folder(code) : create_data_folder(kTrackableDbFolder);
  if (!folder) return folder;
  if (!write_file_atomic(*path, to_store_bytes(text.substr(0, kNoteMaxChars)))) return Step::refused(1010, *path);
  return {};
}

Step delete_note(NoteSubject subject, std::u16string_view code) {
  auto path = note_path(subject, code);
  // A code without a usable path has no note to remove, so this too counts as success.
  if (!path || !path_is_file(*path)) return {};
  if (!remove_file(*path)) return Step::refused(1010, *path);
  return {};
}

}  // namespace tovik

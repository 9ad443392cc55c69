#include "store/notes.hpp"

#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "store/cache_paths.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

NoteSubject note_subject = NoteSubject::Cache;

std::optional<std::u16string> note_path(Owner owner, NoteSubject subject, std::u16string_view code) {
  if (subject == NoteSubject::Cache) return cache_path(owner, code, u"txt");
  if (!is_safe_file_name(code)) {
    fail(owner, 1130, u"Trackable");
    return std::nullopt;
  }
  return data_file_path_ext(kTrackableDbFolder, code, u"txt");
}

bool note_exists(NoteSubject subject, std::u16string_view code) {
  auto path = note_path(kNoOwner, subject, code);
  return path && path_is_file(*path);
}

NoteLoad load_note(Owner owner, NoteSubject subject, std::u16string_view code, std::u16string& text) {
  text.clear();
  auto path = note_path(owner, subject, code);
  if (!path || !path_is_file(*path)) return NoteLoad::None;
  std::string bytes;
  // One byte more than a note can hold tells a file that is too large.
  constexpr std::size_t room = kNoteMaxChars * 2;
  if (read_file(*path, bytes, room + 1) != ReadResult::Ok) {
    fail(owner, 1010, *path);
    return NoteLoad::Failed;
  }
  if (bytes.size() > room) {
    show_message(owner, 1011, BoxStyle::Warning, u"[%s SIZE:%d]", {*path, file_size(*path)});
    return NoteLoad::Failed;
  }
  text = from_store_bytes(bytes);
  return NoteLoad::Loaded;
}

bool save_note(Owner owner, NoteSubject subject, std::u16string_view code, std::u16string_view text) {
  auto path = note_path(owner, subject, code);
  if (!path) return false;
  if (subject == NoteSubject::Cache) {
    if (!create_cache_folder(owner, code)) return false;
  } else if (!create_data_folder(owner, kTrackableDbFolder)) {
    return false;
  }
  if (!write_file_atomic(*path, to_store_bytes(text.substr(0, kNoteMaxChars)))) return fail(owner, 1010, *path);
  return true;
}

bool delete_note(Owner owner, NoteSubject subject, std::u16string_view code) {
  auto path = note_path(owner, subject, code);
  if (!path || !path_is_file(*path)) return true;
  if (!remove_file(*path)) return fail(owner, 1010, *path);
  return true;
}

}  // namespace tovik

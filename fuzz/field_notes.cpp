// The field notes reader on arbitrary bytes as FieldNotes.txt, and a line
// written for each note read back the same.
#include <cstdint>
#include <string>

#include "platform/text.hpp"
#include "views/field_notes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text = tovik::utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string code = u"GC12";
  if (!text.empty() && text.find(u',') != std::u16string::npos && text.find(u',') < 12)
    code = text.substr(0, text.find(u','));
  tovik::FieldNotesState state;
  tovik::parse_field_notes(text, code, state);
  if (state.note_count < 0 || state.note_count > 10) __builtin_trap();
  for (int i = 0; i < state.note_count; ++i) {
    const tovik::FieldNote& n = state.notes[static_cast<std::size_t>(i)];
    if (n.comment.size() > 5000 || n.type_text.size() > 31) __builtin_trap();
    if (n.comment.find(u'"') != std::u16string::npos) __builtin_trap();
    // A note written from what was read reads back with the same comment.
    int type = tovik::field_note_type_of(n.type_text);
    if (type == 0 || n.month < 1 || n.month > 12 || n.day < 1 || n.day > 28 || n.year < 1971 || n.year > 2100 ||
        n.comment.find(u'\r') != std::u16string::npos || n.comment.find(u'\n') != std::u16string::npos)
      continue;
    std::u16string line = tovik::field_note_line(code, {type, n.year, n.month, n.day, n.comment}, 12, 0);
    tovik::FieldNotesState again;
    tovik::parse_field_notes(line, code, again);
    if (code.find(u'\n') != std::u16string::npos || code.empty()) continue;
    if (again.note_count != 1 || again.notes[0].comment != n.comment) __builtin_trap();
  }
  return 0;
}

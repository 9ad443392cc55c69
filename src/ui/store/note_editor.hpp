// The note editor: the user's note on a stored cache or trackable in a
// full-screen text box, "Save" on the left key, "Delete" and "Cancel" on the
// menu (158), the edit menu on tap-and-hold. The Back key deletes the
// character before the caret, as on the device; it does not close the editor.
#pragma once

#include <string>

#include "ui/platform/device_frame.hpp"
#include "store/notes.hpp"

class QPlainTextEdit;

namespace tovik {

inline constexpr int kNoteMenu = 158;
inline constexpr int kCommandNoteDelete = 33051;
inline constexpr int kCommandNoteCancel = 2;

class NoteEditor : public DeviceScreen {
  Q_OBJECT
 public:
  NoteEditor(NoteSubject subject, std::u16string code, QWidget* parent = nullptr);
  int menu_resource_id() const override { return kNoteMenu; }
  QString left_key_text() const override;
  void on_back_key() override;
  QPlainTextEdit* editor() const { return edit_; }
  // Whether the note file could be read (false after a load failure: saving is
  // then refused, so an unreadable or oversized file is never cut short).
  bool loaded_cleanly() const { return load_ok_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void edit_command(int command);
  void save();
  NoteSubject subject_;
  std::u16string code_;
  QPlainTextEdit* edit_ = nullptr;
  bool load_ok_ = true;
};

// Opens the editor for the note of `code` over the frame's top view.
NoteEditor* open_note_editor(DeviceFrame* frame, NoteSubject subject, std::u16string code);

}  // namespace tovik

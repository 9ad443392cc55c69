/*
 * Edits one stored note in a text box that fills the view. The constructor loads the note and
 * turns CR LF into LF; save() turns it back and closes the view only when the write succeeds. The
 * two are tied by load_ok_: after a failed load the box is empty, and save() refuses to write it
 * over the file.
 */
#include "ui/store/note_editor.hpp"

#include <QPlainTextEdit>

#include "platform/fs.hpp"
#include "shell/messages.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/tap_and_hold.hpp"

namespace tovik {

NoteEditor::NoteEditor(NoteSubject subject, std::u16string code, QWidget* parent)
    : DeviceScreen(parent), subject_(subject), code_(std::move(code)) {
  setObjectName("TOVIK_CACHE_NOTE_WND_CLASS");
  add_commands({
      {kCommandBack, {}, [this] { save(); }},  // "Save"
      {kCommandNoteDelete,
       {},
       [this] {
         if (!ask(this, 2013, u"")) return;
         report(this, delete_note(subject_, code_));
         close_view();
       }},
      {kCommandNoteCancel,
       {},
       [this] {
         // Cancel asks even when nothing was typed; on No the editor stays open with its text.
         if (ask(this, 2031, u"")) close_view();
       }},
  });
  note_subject = subject;
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName("note_text");
  edit_->setFont(ui_font(kDialogFontUnits));
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setContextMenuPolicy(Qt::NoContextMenu);
  install_tap_and_hold(edit_->viewport(), kEditMenu, [this](int command) { edit_command(command); });
  auto note = report(this, load_note(subject_, code_));
  load_ok_ = note.has_value();
  // A load can succeed and still hold no text; the box then starts empty and can be saved.
  std::u16string text = load_ok_ ? note->value_or(u"") : u"";
  // The editor keeps line breaks as CR LF in the file and as line breaks here.
  QString shown = QString::fromStdU16String(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  edit_->setPlainText(shown);
  edit_->moveCursor(QTextCursor::Start);
  edit_->setFocus();
}

QString NoteEditor::left_key_text() const { return QStringLiteral("Save"); }

void NoteEditor::resizeEvent(QResizeEvent* event) {
  edit_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

void NoteEditor::on_back_key() {
  // Back deletes the selection or the character before the caret, straight
  // on the text: a key sent to the box would pass the frame's key filter
  // again.
  QTextCursor cursor = edit_->textCursor();
  cursor.deletePreviousChar();
  // textCursor() returns a copy, so the caret only follows the deletion once that copy is set
  // back.
  edit_->setTextCursor(cursor);
  edit_->setFocus();
}

void NoteEditor::edit_command(int command) {
  switch (command) {
    case kCommandEditCopy: edit_->copy(); break;
    case kCommandEditPaste: edit_->paste(); break;
    case kCommandEditCut: edit_->cut(); break;
    case kCommandEditUndo: edit_->undo(); break;
    case kCommandEditSelectAll: edit_->selectAll(); break;
    default: break;
  }
}

void NoteEditor::save() {
  // A note that could not be read whole is never replaced.
  if (!load_ok_) {
    auto path = note_path(subject_, code_);
    // Without a path the warning shows an empty name.
    std::u16string shown = path ? *path : u"";
    show_message(this, 1011, BoxStyle::Warning, u"[%s SIZE:%d]", {shown, file_size(shown)});
    return;
  }
  QString text = edit_->toPlainText();
  // The box gives each line break as a lone LF, so "a\nb" is saved as "a\r\nb" with no CR doubled.
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  if (report(this, save_note(subject_, code_, text.toStdU16String()))) close_view();
}

NoteEditor* open_note_editor(DeviceFrame* frame, NoteSubject subject, std::u16string code) {
  auto* editor = new NoteEditor(subject, std::move(code));
  frame->open_view(editor);
  // The text box takes the focus once the frame holds the view.
  editor->editor()->setFocus();
  return editor;
}

}  // namespace tovik

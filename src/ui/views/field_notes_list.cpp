/*
 * Lists the field notes of one cache and lets the user add, edit, delete and post them. The notes
 * are in the global field_notes, not in the view; the view keeps only the cache code and loads the
 * notes again through reload after changes. A row number is also the note's slot in field_notes,
 * so a selection must be checked against note_count before use. The log dialog hands its result
 * back through the global log_form, which is read right after the dialog ends with OK.
 */
#include "ui/views/field_notes_list.hpp"

#include <QPainter>
#include <QResizeEvent>

#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "store/cache_record.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "ui/site/log_dialog.hpp"
#include "ui/site/row_list.hpp"
#include "views/field_notes.hpp"

namespace tovik {

namespace {

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// Reads what the log dialog left in log_form, so it makes sense only directly after kDialogOk and
// before another dialog fills the form.
FieldNoteValues values_of_form() {
  return {log_form.type, log_form.year, log_form.month, log_form.day, log_form.comment};
}

// An invalid slot gives the default start values, without from_note set, so the dialog then opens
// as if there were no note.
LogDialogStart start_of(int slot) {
  LogDialogStart s;
  if (slot < 0 || slot >= field_notes.note_count) return s;
  const FieldNote& n = field_notes.notes[static_cast<std::size_t>(slot)];
  s.from_note = true;
  s.icon = n.icon;
  s.year = n.year;
  s.month = n.month;
  s.day = n.day;
  s.comment = n.comment;
  return s;
}

}  // namespace

FieldNotesList::FieldNotesList(std::u16string code, QWidget* parent) : DeviceScreen(parent), code_(std::move(code)) {
  setObjectName("TOVIK_FIELD_NOTE_LIST_WND_CLASS");
  list_ = new RowList(
      [this](QPainter& p, const QRect& box, int row, bool selected) { paint_row(p, box, row, selected); }, this);
  list_->setObjectName("field_notes_list");
  add_note_commands();
  connect(list_, &RowList::activated_row, this, [this](int) {
    // The row from the signal is not needed, because Edit uses the selection. With no notes the
    // only row is the placeholder, and activating it does nothing.
    if (field_notes.note_count > 0) on_command(notes_cmd::Edit);
  });
  connect(list_, &RowList::selection_moved, this, [this](int) { soft_keys_changed(); });
  setFocusProxy(list_);
  // Comes last, as it needs list_ to exist. The -1 asks for no particular row.
  reload(-1);
}

void FieldNotesList::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

// Loads the notes again and restores a selection. A negative row leaves the selection to the list,
// and a row past the end becomes the last note: after deleting slot 3 of 4, three notes remain and
// min(3, 2) selects slot 2.
void FieldNotesList::reload(int row) {
  load_field_notes(this, code_);
  int n = field_notes.note_count;
  // An empty list still has one row, in which paint_row writes that there are no notes. It is
  // deselected below so that it cannot pass for a note.
  list_->set_count(n > 0 ? n : 1);
  if (n == 0)
    list_->select_row(-1);
  else if (row >= 0)
    list_->select_row(std::min(row, n - 1));
  soft_keys_changed();
}

// Checks against the current count, so the placeholder row and a row that no longer exists both
// give -1.
int FieldNotesList::selected_note() const {
  int row = list_->selected_row();
  return row >= 0 && row < field_notes.note_count ? row : -1;
}

void FieldNotesList::add_note_commands() {
  using namespace notes_cmd;
  // Adding is possible only while a slot is free; the two quick marks use the same test because
  // each adds a note.
  auto room = [] { return enabled_if(field_notes.note_count < kMaxFieldNoteSlots); };
  auto chosen = [this] { return enabled_if(field_notes.note_count > 0 && selected_note() >= 0); };
  // Each opens a dialog over the frame.
  auto over = [this](int id, std::function<CommandState()> state, std::function<void(DeviceFrame*)> run) {
    // The frame is looked up when the command runs, not when it is registered, and without one the
    // command does nothing.
    return Command{id, std::move(state), [this, run] {
                     if (DeviceFrame* f = frame()) run(f);
                   }};
  };
  auto quick = [this, room](int id, bool found) {
    return Command{id, room, [this, found] {
                     quick_mark(this, code_, found);
                     // Selects the last slot, where the new note stands. If the count read here is
                     // too high for the reloaded notes, reload cuts it to the last one.
                     reload(field_notes.note_count - 1);
                   }};
  };
  add_commands({
      over(Add, room,
           [this](DeviceFrame* f) {
             // The && keeps the order: a cancelled dialog stores nothing, and a note that could
             // not be added leaves list and selection alone.
             if (open_log_dialog(f, 1, -1) == kDialogOk && add_field_note(this, code_, values_of_form()))
               reload(field_notes.note_count - 1);
           }),
      over(Edit, chosen,
           [this](DeviceFrame* f) {
             // The slot is noted before the dialog opens and used for start values, saving and the
             // selection afterwards. The reload happens after Cancel too.
             int slot = selected_note();
             if (open_log_dialog(f, 1, slot, start_of(slot)) == kDialogOk)
               edit_field_note(this, slot, values_of_form());
             reload(slot);
           }),
      {Delete, chosen,
       [this] {
         int slot = selected_note();
         // The same slot is selected again, which is now the following note, or the last one if
         // the end was deleted.
         delete_field_note(this, slot);
         reload(slot);
       }},
      quick(FoundIt, true),
      quick(DidNotFind, false),
      over(
          PostLog, [chosen] { return enabled_if(chosen().enabled && settings.REG_OFFLINE_MODE != 1); },
          [this](DeviceFrame* f) {
            // The notes are loaded anew before posting, and the slot is read afterwards so that it
            // is checked against the fresh count.
            load_field_notes(this, code_);
            int slot = selected_note();
            if (field_notes.note_count == 0 || slot < 0) return;
            // The log goes to the cache's own record (its log id).
            if (current_cache.cache_code != code_ && !report(this, load_cache_record(code_))) {
              fail(this, 1130, u"Cache");
              return;
            }
            open_log_dialog(f, 0, slot, start_of(slot));
            reload(slot);
          }),
  });
}

// Draws the type icon on the left, the type and date on the upper line and the comment on the
// lower. Positions start at 0 and take only the size from box, so the painter's origin must be the
// row's corner.
void FieldNotesList::paint_row(QPainter& p, const QRect& box, int row, bool selected) const {
  const int s = scale();
  const int m = 2 * s, H = box.height();
  QColor text = RowList::paint_background(p, box, selected, list_->palette());
  p.setPen(text);
  p.setFont(font_at_pixels(11 * s));
  const int single = Qt::TextSingleLine;
  if (field_notes.note_count == 0) {
    p.drawText(box, Qt::AlignCenter | single, qs(load_catalogue_text(114)));
    return;
  }
  if (row < 0 || row >= field_notes.note_count) return;
  const FieldNote& n = field_notes.notes[static_cast<std::size_t>(row)];
  const QSize cell = skin.cell_size(SkinRole::CacheTypeIcon);
  draw_skin_cell(p, m, m, SkinRole::CacheTypeIcon, checked_code(n.icon, 24));
  // Both corners belong to the rectangle, hence the -1. With scale 1, a 240 x 40 row and an icon
  // 16 wide, it runs from (21, 2) to (237, 37).
  QRect inner(QPoint(cell.width() + 3 * s + m, m), QPoint(box.width() - m - 1, H - m - 1));
  p.drawText(inner, Qt::AlignLeft | Qt::AlignTop | single, qs(n.type_text));
  p.drawText(inner, Qt::AlignRight | Qt::AlignTop | single,
             QString::asprintf("%04d-%02d-%02d", n.year, n.month, n.day));
  QString comment = n.comment.empty() ? qs(load_catalogue_text(105)) : qs(n.comment);
  // The row has a single line for the comment, so its line break marks become spaces.
  comment.replace(QStringLiteral("[br]"), QStringLiteral(" "));
  p.drawText(inner, Qt::AlignLeft | Qt::AlignBottom | single, comment);
}

// The view goes into the frame before the list gets the focus, so that keys reach the notes at
// once.
FieldNotesList* open_field_notes_list(DeviceFrame* frame, std::u16string code) {
  auto* view = new FieldNotesList(std::move(code));
  frame->open_view(view);
  view->list()->setFocus();
  return view;
}

}  // namespace tovik

// The field notes list of the current cache (menu 165): its notes as rows
// (type icon, type, date, comment), added, edited and deleted through the
// log dialog in field-note mode, the two quick marks, and "Post Log" to turn
// the selected note into a real log.
#pragma once

#include <string>

#include "ui/platform/device_frame.hpp"

namespace tovik {

inline constexpr int kFieldNotesMenu = 165;

namespace notes_cmd {
inline constexpr int Add = 33215;
inline constexpr int Edit = 33214;
inline constexpr int Delete = 33217;
inline constexpr int FoundIt = 33221;
inline constexpr int DidNotFind = 33222;
inline constexpr int PostLog = 32925;
}  // namespace notes_cmd

class RowList;

class FieldNotesList : public DeviceScreen {
  Q_OBJECT
 public:
  explicit FieldNotesList(std::u16string code, QWidget* parent = nullptr);
  int menu_resource_id() const override { return kFieldNotesMenu; }

  RowList* list() const { return list_; }
  const std::u16string& code() const { return code_; }
  void paint_row(QPainter& p, const QRect& box, int row, bool selected) const;
  // Reloads the notes and redraws with `row` selected (-1 none; beyond the
  // last: the last).
  void reload(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void add_note_commands();
  int selected_note() const;
  std::u16string code_;
  RowList* list_ = nullptr;
};

// Opens the list of the cache's notes over the frame's top view.
FieldNotesList* open_field_notes_list(DeviceFrame* frame, std::u16string code);

}  // namespace tovik

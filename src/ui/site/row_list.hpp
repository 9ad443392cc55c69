// The owner-drawn list of the small list windows (logs, inventory, field
// notes): an owner-drawn list whose count the window sets, with "no row
// selected" as a state of its own, and a tap on a row or Enter on the
// selected one as the row's action.
#pragma once

#include <memory>

#include "ui/platform/owner_drawn_list.hpp"

namespace tovik {

class RowList : public OwnerDrawnList {
  Q_OBJECT
 public:
  // paint(painter, box, row, selected): box starts at (0, 0); rows are
  // 40 screen units high.
  RowList(RowPainter paint, QWidget* parent = nullptr);
  // Resets the count (to 0 and back, as the device list is reset) and redraws.
  void set_count(int n);
  int count() const { return *count_; }
  // The selected row, -1 when none is.
  int selected_row() const;
  // The row as it is drawn, selected only when it is.
  QImage render_row(int row, int width) const;
  // Selects, focuses and scrolls the row into view (-1: no selection).
  void select_row(int row);

 signals:
  void activated_row(int row);
  void selection_moved(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The count lives before the list does: the list asks for it while it is made.
  RowList(std::shared_ptr<int> count, RowPainter paint, QWidget* parent);
  std::shared_ptr<int> count_;
};

}  // namespace tovik

// A list of equal rows that the window draws itself: the list holds no items,
// only a count, and each row is composed off screen by the window's painter
// and copied in one step.
#pragma once

#include <QListView>
#include <functional>

class QPainter;

namespace tovik {

class OwnerDrawnList : public QListView {
  Q_OBJECT
 public:
  using RowCount = std::function<int()>;
  using RowPainter = std::function<void(QPainter& p, const QRect& box, int row, bool selected)>;
  OwnerDrawnList(RowCount count, RowPainter painter, QWidget* parent = nullptr);

  // Row heights follow the screen unit: height_units * scale().
  void set_row_height_units(int units) { row_units_ = units; }
  int row_height() const;
  int selected_row() const;
  void select_row(int row);
  // Resets the count after the rows changed and redraws.
  void rows_changed();
  // The row as the list draws it (tests and screenshots look at it).
  QImage render_row(int row, int width) const;
  void paint_row(QPainter& p, const QRect& box, int row, bool selected) const { painter_(p, box, row, selected); }
  // The background of a row: the highlight when selected, else the base with
  // a rule in the highlight colour along its bottom. Returns the text colour.
  static QColor paint_background(QPainter& p, const QRect& box, bool selected, const QPalette& palette);

 private:
  class Model;
  RowCount count_;
  RowPainter painter_;
  Model* model_;
  int row_units_ = 40;
};

}  // namespace tovik

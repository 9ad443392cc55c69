// The virtual owner-drawn list of the small list windows (logs, inventory,
// field notes): one column, rows of one height, only a count kept; every row
// is composed off screen by the owner's paint function and copied in one
// step. A tap on a row or Enter on the selected one is its action.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <functional>

namespace tovik {

class RowCountModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : count; }
  QVariant data(const QModelIndex& index, int role) const override;
  void set_count(int n);
  int count = 0;
  int row_height = 40;
};

class RowList : public QListView {
  Q_OBJECT
 public:
  // paint(painter, box, row, selected): box starts at (0, 0).
  using RowPainter = std::function<void(QPainter& p, const QRect& box, int row, bool selected)>;
  RowList(RowPainter paint, int row_height, QWidget* parent = nullptr);
  // Resets the count (to 0 and back, as the device list is reset) and redraws.
  void set_count(int n);
  int count() const { return model_->count; }
  int selected_row() const;
  // Selects, focuses and scrolls the row into view (-1: no selection).
  void select_row(int row);
  // The row as it is drawn.
  QImage render_row(int row, int width) const;
  // The background, rule and text colour of the list's rows.
  static QColor paint_background(QPainter& p, const QRect& box, bool selected, const QPalette& palette);

 signals:
  void activated_row(int row);
  void selection_moved(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class RowDelegate;
  RowPainter paint_;
  RowCountModel* model_;
};

}  // namespace tovik

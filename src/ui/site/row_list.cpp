#include "ui/site/row_list.hpp"

#include <QKeyEvent>
#include <QPainter>

namespace tovik {

RowList::RowList(RowPainter paint, QWidget* parent) : RowList(std::make_shared<int>(0), std::move(paint), parent) {}

RowList::RowList(std::shared_ptr<int> count, RowPainter paint, QWidget* parent)
    : OwnerDrawnList([count] { return *count; }, std::move(paint), parent), count_(count) {
  connect(this, &QListView::clicked, this, [this](const QModelIndex& i) { emit activated_row(i.row()); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { emit selection_moved(i.isValid() ? i.row() : -1); });
}

void RowList::set_count(int n) {
  *count_ = 0;
  rows_changed();
  *count_ = std::max(0, n);
  rows_changed();
}

int RowList::selected_row() const {
  QModelIndex i = currentIndex();
  return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

QImage RowList::render_row(int row, int width) const {
  QImage image(width, row_height(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  paint_row(p, image.rect(), row, row == selected_row());
  return image;
}

void RowList::select_row(int row) {
  if (row < 0 || row >= *count_) {
    clearSelection();
    setCurrentIndex(QModelIndex());
    return;
  }
  OwnerDrawnList::select_row(row);
  selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
  // A list under another view (the log page steps it) leaves the keyboard
  // where it is.
  if (isVisible()) setFocus();
}

void RowList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    int row = selected_row();
    if (row >= 0) emit activated_row(row);
    return;
  }
  // With no row selected the pad's first Up or Down selects the first row
  // (the toolkit's cursor already stands on it and would move past it).
  if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && selected_row() < 0 && *count_ > 0) {
    select_row(0);
    return;
  }
  OwnerDrawnList::keyPressEvent(event);
}

}  // namespace tovik

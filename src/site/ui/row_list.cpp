/*
 * The model carries no row content: the delegate and render_row both hand a row number to the
 * owner's paint function, which has to look the content up itself. Set the count before selecting,
 * since select_row checks against it and a model reset drops the selection. A click and Enter both
 * end in activated_row, while a change of the current row, by the user or by select_row, comes out
 * as selection_moved.
 */
#include "site/ui/row_list.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tovik {

QVariant RowCountModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::SizeHintRole && index.isValid()) return QSize(1, row_height);
  return {};
}

void RowCountModel::set_count(int n) {
  beginResetModel();
  count = 0;
  endResetModel();
  beginResetModel();
  // A negative n leaves the list empty.
  count = std::max(0, n);
  endResetModel();
}

class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(RowList* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The image starts with undefined pixels, so the paint function has to fill the whole box, as
    // paint_background does.
    QImage row(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&row);
    list_->paint_(p, QRect(QPoint(0, 0), option.rect.size()), index.row(),
                  option.state.testFlag(QStyle::State_Selected));
    p.end();
    painter->drawImage(option.rect.topLeft(), row);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), list_->model_->row_height);
  }

 private:
  RowList* list_;
};

RowList::RowList(RowPainter paint, int row_height, QWidget* parent)
    : QListView(parent), paint_(std::move(paint)), model_(new RowCountModel(this)) {
  model_->row_height = row_height;
  setModel(model_);
  setItemDelegate(new RowDelegate(this));
  // Lets the view measure one row for all, which holds because sizeHint gives every row the
  // model's height.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& i) { emit activated_row(i.row()); });
  // setModel installs the selection model, so this connection has to come after it. Losing the
  // current row is reported as -1.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { emit selection_moved(i.isValid() ? i.row() : -1); });
}

void RowList::set_count(int n) {
  model_->set_count(n);
  // The model reset replaced the selection model's rows, not the model itself.
  viewport()->update();
}

// A row can be current without being selected; that also gives -1.
int RowList::selected_row() const {
  QModelIndex i = currentIndex();
  return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void RowList::select_row(int row) {
  // With 5 rows, row 4 is the last that can be selected; 5 clears like -1 does.
  if (row < 0 || row >= model_->count) {
    clearSelection();
    setCurrentIndex(QModelIndex());
    return;
  }
  QModelIndex i = model_->index(row, 0);
  setCurrentIndex(i);
  selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
  scrollTo(i);
  setFocus();
}

QImage RowList::render_row(int row, int width) const {
  QImage image(width, model_->row_height, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  paint_(p, image.rect(), row, row == selected_row());
  return image;
}

// The caller must set the returned colour as pen before writing text, because on an unselected row
// the pen keeps the rule's colour. The rule lies inside the box, at y = 39 for a box 40 high that
// starts at 0.
QColor RowList::paint_background(QPainter& p, const QRect& box, bool selected, const QPalette& palette) {
  if (selected) {
    p.fillRect(box, palette.color(QPalette::Highlight));
    return palette.color(QPalette::HighlightedText);
  }
  p.fillRect(box, palette.color(QPalette::Base));
  p.setPen(palette.color(QPalette::Highlight));
  p.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
  return palette.color(QPalette::Text);
}

void RowList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    int row = selected_row();
    if (row >= 0) emit activated_row(row);
    // Enter ends here even with no row selected, so the base class never acts on it.
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace tovik

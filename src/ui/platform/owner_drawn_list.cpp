/*
 * Shows a list view whose rows come from two callbacks, one giving the count and one painting. The
 * model passes the view just that count and a row size, while the delegate has paint_row draw into
 * an image and copies it to the screen. No row data is kept here, so after a change of rows the
 * owner must call rows_changed for the view to take up the new count.
 */
#include "ui/platform/owner_drawn_list.hpp"

#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/platform/skin.hpp"

namespace tovik {

class OwnerDrawnList::Model : public QAbstractListModel {
 public:
  explicit Model(OwnerDrawnList* list) : QAbstractListModel(list), list_(list) {}
  // A valid parent is itself a row, and rows have no children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_->count_(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::SizeHintRole && index.isValid()) return QSize(1, list_->row_height());
    return {};
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  OwnerDrawnList* list_;
};

namespace {
class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(OwnerDrawnList* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The image starts with undefined pixels, so the row painter must cover its whole box, as
    // paint_background does. The box starts at (0, 0), not at the row's place in the view.
    QImage row(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&row);
    list_->paint_row(p, QRect(QPoint(0, 0), option.rect.size()), index.row(),
                     option.state.testFlag(QStyle::State_Selected));
    p.end();
    painter->drawImage(option.rect.topLeft(), row);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), list_->row_height());
  }

 private:
  OwnerDrawnList* list_;
};
}  // namespace

OwnerDrawnList::OwnerDrawnList(RowCount count, RowPainter painter, QWidget* parent)
    : QListView(parent), count_(std::move(count)), painter_(std::move(painter)) {
  model_ = new Model(this);
  setModel(model_);
  setItemDelegate(new RowDelegate(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
}

int OwnerDrawnList::row_height() const { return row_units_ * scale(); }

int OwnerDrawnList::selected_row() const {
  QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

// A row outside the count gives an invalid index, which clears the current row, and selected_row
// then returns -1.
void OwnerDrawnList::select_row(int row) {
  QModelIndex i = model_->index(row, 0);
  setCurrentIndex(i);
  scrollTo(i);
}

// The model reset also drops the current row, so a caller that wants to keep it must select it
// again.
void OwnerDrawnList::rows_changed() {
  model_->reset();
  viewport()->update();
}

QColor OwnerDrawnList::paint_background(QPainter& p, const QRect& box, bool selected, const QPalette& palette) {
  if (selected) {
    p.fillRect(box, palette.color(QPalette::Highlight));
    return palette.color(QPalette::HighlightedText);
  }
  p.fillRect(box, palette.color(QPalette::Base));
  p.setPen(palette.color(QPalette::Highlight));
  // QRect::bottom() is top + height - 1, so a box of height 40 at 0 gets its rule at y = 39. The
  // pen keeps the rule's colour: set the returned colour before drawing text.
  p.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
  return palette.color(QPalette::Text);
}

QImage OwnerDrawnList::render_row(int row, int width) const {
  QImage image(width, row_height(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  paint_row(p, image.rect(), row, row == selected_row());
  return image;
}

}  // namespace tovik

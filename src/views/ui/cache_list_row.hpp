// One row of the cache list, drawn by the owner: the compass and distance on
// the left, title and owner, type and status icons, the code, the size and
// stored-state icons and the small rating line; the footer row below the last
// cache shows the list's title and the next page.
#pragma once

#include <QRect>
#include <QStyledItemDelegate>

class QPainter;
class QPalette;

namespace tovik {

// Caches in the list that have a row; the footer row comes below them.
int cache_list_rows();

// The height of every row, in pixels of the screen.
int cache_row_height();

// How the list stands while a row is drawn.
struct CacheRowState {
  bool selected = false;
  bool move_mode = false;   // "Move To" waits for the row to move to
  bool refreshing = false;  // the list re-sorts by the GPS position
};

// Draws row `row` (the footer row when row >= cache_list_rows()) into `box`.
void paint_cache_row(QPainter& p, const QRect& box, const QPalette& palette, int row, const CacheRowState& state);

// The list's delegate: each row composed off screen and copied in one step.
class CacheRowDelegate : public QStyledItemDelegate {
 public:
  using StateOf = CacheRowState (*)(bool selected);
  CacheRowDelegate(QObject* parent, StateOf state_of) : QStyledItemDelegate(parent), state_of_(state_of) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;

 private:
  StateOf state_of_;
};

}  // namespace tovik

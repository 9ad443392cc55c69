// One row of the cache list, drawn by the owner: the compass and distance on
// the left, title and owner, type and status icons, the code, the size and
// stored-state icons and the small rating line; the footer row below the last
// cache shows the list's title and the next page.
#pragma once

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

class QFontMetrics;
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

// The parts of a cache row (tests draw them one at a time to see that they
// never overlap).
enum class CacheRowPart : unsigned { Title = 1, Rating = 2, Others = 4 };
inline constexpr unsigned kAllCacheRowParts = 7;

// Draws row `row` (the footer row when row >= cache_list_rows()) into `box`.
void paint_cache_row(QPainter& p, const QRect& box, const QPalette& palette, int row, const CacheRowState& state,
                     unsigned parts = kAllCacheRowParts);

// Where the texts of cache row `row` go in a row W x H, laid out from the
// heights of their fonts so that none runs into another at any size class.
struct CacheRowLayout {
  QRect compass, title, distance, code, rating;
  QString title_text;  // "title / owner", cut with " (...)" to its box
  QString rating_text;
  QFont small;
};
CacheRowLayout layout_cache_row(int row, int width, int height);

// The text cut to the width with the store's mark of a cut text, " (...)".
QString fit_with_ellipsis(const QString& text, const QFontMetrics& fm, int width);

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

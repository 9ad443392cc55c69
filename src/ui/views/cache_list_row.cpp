/*
 * Draws the rows of the cache list from the global cache_list and measures where their texts go.
 * CacheRowDelegate::paint composes a row in an image through paint_cache_row, which fills the
 * background and then branches: rows past the last cache get the footer text, the others take
 * their text boxes from layout_cache_row. Icons are positioned in paint_cache_row itself, with the
 * same margins and cell sizes the layout uses, so a change to one must be matched in the other.
 * The layout is computed afresh for each row painted and nothing is cached.
 */
#include "ui/views/cache_list_row.hpp"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <ctime>

#include "ui/platform/fonts.hpp"
#include "ui/platform/qt_text.hpp"
#include "ui/platform/skin.hpp"
#include "site/page_text.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"
#include "views/cache_sort.hpp"

namespace tovik {

// The count is capped at the array's capacity, so a row below this value is a valid index into
// summaries.
int cache_list_rows() { return std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity())); }

int cache_row_height() { return 40 * scale(); }

void paint_cache_row(QPainter& p, const QRect& box, const QPalette& pal, int row, const CacheRowState& state,
                     unsigned parts) {
  const int s = scale();
  const int m = 2 * s, H = box.height(), g = 3 * s, W = box.width();
  const QColor yellow(255, 255, 128);
  QColor text = pal.color(QPalette::Text);
  // In move mode the selected row is yellow with blue text instead of the palette's highlight, and
  // it keeps its separator line.
  const bool highlighted = state.selected && !state.move_mode;
  if (highlighted) {
    p.fillRect(box, pal.color(QPalette::Highlight));
    text = pal.color(QPalette::HighlightedText);
  } else if (state.selected) {
    p.fillRect(box, yellow);
    text = QColor(0, 0, 255);
  } else {
    p.fillRect(box, state.refreshing ? yellow : pal.color(QPalette::Base));
  }
  if (!highlighted) {
    p.setPen(pal.color(QPalette::Highlight));
    // Coordinates here and below start at 0,0 and use only the size of box, so the caller must
    // pass a box at the painter's origin.
    p.drawLine(0, H - 1, W - 1, H - 1);
  }
  p.setPen(text);
  // layout_cache_row measures with this same 11 * s font; change both together or the title will
  // no longer fit its box.
  const QFont normal = font_at_pixels(11 * s);
  p.setFont(normal);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

  // This test must come before summaries is indexed. The footer ignores parts.
  if (row >= cache_list_rows()) {
    FooterText f = footer_text();
    QRect inner(m, m, W - 2 * m, H - 2 * m);
    if (cache_list.list_from_file) inner.setBottom(inner.bottom() - m);
    if (f.bottom.empty()) {
      p.drawText(inner, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, to_qstring(f.top));
    } else {
      p.drawText(inner, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, to_qstring(f.top));
      p.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, to_qstring(f.bottom));
    }
    return;
  }

  const CacheSummary& c = cache_list.summaries[row];
  const CacheRowLayout l = layout_cache_row(row, W, H);
  auto drawn = [&](CacheRowPart part) { return (parts & static_cast<unsigned>(part)) != 0; };

  // Favourite points, difficulty and terrain: small text, right, above the
  // size icon.
  if (drawn(CacheRowPart::Rating)) {
    p.setFont(l.small);
    p.drawText(l.rating, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, l.rating_text);
  }
  p.setFont(normal);
  if (!drawn(CacheRowPart::Others)) {
    if (drawn(CacheRowPart::Title)) p.drawText(l.title, flags, l.title_text);
    return;
  }

  // Numbers from a list file pick cells: out-of-range ones draw the unknown cell.
  draw_skin_cell(p, m, m, SkinRole::CacheCompassIcon, checked_code(c.compass, 8));
  p.drawText(l.compass, flags, to_qstring(c.compass_str));
  if (drawn(CacheRowPart::Title)) p.drawText(l.title, flags, l.title_text);
  p.drawText(l.distance, flags, to_qstring(c.distance));

  const QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  const QSize sc = skin.cell_size(SkinRole::CacheSizeIcon);
  const QSize ic = skin.cell_size(SkinRole::CacheIcon);
  // The left column is a square H wide, so the type icon starts just right of it, aligned to the
  // bottom edge.
  const int type_x = H + g + m, type_y = H - tc.height() - m;
  draw_skin_cell(p, type_x, type_y, SkinRole::CacheTypeIcon, checked_code(c.cache_type, 14));
  // A negative cell means there is no icon to draw; stored_state_cell below follows the same
  // convention.
  int status = status_icon_cell(c.myCache, c.cache_code);
  if (status >= 0) draw_skin_cell(p, type_x + tc.width() + m, type_y, SkinRole::CacheTypeIcon, status);
  p.drawText(l.code, flags, QStringLiteral("(") + to_qstring(c.cache_code) + QStringLiteral(")"));

  draw_skin_cell(p, W - sc.width() - m, H - sc.height() - m, SkinRole::CacheSizeIcon, checked_code(c.cache_size, 7));
  int stored = stored_state_cell(c, std::time(nullptr));
  if (stored >= 0)
    draw_skin_cell(p, W - 2 * m - sc.width() - ic.width(), H - ic.height() - m, SkinRole::CacheIcon, stored);
  // This slot lies left of the stored-state icon and stays there even when that icon is absent.
  if (c.placed_new == 1)
    draw_skin_cell(p, W - 2 * ic.width() - sc.width() - 3 * m, H - ic.height() - m, SkinRole::CacheIcon, 1);
}

QFont cache_row_small_font() {
  const int s = scale();
  // Integer arithmetic: scale 1 gives 6 * 96 / 72 = 8 pixels, scale 2 gives 5 * 192 / 72 = 13,
  // scale 3 gives 24.
  return font_at_pixels(std::max(1, (s == 2 ? 5 : 6) * 96 * s / 72));
}

QString fit_with_ellipsis(const QString& text, const QFontMetrics& fm, int width) {
  if (fm.horizontalAdvance(text) <= width) return text;
  // The list's own mark of a cut text, " (...)", as the store cuts long
  // texts; the longest cut that fits the width.
  std::u16string full = text.toStdU16String();
  // Each probe starts from a fresh copy of the full text, so cuts don't build on one another.
  auto cut = [&](std::size_t capacity) {
    std::u16string source = full, shortened;
    shorten_with_ellipsis(source, shortened, capacity);
    return QString::fromStdU16String(source);
  };
  std::size_t lo = 1, hi = full.size();  // cut(lo) fits at worst as nothing, cut(hi + 1) is the whole text
  QString best;
  // Binary search, relying on the width growing with the capacity. With 10 characters it tries 5;
  // if that fits it tries 8, otherwise 2. As mid is at least 1, mid - 1 can't wrap below zero. If
  // no cut fits, the result is empty.
  while (lo <= hi) {
    std::size_t mid = (lo + hi) / 2;
    QString t = cut(mid);
    if (fm.horizontalAdvance(t) <= width) {
      best = t;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

// The row must be below cache_list_rows(), as it is used as an index unchecked.
CacheRowLayout layout_cache_row(int row, int W, int H) {
  CacheRowLayout l;
  const int s = scale();
  const int m = 2 * s, g = 3 * s;
  const CacheSummary& c = cache_list.summaries[row];
  const QSize cc = skin.cell_size(SkinRole::CacheCompassIcon);
  const QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  const QSize sc = skin.cell_size(SkinRole::CacheSizeIcon);
  const QFontMetrics normal(font_at_pixels(11 * s));
  l.small = cache_row_small_font();
  const QFontMetrics small(l.small);

  // The top line as tall as its font (at least the compass icon), the
  // bottom line below it.
  const int top_h = std::max(cc.height(), normal.height());
  l.compass = QRect(QPoint(cc.width() + 2 * m, m), QPoint(H - 1, m + top_h - 1));
  l.distance = QRect(QPoint(m, m + cc.height()), QPoint(H - 1, H - 1));
  // The code starts after two type cells, so its place is the same whether or not a status icon is
  // drawn.
  l.code = QRect(QPoint(3 * m + 2 * tc.width() + g + H, m + cc.height()), QPoint(W - m - 1, H - 1));

  // The rating text stands right, on the size icon; where its line and the
  // title's share rows of pixels, the title stops short of it.
  l.rating_text = to_qstring(rating_line(favourite_points_quiet(c.cache_code), c));
  const int rating_bottom = H - sc.height() - m;
  const int rating_w = small.horizontalAdvance(l.rating_text);
  l.rating = QRect(QPoint(W - m - rating_w, rating_bottom - small.height()), QPoint(W - m - 1, rating_bottom - 1));
  int title_right = W - m;
  l.title = QRect(QPoint(H + g + m, m), QPoint(title_right - 1, m + top_h - 1));
  // Example at scale 1 with H 40, a 14 pixel title line, a 10 pixel rating line and a 16 pixel
  // size icon: the title's ink ends at 8 + 7 = 15 and the rating starts at 22 - 10 = 12, so the
  // title must stop 3 pixels left of the rating.
  const int title_ink_bottom = l.title.center().y() + normal.height() / 2;
  if (title_ink_bottom >= l.rating.top()) title_right = l.rating.left() - g;
  // A wide rating could push the right edge past the left one; the box keeps at least one pixel.
  // The text is cut only after this, to the final width.
  l.title.setRight(std::max(l.title.left(), title_right - 1));
  l.title_text = fit_with_ellipsis(to_qstring(c.cache_title) + QStringLiteral(" / ") + to_qstring(c.byWhom), normal,
                                   l.title.width());
  return l;
}

void CacheRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The image starts uninitialised; the background fill in paint_cache_row covers all of it in
  // every branch.
  QImage row(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&row);
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  paint_cache_row(p, QRect(QPoint(0, 0), option.rect.size()), option.palette, index.row(), state_of_(selected));
  p.end();
  painter->drawImage(option.rect.topLeft(), row);
}

// The index is ignored: the footer is as tall as a cache row.
QSize CacheRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), cache_row_height());
}

}  // namespace tovik

/*
 * Turns a row number into a finished picture of that row. The delegate's paint() makes an image
 * the size of the item, asks the state callback how the list stands, and has paint_cache_row fill
 * it from the global cache_list. Row numbers at or past cache_list_rows() take the footer branch,
 * which returns before a summary is read. Positions follow from scale(), the box and the skin's
 * cell sizes, so a skin with other icon sizes moves the texts along with them.
 */
#include "views/ui/cache_list_row.hpp"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <ctime>

#include "platform/ui/fonts.hpp"
#include "platform/ui/qt_text.hpp"
#include "platform/ui/skin.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"
#include "views/cache_sort.hpp"

namespace tovik {

// The cap keeps a cache_count larger than the capacity from giving paint_cache_row an index past
// the stored summaries.
int cache_list_rows() { return std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity())); }

int cache_row_height() { return 40 * scale(); }

void paint_cache_row(QPainter& p, const QRect& box, const QPalette& pal, int row, const CacheRowState& state) {
  const int s = scale();
  // H is also the width of the left column. In a 40-pixel row at scale 1 the distance ends at x =
  // 39 and the title starts at H + g + m = 45.
  const int m = 2 * s, H = box.height(), g = 3 * s, W = box.width();
  const QColor yellow(255, 255, 128);
  QColor text = pal.color(QPalette::Text);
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
  // From here on coordinates count from 0, not from the corner of box, so box has to start at the
  // painter's origin.
  if (!highlighted) {
    p.setPen(pal.color(QPalette::Highlight));
    p.drawLine(0, H - 1, W - 1, H - 1);
  }
  p.setPen(text);
  const QFont normal = font_at_pixels(11 * s);
  p.setFont(normal);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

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
  const QSize cc = skin.cell_size(SkinRole::CacheCompassIcon);
  const QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  const QSize sc = skin.cell_size(SkinRole::CacheSizeIcon);
  const QSize ic = skin.cell_size(SkinRole::CacheIcon);

  // Favourite points, difficulty and terrain: small text, right and bottom.
  QFont small = font_at_pixels(std::max(1, (s == 2 ? 5 : 6) * 96 * s / 72));
  // The size above converts points to pixels at 96 per inch: scale 1 gives 6 * 96 / 72 = 8, scale
  // 2 gives 5 * 192 / 72 = 13 after integer division.
  p.setFont(small);
  p.drawText(QRect(QPoint(0, 0), QPoint(W - m - 1, H - sc.height() - m - 1)),
             Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
             to_qstring(rating_line(favourite_points_quiet(c.cache_code), c)));
  p.setFont(normal);

  // Numbers from a list file pick cells: out-of-range ones draw the unknown cell.
  draw_skin_cell(p, m, m, SkinRole::CacheCompassIcon, checked_code(c.compass, 8));
  p.drawText(QRect(QPoint(cc.width() + 2 * m, m), QPoint(H - 1, m + cc.height() - 1)), flags,
             to_qstring(c.compass_str));
  p.drawText(QRect(QPoint(H + g + m, m), QPoint(W - m - 1, m + cc.height() - 1)), flags,
             to_qstring(c.cache_title) + QStringLiteral(" / ") + to_qstring(c.byWhom));
  p.drawText(QRect(QPoint(m, m + cc.height()), QPoint(H - 1, H - 1)), flags, to_qstring(c.distance));

  const int type_x = H + g + m, type_y = H - tc.height() - m;
  draw_skin_cell(p, type_x, type_y, SkinRole::CacheTypeIcon, checked_code(c.cache_type, 14));
  int status = status_icon_cell(c.myCache, c.cache_code);
  if (status >= 0) draw_skin_cell(p, type_x + tc.width() + m, type_y, SkinRole::CacheTypeIcon, status);
  // The offset reserves two type icons even when no status icon was drawn, so the codes line up
  // from row to row.
  p.drawText(QRect(QPoint(3 * m + 2 * tc.width() + g + H, m + cc.height()), QPoint(W - m - 1, H - 1)), flags,
             QStringLiteral("(") + to_qstring(c.cache_code) + QStringLiteral(")"));

  draw_skin_cell(p, W - sc.width() - m, H - sc.height() - m, SkinRole::CacheSizeIcon, checked_code(c.cache_size, 7));
  int stored = stored_state_cell(c, std::time(nullptr));
  if (stored >= 0)
    draw_skin_cell(p, W - 2 * m - sc.width() - ic.width(), H - ic.height() - m, SkinRole::CacheIcon, stored);
  // Keeps its own place left of the stored-state icon, whether or not that one was drawn.
  if (c.placed_new == 1)
    draw_skin_cell(p, W - 2 * ic.width() - sc.width() - 3 * m, H - ic.height() - m, SkinRole::CacheIcon, 1);
}

void CacheRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A new QImage has undefined pixels; this works because each background branch of
  // paint_cache_row fills the whole box.
  QImage row(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&row);
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  paint_cache_row(p, QRect(QPoint(0, 0), option.rect.size()), option.palette, index.row(), state_of_(selected));
  // The painter has to let go of the image before it is drawn elsewhere.
  p.end();
  painter->drawImage(option.rect.topLeft(), row);
}

QSize CacheRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), cache_row_height());
}

}  // namespace tovik

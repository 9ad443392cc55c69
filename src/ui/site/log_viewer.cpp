/*
 * Shows the log entries of one LogListSource as painted rows and turns a row into a page on
 * demand. The viewer owns the entries, while its RowList knows just their count and calls back
 * into paint_row. Activating a row sends its document to page_opener, a hook installed from
 * outside through set_log_page_opener; step then moves the selection and supplies the neighbouring
 * document. open_viewer tracks the viewer opened last and goes null when it is destroyed.
 */
#include "ui/site/log_viewer.hpp"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "platform/text.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "ui/site/row_list.hpp"

namespace tovik {

namespace {

QPointer<LogViewer> open_viewer;
LogPageOpener page_opener;

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::u16string log_counts_text(const CacheRecord& record) {
  return u"F" + format_int16(record.log_cnd_found) + u"/D" + format_int16(record.log_cnt_DNF);
}

void set_log_page_opener(LogPageOpener opener) { page_opener = std::move(opener); }

LogViewer::LogViewer(LogListSource source, QWidget* parent) : DeviceScreen(parent), source_(std::move(source)) {
  setObjectName("TOVIK_CACHE_LOG_WND_CLASS");
  list_ = new RowList(
      [this](QPainter& p, const QRect& box, int row, bool selected) { paint_row(p, box, row, selected); }, this);
  list_->setObjectName("log_list");
  list_->set_count(static_cast<int>(source_.entries.size()));
  // The row number in the signal is dropped; open_selected reads the selection itself.
  connect(list_, &RowList::activated_row, this, [this](int) { open_selected(); });
  setFocusProxy(list_);
}

QString LogViewer::right_key_text() const { return qs(source_.right_key); }

void LogViewer::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

int LogViewer::selected_row() const { return list_->selected_row(); }

// Gives an empty text for a row out of range, which includes the -1 of no selection.
std::u16string LogViewer::document_of(int row) const {
  int n = static_cast<int>(source_.entries.size());
  if (row < 0 || row >= n) return {};
  return build_log_document(source_.entries[static_cast<std::size_t>(row)], row, n, source_.icon_placeholder);
}

void LogViewer::open_selected() {
  int row = selected_row();
  // Until an opener is installed, activating a row does nothing.
  if (row < 0 || !page_opener) return;
  page_opener(*this, document_of(row));
}

bool LogViewer::step(bool forward, std::u16string& document) {
  int n = static_cast<int>(source_.entries.size());
  int to = stepped_log_row(selected_row(), n, forward);
  // A negative row means there is nowhere to step to; document is then left as it was.
  if (to < 0) return false;
  // set_count passes through 0 rows on its way to n, so the row is selected after it.
  list_->set_count(n);
  list_->select_row(to);
  document = document_of(to);
  return true;
}

void LogViewer::paint_row(QPainter& p, const QRect& box, int row, bool selected) const {
  const int s = scale();
  const int m = 2 * s, g = 3 * s, H = box.height();
  // The row box is as wide as the row plus the scroll bar.
  const int W = box.width();
  QColor text = RowList::paint_background(p, box, selected, list_->palette());
  if (row < 0 || row >= static_cast<int>(source_.entries.size())) return;
  const LogEntry& e = source_.entries[static_cast<std::size_t>(row)];
  const QSize cell = skin.cell_size(SkinRole::LogTypeIcon);
  draw_skin_cell(p, m, m, SkinRole::LogTypeIcon, checked_code(e.type, 20));
  // Centres the photo mark in the space below the type icon: at scale 1, a 40-pixel row with
  // 16-pixel cells puts it at 16 + 3 + 2 = 21, three pixels under the icon and three above the
  // row's end.
  if (e.has_image) draw_skin_cell(p, m, cell.height() + (H - 2 * cell.height() - m) / 2 + m, SkinRole::LogTypeIcon, 20);
  const int left = cell.width() + 2 * m + g;
  p.setPen(text);
  p.setFont(font_at_pixels(11 * s));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  // The first line is as tall as the icon or the font, whichever is larger, so the comment preview
  // starts below both.
  const int top_h = std::max(cell.height(), p.fontMetrics().height());
  p.drawText(QRect(left, m, W - m - left, top_h), flags, qs(e.date) + QStringLiteral(" / ") + qs(e.author));
  p.drawText(QRect(left, m + top_h, W - m - left, H - m - top_h), flags, qs(log_comment_preview(e.comment)));
}

LogViewer* open_log_viewer(DeviceFrame* frame, LogListSource source) {
  // The earlier viewer is closed while open_viewer still points at it; the pointer moves to the
  // new one at the end.
  if (open_viewer) open_viewer->close_view();
  auto* view = new LogViewer(std::move(source));
  frame->open_view(view);
  view->list()->setFocus();
  open_viewer = view;
  return view;
}

LogViewer* log_viewer() { return open_viewer; }

}  // namespace tovik

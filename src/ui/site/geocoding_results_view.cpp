/*
 * Lists the addresses held in the global geocoding_results and hands the chosen row's index to a
 * callback. The constructor copies the addresses once, in array order, so a row number matches its
 * slot only while that global stays unchanged. A click and the Enter keys both end in pick(),
 * which closes the view before running the callback. The row delegate measures and paints with one
 * font and one text rectangle, so each row's height fits its wrapped text.
 */
#include "ui/site/geocoding_results_view.hpp"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "shell/menus.hpp"
#include "site/geocoding.hpp"

namespace tovik {

namespace {

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// A row: the waypoint marker, then the address wrapped over as many lines as
// it needs; the highlight colours when selected, a separator line otherwise.
class PlaceDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  static int margin() { return 2 * scale(); }
  static QSize icon_size() {
    // An empty size from the skin falls back to a 16-unit square, which keeps the icon column and
    // a minimum row height.
    QSize s = skin.cell_size(SkinRole::LargeIcon);
    return s.isEmpty() ? QSize(16 * scale(), 16 * scale()) : s;
  }
  static QFont row_font() { return font_at_pixels(12 * scale()); }

  // With a 16-pixel icon at scale 1, the text starts 20 pixels in (2 + 16 + 2) and stops 2 short
  // of the right edge.
  QRect text_rect(const QRect& row) const {
    return row.adjusted(icon_size().width() + 2 * margin(), margin(), -margin(), -margin());
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int width = option.widget ? option.widget->width() : option.rect.width();
    QFontMetrics fm(row_font());
    // The height of 10000 is just room to wrap into; the result has the height the text really
    // takes.
    QRect bounds = fm.boundingRect(text_rect(QRect(0, 0, width, 10000)), Qt::TextWordWrap | Qt::AlignLeft,
                                   index.data().toString());
    // The extra pixel holds the separator line. At scale 1, a 16-pixel icon beside 30 pixels of
    // text gives 30 + 4 + 1 = 35.
    return QSize(width, std::max(icon_size().height(), bounds.height()) + 2 * margin() + 1);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    p->save();
    p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    draw_skin_cell(*p, option.rect.left() + margin(), option.rect.top() + margin(), SkinRole::LargeIcon, 0);
    p->setFont(row_font());
    p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    p->drawText(text_rect(option.rect), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    if (!selected) {
      p->setPen(QColor(192, 192, 192));
      p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    p->restore();
  }
};

}  // namespace

GeocodingResultsView::GeocodingResultsView(GeocodingPick on_pick) : pick_(std::move(on_pick)) {
  setObjectName("geocoding_results");
  list_ = new QListWidget(this);
  list_->setObjectName("geocoding_list");
  list_->setItemDelegate(new PlaceDelegate(list_));
  list_->setWordWrap(true);
  list_->setUniformItemSizes(false);
  list_->setResizeMode(QListView::Adjust);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFrameShape(QFrame::NoFrame);
  for (int i = 0; i < geocoding_results.count && i < kMaxGeocodingLocations; ++i)
    list_->addItem(qs(geocoding_results.addresses[i]));
  // Enter works at once on the first row. An empty list keeps current row -1, which pick()
  // rejects.
  if (list_->count() > 0) list_->setCurrentRow(0);
  list_->installEventFilter(this);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(list_->row(item)); });
}

QString GeocodingResultsView::left_key_text() const {
  if (const MenuResource* menu = menu_resource(kGeocodingResultsMenu))
    if (!menu->items.empty()) return qs(menu->items.front().text);
  return QStringLiteral(" Back");
}

void GeocodingResultsView::pick(int index) {
  if (index < 0 || index >= list_->count()) return;
  // The frame and callback are taken into locals first, because closing may end this view's life
  // and its members must not be read afterwards.
  DeviceFrame* f = frame();
  GeocodingPick callback = pick_;
  close_view();
  if (callback) callback(f, index);
}

void GeocodingResultsView::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  // Rows wrap to the new width.
  list_->doItemsLayout();
  DeviceScreen::resizeEvent(event);
}

bool GeocodingResultsView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // The list holds the key focus, so Enter is caught here, and returning true keeps it from the
    // list's own handling.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      pick(list_->currentRow());
      return true;
    }
  }
  return DeviceScreen::eventFilter(watched, event);
}

GeocodingResultsView* show_geocoding_results(DeviceFrame* frame, GeocodingPick on_pick) {
  auto* view = new GeocodingResultsView(std::move(on_pick));
  // Without a frame the view is returned unopened and has no parent, so the caller must delete it.
  if (frame) frame->open_view(view);
  return view;
}

}  // namespace tovik

/*
 * Lists the inventory of current_cache and hands the row chosen to a callback. Rows are painted
 * straight from the shared record; only their number is fixed when the view is built. A choice
 * passes through choose(), which refuses what cannot be shown offline, then closes the list before
 * it calls the opener, so the next view does not open on top of it.
 */
#include "ui/trackables/trackable_select_list.hpp"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <ctime>

#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "shell/menus.hpp"
#include "shell/settings.hpp"
#include "ui/site/row_list.hpp"
#include "store/cache_record.hpp"
#include "trackables/trackable_record.hpp"
#include "views/cache_sort.hpp"

namespace tovik {

namespace {

QPointer<TrackableSelectList> open_list;

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// Bounds the count to the inventory array, so a row that passes the test against it is a valid
// index.
int item_count() { return std::clamp(current_cache.inventory_count, 0, static_cast<int>(kMaxInventory)); }

}  // namespace

int stored_trackable_age_icon(std::u16string_view key) {
  auto path = trackable_record_path(key);
  if (!path || !trackable_record_exists(key)) return -1;
  int age = record_age_days(*path, std::time(nullptr));
  // Widened before adding 1, so the largest int setting cannot overflow. With a setting of 3, ages
  // 1 to 4 give cell 2 and age 5 gives cell 3.
  long long limit = static_cast<long long>(settings.REG_CACHE_ELAPSED_DAYS_MAX) + 1;
  return age >= 1 && age <= limit ? 2 : 3;
}

TrackableSelectList::TrackableSelectList(TrackableItemOpener open_item, QWidget* parent)
    : DeviceScreen(parent), open_item_(std::move(open_item)) {
  setObjectName("TOVIK_TRACKABLE_SELECT_WND_CLASS");
  list_ = new RowList(
      [this](QPainter& p, const QRect& box, int row, bool selected) { paint_row(p, box, row, selected); }, this);
  list_->setObjectName("trackable_list");
  list_->set_count(item_count());
  connect(list_, &RowList::activated_row, this, [this](int row) { choose(row); });
  // Focus given to the screen passes on to the list, which takes the keys.
  setFocusProxy(list_);
}

void TrackableSelectList::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

void TrackableSelectList::paint_row(QPainter& p, const QRect& box, int row, bool selected) const {
  const int s = scale();
  const int m = 2 * s, g = 3 * s;
  // The background is painted before the range test, so a row beyond the inventory shows blank and
  // not stale pixels.
  p.setPen(RowList::paint_background(p, box, selected, list_->palette()));
  if (row < 0 || row >= item_count()) return;
  const InventoryItem& item = current_cache.inventory[static_cast<std::size_t>(row)];
  const QSize type = skin.cell_size(SkinRole::CacheTypeIcon);
  const QSize age = skin.cell_size(SkinRole::CacheIcon);
  // The reader marks travel bugs "TB:".
  const bool travel_bug = item.inventory_title.starts_with(u"TB");
  draw_skin_cell(p, m, (box.height() - type.height()) / 2, SkinRole::CacheTypeIcon, travel_bug ? 18 : 19);
  int right = box.width() - m;
  int icon = stored_trackable_age_icon(item.inventory_guid);
  if (icon >= 0) {
    right -= age.width();
    draw_skin_cell(p, right, (box.height() - age.height()) / 2, SkinRole::CacheIcon, icon);
    right -= g;
  }
  // With scale 1, a box 240 wide and both icons 16 wide, the title starts at 2 + 16 + 3 = 21; it
  // ends at 219 beside an age icon, or at 238 without one.
  const int left = m + type.width() + g;
  p.setFont(font_at_pixels(11 * s));
  // The title as the page gave it: "&&" stood for one ampersand on the device's list.
  QString title = qs(item.inventory_title).replace(QStringLiteral("&&"), QStringLiteral("&"));
  p.drawText(QRect(left, m, right - left, box.height() - 2 * m), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
             title);
}

QString TrackableSelectList::left_key_text() const {
  // The key takes its text from the menu's Back entry; if the menu or the entry is not found, the
  // base class supplies it.
  if (const MenuResource* menu = menu_resource(kTrackableSelectMenu))
    if (const MenuItem* item = find_menu_command(*menu, kCommandBack)) return qs(item->text);
  return DeviceScreen::left_key_text();
}

void TrackableSelectList::choose(int row) {
  // Once a row is accepted, further taps are ignored, so the opener runs at most once for each
  // list.
  if (chosen_ || row < 0 || row >= item_count()) return;
  const InventoryItem& item = current_cache.inventory[static_cast<std::size_t>(row)];
  if (settings.REG_OFFLINE_MODE == 1 && !trackable_record_exists(item.inventory_guid)) {
    show_message(this, 1190, BoxStyle::Warning, u"", {});
    // A refusal leaves chosen_ false, so another row can still be chosen.
    return;
  }
  chosen_ = true;
  // The opener is copied to a local first, so nothing after close_view() reads a member of a view
  // that may be gone.
  TrackableItemOpener open_item = open_item_;
  close_view();
  if (open_item) open_item(row);
}

TrackableSelectList* open_trackable_select_list(DeviceFrame* frame, TrackableItemOpener open_item) {
  if (!frame) return nullptr;
  if (open_list) open_list->close_view();
  auto* view = new TrackableSelectList(std::move(open_item));
  frame->open_view(view);
  view->list()->setFocus();
  open_list = view;
  return view;
}

}  // namespace tovik

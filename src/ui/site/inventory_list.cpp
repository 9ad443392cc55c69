/*
 * Edits the action of each trackable in a log form, working directly on the caller's vector.
 * Activating a row moves its action one step round a cycle of three, and the change is in the
 * vector at once. Both menu commands leave through finish(), which keeps the edits or puts back
 * the actions saved at construction, then updates the button's count and closes. The vector must
 * outlive the view and keep its size and order meanwhile, since rows are matched to saved actions
 * by position.
 */
#include "ui/site/inventory_list.hpp"

#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "shell/menus.hpp"
#include "ui/site/row_list.hpp"

namespace tovik {

namespace {
// Gives an empty string when the menu or the command in it is not found.
QString menu_text(int command) {
  if (const MenuResource* r = menu_resource(130))
    if (const MenuItem* item = find_menu_command(*r, command)) return QString::fromStdU16String(item->text);
  return {};
}
}  // namespace

QString inventory_button_text(int count) {
  return count > 0 ? QStringLiteral("Inventory (%1)").arg(count) : QStringLiteral("Inventory");
}

InventoryList::InventoryList(std::vector<LogFormItem>& items, QPushButton* button, QWidget* parent)
    : DeviceScreen(parent), items_(items), button_(button) {
  setObjectName("TOVIK_INVENTORY_LIST_WND_CLASS");
  add_commands({{kCommandBack, {}, [this] { finish(true); }}, {2, {}, [this] { finish(false); }}});
  // The actions are saved before any row can be activated, so cancelling returns to the state on
  // opening.
  for (const LogFormItem& item : items_) remembered_.push_back(item.action);
  list_ = new RowList(
      [this](QPainter& p, const QRect& box, int row, bool selected) { paint_row(p, box, row, selected); }, this);
  list_->setObjectName("inventory_list");
  list_->set_count(static_cast<int>(items_.size()));
  connect(list_, &RowList::activated_row, this, [this](int row) { cycle(row); });
  setFocusProxy(list_);
}

QString InventoryList::left_key_text() const { return menu_text(40000); }
QString InventoryList::right_key_text() const { return menu_text(2); }

void InventoryList::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

// None goes to DroppedOff, then Visited, then None again, so three activations leave a row as it
// was.
void InventoryList::cycle(int row) {
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  TrackableAction& a = items_[static_cast<std::size_t>(row)].action;
  a = a == TrackableAction::None         ? TrackableAction::DroppedOff
      : a == TrackableAction::DroppedOff ? TrackableAction::Visited
                                         : TrackableAction::None;
  list_->viewport()->update();
}

void InventoryList::paint_row(QPainter& p, const QRect& box, int row, bool selected) const {
  const int s = scale();
  const int m = 2 * s, g = 3 * s;
  // The background comes before the range check, so a row outside the vector is still cleared.
  QColor text = RowList::paint_background(p, box, selected, list_->palette());
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  const LogFormItem& item = items_[static_cast<std::size_t>(row)];
  const QSize cell = skin.cell_size(SkinRole::CacheTypeIcon);
  if (item.action != TrackableAction::None)
    draw_skin_cell(p, m, (box.height() - cell.height()) / 2, SkinRole::CacheTypeIcon,
                   item.action == TrackableAction::DroppedOff ? 15 : 21);
  // The icon's width is reserved even when no icon is drawn, so names line up. A 16-pixel cell at
  // scale 1 puts them at 16 + 3 + 2 = 21.
  const int left = cell.width() + g + m;
  QString name = QString::fromStdU16String(item.name);
  if (item.action == TrackableAction::Visited) name = QStringLiteral("(Visited) ") + name;
  p.setPen(text);
  p.setFont(font_at_pixels(11 * s));
  p.drawText(QRect(left, 0, box.width() - m - left, box.height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
}

void InventoryList::finish(bool keep) {
  if (!keep)
    for (std::size_t i = 0; i < items_.size() && i < remembered_.size(); ++i) items_[i].action = remembered_[i];
  // Counting follows the restore, so a cancelled edit shows the old number: one item set on
  // opening and two after editing gives "Inventory (1)" again.
  int count = 0;
  for (const LogFormItem& item : items_)
    if (item.action != TrackableAction::None) ++count;
  if (button_) button_->setText(inventory_button_text(count));
  close_view();
}

// The frame must not be null, while the button may be, in which case no count is shown.
InventoryList* open_inventory_list(DeviceFrame* frame, std::vector<LogFormItem>& items, QPushButton* button) {
  auto* view = new InventoryList(items, button);
  frame->open_view(view);
  // The first row is selected, so the action key works before any tap.
  if (!items.empty()) view->list()->select_row(0);
  view->list()->setFocus();
  return view;
}

}  // namespace tovik

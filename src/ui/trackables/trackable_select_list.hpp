// The trackable select list (menu 149): the current cache's inventory, one
// row per item (type icon, title, the age icon of a stored record). A tap or
// Enter on a row hands it to the opener (the cache detail view, which looks
// the item up by guid) and closes the list; offline, an item never looked up
// is refused with 1190.
#pragma once

#include <functional>
#include <string_view>

#include "ui/platform/device_frame.hpp"

namespace tovik {

inline constexpr int kTrackableSelectMenu = 149;

class RowList;

using TrackableItemOpener = std::function<void(int row)>;

// The age icon cell (2 fresh, 3 old) of a stored trackable record, -1 when
// none is stored.
int stored_trackable_age_icon(std::u16string_view key);

class TrackableSelectList : public DeviceScreen {
  Q_OBJECT
 public:
  explicit TrackableSelectList(TrackableItemOpener open_item, QWidget* parent = nullptr);
  RowList* list() const { return list_; }
  QString left_key_text() const override;
  void paint_row(QPainter& p, const QRect& box, int row, bool selected) const;
  // A tap or Enter on a row.
  void choose(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TrackableItemOpener open_item_;
  RowList* list_ = nullptr;
  bool chosen_ = false;
};

TrackableSelectList* open_trackable_select_list(DeviceFrame* frame, TrackableItemOpener open_item);

}  // namespace tovik

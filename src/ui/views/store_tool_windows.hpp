// The two windows over the store's folders: the cache database window (menu
// 169 to remove caches, menu 170 to make a list of them) and the merge window
// over the saved lists (menu 171). Both are owner-drawn lists of ticked rows.
#pragma once

#include <QImage>
#include <string_view>

#include "shell/messages.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/owner_drawn_list.hpp"

namespace tovik {

inline constexpr int kCacheDbRemoveMenu = 169;
inline constexpr int kCacheDbListMenu = 170;
inline constexpr int kListMergeMenu = 171;
inline constexpr int kCommandMergeLists = 33372;

// A list of equal rows drawn by the window; a tap on a row selects it and
// toggles its tick, the action key toggles the selected row's.
class TickListWindow : public DeviceScreen {
  Q_OBJECT
 public:
  explicit TickListWindow(QWidget* parent = nullptr);
  OwnerDrawnList* list() const { return list_; }
  int selected_row() const;
  void select_row(int row);
  // The row as the list draws it (tests look at it).
  QImage render_row(int row, int width) const;
  // Resets the item count, selects row 0 and redraws.
  void rows_changed();

 protected:
  virtual int row_count() const = 0;
  virtual void paint_row(QPainter& p, const QRect& box, int row) const = 0;
  virtual void toggle_row(int row) = 0;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void redraw();
  // Makes a list file from the ticked rows under the wait cursor and says how
  // many it holds (a failure has said why).
  void make_counted(int (*make)(Owner), std::u16string_view format);

 private:
  void paint_framed_row(QPainter& p, const QRect& box, int row, bool selected) const;
  OwnerDrawnList* list_ = nullptr;
};

class CacheDbWindow : public TickListWindow {
  Q_OBJECT
 public:
  explicit CacheDbWindow(QWidget* parent = nullptr);
  ~CacheDbWindow() override;
  int menu_resource_id() const override;

 protected:
  int row_count() const override;
  void paint_row(QPainter& p, const QRect& box, int row) const override;
  void toggle_row(int row) override;
};

class ListMergeWindow : public TickListWindow {
  Q_OBJECT
 public:
  explicit ListMergeWindow(QWidget* parent = nullptr);
  ~ListMergeWindow() override;
  int menu_resource_id() const override { return kListMergeMenu; }

 protected:
  int row_count() const override;
  void paint_row(QPainter& p, const QRect& box, int row) const override;
  void toggle_row(int row) override;
};

// The main menu's "Remove Caches" (removal) and "Create Cache List": scans
// Cache_DB under the wait cursor and opens the window when there is a folder.
CacheDbWindow* open_cache_db_window(DeviceFrame* frame, bool removal_mode);
// "Merge Cache Lists": scans Cache_List and opens the merge window.
ListMergeWindow* open_merge_window(DeviceFrame* frame);

}  // namespace tovik

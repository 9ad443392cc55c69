// The waypoint list of the current cache (menu 153): the cache's additional
// waypoints, then the user's own (up to 20), with the edit dialog (153) that
// adds and changes the user's. Every change is saved to the cache's waypoint
// file at once.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "gps/coordinates.hpp"
#include "ui/platform/device_frame.hpp"
#include "store/cache_record.hpp"

class QPainter;

namespace tovik {

inline constexpr int kWaypointListMenu = 153;
inline constexpr int kWaypointEditDialog = 153;

namespace waypoint_cmd {
inline constexpr int Add = 32960;
inline constexpr int AddFromClipboard = 33036;
inline constexpr int AddFromGps = 33169;
inline constexpr int CalculateDestination = 33387;
inline constexpr int Edit = 32961;
inline constexpr int Delete = 32962;
inline constexpr int Duplicate = 33017;
inline constexpr int MoveUp = 33010;
inline constexpr int MoveDown = 33011;
inline constexpr int SetLocation = 32966;
inline constexpr int MapAll = 32791;
inline constexpr int MapSelected = 33060;
}  // namespace waypoint_cmd

// What the list hands to windows above its own folder: a waypoint shown as a
// page in the HTML viewer (with stepping between pages), and the map
// application for all or one waypoint. The map entries are greyed while unset.
struct WaypointListHooks {
  std::function<void(DeviceFrame*, int index)> show_page;
  std::function<void(DeviceScreen*, int index)> show_on_map;  // -1 = all
};
void set_waypoint_list_hooks(WaypointListHooks hooks);

// The HTML page of one waypoint, for the viewer.
std::u16string waypoint_page_html(const CacheRecord& r, int index);

// The edit dialog's fields filled from a waypoint (a leading "-" selects S or
// W) and read back (S or W stores a leading "-").
CoordinateEntry waypoint_entry(const CacheWaypoint& w);

class WaypointListView : public DeviceScreen {
  Q_OBJECT
 public:
  explicit WaypointListView(QWidget* parent = nullptr);
  int menu_resource_id() const override { return kWaypointListMenu; }
  class OwnerDrawnList* list() const {
    return list_;
  }
  int selected_row() const;
  void select_row(int row);
  QImage render_row(int row, int width) const;

  // The edit dialog; tests replace it. False on Cancel.
  using EditPrompt = std::function<bool(DeviceScreen* owner, CacheWaypoint& waypoint)>;
  static void set_edit_prompt(EditPrompt prompt);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paint_row(QPainter& p, const QRect& box, int row, bool selected) const;
  void rows_changed(int select);
  void add_list_commands();
  void add_from(CacheWaypoint start);
  // Calculate Destination from the selected waypoint, added as a new one.
  void add_destination();
  class OwnerDrawnList* list_ = nullptr;
};

WaypointListView* open_waypoint_list(DeviceFrame* frame);

}  // namespace tovik

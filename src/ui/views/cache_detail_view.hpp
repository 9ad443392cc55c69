// The cache detail view: the drawn summary of the current cache above eight
// picture buttons (description, hint, logs, map, inventory, GPS, waypoints,
// note), with menu 141 for the rest. Everything is drawn on each paint; the
// two documents are built once per load.
#pragma once

#include <QImage>
#include <QTimer>
#include <string>

#include "ui/platform/device_frame.hpp"

namespace tovik {

inline constexpr int kCacheDetailMenu = 141;

namespace detail_cmd {
inline constexpr int Description = 50001;
inline constexpr int Hint = 50002;
inline constexpr int Logs = 50003;
inline constexpr int Map = 50004;
inline constexpr int Inventory = 50005;
inline constexpr int Gps = 50006;
inline constexpr int Waypoints = 50007;
inline constexpr int Note = 50008;
inline constexpr int ReloadCache = 32936;
inline constexpr int FindNearBy = 32974;
inline constexpr int StaticMap = 33297;
inline constexpr int FoundIt = 33221;
inline constexpr int DidNotFind = 33222;
inline constexpr int PostLog = 32925;
inline constexpr int FieldNotes = 33171;
inline constexpr int Camera = 32971;
inline constexpr int GalleryImages = 32923;
inline constexpr int OpenWebBrowser = 32924;
// 50100 + n opens trackable n of the inventory.
inline constexpr int kInventoryItemFirst = 50100;
}  // namespace detail_cmd

class CacheDetailView : public DeviceScreen {
  Q_OBJECT
 public:
  // entry: the list entry the cache was opened from (-1 for none).
  explicit CacheDetailView(int entry, QWidget* parent = nullptr);
  int menu_resource_id() const override { return kCacheDetailMenu; }
  QString view_title() const override { return QStringLiteral("Cache details"); }
  void on_command(int id) override;
  CommandState command_state(int id) const override;

  // The two documents of the current cache.
  const std::u16string& detail_document() const { return detail_document_; }
  const std::u16string& static_map_document() const { return static_map_document_; }
  void build_documents();

  int focus_index() const { return focus_index_; }
  int pressed_button() const { return pressed_button_; }
  bool three_columns() const;
  // Where the button of a focus index (0..7) stands.
  QRect button_rect(int focus) const;
  bool button_enabled(int focus) const;
  // The whole screen as it is painted.
  QImage render() const;
  // How far the view is scrolled (only where the grid does not fit under the
  // header, as on 220x176), and the height of everything it draws.
  int scroll() const { return scroll_; }
  int content_height() const;
  // The height of the header above the grid.
  int header_height() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void paint_screen(QPainter& p) const;
  void send_button(int focus);
  void set_scroll(int y);
  void scroll_to_focus();
  int entry_;
  int focus_index_ = -1;
  int pressed_button_ = 0;
  int scroll_ = 0;
  std::u16string detail_document_;
  std::u16string static_map_document_;
  QTimer inventory_timer_;
};

// Opens the detail view of the current cache over the frame's top view; the
// navigation target is cleared.
CacheDetailView* open_cache_detail_view(DeviceFrame* frame, int entry);
CacheDetailView* cache_detail_view();

}  // namespace tovik

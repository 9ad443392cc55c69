// The cache detail view: the drawn summary of the current cache above eight
// picture buttons (description, hint, logs, map, inventory, GPS, waypoints,
// note), with menu 141 for the rest. Everything is drawn on each paint; the
// two documents are built once per load.
#pragma once

#include <QImage>
#include <QTimer>
#include <string>

#include "ui/platform/detail_screen.hpp"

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

class CacheDetailView : public DetailScreen {
  Q_OBJECT
 public:
  // entry: the list entry the cache was opened from (-1 for none).
  explicit CacheDetailView(int entry, QWidget* parent = nullptr);
  int menu_resource_id() const override { return kCacheDetailMenu; }
  QString view_title() const override { return QStringLiteral("Cache details"); }

  // The two documents of the current cache.
  const std::u16string& detail_document() const { return detail_document_; }
  const std::u16string& static_map_document() const { return static_map_document_; }
  void build_documents();

  bool three_columns() const;
  // Focus 0..7: the left column, then the right one.
  QRect button_rect(int focus) const override;
  bool button_enabled(int focus) const override;
  // The view scrolls only where the grid does not fit under the header (as
  // on 220x176); the height of everything it draws.
  int content_height() const;
  // The height of the header above the grid.
  int header_height() const;

 protected:
  void paint_header(QPainter& p) const override;
  bool shows_pressed(int focus) const override;
  void release_button(int focus) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void add_detail_commands();
  void reload();
  void find_nearby();
  void set_scroll(int y);
  void scroll_to_focus();
  int entry_;
  std::u16string detail_document_;
  std::u16string static_map_document_;
  QTimer inventory_timer_;
};

// Opens the detail view of the current cache over the frame's top view; the
// navigation target is cleared.
CacheDetailView* open_cache_detail_view(DeviceFrame* frame, int entry);
CacheDetailView* cache_detail_view();

}  // namespace tovik

// The cache list view: the current cache list as owner-drawn rows, one per
// cache and a footer row below the last, with the sorts, automatic re-sorting
// by the GPS position, moving and removing entries, favourites and
// "Download All Caches" on its menu (menu 139). The list holds no rows of its
// own: it asks for a row to be drawn from the in-memory list when it shows.
#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include "ui/platform/device_frame.hpp"

class QListView;

namespace tovik {

inline constexpr int kCacheListMenu = 139;
inline constexpr int kTimerListRefresh = 2000;
inline constexpr int kCommandRowAction = 51002;

// Commands of menu 139.
namespace list_cmd {
inline constexpr int DownloadAll = 32942;
inline constexpr int ReloadFromDetail = 33394;
inline constexpr int SaveAs = 32918;
inline constexpr int ExportGpx = 33058;
inline constexpr int ExportPoi = 33300;
inline constexpr int ExportOzi = 33374;
inline constexpr int CurrentLocation = 33080;
inline constexpr int Period10s = 33436;
inline constexpr int Period30s = 33432;
inline constexpr int Period1m = 33433;
inline constexpr int Period3m = 33437;
inline constexpr int ManualLocation = 33085;
inline constexpr int SelectedCache = 33081;
inline constexpr int SortName = 33091;
inline constexpr int SortCode = 33092;
inline constexpr int SortType = 33097;
inline constexpr int SortSize = 33094;
inline constexpr int SortOwner = 33095;
inline constexpr int SortDate = 33096;
inline constexpr int SortDifficulty = 33098;
inline constexpr int SortTerrain = 33099;
inline constexpr int SortFound = 33397;
inline constexpr int SortMemberOnly = 33400;
inline constexpr int FindNearby = 32974;
inline constexpr int AddToFavourites = 33103;
inline constexpr int Remove = 33117;
inline constexpr int RemoveAll = 33155;
inline constexpr int FoundIt = 33221;
inline constexpr int DidNotFind = 33222;
inline constexpr int PostLog = 32925;
inline constexpr int FieldNotes = 33171;
inline constexpr int MoveTo = 33255;
inline constexpr int GoogleMap = 32791;
inline constexpr int Camera = 32977;
}  // namespace list_cmd

// The process-wide state of the list window.
struct CacheListViewState {
  int refresh_period_ms = 0;
  bool move_mode = false;
  int move_source = -1;
};
extern CacheListViewState list_view_state;

// The virtual list: only a count (caches + 1), every row the same height.
class CacheListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void reset_count();
  int row_height = 40;
};

class CacheListView : public DeviceScreen {
  Q_OBJECT
 public:
  explicit CacheListView(QWidget* parent = nullptr);
  ~CacheListView() override;

  int menu_resource_id() const override { return kCacheListMenu; }
  QString view_title() const override { return QStringLiteral("Cache list"); }
  QString left_key_text() const override;

  QListView* list() const { return list_; }
  int selected_row() const;
  void select_row(int row);
  // Resets the item count after the list changed, selects `row` and redraws.
  void list_changed(int row);
  // The row as the list draws it (tests and screenshots look at it).
  QImage render_row(int row, int width) const;
  // Fires timer 2000 at once.
  void fire_refresh_timer();
  bool refresh_timer_active() const { return refresh_timer_.isActive(); }

  // Where an asked-for location comes from; tests replace it. False = Cancel.
  using LocationPrompt = bool (*)(DeviceScreen* owner, double& latitude, double& longitude);
  static void set_location_prompt(LocationPrompt prompt);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void add_list_commands();
  void sort_current_location();
  void start_period(int ms);
  void stop_refresh();
  void sort_by_distance_from(double latitude, double longitude);
  void sort_by_field(int command);
  void row_action(int row);
  void open_row(int row);
  void find_nearby(int row);
  void post_log(int row);
  void remove_entries(bool all);
  void add_to_favourites(int row);
  void download_all();
  void reload_from_details();
  void save_list_as();
  bool row_has_position(int row) const;

  QListView* list_ = nullptr;
  CacheListModel* model_ = nullptr;
  QTimer refresh_timer_;
  int row_before_press_ = -1;
};

// Opens the list view over the frame's top view for the list in memory
// (after a search, or a loaded saved list or favourites).
CacheListView* open_cache_list_view(DeviceFrame* frame, bool favourites, bool saved_list);
// The list view that is open, or nullptr.
CacheListView* cache_list_view();

}  // namespace tovik

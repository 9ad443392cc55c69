#include "ui/views/cache_list_view.hpp"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <ctime>

#include "formats/kml_export.hpp"
#include "ui/formats/export_dialogs.hpp"
#include "ui/formats/gpx_dialogs.hpp"
#include "gps/coordinates.hpp"
#include "platform/text.hpp"
#include "ui/platform/camera.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/progress_window.hpp"
#include "ui/platform/qt_text.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/search.hpp"
#include "site/search_history.hpp"
#include "ui/site/log_dialog.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "views/cache_sort.hpp"
#include "views/field_notes.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_dialogs.hpp"
#include "ui/views/cache_list_row.hpp"
#include "ui/views/download_dialogs.hpp"
#include "ui/views/field_notes_list.hpp"
#include "ui/site/window_site.hpp"

namespace tovik {

CacheListViewState list_view_state;

namespace {

// The search screen's mode of a search by cache code.
constexpr int kCodeMode = 1;

QPointer<CacheListView> open_list;

int list_size() { return cache_list_rows(); }

CacheRowState row_state(bool selected) {
  return {selected, list_view_state.move_mode, list_view_state.refresh_period_ms != 0};
}

CacheListView::LocationPrompt location_prompt = ask_list_location;

bool offline() { return settings.REG_OFFLINE_MODE == 1; }

}  // namespace

// ------------------------------------------------------------------ model

int CacheListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_size() + 1; }

QVariant CacheListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::SizeHintRole && index.isValid()) return QSize(1, row_height);
  return {};
}

void CacheListModel::reset_count() {
  beginResetModel();
  endResetModel();
}

QImage CacheListView::render_row(int row, int width) const {
  QImage image(width, cache_row_height(), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  paint_cache_row(p, image.rect(), list_->palette(), row, row_state(row == selected_row()));
  return image;
}

// ------------------------------------------------------------------ view

CacheListView::CacheListView(QWidget* parent) : DeviceScreen(parent) {
  setObjectName("TOVIK_CACHE_LIST_WND_CLASS");
  list_ = new QListView(this);
  list_->setObjectName("cache_list");
  model_ = new CacheListModel(this);
  model_->row_height = cache_row_height();
  list_->setModel(model_);
  list_->setItemDelegate(new CacheRowDelegate(this, row_state));
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  // A tap on the row that is already selected is the action key on it.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) {
    if (i.row() == row_before_press_) row_action(i.row());
  });
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { soft_keys_changed(); });
  connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& i) { row_action(i.row()); });
  refresh_timer_.setSingleShot(true);
  connect(&refresh_timer_, &QTimer::timeout, this, &CacheListView::fire_refresh_timer);
  open_list = this;
}

CacheListView::~CacheListView() {
  refresh_timer_.stop();
  list_view_state.refresh_period_ms = 0;
  list_view_state.move_mode = false;
}

void CacheListView::set_location_prompt(LocationPrompt prompt) {
  location_prompt = prompt ? prompt : ask_list_location;
}

void CacheListView::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

bool CacheListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) row_before_press_ = selected_row();
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      on_command(kCommandRowAction);
      return true;
    }
  }
  return DeviceScreen::eventFilter(watched, event);
}

QString CacheListView::left_key_text() const {
  return to_qstring(load_catalogue_text(list_view_state.refresh_period_ms != 0 ? 2300 : 2301));
}

int CacheListView::selected_row() const {
  QModelIndex i = list_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void CacheListView::select_row(int row) {
  row = std::clamp(row, 0, list_size());
  QModelIndex i = model_->index(row, 0);
  list_->setCurrentIndex(i);
  list_->scrollTo(i);
}

void CacheListView::list_changed(int row) {
  model_->reset_count();
  select_row(row);
  list_->viewport()->update();
  soft_keys_changed();
}

bool CacheListView::row_has_position(int row) const {
  if (row < 0 || row >= list_size()) return false;
  const CacheSummary& c = cache_list.summaries[row];
  return !c.latitude.empty() && !c.longitude.empty();
}

CommandState CacheListView::command_state(int id) const {
  using namespace list_cmd;
  CommandState st;
  const int periods[] = {Period10s, Period30s, Period1m, Period3m};
  const int period_ms[] = {10000, 30000, 60000, 180000};
  for (int k = 0; k < 4; ++k)
    if (id == periods[k]) {
      st.checkable = true;
      st.checked = list_view_state.refresh_period_ms == period_ms[k];
    }
  if (id == kCommandBack) return st;
  const int n = list_size();
  if (list_view_state.move_mode || n == 0 || list_view_state.refresh_period_ms != 0) {
    st.enabled = false;
    return st;
  }
  const int row = selected_row();
  const bool cache_row = row >= 0 && row < n;
  switch (id) {
    // Their windows come with later work: greyed, never a silent no-op.
    case ExportPoi: st.enabled = !settings.REG_POI_DIRECTORY.empty(); return st;
    case ExportOzi: return st;
    case GoogleMap: return st;
    case Camera: break;
    case SelectedCache:
    case FindNearby: st.enabled = cache_row && row_has_position(row); break;
    case AddToFavourites: st.enabled = cache_row && !cache_list.showing_favourites; break;
    case Remove:
    case MoveTo:
    case FoundIt:
    case DidNotFind:
    case FieldNotes: st.enabled = cache_row; break;
    case PostLog: st.enabled = cache_row && !offline(); break;
    default: break;
  }
  const bool needs_two = id == CurrentLocation || id == ManualLocation || id == SelectedCache || id == MoveTo ||
                         (id >= SortName && id <= SortTerrain && id != 33093) || id == SortFound ||
                         id == SortMemberOnly || id == Period10s || id == Period30s || id == Period1m || id == Period3m;
  if (needs_two && n < 2) st.enabled = false;
  if (offline() && (id == DownloadAll || id == FindNearby)) st.enabled = false;
  return st;
}

void CacheListView::on_command(int id) {
  using namespace list_cmd;
  if (id != kCommandBack && id != kCommandRowAction && !command_state(id).enabled) return;
  switch (id) {
    case kCommandBack:
      if (list_view_state.refresh_period_ms != 0)
        stop_refresh();
      else
        close_view();
      return;
    case kCommandRowAction: row_action(selected_row()); return;
    case DownloadAll: download_all(); return;
    case ReloadFromDetail: reload_from_details(); return;
    case SaveAs: save_list_as(); return;
    case ExportGpx:
      if (frame()) export_gpx_dialog(frame());
      return;
    case CurrentLocation: sort_current_location(); return;
    case Period10s: start_period(10000); return;
    case Period30s: start_period(30000); return;
    case Period1m: start_period(60000); return;
    case Period3m: start_period(180000); return;
    case ManualLocation: {
      // The navigation target stays as it was: the dialog only gives a point.
      double lat = 0, lon = 0;
      if (location_prompt(this, lat, lon)) sort_by_distance_from(lat, lon);
      return;
    }
    case SelectedCache: {
      int row = selected_row();
      if (row < 0 || row >= list_size()) return;
      ReferencePoint p = entry_position(cache_list.summaries[row]);
      sort_by_distance_from(p.latitude, p.longitude);
      return;
    }
    case SortName:
    case SortCode:
    case SortType:
    case SortSize:
    case SortOwner:
    case SortDate:
    case SortDifficulty:
    case SortTerrain:
    case SortFound:
    case SortMemberOnly: sort_by_field(id); return;
    case FindNearby: find_nearby(selected_row()); return;
    case Camera: capture_photo(this); return;
    case AddToFavourites: add_to_favourites(selected_row()); return;
    case ExportPoi: export_poi(this); return;
    case ExportOzi:
      if (DeviceFrame* f = frame()) export_ozi_dialog(f);
      return;
    case GoogleMap: {
      WaitCursor wait;
      map_list(this);
      return;
    }
    case Remove: remove_entries(false); return;
    case RemoveAll: remove_entries(true); return;
    case FoundIt:
    case DidNotFind:
      quick_mark(this, cache_list.summaries[selected_row()].cache_code, id == FoundIt);
      list_->viewport()->update();
      return;
    case FieldNotes:
      if (DeviceFrame* f = frame()) open_field_notes_list(f, cache_list.summaries[selected_row()].cache_code);
      return;
    case PostLog: post_log(selected_row()); return;
    case MoveTo:
      list_view_state.move_source = selected_row();
      list_view_state.move_mode = true;
      list_->viewport()->update();
      soft_keys_changed();
      return;
    default: return;
  }
}

void CacheListView::sort_by_distance_from(double latitude, double longitude) {
  WaitCursor wait;
  sort_list_by_distance(this, {latitude, longitude});
  list_changed(0);
}

void CacheListView::sort_current_location() {
  ReferencePoint r = gps_reference();
  if (!r.known()) {
    fail(this, 1043, u"");
    stop_refresh();
    return;
  }
  sort_by_distance_from(r.latitude, r.longitude);
}

void CacheListView::start_period(int ms) {
  list_view_state.refresh_period_ms = ms;
  soft_keys_changed();
  refresh_timer_.start(ms);
  sort_current_location();
}

void CacheListView::stop_refresh() {
  list_view_state.refresh_period_ms = 0;
  refresh_timer_.stop();
  list_->viewport()->update();
  soft_keys_changed();
}

void CacheListView::fire_refresh_timer() {
  refresh_timer_.stop();
  if (list_view_state.refresh_period_ms == 0) return;
  sort_current_location();
  if (list_view_state.refresh_period_ms != 0) refresh_timer_.start(list_view_state.refresh_period_ms);
}

void CacheListView::sort_by_field(int command) {
  using namespace list_cmd;
  ListSortField field = ListSortField::Name;
  switch (command) {
    case SortCode: field = ListSortField::Code; break;
    case SortType: field = ListSortField::Type; break;
    case SortSize: field = ListSortField::Size; break;
    case SortOwner: field = ListSortField::OwnerName; break;
    case SortDate: field = ListSortField::Date; break;
    case SortDifficulty: field = ListSortField::Difficulty; break;
    case SortTerrain: field = ListSortField::Terrain; break;
    case SortFound: field = ListSortField::FoundState; break;
    case SortMemberOnly: field = ListSortField::MemberOnly; break;
    default: break;
  }
  WaitCursor wait;
  sort_list_by_field(this, field, gps_reference());
  list_changed(0);
}

void CacheListView::row_action(int row) {
  if (row < 0) return;
  if (list_view_state.move_mode) {
    int selected = row;
    move_list_entry(this, list_view_state.move_source, row, selected);
    list_view_state.move_mode = false;
    list_changed(selected);
    return;
  }
  if (row < list_size()) {
    open_row(row);
    return;
  }
  if (!can_fetch_next_page()) return;
  int first = list_size();
  WindowSite site(this);
  bool ok;
  {
    WaitCursor wait;
    ok = next_result_page(site.session);
  }
  if (site.report(ok)) list_changed(first);
}

void CacheListView::open_row(int row) {
  set_single_open_options();
  WindowSite site(this);
  bool ok;
  {
    WaitCursor wait;
    ok = open_cache(site.session, row, false);
  }
  if (!site.report(ok)) return;
  refresh_summary_from_record(cache_list.summaries[row]);
  list_->viewport()->update();
  soft_keys_changed();
  if (DeviceFrame* f = frame()) open_cache_detail_view(f, row);
}

void CacheListView::post_log(int row) {
  if (row < 0 || row >= list_size()) return;
  set_single_open_options();
  WindowSite site(this);
  bool ok;
  {
    WaitCursor wait;
    ok = open_cache(site.session, row, false);
  }
  if (!site.report(ok)) return;
  if (DeviceFrame* f = frame()) open_log_dialog(f, 0, -1);
  list_->viewport()->update();
}

void CacheListView::find_nearby(int row) {
  if (row < 0 || row >= list_size()) return;
  CacheSummary c = cache_list.summaries[row];
  cache_list.showing_favourites = cache_list.showing_saved_list = cache_list.named_list = false;
  cache_list.list_from_file = false;
  // The site finds the caches near one of its own by its code; any other
  // entry is searched around its position.
  SearchRequest request;
  if (c.cache_code.size() > 2 && starts_with(c.cache_code, u"GC")) {
    request.mode = SearchMode::Code;
    request.text = c.cache_code;
  } else {
    request.mode = SearchMode::Coordinates;
    request.origin = SearchOrigin{c.latitude, c.longitude};
  }
  request.type_filter = static_cast<int>(settings.REG_MAIN_LST);
  WindowSite site(this);
  Outcome outcome;
  {
    WaitCursor wait;
    outcome = run_search(site.session, request);
  }
  if (!site.report(outcome)) return;
  cache_list.list_title = u"Find nearby";
  list_changed(0);
}

void CacheListView::add_to_favourites(int row) {
  if (row < 0 || row >= list_size()) return;
  for (int i = 0; i < list_size(); ++i) cache_list.sort_keys[i].entry = i == row ? 1 : 0;
  add_chosen_to_favourites(this);
}

void CacheListView::remove_entries(bool all) {
  int row = selected_row();
  if (!ask(this, all ? 2070 : 2013, u"")) return;
  for (int i = 0; i < list_size(); ++i) cache_list.summaries[i].marked = all || i == row ? 1 : 0;
  remove_marked_entries(this);
  for (int i = 0; i < list_size(); ++i) cache_list.summaries[i].marked = 0;
  int n = list_size();
  list_changed(row >= 0 && row < n ? row : (n > 0 ? n - 1 : 0));
}

void CacheListView::reload_from_details() {
  if (!ask(this, 2117, u"")) return;
  {
    WaitCursor wait;
    for (int i = 0; i < list_size(); ++i)
      if (load_cache_record(kNoOwner, cache_list.summaries[i].cache_code))
        refresh_summary_from_record(cache_list.summaries[i]);
    write_cache_list(this, kHttpLogFolder, kPreviousListFile, false);
  }
  list_changed(std::max(0, selected_row()));
}

void CacheListView::save_list_as() {
  if (DeviceFrame* f = frame()) open_save_list_dialog(f);
}

void CacheListView::download_all() {
  DeviceFrame* f = frame();
  if (!f) return;
  if (download_all_dialog(f) != kDialogOk) return;
  if (!start_download_all()) return;
  download_progress_window(this);
  Outcome outcome = finish_download_all();
  soft_keys_changed();
  write_cache_list(this, kHttpLogFolder, kPreviousListFile, false);
  if (MessageSink* sink = message_sink())
    sink->show(this, 110, BoxStyle::Information, download_result_text(), load_catalogue_text(110));
  // What stopped the run, after the summary of what it stored.
  WindowSite(this).report(outcome);
  list_->viewport()->update();
}

// ------------------------------------------------------------------ opening

CacheListView* open_cache_list_view(DeviceFrame* frame, bool favourites, bool saved_list) {
  cache_list.showing_favourites = favourites;
  cache_list.showing_saved_list = saved_list;
  cache_list.named_list = favourites || saved_list;
  list_view_state = CacheListViewState{};
  if (open_list) open_list->close_view();
  auto* view = new CacheListView;
  frame->open_view(view);
  view->list_changed(0);
  view->list()->setFocus();
  return view;
}

CacheListView* cache_list_view() { return open_list; }

}  // namespace tovik

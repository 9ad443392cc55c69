/*
 * Shows the caches held in cache_list as rows painted on demand, with one footer row after the
 * last, and carries out the menu commands on them. The Qt model supplies only a row count and a
 * height; the delegate paints each row from the shared list. Commands address entries by row
 * index, change the list, then call list_changed when rows may have moved or changed in number, or
 * just repaint when only contents did. Move mode and timed sorting live in the process-wide
 * list_view_state, which also decides which commands are enabled. Site requests run through
 * WindowSite, with the wait cursor gone before the outcome is reported.
 */
#include "ui/views/cache_list_view.hpp"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <ctime>

#include "formats/kml_export.hpp"
#include "gps/coordinates.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/search.hpp"
#include "site/search_history.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "ui/formats/export_dialogs.hpp"
#include "ui/formats/gpx_dialogs.hpp"
#include "ui/platform/camera.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/progress_window.hpp"
#include "ui/platform/qt_text.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/site/log_dialog.hpp"
#include "ui/site/window_site.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_dialogs.hpp"
#include "ui/views/cache_list_row.hpp"
#include "ui/views/download_dialogs.hpp"
#include "ui/views/field_notes_list.hpp"
#include "views/cache_sort.hpp"
#include "views/field_notes.hpp"

namespace tovik {

// One instance serves the whole program: row painting, menu states and the timer all read it, and
// open_cache_list_view sets it back to defaults before building a view.
CacheListViewState list_view_state;

namespace {

// The search screen's mode of a search by cache code.
constexpr int kCodeMode = 1;

// The QPointer turns null by itself once the view is destroyed, so cache_list_view() then returns
// nullptr and not a dangling pointer.
QPointer<CacheListView> open_list;

// Counts the caches without the footer. The footer's row index equals this value, so every access
// to cache_list.summaries must first check row < list_size().
int list_size() { return cache_list_rows(); }

// Used both by the delegate and by render_row, so a row drawn into an image gets the same flags as
// on the screen.
CacheRowState row_state(bool selected) {
  return {selected, list_view_state.move_mode, list_view_state.refresh_period_ms != 0};
}

// Shared by all views, since set_location_prompt is static; passing it nullptr brings back
// ask_list_location.
CacheListView::LocationPrompt location_prompt = ask_list_location;

// Just the value 1 means offline; any other value leaves the network commands enabled.
bool offline() { return settings.REG_OFFLINE_MODE == 1; }

}  // namespace

// ------------------------------------------------------------------ model

int CacheListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_size() + 1; }

// Only the size hint is answered. Text and icons never pass through the model, because the
// delegate reads the cache list itself.
QVariant CacheListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::SizeHintRole && index.isValid()) return QSize(1, row_height);
  return {};
}

// The model keeps no count of its own, so a reset is what makes the view ask rowCount again. It
// also clears the view's current index, so a row has to be selected afterwards, as list_changed
// does.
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
  // All rows share row_height, which lets the view take one size hint for the whole list instead
  // of asking for each row.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  list_->installEventFilter(this);
  // Mouse presses arrive at the viewport and key presses at the list itself, so eventFilter has to
  // be installed on both.
  list_->viewport()->installEventFilter(this);
  // A tap on the row that is already selected is the action key on it.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) {
    // By the time of the click the pressed row is already current, so the comparison needs the row
    // remembered from before the press. With row 3 selected, a tap on 5 only selects it, and a
    // second tap on 5 opens it.
    if (i.row() == row_before_press_) row_action(i.row());
  });
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { soft_keys_changed(); });
  connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& i) { row_action(i.row()); });
  // fire_refresh_timer starts the timer again itself after each sort, so a slow sort cannot cause
  // timeouts to pile up.
  refresh_timer_.setSingleShot(true);
  connect(&refresh_timer_, &QTimer::timeout, this, &CacheListView::fire_refresh_timer);
  add_list_commands();
  open_list = this;
}

// The state outlives the view, so the modes are ended here; otherwise the flags would still say
// that a move or a refresh was going on with no list to show it.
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
  // The filter sees the press before the list handles it, so selected_row() still gives the old
  // selection here.
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) row_before_press_ = selected_row();
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      on_command(kCommandRowAction);
      // Returning true consumes the key, so the list does not act on Return as well.
      return true;
    }
  }
  return DeviceScreen::eventFilter(watched, event);
}

// The label depends on whether a refresh period is set, so each place that changes the period also
// calls soft_keys_changed.
QString CacheListView::left_key_text() const {
  return to_qstring(load_catalogue_text(list_view_state.refresh_period_ms != 0 ? 2300 : 2301));
}

int CacheListView::selected_row() const {
  QModelIndex i = list_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// The upper limit is list_size() and not one less, because the footer can be selected too. In an
// empty list any argument ends up at row 0, which is then the footer.
void CacheListView::select_row(int row) {
  row = std::clamp(row, 0, list_size());
  QModelIndex i = model_->index(row, 0);
  list_->setCurrentIndex(i);
  list_->scrollTo(i);
}

// The order matters: the reset drops the current index, and only then can select_row choose a row
// within the new count. Callers that want to keep the selection must read selected_row() before
// calling this.
void CacheListView::list_changed(int row) {
  model_->reset_count();
  select_row(row);
  list_->viewport()->update();
  soft_keys_changed();
}

// False for the footer and for no selection. Both coordinates must be non-empty, as sorting around
// the entry needs a full point.
bool CacheListView::row_has_position(int row) const {
  if (row < 0 || row >= list_size()) return false;
  const CacheSummary& c = cache_list.summaries[row];
  return !c.latitude.empty() && !c.longitude.empty();
}

void CacheListView::add_list_commands() {
  using namespace list_cmd;
  // No command but Back works while a cache is being moved, while the list is
  // empty or while it is refreshed by the clock; some want two caches to
  // compare and some the network.
  enum Needs { Any = 0, TwoCaches = 1, Online = 2 };
  // Builds the state function of a command. `also` is an extra test on the selected row and may be
  // empty; `needs` is a set of bits. The inner lambda copies both, because it is called long after
  // add_list_commands has returned, and it looks up the count and selection anew each time.
  auto when = [this](std::function<bool(int row)> also, int needs = Any) {
    return [this, also, needs] {
      const int n = list_size();
      bool on = !list_view_state.move_mode && n > 0 && list_view_state.refresh_period_ms == 0;
      if ((needs & TwoCaches) && n < 2) on = false;
      if ((needs & Online) && offline()) on = false;
      return enabled_if(on && (!also || also(selected_row())));
    };
  };
  auto cache_row = [this](int row) { return row >= 0 && row < list_size(); };
  auto placed_row = [this, cache_row](int row) { return cache_row(row) && row_has_position(row); };
  // The state comes from `when`, which is off while any period runs. The running period is thus
  // shown checked but cannot be chosen, and changing it means stopping with Back first.
  auto period = [this, when](int id, int ms) {
    auto enabled = when({}, TwoCaches);
    return Command{id,
                   [enabled, ms] {
                     CommandState st = enabled();
                     st.checkable = true;
                     st.checked = list_view_state.refresh_period_ms == ms;
                     return st;
                   },
                   [this, ms] { start_period(ms); }};
  };
  // Only the record and the row's look change, not the order, so a repaint is enough and the
  // selection stays.
  auto quick = [this, when, cache_row](int id, bool found) {
    return Command{id, when(cache_row), [this, found] {
                     quick_mark(this, cache_list.summaries[selected_row()].cache_code, found);
                     list_->viewport()->update();
                   }};
  };
  // Back and the row action have no state function, so the conditions of `when` do not apply to
  // them. Back must work to stop a refresh, and the row action to finish a move or to fetch a page
  // from the footer.
  std::vector<Command> rows = {
      {kCommandBack,
       {},
       [this] {
         if (list_view_state.refresh_period_ms != 0)
           stop_refresh();
         else
           close_view();
       }},
      {kCommandRowAction, {}, [this] { row_action(selected_row()); }},
      {DownloadAll, when({}, Online), [this] { download_all(); }},
      {ReloadFromDetail, when({}), [this] { reload_from_details(); }},
      {SaveAs, when({}), [this] { save_list_as(); }},
      {ExportGpx, when({}),
       [this] {
         if (DeviceFrame* f = frame()) export_gpx_dialog(f);
       }},
      {ExportPoi, when({}), [this] { export_poi(this); }},
      {ExportOzi, when({}),
       [this] {
         if (DeviceFrame* f = frame()) export_ozi_dialog(f);
       }},
      {GoogleMap, when({}),
       [this] {
         Outcome outcome;
         {
           // The inner block ends the wait cursor before show_outcome can open a message.
           WaitCursor wait;
           outcome = map_list();
         }
         show_outcome(this, outcome);
       }},
      {Camera, when({}), [this] { capture_photo(this); }},
      {CurrentLocation, when({}, TwoCaches), [this] { sort_current_location(); }},
      period(Period10s, 10000),
      period(Period30s, 30000),
      period(Period1m, 60000),
      period(Period3m, 180000),
      {ManualLocation, when({}, TwoCaches),
       [this] {
         // The navigation target stays as it was: the dialog only gives a point.
         double lat = 0, lon = 0;
         if (location_prompt(this, lat, lon)) sort_by_distance_from(lat, lon);
       }},
      {SelectedCache, when(placed_row, TwoCaches),
       [this] {
         ReferencePoint p = entry_position(cache_list.summaries[selected_row()]);
         sort_by_distance_from(p.latitude, p.longitude);
       }},
      {FindNearby, when(placed_row, Online), [this] { find_nearby(selected_row()); }},
      {AddToFavourites, when([cache_row](int row) { return cache_row(row) && !cache_list.showing_favourites; }),
       [this] { add_to_favourites(selected_row()); }},
      {Remove, when(cache_row), [this] { remove_entries(false); }},
      {RemoveAll, when({}), [this] { remove_entries(true); }},
      quick(FoundIt, true),
      quick(DidNotFind, false),
      {FieldNotes, when(cache_row),
       [this] {
         if (DeviceFrame* f = frame()) open_field_notes_list(f, cache_list.summaries[selected_row()].cache_code);
       }},
      {PostLog, when(cache_row, Online), [this] { post_log(selected_row()); }},
      {MoveTo, when(cache_row, TwoCaches),
       [this] {
         // Only the source is noted here. The next row action takes its row as the destination and
         // ends the mode.
         list_view_state.move_source = selected_row();
         list_view_state.move_mode = true;
         list_->viewport()->update();
         soft_keys_changed();
       }},
  };
  for (int id : {SortName, SortCode, SortType, SortSize, SortOwner, SortDate, SortDifficulty, SortTerrain, SortFound,
                 SortMemberOnly})
    rows.push_back({id, when({}, TwoCaches), [this, id] { sort_by_field(id); }});
  add_commands(std::move(rows));
}

// The order changes completely, so the selection goes to the first row, the top of the new order,
// and not to the entry selected before.
void CacheListView::sort_by_distance_from(double latitude, double longitude) {
  WaitCursor wait;
  sort_list_by_distance(this, {latitude, longitude});
  list_changed(0);
}

void CacheListView::sort_current_location() {
  ReferencePoint r = gps_reference();
  // Without a known position a timed refresh would fail again at each timeout, so it is stopped as
  // well. For a sort chosen once from the menu no period is set and the stop changes nothing.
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
  // The timer starts before the first sort so that, if no position is known, the stop_refresh
  // inside sort_current_location finds it running and stops it. The other way round, the timer
  // would be left running after the failure.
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
  // The function may also be called directly, while the timer is still counting, so it is stopped
  // first.
  refresh_timer_.stop();
  if (list_view_state.refresh_period_ms == 0) return;
  sort_current_location();
  // The period is read again because sort_current_location may have cleared it. The next wait
  // starts after the sort: with 10000 ms and a sort of 2 seconds, sorts begin about 12 seconds
  // apart.
  if (list_view_state.refresh_period_ms != 0) refresh_timer_.start(list_view_state.refresh_period_ms);
}

void CacheListView::sort_by_field(int command) {
  using namespace list_cmd;
  // Name is the starting value and SortName has no case of its own, so it falls to the default.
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

// One entry point for tap, double click, Return and the menu. It does one of three things, tested
// in this order: finish a move, open a cache, or fetch the next page from the footer.
void CacheListView::row_action(int row) {
  if (row < 0) return;
  if (list_view_state.move_mode) {
    // Passed on to move_list_entry and used afterwards as the row to select, so the selection can
    // follow the moved entry.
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
  // The old count is the index of the first new entry. With 20 caches the footer is row 20; after
  // a page is added, row 20 is the first new cache, and that one is selected.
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
  Outcome opened;
  {
    WaitCursor wait;
    opened = open_cache(site.session, row, false);
  }
  if (!site.report(opened)) return;
  // Opening a cache can bring newer data than the list had, so the row is brought up to date
  // before the detail view covers it.
  refresh_summary_from_record(cache_list.summaries[row]);
  list_->viewport()->update();
  soft_keys_changed();
  if (DeviceFrame* f = frame()) open_cache_detail_view(f, row);
}

// The cache is opened first because the log dialog works on the opened cache. Slot -1 means that
// no field note is the source of the text.
void CacheListView::post_log(int row) {
  if (row < 0 || row >= list_size()) return;
  set_single_open_options();
  WindowSite site(this);
  Outcome opened;
  {
    WaitCursor wait;
    opened = open_cache(site.session, row, false);
  }
  if (!site.report(opened)) return;
  if (DeviceFrame* f = frame()) open_log_dialog(f, 0, -1);
  list_->viewport()->update();
}

void CacheListView::find_nearby(int row) {
  if (row < 0 || row >= list_size()) return;
  // A copy, not a reference: the search below replaces the list this entry belongs to.
  CacheSummary c = cache_list.summaries[row];
  // The coming list is a search result, so the marks of favourites, saved and file lists are
  // cleared before the search runs.
  cache_list.showing_favourites = cache_list.showing_saved_list = cache_list.named_list = false;
  cache_list.list_from_file = false;
  // The site finds the caches near one of its own by its code; any other
  // entry is searched around its position.
  SearchRequest request;
  // The length test sends a bare "GC" without anything after it to the search by coordinates.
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
  // Every entry is written, not only the chosen one, so a value left from earlier use of sort_keys
  // cannot add another cache.
  for (int i = 0; i < list_size(); ++i) cache_list.sort_keys[i].entry = i == row ? 1 : 0;
  report(this, add_chosen_to_favourites());
}

void CacheListView::remove_entries(bool all) {
  // Read before the removal, since list_changed resets the model and with it the selection.
  int row = selected_row();
  if (!ask(this, all ? 2070 : 2013, u"")) return;
  for (int i = 0; i < list_size(); ++i) cache_list.summaries[i].marked = all || i == row ? 1 : 0;
  report(this, remove_marked_entries());
  // Entries that are still in the list must not keep their mark, or a later removal could take
  // them too.
  for (int i = 0; i < list_size(); ++i) cache_list.summaries[i].marked = 0;
  int n = list_size();
  // The same index now holds the entry that followed the removed one. Removing row 4 of 5 leaves 4
  // entries, so row 3 is selected; an emptied list gives row 0, the footer.
  list_changed(row >= 0 && row < n ? row : (n > 0 ? n - 1 : 0));
}

void CacheListView::reload_from_details() {
  if (!ask(this, 2117, u"")) return;
  {
    WaitCursor wait;
    // An entry whose record cannot be loaded keeps its present summary, and the loop goes on with
    // the next.
    for (int i = 0; i < list_size(); ++i)
      if (load_cache_record(cache_list.summaries[i].cache_code)) refresh_summary_from_record(cache_list.summaries[i]);
    report(this, write_cache_list(kHttpLogFolder, kPreviousListFile, false));
  }
  // The argument is worked out before the model is reset, so the selection survives; -1 becomes
  // row 0.
  list_changed(std::max(0, selected_row()));
}

void CacheListView::save_list_as() {
  if (DeviceFrame* f = frame()) open_save_list_dialog(f);
}

void CacheListView::download_all() {
  DeviceFrame* f = frame();
  if (!f) return;
  // The steps depend on each other: the dialog sets the options, start_download_all begins the
  // run, the progress window waits for it, and only then does finish_download_all collect the
  // outcome.
  if (download_all_dialog(f) != kDialogOk) return;
  if (!start_download_all()) return;
  download_progress_window(this);
  Outcome outcome = finish_download_all();
  soft_keys_changed();
  report(this, write_cache_list(kHttpLogFolder, kPreviousListFile, false));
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
  // The new view must not begin in a move or refresh left by the last one. The list flags above
  // are set first as well, because the view's menu reads them.
  list_view_state = CacheListViewState{};
  if (open_list) open_list->close_view();
  auto* view = new CacheListView;
  frame->open_view(view);
  // Called only after the view is in its frame; it selects the first row, or the footer when the
  // list is empty.
  view->list_changed(0);
  view->list()->setFocus();
  return view;
}

CacheListView* cache_list_view() { return open_list; }

}  // namespace tovik

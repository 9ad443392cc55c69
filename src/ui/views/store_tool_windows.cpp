/*
 * Shows lists of rows that can be ticked, one for cache folders and one for cache list files, and
 * runs commands on the ticked rows. An opener scans into the shared cache_db or list_merge, opens
 * the window and then calls rows_changed. The common base class handles taps, Enter, selection and
 * the row background, and reaches the entries through the virtual row_count, toggle_row and
 * paint_row. The windows keep no copy of the entries, so whatever adds, removes or reorders them
 * must call rows_changed. Each destructor empties its shared list.
 */
#include "ui/views/store_tool_windows.hpp"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>

#include "platform/text.hpp"
#include "platform/text_scan.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/owner_drawn_list.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "views/cache_db.hpp"

namespace tovik {

namespace {

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

void show_count(Owner owner, std::u16string_view format, int n) {
  show_plain_text(owner, BoxStyle::Information, format_text(format, {static_cast<long long>(n)}));
}

}  // namespace

// ------------------------------------------------------------------ the list

TickListWindow::TickListWindow(QWidget* parent) : DeviceScreen(parent) {
  // The list holds no rows of its own: it asks for the count and has each row painted through
  // these callbacks, which end in the derived window's overrides.
  list_ = new OwnerDrawnList(
      [this] { return row_count(); },
      [this](QPainter& p, const QRect& box, int row, bool selected) { paint_framed_row(p, box, row, selected); }, this);
  // Key presses go to the list, which has the focus, so Enter has to be caught there by
  // eventFilter.
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  // One tap selects the row and toggles its tick (a double tap is two taps).
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) {
    toggle_row(i.row());
    redraw();
  });
  // A move of the selection by keys changes no tick and calls no redraw, so the soft keys are
  // refreshed from here.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { soft_keys_changed(); });
}

int TickListWindow::selected_row() const { return list_->selected_row(); }

void TickListWindow::select_row(int row) { list_->select_row(row); }

// Call this after the entries were replaced, removed or sorted. The selection goes back to the
// first row, as the old row number may now mean another entry or none.
void TickListWindow::rows_changed() {
  list_->rows_changed();
  if (row_count() > 0) select_row(0);
  redraw();
}

void TickListWindow::make_counted(int (*make)(Owner), std::u16string_view format) {
  int n;
  {
    // The inner block takes the wait cursor away before the message box opens.
    WaitCursor wait;
    n = make(this);
  }
  // A negative result shows no count, while zero is reported like any other number. The redraw
  // follows in both cases, since the command may have changed ticks or states.
  if (n >= 0) show_count(this, format, n);
  redraw();
}

void TickListWindow::redraw() {
  list_->viewport()->update();
  soft_keys_changed();
}

QImage TickListWindow::render_row(int row, int width) const { return list_->render_row(row, width); }

void TickListWindow::paint_framed_row(QPainter& p, const QRect& box, int row, bool selected) const {
  // paint_background fills the row and returns the colour for the text, so it has to run before
  // anything is drawn on top.
  p.setPen(OwnerDrawnList::paint_background(p, box, selected, list_->palette()));
  p.setFont(font_at_pixels(11 * scale()));
  // A row outside the current entries is left as bare background, which lets the paint_row
  // overrides index their entries without a check of their own.
  if (row >= 0 && row < row_count()) paint_row(p, box, row);
}

void TickListWindow::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

bool TickListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Enter toggles the tick just as a tap does, and is consumed so that the list doesn't act on
    // it as well. Without a selected row it passes on.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && selected_row() >= 0) {
      toggle_row(selected_row());
      redraw();
      return true;
    }
  }
  return DeviceScreen::eventFilter(watched, event);
}

// ------------------------------------------------------------------ cache database

CacheDbWindow::CacheDbWindow(QWidget* parent) : TickListWindow(parent) {
  using namespace db_cmd;
  setObjectName("TOVIK_CACHE_DB_WND_CLASS");
  list()->setObjectName("cache_db_list");
  std::vector<Command> rows = {
      {DeleteChecked, [] { return enabled_if(cache_db.any_ticked); },
       [this] {
         {
           WaitCursor wait;
           delete_ticked_folders(this);
         }
         // When the last folder is gone the window closes, and the handler returns at once instead
         // of refreshing a list that is going away.
         if (cache_db.entries.empty()) {
           close_view();
           return;
         }
         rows_changed();
       }},
      {CreateList, [] { return enabled_if(cache_db.any_ticked); },
       [this] { make_counted([](Owner o) { return create_list_from_ticked(o); }, u"%d Cache(s)"); }},
  };
  // Each handler captures its id by value, because the loop variable is gone by the time the
  // command runs. Sorting is enabled from two entries up, and the state also tells whether this
  // order is the current one.
  for (int id : {SortCode, SortName, SortType, SortFound, SortOwner})
    rows.push_back({id,
                    [id] {
                      return CommandState{cache_db.entries.size() > 1, cache_db.sort_command == id, true};
                    },
                    [this, id] {
                      WaitCursor wait;
                      sort_cache_db(id);
                      rows_changed();
                    }});
  for (int id : {CheckFound, CheckFoundBlue, CheckDidNotFind, CheckDisabled, CheckOwned, CheckOther, CheckUnknown,
                 CheckAll, UncheckAll})
    rows.push_back({id, {}, [this, id] {
                      tick_by_command(id);
                      redraw();
                    }});
  add_commands(std::move(rows));
}

CacheDbWindow::~CacheDbWindow() { cache_db.entries.clear(); }

int CacheDbWindow::menu_resource_id() const { return cache_db.removal_mode ? kCacheDbRemoveMenu : kCacheDbListMenu; }

int CacheDbWindow::row_count() const { return static_cast<int>(cache_db.entries.size()); }

// The row must not be negative, since the cast would turn -1 into a huge index. Callers pass a
// clicked row or a selection already tested for >= 0.
void CacheDbWindow::toggle_row(int row) { toggle_tick(static_cast<std::size_t>(row)); }

void CacheDbWindow::paint_row(QPainter& p, const QRect& box, int row) const {
  const CacheFolderEntry& e = cache_db.entries[static_cast<std::size_t>(row)];
  const int s = scale(), m = 2 * s, R = box.width();
  const QSize ic = skin.cell_size(SkinRole::CacheIcon);
  const QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  // Cell 2 marks a readable folder that has a summary, cell 3 one that lacks either.
  draw_skin_cell(p, m, m, SkinRole::CacheIcon, e.readable && e.has_summary ? 2 : 3);
  // A QRect made from two points includes both corners, hence the - 1 at the right and bottom
  // edges.
  p.drawText(QRect(QPoint(ic.width() + 2 * m, m), QPoint(R - m - 1, std::max(m, tc.height()) - 1)),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("(") + qs(e.code) + QStringLiteral(")"));
  if (e.readable) {
    const int y = s == 2 ? m : 0;
    draw_skin_cell(p, R - tc.width() - m, y, SkinRole::CacheTypeIcon, std::clamp(e.cache_type, 0, 14));
    // The status icon stands to the left of the type icon. With a row 240 wide, cells 16 wide and
    // m = 2, the type is at x = 222 and the status at 204.
    if (e.status != 0) draw_skin_cell(p, R - 2 * (m + tc.width()), y, SkinRole::CacheTypeIcon, e.status);
    p.drawText(QRect(QPoint(2 * m + tc.width(), 2 * m + ic.height()), QPoint(R - m - 1, box.height() - 1)),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               qs(e.title) + QStringLiteral(" / ") + qs(e.owner_name));
  }
  if (e.ticked)
    draw_skin_cell(p, m, box.height() - tc.height() - m, SkinRole::CacheTypeIcon, cache_db.removal_mode ? 22 : 21);
}

CacheDbWindow* open_cache_db_window(DeviceFrame* frame, bool removal_mode) {
  // Set before the window exists, because its menu and its tick icon are both chosen by this mode.
  cache_db.removal_mode = removal_mode;
  {
    WaitCursor wait;
    // A failed scan opens no window, so callers must expect nullptr.
    if (!scan_cache_db(frame)) return nullptr;
  }
  cache_db.sort_command = db_cmd::SortCode;
  auto* w = new CacheDbWindow;
  frame->open_view(w);
  // The window is constructed without telling the list about its rows; this call does so and
  // selects the first one.
  w->rows_changed();
  w->list()->setFocus();
  return w;
}

// ------------------------------------------------------------------ merge

ListMergeWindow::ListMergeWindow(QWidget* parent) : TickListWindow(parent) {
  setObjectName("TOVIK_CACHE_MERGE_WND_CLASS");
  list()->setObjectName("merge_list");
  // Builds the handler for either command. The flag is copied into the inner lambda, which
  // outlives this call.
  auto tick_all = [this](bool on) {
    return [this, on] {
      tick_all_lists(on);
      redraw();
    };
  };
  add_commands({
      {db_cmd::CheckAll, {}, tick_all(true)},
      {db_cmd::UncheckAll, {}, tick_all(false)},
      {kCommandMergeLists, [] { return enabled_if(list_merge.merge_ready); },
       [this] { make_counted([](Owner o) { return merge_ticked_lists(o); }, u"%d Cache List(s)"); }},
  });
}

// The entries live in the shared list_merge, not in the window, and would otherwise stay in memory
// after it closes.
ListMergeWindow::~ListMergeWindow() { list_merge.entries.clear(); }

int ListMergeWindow::row_count() const { return static_cast<int>(list_merge.entries.size()); }

void ListMergeWindow::toggle_row(int row) { toggle_list_tick(static_cast<std::size_t>(row)); }

void ListMergeWindow::paint_row(QPainter& p, const QRect& box, int row) const {
  const ListFileEntry& e = list_merge.entries[static_cast<std::size_t>(row)];
  const int m = 2 * scale();
  const QSize ic = skin.cell_size(SkinRole::CacheIcon);
  const QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  draw_skin_cell(p, m, m, SkinRole::CacheIcon, 2);
  std::u16string title;
  // The extension is dropped for display alone: "trip.xml" is drawn as "trip", while the entry
  // keeps its file name.
  replace_all(e.file_name, u".xml", u"", title);
  p.drawText(QRect(QPoint(ic.width() + 2 * m, m), QPoint(box.width() - m - 1, box.height() - m - 1)),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, qs(title));
  if (e.ticked) draw_skin_cell(p, m, box.height() - tc.height() - m, SkinRole::CacheTypeIcon, 21);
}

// Scans before creating the window, so a failure leaves the current view in place and returns
// nullptr.
ListMergeWindow* open_merge_window(DeviceFrame* frame) {
  {
    WaitCursor wait;
    if (!scan_cache_lists(frame)) return nullptr;
  }
  auto* w = new ListMergeWindow;
  frame->open_view(w);
  w->rows_changed();
  w->list()->setFocus();
  return w;
}

}  // namespace tovik

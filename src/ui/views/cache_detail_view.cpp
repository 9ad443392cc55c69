/*
 * Shows the cache held in current_cache: a painted header, a grid of eight buttons and the
 * commands behind them. The header reads the record and the marker files at each paint, but the
 * description and static map pages are built once and must be rebuilt by build_documents() when
 * the record changes. button_rect() places the grid for two or three columns, and moved_focus()
 * follows the same placing for the arrow keys. A press becomes a command through send_button(),
 * with a short delay for Inventory. Where the grid does not fit, scroll_ shifts the view.
 */
#include "ui/views/cache_detail_view.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>
#include <ctime>
#include <memory>

#include "formats/kml_export.hpp"
#include "formats/map_handoff.hpp"
#include "gps/gps_fix.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/search.hpp"
#include "store/cache_list.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/log_entries.hpp"
#include "store/user_waypoints.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/waypoint_list_view.hpp"
#include "ui/platform/camera.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/site/log_dialog.hpp"
#include "ui/site/log_viewer.hpp"
#include "ui/site/window_site.hpp"
#include "ui/store/note_editor.hpp"
#include "ui/trackables/trackable_detail_view.hpp"
#include "ui/trackables/trackable_select_list.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/download_dialogs.hpp"
#include "ui/views/field_notes_list.hpp"
#include "ui/views/html_view.hpp"
#include "views/cache_documents.hpp"
#include "views/cache_sort.hpp"
#include "views/field_notes.hpp"
#include "views/html_links.hpp"

namespace tovik {

namespace {

// Turns null when the view is destroyed, so neither the next opening nor cache_detail_view() meets
// a dangling pointer.
QPointer<CacheDetailView> open_detail;

// The waypoint list of the current cache; its pages open in the HTML viewer,
// where an area map centres on the waypoint.
void open_cache_waypoints(DeviceFrame* frame) {
  WaypointListHooks hooks;
  hooks.show_page = [](DeviceFrame* f, int index) {
    HtmlOptions options;
    options.browse_mode = 3;
    // The page's area map: its soft keys come from the area map menu.
    options.static_map = index + 1;
    // Right steps to the next page and wraps from the last to the first;
    // Left stops at the first.
    auto at = std::make_shared<int>(index);
    // Both callbacks hold the same shared index: step() moves it and shown_waypoint() reads it, so
    // the viewer learns which waypoint is on show after each step. It outlives this function
    // because the callbacks own it.
    options.shown_waypoint = [at] { return *at; };
    options.step = [at](bool forward, std::u16string& page) {
      // The total is read again at each step, so waypoints added or deleted while a page is open
      // are counted.
      int total = waypoint_total(current_cache);
      // With a single page there is nowhere to go; returning false leaves the page text untouched.
      if (total <= 1) return false;
      if (forward)
        *at = (*at + 1) % total;
      else if (*at > 0)
        --*at;
      else
        return false;
      page = waypoint_page_html(current_cache, *at);
      return true;
    };
    show_html(f, waypoint_page_html(current_cache, index), options);
  };
  // All waypoints, or one, go to the map program as placemarks.
  hooks.show_on_map = [](DeviceScreen* owner, int index) {
    // A negative index stands for all waypoints.
    show_outcome(owner, index < 0 ? map_waypoints() : map_waypoint(index));
  };
  // The hooks are installed before the list opens, so its first row already has them.
  set_waypoint_list_hooks(std::move(hooks));
  open_waypoint_list(frame);
}

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

bool offline() { return settings.REG_OFFLINE_MODE == 1; }

// In focus order: the left column 0..3, then the right column 4..7.
const DetailButton kButtons[8] = {
    {0, 1, detail_cmd::Description, 0}, {1, 3, detail_cmd::Logs, 2},   {2, 5, detail_cmd::Inventory, 4},
    {3, 11, detail_cmd::Waypoints, 10}, {4, 2, detail_cmd::Hint, 1},   {5, 4, detail_cmd::Map, 3},
    {6, 6, detail_cmd::Gps, 5},         {7, 12, detail_cmd::Note, 11},
};

// Arrow keys over the button grid.
int moved_focus(int key, int f, bool three) {
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    if (f < 0) return f;
    // With two columns the same row on the other side is 4 away: 1 goes to 5 and 5 back to 1.
    if (!three) return f < 4 ? f + 4 : f - 4;
    bool right = key == Qt::Key_Right;
    // In three columns the middle one holds only 7, in the second row, and 3, in the third. Right
    // therefore runs 1, 7, 5 and round again, or 2, 3, 6 and round again, and Left runs the other
    // way. The first row has no middle button, so 0 and 4 just swap.
    switch (f) {
      case 0: return 4;
      case 4: return 0;
      case 1: return right ? 7 : 5;
      case 7: return right ? 5 : 1;
      case 5: return right ? 1 : 7;
      case 2: return right ? 3 : 6;
      case 3: return right ? 6 : 2;
      case 6: return right ? 2 : 3;
    }
    return f;
  }
  if (key == Qt::Key_Up) {
    if (!three) {
      if (f == 0) return 3;
      // Up from the top of the right column wraps to its foot, and without focus it also starts
      // there.
      if (f == 4 || f < 0) return 7;
      return f - 1;
    }
    // The side columns are three high here, so 0 wraps to 2 and 4 to 6; the middle buttons 3 and 7
    // swap. The rest move up by one, such as 5 to 4.
    switch (f) {
      case 0: return 2;
      case 4: return 6;
      case -1: return 6;
      case 3: return 7;
      case 7: return 3;
    }
    return f - 1;
  }
  if (key == Qt::Key_Down) {
    if (!three) {
      if (f == 3) return 0;
      if (f == 7) return 4;
      // Without focus f is -1, so adding 1 lands on the first button, 0.
      return f + 1;
    }
    // The reverse of Up: 2 wraps to 0, 6 to 4, and the middle pair swaps. Without focus, -1
    // becomes 0 here too.
    switch (f) {
      case 2: return 0;
      case 6: return 4;
      case 3: return 7;
      case 7: return 3;
    }
    return f + 1;
  }
  return f;
}

}  // namespace

CacheDetailView::CacheDetailView(int entry, QWidget* parent) : DetailScreen(kButtons, parent), entry_(entry) {
  setObjectName("TOVIK_CACHE_DETAIL_WND_CLASS");
  add_detail_commands();
  // Single shot, so one release sends one Inventory command; a second release within the 50 ms
  // restarts the wait and does not queue another.
  inventory_timer_.setSingleShot(true);
  inventory_timer_.setInterval(50);
  connect(&inventory_timer_, &QTimer::timeout, this, [this] { on_command(detail_cmd::Inventory); });
  // Reads current_cache, which must therefore hold the cache to be shown before the view is
  // created.
  build_documents();
}

void CacheDetailView::build_documents() {
  // Both pages are kept as text. After a change to current_cache they stay as they were until this
  // runs again, and an empty description page also greys its button.
  detail_document_ = build_detail_document(current_cache);
  static_map_document_ = build_static_map_document(current_cache);
}

bool CacheDetailView::three_columns() const {
  QSize s = frame() ? frame()->screen_size() : size();
  // The screen decides, not the view's own size, as long as there is a frame. 240 by 240 gets
  // three columns although it is square; 480 by 480 gets two, and 320 by 240 three.
  return (s.width() == 240 && s.height() == 240) || s.width() > s.height();
}

int CacheDetailView::header_height() const {
  const int m = 2 * scale();
  const int L = skin.image(SkinRole::CacheSizeIcon).height;
  const int T = skin.image(SkinRole::CacheTypeIcon).height;
  // Equal to the second line, y2, in paint_header(), so the grid starts below what is drawn there.
  // With scale 1, L 12 and T 16 it is 16 + 16 + 60 + 1 = 93.
  return T + 8 * m + 5 * L + 1;
}

QRect CacheDetailView::button_rect(int focus) const {
  QSize cell = skin.cell_size(SkinRole::DetailButton);
  const int bw = cell.width(), bh = cell.height();
  QSize screen = frame() ? frame()->screen_size() : size();
  const int Ws = screen.width(), Hs = std::min(screen.height(), 640);
  const int B = frame() ? frame()->soft_key_height() : 0;
  const bool three = three_columns();
  const int c = three ? 3 : 2, r = three ? 3 : 4;
  const int F = header_height();
  // The spare width is split evenly around the columns: 240 wide with two buttons of 60 gives (240
  // - 120) / 3 = 40.
  const int gx = (Ws - bw * c) / (c + 1);
  // The grid fills the space between the header and the soft-key bar (the
  // device's own formula also takes off a task bar at the top, which this
  // screen does not have). Where even that is too small the grid starts right
  // under the header and the view scrolls.
  const int t = Hs - B - bh * r - F;
  // Shares the spare height among the gaps, one more than there are rows, then adds half of what
  // the division left over. With t 43 and four rows: 43 / 5 = 8, remainder 3, so the gap becomes
  // 9.
  int gy = std::max(0, t / (r + 1));
  if (t > 0) gy += (t - (r + 1) * gy) / 2;
  // When the buttons are higher than the space, the gap is a small fixed one, so they stay apart
  // and run past the bottom, where scrolling reaches them.
  gy = std::max(gy, t < 0 ? 2 * scale() : 0);
  int col = 0, row = 0;
  if (focus < 3) {
    row = focus;
  } else if (focus >= 4 && focus < 7) {
    // The right column is the last one, 1 of two or 2 of three.
    col = c - 1;
    row = focus - 4;
  }
  int x = gx + col * (bw + gx);
  // Buttons 3 and 7 fit no three-row side column. With three columns they go to the middle, 7
  // above 3; with two they form the fourth row. moved_focus() relies on this placing.
  if (focus == 3 || focus == 7) {
    if (three) {
      x = Ws == 240 && screen.height() == 240 ? (240 - bw) / 2 : (Ws - bw) / 2;
      row = focus == 7 ? 1 : 2;
    } else {
      row = 3;
      x = focus == 3 ? gx : gx + (c - 1) * (bw + gx);
    }
  }
  return QRect(x, F + gy + row * (gy + bh), bw, bh);
}

bool CacheDetailView::button_enabled(int focus) const {
  switch (focus) {
    case 0: return !detail_document_.empty();
    // Read from the record at each call, so after a reload these buttons change without a rebuild,
    // unlike the description button above.
    case 4: return !current_cache.hint.empty();
    case 1: return current_cache.log_count > 0;
    case 2: return current_cache.inventory_count > 0;
    // The map program; a cache without coordinates says so.
    case 5: return true;
    // The Note button only when the cache has a note (the menu's Note always).
    case 7: return note_exists(NoteSubject::Cache, current_cache.cache_code);
    case 3: return true;  // the waypoint list, where own waypoints are added
    case 6: return true;  // the GPS monitor on this cache
    default: return false;
  }
}

int CacheDetailView::content_height() const {
  int bottom = height();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. Starting from the window
  // height means that a grid that fits leaves nothing to scroll.
  for (const DetailButton& b : kButtons) bottom = std::max(bottom, button_rect(b.focus).bottom() + 1 + 2 * scale());
  return bottom;
}

void CacheDetailView::set_scroll(int y) {
  y = std::clamp(y, 0, std::max(0, content_height() - height()));
  // Returning early at either end saves a repaint for each further wheel step.
  if (y == scroll_) return;
  scroll_ = y;
  update();
}

void CacheDetailView::scroll_to_focus() {
  if (focus_index_ < 0) return;
  QRect at = button_rect(focus_index_).adjusted(0, -2 * scale(), 0, 2 * scale());
  // Lines up the button's lower edge, margin included, with the window's foot. With a height of
  // 200, scale 1 and a button from 230 to 269, the margin makes that 228 to 271, so the scroll
  // becomes 271 + 1 - 200 = 72.
  if (at.bottom() >= scroll_ + height()) set_scroll(at.bottom() + 1 - height());
  if (at.top() < scroll_) set_scroll(at.bottom() + 1 - height());  // with as much above it as fits
  // The top row shows with the header above it.
  if (button_rect(focus_index_).top() <= button_rect(0).top()) set_scroll(0);
}

// A usual wheel notch is 120 units, so it moves the view 30 pixels; turning away from the user
// gives a positive delta and scrolls up.
void CacheDetailView::wheelEvent(QWheelEvent* event) { set_scroll(scroll_ - event->angleDelta().y() / 4); }

void CacheDetailView::paint_header(QPainter& p) const {
  const int s = scale();
  const int m = 2 * s;
  const int W = width();
  const int L = skin.image(SkinRole::CacheSizeIcon).height;
  const int T = skin.image(SkinRole::CacheTypeIcon).height;
  const QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  const QSize sc = skin.cell_size(SkinRole::CacheSizeIcon);
  const QSize ic = skin.cell_size(SkinRole::CacheIcon);
  const QSize lc = skin.cell_size(SkinRole::LogTypeIcon);
  const QSize star = skin.cell_size(SkinRole::CacheStarIcon);
  const CacheRecord& r = current_cache;
  p.setPen(Qt::black);
  p.setFont(font_at_pixels(11 * s));
  const QFontMetrics fm = p.fontMetrics();
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  auto row_box = [&](int top, int left = -1, int right = -1) {
    // A QRect made from two points includes both corners, hence the - 1 on each side. A negative
    // left or right stands for the page margin, so callers name only the edge they change.
    return QRect(QPoint(left < 0 ? m : left, top), QPoint((right < 0 ? W - m : right) - 1, top + L + m - 1));
  };

  p.drawText(row_box(m), flags, qs(r.cache_title) + QStringLiteral(" / ") + qs(r.byWhom));

  const int icons_top = 2 * m + L;
  draw_skin_cell(p, m, icons_top, SkinRole::CacheTypeIcon, checked_code(r.cache_type, 14));
  int my_cache = 0;
  bool fit = false;
  // The entry is an index into the shared list, which may have changed since. Outside its count or
  // capacity both marks stay off, and only the marker files decide the status.
  if (entry_ >= 0 && entry_ < cache_list.cache_count && entry_ < static_cast<int>(cache_list.capacity())) {
    my_cache = cache_list.summaries[entry_].myCache;
    fit = cache_file_exists(cache_list.summaries[entry_].cache_code, u"fit");
  }
  // The first match wins: the user's own cache, then the "fit", "fnd", "dnf" and "dis" files. A
  // cache with both "fnd" and "dis" shows 21, but an own cache with "dis" shows 16. At -1 no
  // status is drawn.
  int status = -1;
  if (my_cache == 1)
    status = cache_file_exists(r.cache_code, u"dis") ? 16 : 17;
  else if (fit)
    status = 15;
  else if (cache_file_exists(r.cache_code, u"fnd"))
    status = 21;
  else if (cache_file_exists(r.cache_code, u"dnf"))
    status = 22;
  else if (cache_file_exists(r.cache_code, u"dis"))
    status = 16;
  if (status >= 0) draw_skin_cell(p, m + tc.width() + m, icons_top, SkinRole::CacheTypeIcon, status);
  if (r.contain_image == 1) draw_skin_cell(p, 3 * m + 2 * tc.width(), icons_top, SkinRole::CacheTypeIcon, 20);
  int code_x = lc.width() + 2 * tc.width() + 3 * m + 3 * s;
  p.drawText(QRect(code_x, icons_top, W - code_x, T), flags,
             QStringLiteral("(") + qs(r.cache_code) + QStringLiteral(")"));
  const int size_x = W - 2 * m - sc.width();
  draw_skin_cell(p, size_x, icons_top, SkinRole::CacheSizeIcon, checked_code(r.cache_size, 7));
  auto record = cache_path(r.cache_code, u"xml");
  // The path is dereferenced only when stored is true, so a code that gives no path skips the age
  // icon and the age text.
  const bool stored = record && cache_file_exists(r.cache_code, u"xml");
  int age = stored ? record_age_days(*record, std::time(nullptr)) : 0;
  if (stored) {
    // Added in long long, so the largest int setting cannot overflow; with a setting of 10, an age
    // of 11 is the last to get cell 2.
    long long limit = static_cast<long long>(settings.REG_CACHE_ELAPSED_DAYS_MAX) + 1;
    draw_skin_cell(p, size_x - ic.width() - m, icons_top, SkinRole::CacheIcon, age >= 1 && age <= limit ? 2 : 3);
  }

  const int y1 = T + 2 * m + L + 1;
  // Leaves room for four rows, each L + m high, with a margin above the first and below the last.
  // The rows below start at y1 + m and step by L + m; a change here needs the same change in
  // header_height().
  const int y2 = y1 + 6 * m + 4 * L;
  p.setPen(palette().color(QPalette::Highlight));
  p.drawLine(0, y1, W - 1, y1);
  p.drawLine(0, y2, W - 1, y2);
  p.setPen(Qt::black);

  p.drawText(row_box(y1 + m), flags, qs(load_catalogue_text(2100)) + QStringLiteral(" ") + qs(r.placed));
  // Shares the row of the release date, set to the right, and appears from an age of one day.
  if (stored && age >= 1)
    p.drawText(row_box(y1 + m, m, W - 2 * m), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               qs(age_text(age, favourite_points_quiet(r.cache_code))));

  const int ratings = y1 + 2 * m + L;
  QString difficulty = qs(load_catalogue_text(2101)) + QStringLiteral(" ");
  p.drawText(row_box(ratings, m, W / 2), flags, difficulty);
  // Centres the stars in the row: with L 12, m 2 and a star 10 high they start 2 pixels down.
  int star_y = ratings + (L + m - star.height()) / 2;
  // The stars follow the label at its measured width, so a longer catalogue text pushes them
  // along.
  draw_skin_cell(p, m + fm.horizontalAdvance(difficulty), star_y, SkinRole::CacheStarIcon,
                 checked_code(r.difficulty, 10));
  QString terrain = qs(load_catalogue_text(2102)) + QStringLiteral(" ");
  p.drawText(row_box(ratings, W / 2 + m), flags, terrain);
  draw_skin_cell(p, W / 2 + m + fm.horizontalAdvance(terrain), star_y, SkinRole::CacheStarIcon,
                 checked_code(r.terrain, 10));

  p.drawText(row_box(y1 + 3 * m + 2 * L), flags, qs(coordinate_line(r.latitude, r.longitude)));
  p.drawText(row_box(y1 + 4 * m + 3 * L), flags, qs(load_catalogue_text(2103)) + QStringLiteral(" ") + qs(r.location));
}

// The Map button shows pressed while held even when it cannot work.
bool CacheDetailView::shows_pressed(int focus) const {
  return button_enabled(focus) || button(focus).command == detail_cmd::Map;
}

void CacheDetailView::release_button(int focus) {
  // The Inventory button answers after its timer, so the released picture shows first.
  if (button(focus).command == detail_cmd::Inventory)
    inventory_timer_.start();
  else
    send_button(focus);
}

void CacheDetailView::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter sends the command directly and does not pass through release_button(), so Inventory
    // has no timer delay here.
    send_button(focus_index_);
  } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
    focus_index_ = moved_focus(key, focus_index_, three_columns());
    scroll_to_focus();
  } else {
    DeviceScreen::keyPressEvent(event);
    // Keys left to the base class leave the focus alone, so the repaint below is skipped.
    return;
  }
  update();
}

void CacheDetailView::add_detail_commands() {
  using namespace detail_cmd;
  auto online = [] { return enabled_if(!offline()); };
  // A command that opens a view over the frame.
  auto over = [this](int id, std::function<CommandState()> state, std::function<void(DeviceFrame*)> open) {
    return Command{id, std::move(state), [this, open] {
                     // Without a frame there is nothing to open a view over, and the command does
                     // nothing.
                     if (DeviceFrame* f = frame()) open(f);
                   }};
  };
  auto quick = [this](int id, bool found) {
    return Command{id, {}, [this, found] {
                     quick_mark(this, current_cache.cache_code, found);
                     // The header looks the marker files up while painting, so a repaint is what
                     // brings a new mark on screen.
                     update();
                   }};
  };
  std::vector<Command> rows = {
      over(Description, {}, [this](DeviceFrame* f) { show_html(f, detail_document_); }),
      over(Hint, {}, [](DeviceFrame* f) { show_html(f, current_cache.hint); }),
      over(Logs, {},
           [](DeviceFrame* f) {
             // This command has no state test of its own, so a cache without logs is caught here
             // and opens no empty viewer.
             if (current_cache.log_count > 0)
               open_log_viewer(f, {log_entries_of(current_cache), log_counts_text(current_cache), 1, 1, u"",
                                   kLogTypeImagePlaceholder});
           }),
      over(StaticMap, {}, [this](DeviceFrame* f) { show_html(f, static_map_document_); }),
      quick(FoundIt, true),
      quick(DidNotFind, false),
      over(FieldNotes, {}, [](DeviceFrame* f) { open_field_notes_list(f, current_cache.cache_code); }),
      over(PostLog, online,
           [this](DeviceFrame* f) {
             // A finished dialog may have changed the record, so the stored pages are built again
             // before the repaint.
             if (open_log_dialog(f, 0, -1) == kDialogOk) build_documents();
             update();
           }),
      over(Inventory, {},
           [this](DeviceFrame* f) {
             // One trackable opens at once when it can be fetched; else the list.
             if (current_cache.inventory_count == 1 && !offline())
               on_command(kInventoryItemFirst);
             else if (current_cache.inventory_count > 0)
               open_trackable_select_list(f, [view = QPointer<CacheDetailView>(this)](int row) {
                 // The row is chosen later, when this view may already be closed; the QPointer
                 // then makes the choice do nothing. Row 2 becomes the command kInventoryItemFirst
                 // + 2, which looks up that item.
                 if (view) view->on_command(kInventoryItemFirst + row);
               });
           }),
      {Map, {}, [this] { show_outcome(this, map_current_cache()); }},
      over(
          Note, [] { return enabled_if(!current_cache.cache_code.empty()); },
          [](DeviceFrame* f) { open_note_editor(f, NoteSubject::Cache, current_cache.cache_code); }),
      {Camera, {}, [this] { capture_photo(this); }},
      over(Waypoints, {}, open_cache_waypoints),
      over(Gps, {}, [](DeviceFrame* f) { open_gps_monitor(f, true); }),
      {GalleryImages, [] { return enabled_if(!offline() && current_cache.log_cnt_gallery != 0); },
       [this] { open_in_browser(this, cache_gallery_url(current_cache.guid)); }},
      {OpenWebBrowser, online, [this] { open_in_browser(this, cache_details_page_url(current_cache.cache_code)); }},
      {ReloadCache, online, [this] { reload(); }},
      {FindNearBy, online, [this] { find_nearby(); }},
  };
  // Trackable n of the inventory.
  for (int item = 0; item < static_cast<int>(kMaxInventory); ++item)
    rows.push_back({kInventoryItemFirst + item,
                    [item] { return enabled_if(item < std::min(current_cache.inventory_count, int(kMaxInventory))); },
                    [this, item] {
                      // Looks the item up by guid and without force; its state test keeps item
                      // below both the inventory count and kMaxInventory.
                      look_up_and_show_trackable(frame(), this, true, current_cache.inventory[item].inventory_guid,
                                                 false);
                    }});
  add_commands(std::move(rows));
}

void CacheDetailView::reload() {
  DeviceFrame* f = frame();
  // Reloading works on a list entry, so a view opened with a negative entry has nothing to reload.
  if (!f || entry_ < 0) return;
  if (reload_settings_dialog(f) != 1) return;
  // Comes after the dialog is accepted and before open_cache(), so cancelling leaves the options
  // as they were.
  set_reload_options();
  {
    WaitCursor wait;
    WindowSite site(this);
    site.report(open_cache(site.session, entry_, true));
  }
  // Runs whatever the outcome was, so the pages match current_cache as the operation left it.
  build_documents();
  update();
}

void CacheDetailView::find_nearby() {
  // The list stops counting as favourites, a saved list or a file before the search; these flags
  // stay cleared even when the search fails.
  cache_list.showing_favourites = cache_list.showing_saved_list = cache_list.named_list = false;
  cache_list.list_from_file = false;
  WindowSite site(this);
  bool ok;
  {
    // The wait cursor ends with this block, before report() can show a box.
    WaitCursor wait;
    ok = search_by_code(site.session, current_cache.cache_code, 1, static_cast<int>(settings.REG_MAIN_LST));
  }
  // After a failure the view stays open on its cache; only a search that succeeded goes on to the
  // list.
  if (!site.report(ok)) return;
  // The list view is told first, if there is one, and then this view closes to uncover it.
  if (CacheListView* list = cache_list_view()) list->list_changed(0);
  close_view();
}

CacheDetailView* open_cache_detail_view(DeviceFrame* frame, int entry) {
  clear_target();
  // The old view goes before the new one is built, and open_detail is set last, so it does not
  // close the view just opened.
  if (open_detail) open_detail->close_view();
  auto* view = new CacheDetailView(entry);
  frame->open_view(view);
  view->setFocus();
  open_detail = view;
  return view;
}

CacheDetailView* cache_detail_view() { return open_detail; }

}  // namespace tovik

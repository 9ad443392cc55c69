/*
 * Paints the trackable held in current_trackable and runs its buttons and menu commands. The view
 * keeps no copy: painting, enabling and commands read the shared record afresh, so a repaint is
 * enough after a reload or a posted log. A lookup reports its outcome first and opens the view
 * only on success. At most one view is tracked, through open_view, and opening another closes it.
 * The header's rows and grid_top() use the same measures and have to change together.
 */
#include "ui/trackables/trackable_detail_view.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <ctime>

#include "shell/settings.hpp"
#include "store/notes.hpp"
#include "trackables/trackable_lookup.hpp"
#include "trackables/trackable_record.hpp"
#include "ui/platform/busy_soft_keys.hpp"
#include "ui/platform/camera.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/site/window_site.hpp"
#include "ui/store/note_editor.hpp"
#include "ui/trackables/trackable_log_dialog.hpp"
#include "ui/trackables/trackable_log_list.hpp"
#include "views/cache_documents.hpp"
#include "views/cache_sort.hpp"
#include "views/html_links.hpp"

namespace tovik {

namespace {

// A QPointer turns null when the view is destroyed, so trackable_detail_view() then returns null
// and not a dangling pointer.
QPointer<TrackableDetailView> open_view;
TrackableHtmlOpener html_opener;

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

bool offline() { return settings.REG_OFFLINE_MODE == 1; }

// In focus order: Goal, Logs (the left column), About, Post Log (the right
// column); focus / 2 is the column, focus % 2 the row.
const DetailButton kButtons[4] = {
    {0, 1, trackable_cmd::Goal, 6},
    {1, 3, trackable_cmd::Logs, 8},
    {2, 2, trackable_cmd::About, 7},
    {3, 4, trackable_cmd::PostLog, 9},
};

}  // namespace

void set_trackable_html_opener(TrackableHtmlOpener opener) { html_opener = std::move(opener); }

void open_trackable_html(DeviceFrame* frame, std::u16string document, int browse_mode) {
  // Until an opener is installed, or without a frame, the document is dropped and nothing opens.
  if (html_opener && frame) html_opener(frame, std::move(document), browse_mode);
}

TrackableDetailView::TrackableDetailView(QWidget* parent) : DetailScreen(kButtons, parent) {
  using namespace trackable_cmd;
  setObjectName("TOVIK_TRACKABLE_DETAIL_WND_CLASS");
  auto online = [] { return enabled_if(!offline()); };
  // A big button's command works when the button does.
  auto button_row = [this](int id, int focus, std::function<void(DeviceFrame*)> run) {
    // The state comes from button_enabled() with the button's focus number, so the menu entry and
    // the big button follow one rule: Logs, focus 1, needs a stored log count above 0 in both
    // places.
    return Command{id, [this, focus] { return enabled_if(button_enabled(focus)); },
                   [this, run] {
                     if (DeviceFrame* f = frame()) run(f);
                   }};
  };
  add_commands({
      button_row(Goal, 0, [](DeviceFrame* f) { open_trackable_html(f, current_trackable.goal, 0); }),
      button_row(About, 2, [](DeviceFrame* f) { open_trackable_html(f, current_trackable.about, 0); }),
      button_row(Logs, 1, [](DeviceFrame* f) { open_trackable_log_list(f); }),
      button_row(PostLog, 3,
                 [this](DeviceFrame* f) {
                   // A result of 1 means a log was posted; a cancelled dialog needs no repaint.
                   if (run_trackable_log_dialog(f) == 1) update();
                 }),
      {Reload, online,
       [this] {
         {
           // The inner block ends the wait cursor and the greyed keys before the soft keys and the
           // view are refreshed below it.
           WaitCursor wait;
           BusySoftKeys busy(frame());
           WindowSite site(this);
           // Repeats the last lookup with the same kind of key, and with force set, unlike the
           // lookup of an inventory item from the cache view.
           site.report(look_up_trackable(site.session, last_trackable_lookup.by_guid, last_trackable_lookup.key, true));
         }
         soft_keys_changed();
         update();
       }},
      {Note, [] { return enabled_if(is_safe_trackable_key(current_trackable.cache_code)); },
       [this] {
         if (DeviceFrame* f = frame()) open_note_editor(f, NoteSubject::Trackable, current_trackable.cache_code);
       }},
      {Camera, {}, [this] { capture_photo(this); }},
      {GalleryImages, [] { return enabled_if(!offline() && current_trackable.log_cnt_gallery != 0); },
       [this] { open_in_browser(this, trackable_gallery_url(current_trackable.gallery_id)); }},
      {OpenWebBrowser, online, [this] { open_in_browser(this, trackable_page_url(current_trackable)); }},
  });
}

int TrackableDetailView::line_height() const { return skin.image(SkinRole::CacheSizeIcon).height; }

int TrackableDetailView::grid_top() const {
  const int m = 2 * scale();
  const int L = line_height();
  const int T = skin.cell_size(SkinRole::CacheTypeIcon).height();
  // Adds up what paint_header() draws: title row, line, icon row, line, four fact rows and a
  // closing margin. With scale 1, L 12 and T 16, m is 2 and the sum is 4 + 12 + 1 + 4 + 16 + 1 + 2
  // + 56 + 2 = 98.
  return 2 * m + L + 1 + 2 * m + T + 1 + m + 4 * (L + m) + m;
}

QRect TrackableDetailView::button_rect(int focus) const {
  if (focus < 0 || focus > 3) return {};
  QSize cell = skin.cell_size(SkinRole::DetailButton);
  const int bw = cell.width(), bh = cell.height();
  const int W = width();
  // On a window higher than 640 pixels the buttons stay within the upper 640 and do not spread
  // further down.
  const int H = std::min(height(), 640);
  const int top = grid_top();
  // One third of the spare width goes left of, between and right of the columns: 240 wide with
  // buttons of 60 gives gaps of 40, so the columns start at 40 and 140.
  const int gx = (W - 2 * bw) / 3;
  // The gap never falls below 0, so on a low window the two rows touch but do not overlap.
  const int gy = std::max(0, (H - top - 2 * bh) / 3);
  const int column = focus / 2, row = focus % 2;
  return QRect(gx + column * (bw + gx), top + gy + row * (bh + gy), bw, bh);
}

bool TrackableDetailView::button_enabled(int focus) const {
  switch (focus) {
    case 0: return !current_trackable.goal.empty();
    case 1: return current_trackable.trackable_log_count > 0;
    case 2: return !current_trackable.about.empty();
    // Posting needs the site, so this button depends on the offline setting and not on the record.
    case 3: return !offline();
  }
  return false;
}

std::u16string TrackableDetailView::age_line() const {
  auto path = trackable_record_path(current_trackable.cache_code);
  if (!path || !trackable_record_exists(current_trackable.cache_code)) return {};
  int age = record_age_days(*path, std::time(nullptr));
  // The text starts at one day; a younger copy gives an empty line. The 0 takes the place where
  // the cache view passes the favourite points.
  return age >= 1 ? age_text(age, 0) : std::u16string();
}

int TrackableDetailView::age_icon() const {
  auto path = trackable_record_path(current_trackable.cache_code);
  if (!path || !trackable_record_exists(current_trackable.cache_code)) return -1;
  int age = record_age_days(*path, std::time(nullptr));
  // The sum is made in long long so that the largest int setting cannot overflow. With a setting
  // of 7 the limit is 8: a copy of 8 days gets cell 2, one of 9 days gets cell 3.
  long long limit = static_cast<long long>(settings.REG_CACHE_ELAPSED_DAYS_MAX) + 1;
  return age >= 1 && age <= limit ? 2 : 3;
}

void TrackableDetailView::paint_header(QPainter& p) const {
  const int s = scale();
  const int m = 2 * s;
  const int W = width();
  const int L = line_height();
  const QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  const QSize ic = skin.cell_size(SkinRole::CacheIcon);
  const int T = tc.height();
  const TrackableRecord& r = current_trackable;
  p.setPen(Qt::black);
  p.setFont(font_at_pixels(11 * s));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  auto row_box = [&](int top) { return QRect(m, top, W - 2 * m, L + m); };

  p.drawText(row_box(m), flags, qs(r.title) + QStringLiteral(" / ") + qs(r.byWhom));
  const int y1 = 2 * m + L;
  p.setPen(palette().color(QPalette::Highlight));
  p.drawLine(0, y1, W - 1, y1);
  p.setPen(Qt::black);

  const int icons_top = y1 + 1 + m;
  draw_skin_cell(p, m, icons_top, SkinRole::CacheTypeIcon, r.type_TB == 1 ? 18 : 19);
  const int code_x = 2 * m + tc.width();
  // The right edge of the text moves in past the age icon and a gap only when a copy is stored;
  // otherwise the code has the row up to the margin.
  int right = W - m;
  const int icon = age_icon();
  if (icon >= 0) {
    right -= ic.width();
    draw_skin_cell(p, right, icons_top + (T - ic.height()) / 2, SkinRole::CacheIcon, icon);
    right -= m;
    p.drawText(QRect(code_x, icons_top, right - code_x, T), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               qs(age_line()));
  }
  p.drawText(QRect(code_x, icons_top, right - code_x, T), flags, QStringLiteral("(") + qs(r.cache_code) + ")");

  const int y2 = icons_top + T + m;
  p.setPen(palette().color(QPalette::Highlight));
  p.drawLine(0, y2, W - 1, y2);
  p.setPen(Qt::black);
  const struct {
    int label;
    const std::u16string& value;
  } facts[] = {{2104, r.placed}, {2105, r.origin}, {2106, r.spotted}, {2107, r.history}};
  int y = y2 + 1 + m;
  for (const auto& f : facts) {
    p.drawText(row_box(y), flags, qs(load_catalogue_text(f.label)) + QStringLiteral(" ") + qs(f.value));
    // Each fact moves down by L + m, the step that grid_top() counts four times; a fifth fact
    // needs a change there too, or it runs into the buttons.
    y += L + m;
  }
}

void TrackableDetailView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  int& f = focus_index_;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: send_button(f); return;
    // Flipping the lowest bit swaps the rows of a column, 2 to 3 and 3 to 2, so both keys do the
    // same once a button has the focus. Without focus, Down starts at Goal and Up at Post Log.
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The two rows of a column: 0 and 1, 2 and 3.
      if (f < 0)
        f = key == Qt::Key_Down ? 0 : 3;
      else
        f = f ^ 1;
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Adding 2 modulo 4 changes the column and keeps the row: 1 goes to 3 and 3 back to 1, for
      // either key. Without focus nothing moves.
      if (f >= 0) f = (f + 2) % 4;
      break;
    default: DeviceScreen::keyPressEvent(event); return;
  }
  update();
}

TrackableDetailView* open_trackable_detail_view(DeviceFrame* frame) {
  // The old view is closed while open_view still names it; the pointer takes the new view
  // afterwards.
  if (open_view) open_view->close_view();
  auto* view = new TrackableDetailView();
  frame->open_view(view);
  view->setFocus();
  open_view = view;
  return view;
}

TrackableDetailView* trackable_detail_view() { return open_view; }

bool look_up_and_show_trackable(DeviceFrame* frame, Owner owner, bool by_guid, std::u16string_view key, bool force) {
  WindowSite site(owner);
  Outcome found;
  {
    // The block ends before report(), so a message box comes up with the wait cursor and the
    // greyed keys already gone.
    WaitCursor wait;
    BusySoftKeys busy(frame);
    found = look_up_trackable(site.session, by_guid, key, force);
  }
  bool ok = site.report(found);
  // Without a frame a successful lookup still returns true; there is just no view to open.
  if (ok && frame) open_trackable_detail_view(frame);
  return ok;
}

}  // namespace tovik

/*
 * Shows the current cache's waypoints in an owner-drawn list and runs the menu commands that
 * change them. Rows, painting and command states read current_cache directly, so a change goes to
 * the record first and rows_changed then refreshes the list, the selection and the soft keys. Edit
 * and the commands that use add_from hand edit_prompt a working copy, which reaches the store only
 * when the prompt returns true. Pages and maps are reached through hooks, whose functions are
 * empty until set.
 */
#include "ui/gps/waypoint_list_view.hpp"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/details_page.hpp"
#include "site/images.hpp"
#include "store/user_waypoints.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/navigation_dialogs.hpp"
#include "ui/platform/dialog_base.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/owner_drawn_list.hpp"
#include "ui/platform/qt_text.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/tap_and_hold.hpp"

namespace tovik {

namespace {

WaypointListHooks hooks;

// ---- the edit dialog

class WaypointEditDialog : public DialogBase {
 public:
  explicit WaypointEditDialog(const CacheWaypoint& w) : DialogBase(kWaypointEditDialog) {
    // Cancel loses what was typed: asked first.
    set_cancel_question(2031);
    add_label(QStringLiteral("Title"));
    title_ = add_line_edit("title", to_qstring(w.waypoint_name), 1000);
    CoordinateEntry e = waypoint_entry(w);
    add_label(QStringLiteral("Latitude"));
    // Index 0 is N and 1 is S here, and E and W likewise below; waypoint_entry and the clipboard
    // command count on this order.
    north_ = add_combo_box("north", {QStringLiteral("N"), QStringLiteral("S")}, e.north_index);
    latitude_ = add_line_edit("latitude", to_qstring(e.latitude_text), 256);
    pair_row(this, north_, latitude_);
    add_label(QStringLiteral("Longitude"));
    east_ = add_combo_box("east", {QStringLiteral("E"), QStringLiteral("W")}, e.east_index);
    longitude_ = add_line_edit("longitude", to_qstring(e.longitude_text), 256);
    pair_row(this, east_, longitude_);
    add_label(QStringLiteral("Note"));
    note_ = new QPlainTextEdit(to_qstring(w.waypoint_note), this);
    note_->setObjectName("note");
    form()->addWidget(note_);
  }
  CacheWaypoint result;

 protected:
  // Checks the title first and the coordinates second, and writes to result only after both pass,
  // so a refused entry leaves it as it was.
  bool accept_values() override {
    std::u16string title = title_->text().toStdU16String();
    if (title.empty()) return fail(this, 1111, u"");
    CoordinateEntry entry{north_->currentIndex(), latitude_->text().toStdU16String(), east_->currentIndex(),
                          longitude_->text().toStdU16String()};
    EnteredPosition typed;
    if (!read_coordinate_entry(this, entry, typed)) return false;
    result.waypoint_name = cut_to_capacity(title, 1000);
    // Kept in the file's own form whatever was typed: "35 41.638", "-35 41.638".
    result.waypoint_latitude = stored_coordinate_text(typed.north ? typed.latitude : -typed.latitude);
    result.waypoint_longitude = stored_coordinate_text(typed.east ? typed.longitude : -typed.longitude);
    // A QPlainTextEdit has no length limit of its own, so the note is cut here.
    result.waypoint_note = cut_to_capacity(note_->toPlainText().toStdU16String(), 1000);
    return true;
  }

 private:
  QLineEdit *title_, *latitude_, *longitude_;
  QComboBox *north_, *east_;
  QPlainTextEdit* note_;
};

// Returns false and leaves w alone unless the dialog ends with OK. The values are copied out while
// finished is delivered, so nothing after exec needs the dialog to exist still.
bool dialog_edit(DeviceScreen* owner, CacheWaypoint& w) {
  auto* d = new WaypointEditDialog(w);
  QPointer<WaypointEditDialog> keep(d);
  CacheWaypoint taken;
  QObject::connect(d, &DialogBase::finished, owner, [&taken, keep](int r) {
    if (keep && r == kDialogOk) taken = keep->result;
  });
  if (d->exec(owner->frame()) != kDialogOk) return false;
  w = taken;
  return true;
}

// Adding and editing call through this variable; set_edit_prompt swaps the function, and an empty
// one brings the dialog back.
WaypointListView::EditPrompt edit_prompt = dialog_edit;

int user_count() { return current_cache.user_waypoint_count; }
bool list_full() { return user_count() >= kMaxUserWaypoints; }

// The note as one line: line breaks and markup turned into spaces or dropped.
std::u16string note_line(std::u16string_view note) {
  std::u16string out;
  bool in_tag = false;
  for (char16_t c : note) {
    // The order of the three tests drops both brackets: "Gate<br>left" becomes "Gateleft". A "<"
    // with no ">" after it drops the remainder, and "\r\n" becomes two spaces.
    if (c == u'<') in_tag = true;
    if (!in_tag) out += (c == u'\r' || c == u'\n' || c == u'\t') ? u' ' : c;
    if (c == u'>') in_tag = false;
  }
  return out;
}

}  // namespace

void set_waypoint_list_hooks(WaypointListHooks h) { hooks = std::move(h); }

CoordinateEntry waypoint_entry(const CacheWaypoint& w) {
  CoordinateEntry e;
  bool south = false, west = false;
  e.latitude_text = typed_coordinate(w.waypoint_latitude, south);
  e.longitude_text = typed_coordinate(w.waypoint_longitude, west);
  e.north_index = south ? 1 : 0;
  e.east_index = west ? 1 : 0;
  return e;
}

std::u16string waypoint_page_html(const CacheRecord& r, int index) {
  const CacheWaypoint* w = waypoint_at(r, index);
  if (!w) return {};
  std::u16string out = format_text(u"<center><b>%d/%d</b></center><hr>",
                                   {static_cast<long long>(index + 1), static_cast<long long>(waypoint_total(r))});
  // The image source is the marker followed by 0 for one of the cache's waypoints or 1 for one of
  // the user's, the same choice paint_row makes for its icon cell.
  out += format_text(u"<img src=\"%s%d\"><br>",
                     {u"###TVK_WAYPOINT_TYPE###", static_cast<long long>(is_cache_waypoint(r, index) ? 0 : 1)});
  out += u"<b>" + r.cache_title + u"<br>(" + r.cache_code + u") " + r.byWhom + u"</b><br>";
  out += u"<hr><b>" + w->waypoint_name + u"</b><br><br>";
  out += display_coordinates(*w) + u"<br>";
  if (!w->waypoint_note.empty()) out += w->waypoint_note + u"<br>";
  out += u"<br>";
  auto p = waypoint_position(*w);
  append_area_maps(out, utf8_to_u16(format_fixed(p ? p->latitude : 0.0, 6)),
                   utf8_to_u16(format_fixed(p ? p->longitude : 0.0, 6)));
  // Called once the page is complete, so that it gets the note and the area maps too.
  wrap_description_images(out, site_base_address());
  return out;
}

// ---- the list

WaypointListView::WaypointListView(QWidget* parent) : DeviceScreen(parent) {
  setObjectName("TOVIK_WAYPOINT_LIST_WND_CLASS");
  // One row when there is no waypoint: it says so.
  list_ = new OwnerDrawnList(
      [] { return std::max(1, waypoint_total(current_cache)); },
      [this](QPainter& p, const QRect& box, int row, bool selected) { paint_row(p, box, row, selected); }, this);
  list_->setObjectName("waypoint_list");
  add_list_commands();
  list_->set_row_height_units(55);
  list_->installEventFilter(this);
  // The soft key menu is rebuilt when the current row changes, since Edit, Delete, the moves and
  // MapSelected are greyed by the selected row.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { soft_keys_changed(); });
  connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.row() < waypoint_total(current_cache) && hooks.show_page) hooks.show_page(frame(), i.row());
  });
}

void WaypointListView::set_edit_prompt(EditPrompt prompt) { edit_prompt = prompt ? prompt : dialog_edit; }

void WaypointListView::resizeEvent(QResizeEvent* event) {
  list_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

// Enter on a waypoint row is taken here and does not reach the list; on the placeholder row of an
// empty list it goes on as usual.
bool WaypointListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && selected_row() >= 0 &&
        selected_row() < waypoint_total(current_cache)) {
      if (hooks.show_page) hooks.show_page(frame(), selected_row());
      return true;
    }
  }
  return DeviceScreen::eventFilter(watched, event);
}

int WaypointListView::selected_row() const { return list_->selected_row(); }

void WaypointListView::select_row(int row) { list_->select_row(row); }

// Call after a change to the record. A negative select chooses no row; other values are cut to the
// last row: deleting row 4 of 5 passes 4, four rows remain, and row 3 is selected. With none left
// it is row 0, the placeholder.
void WaypointListView::rows_changed(int select) {
  list_->rows_changed();
  if (select >= 0) select_row(std::min(select, std::max(0, waypoint_total(current_cache) - 1)));
  list_->viewport()->update();
  soft_keys_changed();
}

QImage WaypointListView::render_row(int row, int width) const { return list_->render_row(row, width); }

void WaypointListView::paint_row(QPainter& p, const QRect& box, int row, bool selected) const {
  const int s = scale(), m = 2 * s, W = box.width(), H = box.height();
  p.setPen(OwnerDrawnList::paint_background(p, box, selected, list_->palette()));
  p.setFont(font_at_pixels(11 * s));
  const CacheWaypoint* w = waypoint_at(current_cache, row);
  if (!w) {
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, to_qstring(load_catalogue_text(115)));
    return;
  }
  const QSize ic = skin.cell_size(SkinRole::LargeIcon);
  draw_skin_cell(p, m, m, SkinRole::LargeIcon, is_cache_waypoint(current_cache, row) ? 0 : 1);
  const int x = ic.width() + 2 * m;
  // Three equal text lines fit between the margins: a box 55 high at scale 1 gives (55 - 4) / 3 =
  // 17 pixels each. The first two start right of the icon, the third at the left margin.
  const int line = (H - 2 * m) / 3;
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  p.drawText(QRect(x, m, W - x - m, line), flags, to_qstring(w->waypoint_name));
  std::u16string note = w->waypoint_note.empty() ? load_catalogue_text(2041) : note_line(w->waypoint_note);
  p.setFont(font_at_pixels(9 * s));
  p.drawText(QRect(x, m + line, W - x - m, line), flags, to_qstring(note));
  p.setFont(font_at_pixels(11 * s));
  p.drawText(QRect(m, m + 2 * line, W - 2 * m, line), flags, to_qstring(display_coordinates(*w)));
}

// Each entry pairs a state function, asked when the menu is built and again by on_command, with an
// action. on_command runs nothing that is greyed, so the actions use the selected waypoint and the
// map hook without testing them again. An empty state, as on Cancel, means enabled.
void WaypointListView::add_list_commands() {
  using namespace waypoint_cmd;
  auto selected = [this] { return waypoint_at(current_cache, selected_row()); };
  auto user = [this, selected] { return selected() && !is_cache_waypoint(current_cache, selected_row()); };
  auto room = [] { return enabled_if(!list_full()); };
  // Both map entries are also greyed while REG_OFFLINE_MODE is 1, whatever their own condition
  // says.
  auto on_map = [this](int id, std::function<bool()> enabled) {
    return Command{id,
                   [enabled] { return enabled_if(hooks.show_on_map && settings.REG_OFFLINE_MODE != 1 && enabled()); },
                   [this, id] { hooks.show_on_map(this, id == MapAll ? -1 : selected_row()); }};
  };
  auto move = [this, user](int id, bool up) {
    return Command{id,
                   [this, user, up] {
                     const int row = selected_row();
                     const int first_user = std::clamp(current_cache.waypoint_cnt, 0, kMaxUserWaypoints);
                     // A user waypoint stays among the user's rows: with 3 from the cache and 2 of
                     // the user's, row 3 cannot go up (3 > 3 fails) and row 4 cannot go down (4 <
                     // 4 fails).
                     return enabled_if(user() && (up ? row > first_user : row < waypoint_total(current_cache) - 1));
                   },
                   [this, up] {
                     const int row = selected_row();
                     if (report(this, move_user_waypoint(current_cache, row, up))) rows_changed(up ? row - 1 : row + 1);
                   }};
  };
  add_commands({
      {kCommandCancel, {}, [this] { close_view(); }},
      {Add, room, [this] { add_from({}); }},
      {AddFromClipboard, room,
       [this] {
         CacheWaypoint w;
         std::u16string clip;
         // With no text or no coordinates in the clipboard, w stays empty and the edit dialog
         // opens all the same.
         if (get_clipboard_text(clip, 1000))
           if (auto c = scan_clipboard_coordinates(clip)) {
             w.waypoint_latitude = stored_coordinate(c->latitude, c->north_index == 1);
             w.waypoint_longitude = stored_coordinate(c->longitude, c->east_index == 1);
           }
         add_from(w);
       }},
      {AddFromGps, room,
       [this] {
         GpsState s = gps_snapshot();
         if (s.fix.latitude == 0.0 || s.fix.longitude == 0.0) {
           show_message(this, 1043, BoxStyle::Warning, u"", {});
           return;
         }
         CacheWaypoint w;
         // The hemisphere travels apart from the figures: a zero north or east flag is passed on
         // as south or west.
         w.waypoint_latitude = stored_coordinate(format_degrees_minutes(s.fix.latitude, u"%d %d.%s"), s.fix.north == 0);
         w.waypoint_longitude =
             stored_coordinate(format_degrees_minutes(s.fix.longitude, u"%d %d.%s"), s.fix.east == 0);
         add_from(w);
       }},
      {CalculateDestination, room, [this] { add_destination(); }},
      {Edit, [user] { return enabled_if(user()); },
       [this] {
         const int row = selected_row();
         // A copy is edited, so Cancel leaves the record untouched.
         CacheWaypoint w = *waypoint_at(current_cache, row);
         if (edit_prompt(this, w) && report(this, replace_user_waypoint(current_cache, row, w))) rows_changed(row);
       }},
      {Delete, [user] { return enabled_if(user()); },
       [this] {
         const int row = selected_row();
         if (ask(this, 2013, u"") && report(this, delete_user_waypoint(current_cache, row))) rows_changed(row);
       }},
      {Duplicate, [selected] { return enabled_if(selected() && !list_full()); },
       [this] {
         if (report(this, duplicate_waypoint(current_cache, selected_row())))
           rows_changed(waypoint_total(current_cache) - 1);
       }},
      move(MoveUp, true),
      move(MoveDown, false),
      {SetLocation, [selected] { return enabled_if(selected() && has_coordinate(*selected())); },
       [this] {
         if (report(this, set_target_from_waypoint(current_cache, selected_row()))) open_gps_monitor(frame(), true);
       }},
      on_map(MapAll, [] { return waypoint_total(current_cache) > 0; }),
      on_map(MapSelected, [selected] { return selected() && has_coordinate(*selected()); }),
  });
}

// The prompt fills in start, which is a private copy. The total is read after the add, so when 5
// waypoints become 6, row 5 is selected.
void WaypointListView::add_from(CacheWaypoint start) {
  if (list_full()) return;
  if (!edit_prompt(this, start)) return;
  if (report(this, add_user_waypoint(current_cache, start))) rows_changed(waypoint_total(current_cache) - 1);
}

// The selected waypoint becomes the target before the dialog opens, and when that fails the target
// is cleared. The result is added under a fixed name with no edit prompt.
void WaypointListView::add_destination() {
  if (!set_target_from_waypoint(current_cache, selected_row())) clear_target();
  navigation_dialogs.from_monitor = false;
  DestinationResult result;
  if (!run_destination_dialog(this, true, &result)) return;
  CacheWaypoint w;
  w.waypoint_name = u"----------";
  w.waypoint_latitude = stored_coordinate(result.latitude, result.north == 0);
  w.waypoint_longitude = stored_coordinate(result.longitude, result.east == 0);
  if (report(this, add_user_waypoint(current_cache, w))) rows_changed(waypoint_total(current_cache) - 1);
}

// open_view makes the frame the view's parent and close_view deletes the view later, so the caller
// must not delete it. open_view also moves the focus, so the list takes it afterwards and Enter
// reaches eventFilter.
WaypointListView* open_waypoint_list(DeviceFrame* frame) {
  auto* view = new WaypointListView;
  frame->open_view(view);
  view->select_row(0);
  view->list()->setFocus();
  return view;
}

}  // namespace tovik

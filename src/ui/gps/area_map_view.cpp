/*
 * Shows one stored area map and lets keys, pen and menu commands scroll, zoom and brighten it. The
 * picture object does all drawing from the window size, the current fix and a blink flag that a
 * timer flips. Input handlers change the picture or the shared marker settings and then ask for a
 * repaint. load() has to succeed before the view is opened, as it sets the picture and starts the
 * timer; the Back command stops the timer again.
 */
#include "ui/gps/area_map_view.hpp"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "gps/coordinates.hpp"
#include "shell/messages.hpp"

namespace tovik {

AreaMapView::AreaMapView(QWidget* parent) : DeviceScreen(parent) {
  setObjectName("TOVIK_STATIC_MAP_WND_CLASS");
  setFocusPolicy(Qt::StrongFocus);
  blink_timer_.setInterval(1000);
  connect(&blink_timer_, &QTimer::timeout, this, [this] {
    blink_ = !blink_;
    update();
  });
  add_map_commands();
}

bool AreaMapView::load(const std::u16string& image_path, int focus) {
  // On failure the timer has not been started yet, so the caller can simply drop the view.
  if (!picture_.load(image_path)) return fail(this, 1010, image_path);
  picture_.set_focus(focus);
  blink_timer_.start();
  return true;
}

// Each call takes a new GPS snapshot, so the own position follows the fix at the next blink tick
// without any signal from the GPS side.
QImage AreaMapView::render() const { return picture_.render(size(), gps_snapshot().fix, blink_); }

void AreaMapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, render());
}

void AreaMapView::add_map_commands() {
  using namespace areamap_cmd;
  // Every command changes the picture or its markers: the menu's checks and
  // the screen follow.
  auto row = [this](int id, std::function<CommandState()> state, std::function<void()> change) {
    return Command{id, std::move(state), [this, change] {
                     change();
                     soft_keys_changed();
                     update();
                   }};
  };
  // `field` refers to a member of the global area_map_markers, so the reference kept in the stored
  // callbacks stays valid after this function returns.
  auto marker = [&row](int id, int& field, int value) {
    return row(
        id, [&field, value] { return checked_if(field == value); }, [&field, value] { field = value; });
  };
  auto fix_known = [] {
    // A zero in either coordinate counts as no fix and greys the command.
    GpsFix f = gps_snapshot().fix;
    return f.latitude != 0.0 && f.longitude != 0.0;
  };
  std::vector<Command> rows = {
      {kCommandBack,
       {},
       [this] {
         blink_timer_.stop();
         close_view();
       }},
      row(MapCenter, {}, [this] { picture_.scroll_to_map_center(); }),
      row(TargetLocation, {}, [this] { picture_.scroll_to_focus(); }),
      row(
          CurrentLocation, [fix_known] { return enabled_if(fix_known()); },
          [this] {
            GpsFix f = gps_snapshot().fix;
            // The fix keeps magnitude and hemisphere apart; they are joined to signed degrees
            // here.
            picture_.scroll_to_position(signed_degrees(f.latitude, f.north), signed_degrees(f.longitude, f.east));
          }),
      marker(TargetMarkerShow, area_map_markers.target_marker, 1),
      // Any other value hides it.
      row(
          TargetMarkerHide, [] { return checked_if(area_map_markers.target_marker != 1); },
          [] { area_map_markers.target_marker = 0; }),
      marker(WaypointsShow, area_map_markers.waypoint_markers, 0),
      marker(WaypointsShowTitle, area_map_markers.waypoint_markers, 1),
      marker(WaypointsHide, area_map_markers.waypoint_markers, 2),
  };
  // The position in this table is the zoom value: Zoom200 sets 0 and Zoom25 sets 4. The ids do not
  // follow that order, so they cannot be computed from k.
  const int zooms[] = {Zoom200, Zoom150, Zoom100, Zoom50, Zoom25};
  for (int k = 0; k < 5; ++k)
    rows.push_back(row(
        zooms[k], [this, k] { return checked_if(picture_.view_zoom() == k); },
        [this, k] { picture_.set_view_zoom(k); }));
  // These ids are consecutive: Bright5 sets brightness 4 and Bright5 + 5 sets 9.
  for (int k = 0; k < 6; ++k)
    rows.push_back(row(
        Bright5 + k, [this, k] { return checked_if(picture_.brightness() == 4 + k); },
        [this, k] { picture_.set_brightness(4 + k); }));
  add_commands(std::move(rows));
}

void AreaMapView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: picture_.next_focus(); break;
    // One key press moves by a tenth of the window, 48 pixels at a width of 480.
    case Qt::Key_Left: picture_.scroll_by(-width() / 10, 0); break;
    case Qt::Key_Right: picture_.scroll_by(width() / 10, 0); break;
    case Qt::Key_Up: picture_.scroll_by(0, -height() / 10); break;
    case Qt::Key_Down: picture_.scroll_by(0, height() / 10); break;
    // Keys left to the base class return here and skip the repaint below.
    default: DeviceScreen::keyPressEvent(e); return;
  }
  update();
}

void AreaMapView::mousePressEvent(QMouseEvent* e) {
  QPoint at = e->position().toPoint();
  if (picture_.zoom_field(size()).contains(at)) {
    QMenu menu(this);
    fill_menu(&menu, kAreaMapPopupMenu, this);
    // The pop-up holds one submenu of zoom and brightness: show its items.
    QMenu* items = menu.actions().isEmpty() ? nullptr : menu.actions().first()->menu();
    // exec() gives null when the menu is dismissed.
    if (QAction* a = (items ? items : &menu)->exec(mapToGlobal(at)))
      if (a->data().isValid()) on_command(a->data().toInt());
    return;
  }
  if (picture_.bottom_bar(size()).contains(at)) {
    picture_.next_focus();
    update();
    return;
  }
  dragging_ = true;
  drag_from_ = at;
}

void AreaMapView::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  QPoint at = e->position().toPoint();
  // Old minus new: a pen going from x = 100 to 110 gives -10, the same sign as the Left key.
  picture_.scroll_by(drag_from_.x() - at.x(), drag_from_.y() - at.y());
  // Moving the start along makes each event add only its own step.
  drag_from_ = at;
  update();
}

void AreaMapView::mouseReleaseEvent(QMouseEvent* e) {
  // Takes in the stretch between the last move event and the release.
  if (dragging_) mouseMoveEvent(e);
  dragging_ = false;
}

AreaMapView* open_area_map(DeviceFrame* frame, const std::u16string& image_path, int focus) {
  auto* view = new AreaMapView;
  if (!view->load(image_path, focus)) {
    // The view has no parent yet, so nothing else would delete it.
    delete view;
    return nullptr;
  }
  frame->open_view(view);
  view->setFocus();
  return view;
}

}  // namespace tovik

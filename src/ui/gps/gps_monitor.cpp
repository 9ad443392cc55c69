/*
 * Runs the GPS monitor window. A 500 ms timer flips the blink phase and repaints; each paint
 * gathers the fix and the settings anew, draws them into an off-screen buffer and copies that to
 * the window. Target, view and panel state live in shared objects, not in the widget, so they
 * outlast a closed window. Keys, pen and menu commands change that shared state or the settings
 * and ask for a repaint. Commands whose windows belong elsewhere run through a table of actions
 * that can be filled before a monitor exists.
 */
#include "ui/gps/gps_monitor.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <map>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "store/cache_record.hpp"
#include "ui/gps/monitor_drawing.hpp"
#include "ui/platform/camera.hpp"
#include "ui/platform/skin.hpp"

namespace tovik {

namespace {
// A QPointer turns null by itself when the widget is destroyed, so a closed monitor is never
// mistaken for an open one.
QPointer<GpsMonitorView> open_monitor;
// Keyed by command id and kept outside the window, so an action set once serves later monitors
// too.
std::map<int, std::function<void(GpsMonitorView&)>> command_actions;
std::function<void(int)> main_command;

void set_absolute_target(double latitude, double longitude, std::u16string_view name) {
  // The target is stored as magnitude and hemisphere flag: -33.5 becomes 33.5 with flag 0, while
  // zero and positive values get flag 1.
  set_target(std::fabs(latitude), latitude < 0 ? 0 : 1, std::fabs(longitude), longitude < 0 ? 0 : 1, name);
}
}  // namespace

GpsMonitorView* gps_monitor() { return open_monitor.data(); }

void set_monitor_target(double latitude, double longitude, std::u16string_view name) {
  set_absolute_target(latitude, longitude, name);
  // The target is kept even when no monitor is open; the next one opened for a cache finds it.
  if (open_monitor) open_monitor->update();
}

void load_cache_target() {
  // A coordinate that cannot be parsed becomes 0.0, which the frame drawing takes as no target.
  double lat = parse_double(current_cache.latitude_decimal).value_or(0.0);
  double lon = parse_double(current_cache.longitude_decimal).value_or(0.0);
  set_absolute_target(lat, lon, cut_to_capacity(current_cache.cache_title, kTargetNameCapacity));
}

void set_monitor_command(int id, std::function<void(GpsMonitorView&)> action) {
  command_actions[id] = std::move(action);
}

void set_monitor_main_command(std::function<void(int)> send) { main_command = std::move(send); }

GpsMonitorView* open_gps_monitor(DeviceFrame* frame, bool for_cache) {
  // The target is settled before the check for an open monitor, so a reused window and a new one
  // show the same. The flag also decides whether the SetCacheLocation command is enabled.
  monitor_state.opened_for_cache = for_cache ? 1 : 0;
  if (!for_cache) {
    clear_target();
  } else {
    GpsState gps = gps_snapshot();
    // Only a target with both coordinates zero counts as unset here; one chosen earlier is kept.
    if (gps.fix.target_latitude == 0.0 && gps.fix.target_longitude == 0.0) load_cache_target();
  }
  if (open_monitor) {
    open_monitor->update();
    return open_monitor;
  }
  auto* view = new GpsMonitorView;
  frame->open_view(view);
  open_monitor = view;
  return view;
}

GpsMonitorView::GpsMonitorView(QWidget* parent) : DeviceScreen(parent) {
  setObjectName("gps_monitor");
  setWindowTitle(QString::fromStdU16String(load_catalogue_text(1)));
  setFocusPolicy(Qt::StrongFocus);
  // Tells Qt not to erase the background before a paint, as paintEvent() lays the finished buffer
  // over the widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A square of the longer side serves both orientations: a 480 x 640 screen gets 640 x 640. With
  // no skin size the buffer stays null and the first draw creates it.
  int side = std::max(skin.screen_width, skin.screen_height);
  if (side > 0) buffer_ = QImage(side, side, QImage::Format_RGB32);
  blink_timer_ = new QTimer(this);
  blink_timer_->setObjectName("timer_1003");
  blink_timer_->setInterval(500);
  connect(blink_timer_, &QTimer::timeout, this, &GpsMonitorView::fire_blink_timer);
  blink_timer_->start();
  add_monitor_commands();
}

GpsMonitorView::~GpsMonitorView() { blink_timer_->stop(); }

void GpsMonitorView::fire_blink_timer() {
  monitor_state.blink_phase = monitor_state.blink_phase ? 0 : 1;
  update();
}

void GpsMonitorView::start_position(double& latitude, double& longitude) const {
  // Heading-up is passed as false because only the position is read from this frame, not its
  // rotation.
  MonitorFrame f = build_monitor_frame(gps_snapshot(), monitor_state.monitor_view, false);
  latitude = f.position_latitude;
  longitude = f.position_longitude;
}

void GpsMonitorView::paintEvent(QPaintEvent*) {
  // Without a device frame the widget's own size stands in for the screen.
  QSize screen = frame() ? frame()->screen_size() : size();
  draw_monitor_frame(buffer_, size(), screen, monitor_picture_now(), monitor_state);
  ++paints_;
  QPainter p(this);
  p.drawImage(0, 0, buffer_, 0, 0, width(), height());
}

void GpsMonitorView::set_view(int view) {
  monitor_state.monitor_view = view;
  soft_keys_changed();
  update();
}

void GpsMonitorView::change_setting(uint32_t& field, uint32_t value) {
  // Choosing the value already set returns early, without a save or a repaint.
  if (field == value) return;
  field = value;
  soft_keys_changed();
  save_settings(false);
  update();
}

void GpsMonitorView::add_monitor_commands() {
  using namespace monitor_cmd;
  // Refers to the global settings, so the field references captured by the callbacks below outlive
  // this function.
  Settings& s = settings;
  // A choice between two values of a setting: checked while it holds `value`.
  auto choice = [this](int id, uint32_t& field, uint32_t value) {
    return Command{id, [&field, value] { return checked_if(field == value); },
                   [this, &field, value] { change_setting(field, value); }};
  };
  auto view_choice = [this](int id, int view) {
    return Command{id, [view] { return checked_if(monitor_state.monitor_view == view); },
                   [this, view] {
                     // Choosing the Average Trace view again starts the average anew.
                     if (view == kViewAverageTrace && monitor_state.monitor_view == view) reset_average_trace();
                     // Comes after the comparison above, because set_view() overwrites the view
                     // that was compared.
                     set_view(view);
                   }};
  };
  // A command whose window lives elsewhere: greyed until it is set.
  auto elsewhere = [this](int id, std::function<bool()> also = {}) {
    return Command{id,
                   [id, also] {
                     // find() is used rather than operator[], so asking for the state adds no
                     // empty entry to the table.
                     auto action = command_actions.find(id);
                     return enabled_if(action != command_actions.end() && action->second && (!also || also()));
                   },
                   [this, id] {
                     // A copy: the action may set itself anew.
                     auto action = command_actions[id];
                     action(*this);
                     update();
                   }};
  };
  auto gps_switch = [this](int id, bool on) {
    return Command{id, [on] { return checked_if((settings.REG_GPS_ACTIVATE == 1) == on); },
                   [this, id, on] {
                     // Forwarded only when the wanted state differs from the current one. The
                     // setting is not written here, and without a handler nothing is switched.
                     if (on != (settings.REG_GPS_ACTIVATE == 1) && main_command) main_command(id);
                     soft_keys_changed();
                     update();
                   }};
  };
  // The pen always works here: both choices stay greyed.
  auto touch = [](int id, bool on) {
    return Command{id,
                   [on] {
                     return CommandState{false, (settings.REG_GPS_MONITOR_TOUCH_UI == 1) == on, true};
                   },
                   [] {}};
  };
  auto zoom = [this](int id, bool in) {
    return Command{id, {}, [this, in] {
                     // Repaints only when zoom_monitor() reports true; it is told whether
                     // automatic scaling is on.
                     if (zoom_monitor(monitor_state, in, settings.REG_GPS_AUTO_SCALING == 1)) update();
                   }};
  };
  std::vector<Command> rows = {
      {SetCacheLocation, [] { return enabled_if(monitor_state.opened_for_cache == 1); },
       [this] {
         // Replaces a target that is already set, unlike opening the monitor for a cache.
         load_cache_target();
         update();
       }},
      elsewhere(SetTargetLocation),
      elsewhere(CalculateDestination),
      elsewhere(AverageLocation),
      elsewhere(GoogleMap, [] { return settings.REG_OFFLINE_MODE != 1; }),
      {Camera, {}, [this] { capture_photo(this); }},
      gps_switch(TurnOn, true),
      gps_switch(TurnOff, false),
      zoom(ZoomIn, true),
      zoom(ZoomOut, false),
      choice(TrailOn, s.REG_GPS_SHOW_TRAIL, 1),
      choice(TrailOff, s.REG_GPS_SHOW_TRAIL, 0),
      {TrailClear,
       {},
       [this] {
         clear_trail();
         update();
       }},
      choice(HeadingUp, s.REG_GPS_HEADING_UP, 1),
      choice(NorthUp, s.REG_GPS_HEADING_UP, 0),
      choice(ScaleAuto, s.REG_GPS_AUTO_SCALING, 1),
      choice(ScaleManual, s.REG_GPS_AUTO_SCALING, 0),
      choice(SolarOn, s.REG_GPS_SOLAR_AZIMUTH, 1),
      choice(SolarOff, s.REG_GPS_SOLAR_AZIMUTH, 0),
      choice(DayView, s.REG_NIGHT_VIEW, 0),
      choice(NightView, s.REG_NIGHT_VIEW, 1),
      view_choice(ViewTracking, kViewTracking),
      view_choice(ViewSatellite, kViewSatellite),
      view_choice(ViewAverage, kViewAverageTrace),
      touch(TouchEnable, true),
      touch(TouchDisable, false),
  };
  // The check compares the resulting number of points, not the stored index, so it agrees with the
  // count the trail is drawn with.
  for (int k = 0; k < 6; ++k)
    rows.push_back(
        {TrailPoints10 + k,
         [k] { return checked_if(trail_point_count(settings.REG_GPS_TRAIL_POINT) == kTrailPointChoices[k]); },
         [this, k] { change_setting(settings.REG_GPS_TRAIL_POINT, static_cast<uint32_t>(k)); }});
  add_commands(std::move(rows));
}

void GpsMonitorView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      monitor_state.info_panel_shown = monitor_state.info_panel_shown ? 0 : 1;
      update();
      return;
    case Qt::Key_Right: set_view(next_monitor_view(monitor_state.monitor_view)); return;
    case Qt::Key_Left: set_view(previous_monitor_view(monitor_state.monitor_view)); return;
    // Up and Down go through the command handler and so share the path of the menu's zoom entries.
    case Qt::Key_Up: on_command(monitor_cmd::ZoomIn); return;
    case Qt::Key_Down: on_command(monitor_cmd::ZoomOut); return;
  }
  DeviceScreen::keyPressEvent(e);
}

void GpsMonitorView::mousePressEvent(QMouseEvent*) {
  // The pen's position does not matter: a press anywhere toggles the panel, as the Enter key does.
  monitor_state.info_panel_shown = monitor_state.info_panel_shown ? 0 : 1;
  update();
}

}  // namespace tovik

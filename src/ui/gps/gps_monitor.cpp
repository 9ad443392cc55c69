#include "ui/gps/gps_monitor.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <map>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "ui/gps/monitor_drawing.hpp"
#include "platform/text.hpp"
#include "ui/platform/skin.hpp"
#include "shell/menus.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "store/cache_record.hpp"

namespace tovik {

namespace {
QPointer<GpsMonitorView> open_monitor;
std::map<int, std::function<void(GpsMonitorView&)>> command_actions;
std::function<void(int)> main_command;

void set_absolute_target(double latitude, double longitude, std::u16string_view name) {
  set_target(std::fabs(latitude), latitude < 0 ? 0 : 1, std::fabs(longitude), longitude < 0 ? 0 : 1, name);
}
}  // namespace

GpsMonitorView* gps_monitor() { return open_monitor.data(); }

void set_monitor_target(double latitude, double longitude, std::u16string_view name) {
  set_absolute_target(latitude, longitude, name);
  if (open_monitor) open_monitor->update();
}

void load_cache_target() {
  double lat = parse_double(current_cache.latitude_decimal).value_or(0.0);
  double lon = parse_double(current_cache.longitude_decimal).value_or(0.0);
  set_absolute_target(lat, lon, cut_to_capacity(current_cache.cache_title, kTargetNameCapacity));
}

void set_monitor_command(int id, std::function<void(GpsMonitorView&)> action) {
  command_actions[id] = std::move(action);
}

void set_monitor_main_command(std::function<void(int)> send) { main_command = std::move(send); }

GpsMonitorView* open_gps_monitor(DeviceFrame* frame, bool for_cache) {
  monitor_state.opened_for_cache = for_cache ? 1 : 0;
  if (!for_cache) {
    clear_target();
  } else {
    GpsState gps = gps_snapshot();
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
  setAttribute(Qt::WA_OpaquePaintEvent);
  int side = std::max(skin.screen_width, skin.screen_height);
  if (side > 0) buffer_ = QImage(side, side, QImage::Format_RGB32);
  blink_timer_ = new QTimer(this);
  blink_timer_->setObjectName("timer_1003");
  blink_timer_->setInterval(500);
  connect(blink_timer_, &QTimer::timeout, this, &GpsMonitorView::fire_blink_timer);
  blink_timer_->start();
}

GpsMonitorView::~GpsMonitorView() { blink_timer_->stop(); }

void GpsMonitorView::fire_blink_timer() {
  monitor_state.blink_phase = monitor_state.blink_phase ? 0 : 1;
  update();
}

void GpsMonitorView::start_position(double& latitude, double& longitude) const {
  MonitorFrame f = build_monitor_frame(gps_snapshot(), monitor_state.monitor_view, false);
  latitude = f.position_latitude;
  longitude = f.position_longitude;
}

void GpsMonitorView::paintEvent(QPaintEvent*) {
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
  if (field == value) return;
  field = value;
  soft_keys_changed();
  save_settings(false);
  update();
}

CommandState GpsMonitorView::command_state(int id) const {
  using namespace monitor_cmd;
  CommandState st;
  auto check = [&](bool on) {
    st.checkable = true;
    st.checked = on;
  };
  const Settings& s = settings;
  switch (id) {
    case SetCacheLocation: st.enabled = monitor_state.opened_for_cache == 1; break;
    case GoogleMap: st.enabled = s.REG_OFFLINE_MODE != 1; break;
    case TouchEnable:
      st.enabled = false;
      check(s.REG_GPS_MONITOR_TOUCH_UI == 1);
      break;
    case TouchDisable:
      st.enabled = false;
      check(s.REG_GPS_MONITOR_TOUCH_UI != 1);
      break;
    case TurnOn: check(s.REG_GPS_ACTIVATE == 1); break;
    case TurnOff: check(s.REG_GPS_ACTIVATE != 1); break;
    case TrailOn: check(s.REG_GPS_SHOW_TRAIL == 1); break;
    case TrailOff: check(s.REG_GPS_SHOW_TRAIL != 1); break;
    case HeadingUp: check(s.REG_GPS_HEADING_UP == 1); break;
    case NorthUp: check(s.REG_GPS_HEADING_UP != 1); break;
    case ScaleAuto: check(s.REG_GPS_AUTO_SCALING == 1); break;
    case ScaleManual: check(s.REG_GPS_AUTO_SCALING != 1); break;
    case SolarOn: check(s.REG_GPS_SOLAR_AZIMUTH == 1); break;
    case SolarOff: check(s.REG_GPS_SOLAR_AZIMUTH != 1); break;
    case ViewTracking: check(monitor_state.monitor_view == kViewTracking); break;
    case ViewSatellite: check(monitor_state.monitor_view == kViewSatellite); break;
    case ViewAverage: check(monitor_state.monitor_view == kViewAverageTrace); break;
    case DayView: check(s.REG_NIGHT_VIEW != 1); break;
    case NightView: check(s.REG_NIGHT_VIEW == 1); break;
    default:
      if (id >= TrailPoints10 && id <= TrailPoints10 + 5)
        check(trail_point_count(s.REG_GPS_TRAIL_POINT) == kTrailPointChoices[id - TrailPoints10]);
  }
  return st;
}

void GpsMonitorView::on_command(int id) {
  using namespace monitor_cmd;
  switch (id) {
    case kCommandBack: close_view(); return;
    case SetCacheLocation:
      if (monitor_state.opened_for_cache == 1) load_cache_target();
      update();
      return;
    case TurnOn:
    case TurnOff:
      if ((id == TurnOn) != (settings.REG_GPS_ACTIVATE == 1) && main_command) main_command(id);
      soft_keys_changed();
      update();
      return;
    case ZoomIn:
    case ZoomOut:
      if (zoom_monitor(monitor_state, id == ZoomIn, settings.REG_GPS_AUTO_SCALING == 1)) update();
      return;
    case TrailOn: change_setting(settings.REG_GPS_SHOW_TRAIL, 1); return;
    case TrailOff: change_setting(settings.REG_GPS_SHOW_TRAIL, 0); return;
    case TrailClear:
      clear_trail();
      update();
      return;
    case HeadingUp: change_setting(settings.REG_GPS_HEADING_UP, 1); return;
    case NorthUp: change_setting(settings.REG_GPS_HEADING_UP, 0); return;
    case ScaleAuto: change_setting(settings.REG_GPS_AUTO_SCALING, 1); return;
    case ScaleManual: change_setting(settings.REG_GPS_AUTO_SCALING, 0); return;
    case SolarOn: change_setting(settings.REG_GPS_SOLAR_AZIMUTH, 1); return;
    case SolarOff: change_setting(settings.REG_GPS_SOLAR_AZIMUTH, 0); return;
    case DayView: change_setting(settings.REG_NIGHT_VIEW, 0); return;
    case NightView: change_setting(settings.REG_NIGHT_VIEW, 1); return;
    case ViewTracking: set_view(kViewTracking); return;
    case ViewSatellite: set_view(kViewSatellite); return;
    case ViewAverage:
      if (monitor_state.monitor_view == kViewAverageTrace) reset_average_trace();
      set_view(kViewAverageTrace);
      return;
    case TouchEnable:
    case TouchDisable: return;  // always greyed
  }
  if (id >= TrailPoints10 && id <= TrailPoints10 + 5) {
    change_setting(settings.REG_GPS_TRAIL_POINT, static_cast<uint32_t>(id - TrailPoints10));
    return;
  }
  auto action = command_actions.find(id);
  if (action != command_actions.end() && action->second) {
    action->second(*this);
    update();
    return;
  }
  // A command whose window comes with later work says so.
  std::u16string name;
  if (const MenuResource* menu = menu_resource(kGpsMonitorMenu))
    if (const MenuItem* item = find_menu_command(*menu, id)) name = item->text;
  show_message(this, 1192, BoxStyle::Information, u"[%s]", {name});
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
    case Qt::Key_Up: on_command(monitor_cmd::ZoomIn); return;
    case Qt::Key_Down: on_command(monitor_cmd::ZoomOut); return;
  }
  DeviceScreen::keyPressEvent(e);
}

void GpsMonitorView::mousePressEvent(QMouseEvent*) {
  monitor_state.info_panel_shown = monitor_state.info_panel_shown ? 0 : 1;
  update();
}

}  // namespace tovik

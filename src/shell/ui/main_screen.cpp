/*
 * Runs the main screen: self-restarting timers, a search mode that wraps round, menu commands and
 * off-screen painting. The global settings are the shared state: timer actions, command marks and
 * painting read them afresh, so a change made elsewhere takes effect the next time they run. A
 * timer tick goes through timer_action, which checks the matching setting before it counts and
 * acts. Commands that change a setting save it straight away.
 */
#include "shell/ui/main_screen.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>

#include "platform/ui/keep_awake.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"

namespace tovik {

MainScreen::MainScreen(QWidget* parent) : DeviceScreen(parent) {
  setObjectName("main_screen");
  setFocusPolicy(Qt::StrongFocus);
  // The last mode counts only when remembering is switched on; set_search_mode wraps a saved
  // number that is out of range.
  int mode = static_cast<int>(settings.REG_SEARCH_MODE_REMEMBER_LAST == 1 ? settings.REG_SEARCH_MODE_LAST
                                                                          : settings.REG_SEARCH_MODE);
  set_search_mode(mode);
  start_timer(kTimerGpsRepaint, 1000);
  start_timer(kTimerLogBlink, 500);
  start_timer(kTimerKeepAwake, 10000);
}

// The timer is a child of this widget and is deleted with it. Start each id once: a second call
// would replace the map entry while the first timer kept running.
void MainScreen::start_timer(int id, int period_ms) {
  auto* t = new QTimer(this);
  t->setSingleShot(true);
  t->setInterval(period_ms);
  t->setObjectName(QStringLiteral("timer_%1").arg(id));
  // Stopped when it fires and started again after its action, so a slow
  // action never queues up repeats.
  connect(t, &QTimer::timeout, this, [this, id, t] {
    timer_action(id);
    t->start();
  });
  timers_[id] = t;
  t->start();
}

// Runs the action at once instead of waiting for the period. The stop and start around it give the
// timer a full period afterwards. An id that was never started is ignored.
void MainScreen::fire_timer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  timer_action(id);
  it->second->start();
}

bool MainScreen::timer_active(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

// Ticks that fail their setting check are not counted, so the GPS timer adds nothing while the GPS
// is off.
int MainScreen::timer_actions(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? 0 : it->second;
}

void MainScreen::timer_action(int id) {
  switch (id) {
    case kTimerGpsRepaint:
      // Leaving early does not end the timer: the caller restarts it, so switching the GPS on is
      // noticed within about a second.
      if (settings.REG_GPS_ACTIVATE != 1) return;
      ++actions_[id];
      repaint();
      break;
    case kTimerLogBlink:
      if (!settings.nmea_logging) return;
      ++actions_[id];
      blink_ = !blink_;
      repaint();
      break;
    case kTimerKeepAwake:
      if (settings.REG_GPS_ACTIVATE != 1) return;
      ++actions_[id];
      keep_device_awake();
      break;
  }
}

void MainScreen::set_search_mode(int mode) {
  // The added kSearchModes brings a negative remainder back into range: Left at mode 0 passes -1
  // and gives kSearchModes - 1, and Right at the last mode gives 0.
  search_mode_ = ((mode % kSearchModes) + kSearchModes) % kSearchModes;
  shown_search_mode = search_mode_;
  update();
}

bool MainScreen::handles(int id) {
  switch (id) {
    case kCommandExit:
    case kCommandAbout:
    case kCommandOfflineMode:
    case kCommandMiles:
    case kCommandKilometers: return true;
  }
  return false;
}

// The GPS and logging commands get their mark here although handles() leaves them disabled. An id
// outside the switch returns before it is made checkable.
CommandState MainScreen::command_state(int id) const {
  CommandState st;
  st.enabled = handles(id);
  switch (id) {
    case kCommandGpsOn: st.checked = settings.REG_GPS_ACTIVATE == 1; break;
    case kCommandGpsOff: st.checked = settings.REG_GPS_ACTIVATE != 1; break;
    case kCommandLoggingStart: st.checked = settings.nmea_logging; break;
    case kCommandLoggingStop: st.checked = !settings.nmea_logging; break;
    case kCommandMiles: st.checked = settings.REG_DISTANCE_MEASURE == 1; break;
    case kCommandKilometers: st.checked = settings.REG_DISTANCE_MEASURE == 0; break;
    case kCommandOfflineMode: st.checked = settings.REG_OFFLINE_MODE == 1; break;
    default: return st;
  }
  st.checkable = true;
  return st;
}

void MainScreen::on_command(int id) {
  switch (id) {
    case kCommandBack:  // the left soft key has no action here
      return;
    case kCommandExit:
      if (DeviceFrame* f = frame()) f->close();
      return;
    case kCommandAbout: {
      QMessageBox box(QMessageBox::Information, QString::fromStdU16String(load_catalogue_text(1)),
                      QStringLiteral("Tovik Version 0.2.35\n\nAn offline geocaching client.\n%1")
                          .arg(QString::fromStdU16String(load_catalogue_text(100))),
                      QMessageBox::Ok, this);
      box.setObjectName("about_box");
      // Blocks until the box closes, but its event loop keeps the screen's timers running.
      box.exec();
      return;
    }
    case kCommandOfflineMode:
      settings.REG_OFFLINE_MODE = settings.REG_OFFLINE_MODE == 1 ? 0 : 1;
      save_settings(false);
      update();
      return;
    case kCommandMiles:
    case kCommandKilometers: {
      uint32_t want = id == kCommandMiles ? 1 : 0;
      if (settings.REG_DISTANCE_MEASURE != want) {
        settings.REG_DISTANCE_MEASURE = want;
        save_settings(false);
      }
      return;
    }
  }
}

void MainScreen::on_back_key() {
  // Back deletes the character before the caret in the focused edit box.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    // The focus may be in another window, such as a dialog, whose text must stay untouched.
    if (edit->window() == window()) edit->backspace();
  }
}

void MainScreen::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left: set_search_mode(search_mode_ - 1); return;
    case Qt::Key_Right: set_search_mode(search_mode_ + 1); return;
  }
  DeviceScreen::keyPressEvent(e);
}

void MainScreen::paint_buffer(QImage& buffer) {
  QPainter p(&buffer);
  // A new QImage holds undefined pixels, so the whole buffer is filled first.
  p.fillRect(buffer.rect(), Qt::white);
  // Sizes double once the shorter side reaches 480: the title is 48 pixels high at 480x640 and 24
  // at 240x320.
  int unit = std::min(width(), height()) >= 480 ? 2 : 1;
  QFont title = font();
  title.setPixelSize(24 * unit);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(30, 90, 40));
  p.drawText(QRect(0, 10 * unit, width(), 40 * unit), Qt::AlignCenter,
             QString::fromStdU16String(load_catalogue_text(1)));
  QFont body = font();
  body.setPixelSize(12 * unit);
  p.setFont(body);
  p.setPen(Qt::black);
  QString mode = QString::fromStdU16String(load_catalogue_text(2000 + search_mode_));
  p.drawText(QRect(0, 60 * unit, width(), 20 * unit), Qt::AlignCenter,
             QStringLiteral("%1  [%2/%3]").arg(mode).arg(search_mode_ + 1).arg(kSearchModes));
  QString gps = settings.REG_GPS_ACTIVATE == 1 ? QStringLiteral("GPS on") : QStringLiteral("GPS off");
  // The mark follows blink_, so it shows for about 500 ms and is gone for as long.
  if (settings.nmea_logging && blink_) gps += QStringLiteral("  \u25CF LOG");
  if (settings.REG_OFFLINE_MODE == 1) gps += QStringLiteral("  (offline)");
  p.setPen(QColor(90, 90, 90));
  p.drawText(QRect(0, 84 * unit, width(), 20 * unit), Qt::AlignCenter, gps);
}

void MainScreen::paintEvent(QPaintEvent*) {
  // Drawn off screen and copied in one step.
  QImage buffer(size(), QImage::Format_RGB32);
  paint_buffer(buffer);
  QPainter(this).drawImage(0, 0, buffer);
  ++paints_;
}

}  // namespace tovik

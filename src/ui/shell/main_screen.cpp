/*
 * Runs the program's main screen: a SearchScreen fills it, and a command table ties menu ids to
 * actions. Commands from the search screen and from the GPS monitor come back to on_command here,
 * so both share one table. Three single-shot timers repaint the search screen for GPS and log
 * state and keep the device awake. Actions typically change the global settings and refresh what
 * shows them, or open a dialog or view over the frame.
 */
#include "ui/shell/main_screen.hpp"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "gps/gps_control.hpp"
#include "platform/keep_awake.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "store/cache_list_files.hpp"
#include "store/settings_file.hpp"
#include "ui/formats/export_dialogs.hpp"
#include "ui/formats/gpx_dialogs.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/gps_settings_dialog.hpp"
#include "ui/platform/camera.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/message_box_sink.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/shell/geocoding_settings_dialog.hpp"
#include "ui/shell/login_dialog.hpp"
#include "ui/shell/program.hpp"
#include "ui/shell/search_dialogs.hpp"
#include "ui/shell/search_screen.hpp"
#include "ui/site/window_site.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/download_dialogs.hpp"
#include "ui/views/html_view.hpp"
#include "ui/views/settings_dialogs.hpp"
#include "ui/views/store_tool_windows.hpp"

namespace tovik {

MainScreen::MainScreen(QWidget* parent) : DeviceScreen(parent) {
  setObjectName("main_screen");
  setFocusPolicy(Qt::StrongFocus);
  search_ = new SearchScreen(this);
  search_->send_command = [this](int id) { on_command(id); };
  setFocusProxy(search_);
  add_main_commands();
  start_timer(kTimerGpsRepaint, 1000);
  start_timer(kTimerLogBlink, 500);
  start_timer(kTimerKeepAwake, 10000);
}

// The period counts from the end of one action to the next firing: with 1000 ms and an action of
// 300 ms, firings are about 1300 ms apart. The timer is a child of the screen, which frees it;
// timers_ just finds it by id.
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

void MainScreen::fire_timer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // Stopping first drops the pending firing, so the action runs once now and the next one comes a
  // full period later.
  it->second->stop();
  timer_action(id);
  it->second->start();
}

bool MainScreen::timer_active(int id) const {
  auto it = timers_.find(id);
  // False while the timer's own action runs, since a single-shot timer is inactive by the time it
  // fires.
  return it != timers_.end() && it->second->isActive();
}

int MainScreen::timer_actions(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? 0 : it->second;
}

// The timers run on whether or not GPS or logging is on; each case tests its switch when it fires,
// so turning one on or off needs no timer call. actions_ counts the firings that passed the test.
void MainScreen::timer_action(int id) {
  switch (id) {
    case kTimerGpsRepaint:
      if (settings.REG_GPS_ACTIVATE != 1) return;
      ++actions_[id];
      search_->repaint();
      break;
    case kTimerLogBlink:
      if (!settings.nmea_logging) return;
      ++actions_[id];
      // One flip per firing, so a full on-and-off cycle takes two firings, about a second at 500
      // ms.
      blink_ = !blink_;
      search_->set_blink(blink_);
      search_->repaint();
      break;
    case kTimerKeepAwake:
      if (settings.REG_GPS_ACTIVATE != 1) return;
      ++actions_[id];
      keep_device_awake();
      break;
  }
}

void MainScreen::set_search_mode(int mode) { search_->set_search_mode(mode); }
int MainScreen::search_mode() const { return search_->search_mode(); }
int MainScreen::paint_count() const { return search_->paint_count(); }

void MainScreen::resizeEvent(QResizeEvent*) {
  search_->setGeometry(rect());
  search_->relayout_search_controls();
}

// An entry holds an id, an optional function for the menu check mark, and the action. The helper
// lambdas are locals, so entries capture them by value; a reference would dangle once this method
// returns.
void MainScreen::add_main_commands() {
  // Refreshes what shows the GPS and logging state after a switch.
  auto gps_changed = [this] {
    soft_keys_changed();
    // The comma joins both calls under the if, so neither runs without a monitor view.
    if (GpsMonitorView* monitor = gps_monitor()) monitor->soft_keys_changed(), monitor->update();
    search_->repaint();
  };
  auto distance_unit = [](uint32_t want) {
    // Choosing the unit already set does not save the settings again.
    if (settings.REG_DISTANCE_MEASURE == want) return;
    settings.REG_DISTANCE_MEASURE = want;
    save_settings(false);
  };
  // A dialog over the frame.
  auto with_frame = [this](int (*open)(DeviceFrame*)) {
    // open is a plain function pointer copied into the returned action; without a frame the
    // command does nothing.
    return [this, open] {
      if (DeviceFrame* f = frame()) open(f);
    };
  };
  add_commands({
      {kCommandBack, {}, [] {}},  // the left soft key shows the version only
      {kCommandExit,
       {},
       [this] {
         if (DeviceFrame* f = frame()) f->close();
       }},
      {kCommandAbout, {}, [this] { show_about(); }},
      {kCommandOfflineMode, [] { return checked_if(settings.REG_OFFLINE_MODE == 1); },
       [this] {
         // A value other than 1 counts as online and switches to 1. The search screen is told once
         // the new value stands.
         settings.REG_OFFLINE_MODE = settings.REG_OFFLINE_MODE == 1 ? 0 : 1;
         save_settings(false);
         search_->settings_changed();
       }},
      {kCommandMiles, [] { return checked_if(settings.REG_DISTANCE_MEASURE == 1); },
       [distance_unit] { distance_unit(1); }},
      {kCommandKilometers, [] { return checked_if(settings.REG_DISTANCE_MEASURE == 0); },
       [distance_unit] { distance_unit(0); }},
      {kCommandLogin, {}, [this] { edit_login(frame()); }},
      {kCommandRemoveCaches, {}, [this] { open_cache_db_window(frame(), true); }},
      {kCommandCreateCacheList, {}, [this] { open_cache_db_window(frame(), false); }},
      {kCommandMergeCacheLists, {}, [this] { open_merge_window(frame()); }},
      {kCommandCamera, {}, [this] { capture_photo(this); }},
      {kCommandStaticMapSettings, {}, [this] { static_map_settings_dialog(frame()); }},
      {kCommandImageViewerSettings, {}, [this] { image_viewer_dialog(frame()); }},
      {kCommandBrowserSettings, {}, [this] { browser_settings_dialog(frame()); }},
      {kCommandSettingsExport, {}, [this] { show_outcome(this, export_settings(settings_file_path())); }},
      {kCommandSettingsImport, {}, [this] { import_settings_file(); }},
      {kCommandRefillHistory, {}, [this] { search_->fill_history_box(); }},
      {kCommandSearchSettings, {}, [this] { run_search_settings_dialog(frame(), search_->search_mode()); }},
      {kCommandDownloadSettings, {}, with_frame(download_settings_dialog)},
      {kCommandPoiSettings, {}, with_frame(poi_settings_dialog)},
      {kCommandOziSettings, {}, with_frame(ozi_folder_dialog)},
      {kCommandGeocodingSettings, {}, with_frame(geocoding_settings_dialog)},
      {kCommandMapSettings, {}, with_frame(map_app_dialog)},
      {kCommandGpxSettings, {}, with_frame(gpx_folder_dialog)},
      {kCommandCacheOverview, {}, [this] { show_overview(false); }},
      {kCommandTrackableOverview, {}, [this] { show_overview(true); }},
      {kCommandManageHistory,
       {},
       [this] {
         run_history_manager(frame(), search_->search_mode(), search_->latitude_box()->currentIndex(),
                             search_->longitude_box()->currentIndex(), this);
       }},
      {kCommandPrevList,
       {},
       [this] {
         if (report(this, load_previous_list()) && frame()) open_cache_list_view(frame(), false, false);
       }},
      {kCommandLoadFavourites,
       {},
       [this] {
         if (report(this, load_favourites_list()) && frame()) open_cache_list_view(frame(), true, false);
       }},
      {kCommandLoadList, {}, [this] { load_list(); }},
      {kCommandGpsMonitor,
       {},
       [this] {
         if (!frame()) return;
         // Set before the monitor opens, so its commands have a way back to this table from the
         // start.
         set_monitor_main_command([this](int command) { on_command(command); });
         open_gps_monitor(frame(), false);
       }},
      {kCommandGpsOn, [] { return checked_if(settings.REG_GPS_ACTIVATE == 1); },
       [this, gps_changed] {
         // The switch comes before the refresh, so soft keys and screens are redrawn with the new
         // state.
         start_gps(this);
         gps_changed();
       }},
      {kCommandGpsOff, [] { return checked_if(settings.REG_GPS_ACTIVATE != 1); },
       [this, gps_changed] {
         stop_gps(this);
         gps_changed();
       }},
      {kCommandGpsFailed,
       {},
       [gps_changed] {
         gps_source_failed();
         gps_changed();
       }},
      {kCommandLoggingStart, [] { return checked_if(settings.nmea_logging); },
       [gps_changed] {
         set_logging(true);
         gps_changed();
       }},
      {kCommandLoggingStop, [] { return checked_if(!settings.nmea_logging); },
       [gps_changed] {
         set_logging(false);
         gps_changed();
       }},
      {kCommandGpsSettings,
       {},
       [this] {
         // The GPS goes off before its settings open, and the display is refreshed even when no
         // frame is there to hold the dialog.
         stop_gps(this);
         soft_keys_changed();
         search_->repaint();
         if (frame()) run_gps_settings_dialog(frame());
       }},
      {kCommandImportGpx,
       {},
       [this] {
         if (import_gpx_command(this) && frame()) open_cache_list_view(frame(), false, false);
       }},
  });
}

void MainScreen::show_about() {
  ScreenMessageBox box(QMessageBox::Information, QString::fromStdU16String(load_catalogue_text(1)),
                       QStringLiteral("Tovik Version 0.2.35\n\nAn offline geocaching client.\n%1")
                           .arg(QString::fromStdU16String(load_catalogue_text(100))),
                       QMessageBox::Ok, this);
  box.setObjectName("about_box");
  box.exec();
  activate_screen_window(this);
}

void MainScreen::show_overview(bool trackables) {
  // The stored copy when there is one, else fetched (refused offline).
  std::u16string document;
  WindowSite site(this);
  Outcome outcome;
  {
    // The wait cursor covers the fetch alone and ends with this block, before report can show a
    // message.
    WaitCursor wait;
    outcome = profile_overview(site.session, true, trackables, document);
  }
  if (site.report(outcome) && frame()) {
    HtmlOptions options;
    options.overview_mode = 1;
    options.overview_kind = trackables ? 1 : 0;
    show_html(frame(), std::move(document), options);
  }
}

void MainScreen::load_list() {
  if (!report(this, create_data_folder(kCacheListFolder))) return;
  // Goes in as the starting folder and comes back as the chosen file.
  std::u16string path = data_path(kCacheListFolder) + u"/";
  if (!choose_file(this, path, u"xml", xml_file_filters())) return;
  // A saved list is known by its title, the file's name without ".xml",
  // and lives in Cache_List.
  std::size_t slash = path.find_last_of(u'/');
  // Compares the whole folder part, so a file in a subfolder is refused too: for
  // Cache_List/old/Trip.xml the part before the last slash ends in old.
  if (slash == std::u16string::npos || path.substr(0, slash) != data_path(kCacheListFolder)) {
    fail(this, 1136, path);
    return;
  }
  std::u16string title = path.substr(slash + 1);
  // "Trip.xml" becomes "Trip". The length test keeps a bare ".xml" from giving an empty title, and
  // keeps size() - 4 from wrapping on shorter names.
  if (title.size() > 4 && title.compare(title.size() - 4, 4, u".xml") == 0) title.resize(title.size() - 4);
  if (report(this, load_saved_list(title)) && frame()) open_cache_list_view(frame(), false, true);
}

void MainScreen::import_settings_file() {
  std::u16string path = settings_file_path();
  if (!choose_file(this, path, u"ini", {{u"Ini File (*.ini)", u"*.ini"}})) return;
  {
    WaitCursor wait;
    Outcome imported = import_settings(path);
    // A failed import ends here: the program goes on without a restart.
    if (!imported.ok()) {
      show_outcome(this, imported);
      return;
    }
  }
  show_message(this, 2080, BoxStyle::Information, u"", {});
  // Asked for before the frame closes, so the request already stands when the program ends.
  request_restart();
  if (DeviceFrame* f = frame()) f->close();
}

void MainScreen::on_back_key() {
  // Back deletes the character before the caret in the focused edit box.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    // focusWidget looks at the whole application, so the window test keeps Back from editing a
    // field in another window.
    if (edit->window() == window()) edit->backspace();
  }
}

void MainScreen::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    // Arrows go straight to the search screen and skip the base class. sendEvent delivers at once
    // and does not take ownership of the event.
    case Qt::Key_Down: QApplication::sendEvent(search_, e); return;
  }
  DeviceScreen::keyPressEvent(e);
}

}  // namespace tovik

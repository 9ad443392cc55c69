#include "ui/shell/main_screen.hpp"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "ui/formats/export_dialogs.hpp"
#include "ui/formats/gpx_dialogs.hpp"
#include "gps/gps_control.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/gps_settings_dialog.hpp"
#include "platform/keep_awake.hpp"
#include "ui/platform/camera.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "shell/menus.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "ui/shell/geocoding_settings_dialog.hpp"
#include "ui/shell/login_dialog.hpp"
#include "ui/shell/program.hpp"
#include "ui/shell/search_dialogs.hpp"
#include "ui/shell/search_screen.hpp"
#include "site/download.hpp"
#include "store/cache_list_files.hpp"
#include "store/settings_file.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/download_dialogs.hpp"
#include "ui/views/html_view.hpp"
#include "ui/views/settings_dialogs.hpp"
#include "ui/views/store_tool_windows.hpp"
#include "ui/site/window_site.hpp"

namespace tovik {

MainScreen::MainScreen(QWidget* parent) : DeviceScreen(parent) {
  setObjectName("main_screen");
  setFocusPolicy(Qt::StrongFocus);
  search_ = new SearchScreen(this);
  search_->send_command = [this](int id) { on_command(id); };
  setFocusProxy(search_);
  start_timer(kTimerGpsRepaint, 1000);
  start_timer(kTimerLogBlink, 500);
  start_timer(kTimerKeepAwake, 10000);
}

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
  it->second->stop();
  timer_action(id);
  it->second->start();
}

bool MainScreen::timer_active(int id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

int MainScreen::timer_actions(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? 0 : it->second;
}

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

bool MainScreen::handles(int id) {
  switch (id) {
    case kCommandExit:
    case kCommandAbout:
    case kCommandOfflineMode:
    case kCommandMiles:
    case kCommandKilometers:
    case kCommandLogin:
    case kCommandRefillHistory:
    case kCommandPrevList:
    case kCommandLoadList:
    case kCommandLoadFavourites:
    case kCommandSearchSettings:
    case kCommandManageHistory:
    case kCommandCacheOverview:
    case kCommandTrackableOverview:
    case kCommandDownloadSettings:
    case kCommandCreateCacheList:
    case kCommandMergeCacheLists:
    case kCommandRemoveCaches:
    case kCommandSettingsImport:
    case kCommandSettingsExport:
    case kCommandCamera:
    case kCommandStaticMapSettings:
    case kCommandImageViewerSettings:
    case kCommandBrowserSettings:
    case kCommandGpsMonitor:
    case kCommandGpsOn:
    case kCommandGpsOff:
    case kCommandGpsFailed:
    case kCommandGpsSettings:
    case kCommandLoggingStart:
    case kCommandLoggingStop:
    case kCommandPoiSettings:
    case kCommandOziSettings:
    case kCommandGeocodingSettings:
    case kCommandMapSettings:
    case kCommandImportGpx:
    case kCommandGpxSettings: return true;
  }
  return false;
}

CommandState MainScreen::command_state(int id) const {
  CommandState st;
  // Every command can be chosen: one whose window is not there yet says so.
  st.enabled = true;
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
                      QMessageBox::Ok, this, own_window_flags(this));
      box.setObjectName("about_box");
      centre_over_screen(&box, this);
      box.exec();
      activate_screen_window(this);
      return;
    }
    case kCommandOfflineMode:
      settings.REG_OFFLINE_MODE = settings.REG_OFFLINE_MODE == 1 ? 0 : 1;
      save_settings(false);
      search_->settings_changed();
      return;
    case kCommandLogin: edit_login(frame()); return;
    case kCommandRemoveCaches: open_cache_db_window(frame(), true); return;
    case kCommandCreateCacheList: open_cache_db_window(frame(), false); return;
    case kCommandMergeCacheLists: open_merge_window(frame()); return;
    case kCommandCamera: capture_photo(this); return;
    case kCommandStaticMapSettings: static_map_settings_dialog(frame()); return;
    case kCommandImageViewerSettings: image_viewer_dialog(frame()); return;
    case kCommandBrowserSettings: browser_settings_dialog(frame()); return;
    case kCommandSettingsExport: export_settings(this, settings_file_path()); return;
    case kCommandSettingsImport: import_settings_file(); return;
    case kCommandRefillHistory: search_->fill_history_box(); return;
    case kCommandSearchSettings: run_search_settings_dialog(frame(), search_->search_mode()); return;
    case kCommandDownloadSettings:
      if (frame()) download_settings_dialog(frame());
      return;
    case kCommandPoiSettings:
      if (frame()) poi_settings_dialog(frame());
      return;
    case kCommandOziSettings:
      if (frame()) ozi_folder_dialog(frame());
      return;
    case kCommandGeocodingSettings:
      if (frame()) geocoding_settings_dialog(frame());
      return;
    case kCommandMapSettings:
      if (frame()) map_app_dialog(frame());
      return;
    case kCommandCacheOverview:
    case kCommandTrackableOverview: {
      // The stored copy when there is one, else fetched (refused offline).
      const bool trackables = id == kCommandTrackableOverview;
      std::u16string document;
      WindowSite site(this);
      bool ok;
      {
        WaitCursor wait;
        ok = profile_overview(site.session, true, trackables, document);
      }
      site.report(ok);
      if (ok && frame()) {
        HtmlOptions options;
        options.overview_mode = 1;
        options.overview_kind = trackables ? 1 : 0;
        show_html(frame(), std::move(document), options);
      }
      return;
    }
    case kCommandManageHistory:
      run_history_manager(frame(), search_->search_mode(), search_->latitude_box()->currentIndex(),
                          search_->longitude_box()->currentIndex(), this);
      return;
    case kCommandPrevList:
      if (load_previous_list(this) && frame()) open_cache_list_view(frame(), false, false);
      return;
    case kCommandLoadFavourites:
      if (load_favourites_list(this) && frame()) open_cache_list_view(frame(), true, false);
      return;
    case kCommandLoadList: {
      if (!create_data_folder(this, kCacheListFolder)) return;
      std::u16string path = data_path(kCacheListFolder) + u"/";
      if (!choose_file(this, path, u"xml", xml_file_filters())) return;
      // A saved list is known by its title, the file's name without ".xml",
      // and lives in Cache_List.
      std::size_t slash = path.find_last_of(u'/');
      if (slash == std::u16string::npos || path.substr(0, slash) != data_path(kCacheListFolder)) {
        fail(this, 1136, path);
        return;
      }
      std::u16string title = path.substr(slash + 1);
      if (title.size() > 4 && title.compare(title.size() - 4, 4, u".xml") == 0) title.resize(title.size() - 4);
      if (load_saved_list(this, title) && frame()) open_cache_list_view(frame(), false, true);
      return;
    }
    case kCommandGpsMonitor:
      if (!frame()) return;
      set_monitor_main_command([this](int command) { on_command(command); });
      open_gps_monitor(frame(), false);
      return;
    case kCommandGpsOn:
    case kCommandGpsOff:
    case kCommandGpsFailed:
    case kCommandLoggingStart:
    case kCommandLoggingStop:
      if (id == kCommandGpsOn) start_gps(this);
      if (id == kCommandGpsOff) stop_gps(this);
      if (id == kCommandGpsFailed) gps_source_failed();
      if (id == kCommandLoggingStart || id == kCommandLoggingStop) set_logging(id == kCommandLoggingStart);
      soft_keys_changed();
      if (GpsMonitorView* monitor = gps_monitor()) monitor->soft_keys_changed(), monitor->update();
      search_->repaint();
      return;
    case kCommandGpsSettings:
      stop_gps(this);
      soft_keys_changed();
      search_->repaint();
      if (frame()) run_gps_settings_dialog(frame());
      return;
    case kCommandImportGpx:
      if (import_gpx_command(this) && frame()) open_cache_list_view(frame(), false, false);
      return;
    case kCommandGpxSettings:
      if (frame()) gpx_folder_dialog(frame());
      return;
    // Commands whose windows come with later work: "not available yet" until
    // each one's line here becomes its case above.
    case 49999:  // the geocoding result list's choice
      break;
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
  // A command whose window comes with a later version (the status icon's GPS
  // switch reaches here too) says so rather than doing nothing.
  if (!handles(id)) {
    std::u16string name;
    if (const MenuResource* menu = menu_resource(menu_resource_id()))
      if (const MenuItem* item = find_menu_command(*menu, id)) name = item->text;
    show_message(this, 1192, BoxStyle::Information, u"[%s]", {name});
  }
}

void MainScreen::import_settings_file() {
  std::u16string path = settings_file_path();
  if (!choose_file(this, path, u"ini", {{u"Ini File (*.ini)", u"*.ini"}})) return;
  {
    WaitCursor wait;
    if (!import_settings(this, path)) return;
  }
  show_message(this, 2080, BoxStyle::Information, u"", {});
  request_restart();
  if (DeviceFrame* f = frame()) f->close();
}

void MainScreen::on_back_key() {
  // Back deletes the character before the caret in the focused edit box.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    if (edit->window() == window()) edit->backspace();
  }
}

void MainScreen::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: QApplication::sendEvent(search_, e); return;
  }
  DeviceScreen::keyPressEvent(e);
}

}  // namespace tovik

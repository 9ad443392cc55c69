// The main window's screen: the search screen with the main menu (menu 102)
// and the three timers of the main window. The search screen itself (its
// picture and controls, laid out from the skin) is SearchScreen, which fills
// this one.
#pragma once

#include <QTimer>
#include <map>

#include "ui/platform/device_frame.hpp"

namespace tovik {

class SearchScreen;

// Timers of the main window.
inline constexpr int kTimerGpsRepaint = 1000;  // 1 s: repaint while the GPS is on
inline constexpr int kTimerLogBlink = 1001;    // 500 ms: blink of the NMEA logging indicator
inline constexpr int kTimerKeepAwake = 1004;   // 10 s: keep the device awake while the GPS is on

// Commands of the main menu that this screen carries out itself.
inline constexpr int kCommandExit = 32773;
inline constexpr int kCommandAbout = 32772;
inline constexpr int kCommandOfflineMode = 33063;
inline constexpr int kCommandMiles = 32801;
inline constexpr int kCommandKilometers = 32802;
inline constexpr int kCommandGpsOn = 32777;
inline constexpr int kCommandGpsOff = 32778;
inline constexpr int kCommandLoggingStart = 32807;
inline constexpr int kCommandLoggingStop = 32808;
inline constexpr int kCommandGpsMonitor = 32788;
inline constexpr int kCommandGpsFailed = 32779;  // sent by a reader whose source failed
inline constexpr int kCommandGpsSettings = 32783;
inline constexpr int kCommandLogin = 32885;
inline constexpr int kCommandPrevList = 32914;
inline constexpr int kCommandLoadList = 32915;
inline constexpr int kCommandLoadFavourites = 33101;
inline constexpr int kCommandSearchSettings = 32888;
inline constexpr int kCommandManageHistory = 32898;
inline constexpr int kCommandCacheOverview = 33229;
inline constexpr int kCommandTrackableOverview = 33230;
inline constexpr int kCommandDownloadSettings = 33034;
inline constexpr int kCommandCreateCacheList = 33369;
inline constexpr int kCommandMergeCacheLists = 33370;
inline constexpr int kCommandRemoveCaches = 33326;
inline constexpr int kCommandSettingsImport = 33208;
inline constexpr int kCommandSettingsExport = 33209;
inline constexpr int kCommandCamera = 32977;
inline constexpr int kCommandStaticMapSettings = 33183;
inline constexpr int kCommandImageViewerSettings = 33065;
inline constexpr int kCommandBrowserSettings = 32910;
inline constexpr int kCommandPoiSettings = 33302;
inline constexpr int kCommandOziSettings = 33376;
inline constexpr int kCommandGeocodingSettings = 32906;
inline constexpr int kCommandMapSettings = 32794;
inline constexpr int kCommandImportGpx = 33032;
inline constexpr int kCommandGpxSettings = 33323;

class MainScreen : public DeviceScreen {
  Q_OBJECT
 public:
  explicit MainScreen(QWidget* parent = nullptr);
  int menu_resource_id() const override { return 102; }
  QString view_title() const override { return QStringLiteral("Search"); }
  QString left_key_text() const override { return QStringLiteral("0.2.35.76"); }
  void on_back_key() override;

  int search_mode() const;
  void set_search_mode(int mode);
  bool blink() const { return blink_; }
  SearchScreen* search_screen() const { return search_; }
  // How often each timer's action ran and how often the screen was painted.
  int timer_actions(int timer_id) const;
  int paint_count() const;
  // Fires a timer at once, as its period ending would.
  void fire_timer(int timer_id);
  bool timer_active(int timer_id) const;

 protected:
  void keyPressEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void add_main_commands();
  void show_about();
  // The cache or trackable overview of the profile.
  void show_overview(bool trackables);
  // Opens a saved list chosen in the file dialog.
  void load_list();
  void start_timer(int id, int period_ms);
  void timer_action(int id);
  // Registry › Import: a settings file replaces the settings; the program
  // then starts again with them.
  void import_settings_file();

  SearchScreen* search_ = nullptr;
  bool blink_ = false;
  std::map<int, QTimer*> timers_;
  std::map<int, int> actions_;
};

}  // namespace tovik

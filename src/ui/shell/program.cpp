#include "ui/shell/program.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/formats/map_commands.hpp"
#include "gps/gps_control.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/navigation_dialogs.hpp"
#include "platform/install_config.hpp"
#include "platform/keep_awake.hpp"
#include "platform/secret.hpp"
#include "platform/text.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/keep_awake.hpp"
#include "ui/platform/message_box_sink.hpp"
#include "ui/platform/single_instance.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/zoom_window.hpp"
#include "shell/demo_site.hpp"
#include "shell/messages.hpp"
#include "shell/outcome.hpp"
#include "shell/program_options.hpp"
#include "shell/settings.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/shell/search_screen.hpp"
#include "shell/window_state.hpp"
#include "views/core_startup.hpp"
#include "ui/views/log_pages.hpp"
#include "ui/views/trackable_pages.hpp"

namespace tovik {

namespace {
int signal_pipe[2] = {-1, -1};

void on_stop_signal(int) {
  char c = 1;
  (void)!::write(signal_pipe[1], &c, 1);
}

// The demo: the test listing site as a child process, and a temporary folder
// that holds the data root, the registry and the installation settings the
// site wrote. Both go when the program ends.
class Demo {
 public:
  ~Demo() {
    if (site_.state() != QProcess::NotRunning) {
      site_.terminate();
      if (!site_.waitForFinished(3000)) site_.kill(), site_.waitForFinished(1000);
    }
    if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
  }

  // Starts the site and waits for its "ready" line. False with a line on
  // standard error.
  bool start(RunOptions& options) {
    QByteArray templ = QFile::encodeName(QDir::tempPath() + "/tovik-demo-XXXXXX");
    if (!::mkdtemp(templ.data())) {
      std::fprintf(stderr, "tovik: cannot create a folder for the demo: %s\n", std::strerror(errno));
      return false;
    }
    folder_ = QFile::decodeName(templ);
    // The demo's registry is thrown away with its folder: its password
    // stays there and never reaches the user's keyring.
    disable_secret_service();
    const QString bin = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    std::string site_path;
    Outcome found = find_demo_site(QFile::encodeName(bin).toStdString(), TOVIK_INSTALL_LIBEXECDIR, site_path);
    if (!found.ok()) {
      // Started from the menu there is no terminal: the box says it too.
      std::fprintf(stderr, "Tovik: %d %s\n", found.message.number, u16_to_utf8(found.message.text()).c_str());
      show_outcome(console_owner(), found);
      return false;
    }
    const QString site = QFile::decodeName(QByteArray::fromStdString(site_path));
    QString config = folder_ + "/tovik.conf";
    site_.setProgram(site);
    site_.setArguments({"--state-dir", folder_ + "/site", "--config-out", config, "--gps-walk-out",
                        folder_ + "/data/GPS_Log/NMEA.txt", "--exit-with-parent"});
    site_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    site_.start();
    if (!site_.waitForStarted(5000)) {
      std::fprintf(stderr, "tovik: cannot start %s\n", qPrintable(site));
      return false;
    }
    QElapsedTimer clock;
    clock.start();
    bool ready = false;
    while (!ready && clock.elapsed() < 15000) {
      if (!site_.canReadLine() && !site_.waitForReadyRead(500)) {
        if (site_.state() == QProcess::NotRunning) break;
        continue;
      }
      while (site_.canReadLine())
        if (site_.readLine().trimmed() == "ready") ready = true;
    }
    if (!ready) {
      std::fprintf(stderr, "tovik: the test listing site did not get ready\n");
      return false;
    }
    options.config_file = config.toStdU16String();
    options.data_root = (folder_ + "/data").toStdU16String();
    QDir().mkpath(folder_ + "/data");
    set_registry_file_path((folder_ + "/registry").toStdU16String());
    std::printf("tovik: demo in %s\n", qPrintable(folder_));
    std::fflush(stdout);
    return true;
  }

  // The settings of the demo run: the site's account, the GPS on (the walk
  // the site wrote into GPS_Log/NMEA.txt plays in place of a receiver), and
  // the coordinate search shown first: the demo's caches lie around its
  // default point.
  static void apply_settings() {
    settings.REG_LOGIN_ID = cut_to_capacity(utf8_to_u16(install_setting("demo.login_id")), kSettingTextCapacity);
    settings.REG_LOGIN_PW = cut_to_capacity(utf8_to_u16(install_setting("demo.password")), kSettingTextCapacity);
    settings.REG_GPS_ACTIVATE = 1;
    settings.REG_GPS_AUTO_MANAGE = 0;
    settings.REG_SEARCH_MODE = 3;
    settings.REG_SEARCH_MODE_REMEMBER_LAST = 0;
    save_settings(false);
  }

 private:
  QString folder_;
  QProcess site_;
};
}  // namespace

namespace {
bool restart_after_exit = false;
}  // namespace

void request_restart() { restart_after_exit = true; }
bool restart_requested() { return restart_after_exit; }

int program_main(int argc, char** argv) {
  ProgramOptions command_line;
  switch (parse_program_arguments(argc, argv, command_line)) {
    case ProgramStart::Run: break;
    case ProgramStart::Done: return 0;
    case ProgramStart::UsageError: return 2;
  }
  RunOptions& options = command_line.run;
  std::string screen_text = command_line.screen;
  const bool demo = command_line.demo;

  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tovik"));
  app.setQuitOnLastWindowClosed(true);

  // SIGTERM and SIGINT end the program as "Exit" does, so the settings are
  // saved; one that comes during start-up ends it before the window shows.
  bool stop_requested = false;
  DeviceFrame* running_frame = nullptr;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) == 0) {
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
      char c;
      (void)!::read(signal_pipe[0], &c, 1);
      stop_requested = true;
      if (running_frame) running_frame->close();
    });
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_stop_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
  }

  MessageBoxSink sink;
  set_message_sink(&sink);
  set_keep_awake_function(simulate_desktop_activity);

  Demo demo_run;
  if (demo && !demo_run.start(options)) {
    set_message_sink(nullptr);
    return 1;
  }

  // A second start brings the first window to the front and ends.
  SingleInstance instance(QString::fromStdU16String(registry_file_path()));
  if (instance.another_is_running()) {
    set_message_sink(nullptr);
    return 0;
  }
  if (!instance.listen()) {
    if (instance.found_another()) {
      set_message_sink(nullptr);
      return 0;
    }
    std::fprintf(stderr, "tovik: cannot listen on %s\n", qPrintable(instance.server_name()));
  }

  if (!start_up_core(console_owner(), options)) {
    set_message_sink(nullptr);
    return 0;
  }
  if (demo) Demo::apply_settings();
  if (screen_text.empty()) screen_text = install_setting("device.screen");
  int screen_width = 0, screen_height = 0;
  if (!parse_screen_size(screen_text, screen_width, screen_height)) {
    std::fprintf(stderr, "tovik: --screen takes WIDTHxHEIGHT, not %s\n", screen_text.c_str());
    set_message_sink(nullptr);
    return 2;
  }

  // Without the skin of the screen there is nothing to show.
  const QSize screen(screen_width, screen_height);
  if (!load_skin(console_owner(), screen.width(), screen.height())) {
    shut_down_core();
    set_message_sink(nullptr);
    return 0;
  }
  install_results_opener();
  install_log_page_opener();
  install_trackable_html_opener();
  install_monitor_navigation_commands();
  install_map_commands();

  DeviceFrame frame(screen);
  frame.setObjectName("device_frame");
  auto* main_screen = new MainScreen;
  frame.open_view(main_screen);
  running_frame = &frame;
  // The GPS reader's messages and its failure reach the window through the
  // event loop; the reader never waits for it.
  set_gps_post(
      [](std::function<void()> task) { QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection); });
  set_gps_failure_handler([main_screen] { main_screen->on_command(kCommandGpsFailed); });
  set_monitor_main_command([main_screen](int command) { main_screen->on_command(command); });
  start_gps_at_start_up(main_screen);
  QCoreApplication::processEvents();  // a signal of the start-up is seen now

  // A stop signal that came during start-up ends the program once the frame is up.
  if (stop_requested) {
    stop_gps_at_shutdown();
    set_gps_failure_handler(nullptr);
    set_gps_post(nullptr);
    release_skin();
    shut_down_core();
    set_message_sink(nullptr);
    return 0;
  }
  const double zoom = command_line.zoom > 0 ? command_line.zoom : load_window_zoom();
  ZoomWindow window(&frame, zoom);
  QObject::connect(&instance, &SingleInstance::raise_requested, &window, [&window] {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
  });
  frame.show();
  window.show();
  int code = app.exec();
  save_window_zoom(window.zoom());
  stop_gps_at_shutdown();
  set_gps_failure_handler(nullptr);
  set_gps_post(nullptr);
  release_skin();
  shut_down_core();
  set_message_sink(nullptr);
  return code;
}

}  // namespace tovik

#include "shell/ui/program.hpp"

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

#include "platform/install_config.hpp"
#include "platform/keep_awake.hpp"
#include "platform/text.hpp"
#include "platform/ui/device_frame.hpp"
#include "platform/ui/keep_awake.hpp"
#include "platform/ui/message_box_sink.hpp"
#include "platform/ui/single_instance.hpp"
#include "platform/ui/skin.hpp"
#include "shell/settings.hpp"
#include "shell/ui/main_screen.hpp"
#include "shell/ui/search_screen.hpp"
#include "views/core_startup.hpp"
#include "views/ui/log_pages.hpp"

namespace tovik {

namespace {
int signal_pipe[2] = {-1, -1};

void on_stop_signal(int) {
  char c = 1;
  (void)!::write(signal_pipe[1], &c, 1);
}

bool parse_screen(const std::string& text, QSize& out) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto w = parse_int(std::string_view(text).substr(0, x));
  auto h = parse_int(std::string_view(text).substr(x + 1));
  if (!w || !h || *w < 100 || *h < 100 || *w > 4096 || *h > 4096) return false;
  out = QSize(static_cast<int>(*w), static_cast<int>(*h));
  return true;
}

void print_usage(FILE* to) {
  std::fputs(
      "usage: tovik [--screen WxH] [--data-root DIR] [--config FILE] [--demo]\n"
      "       tovik --help | --version\n\n"
      "  --screen WxH     the device screen shown in the window (default: the installation\n"
      "                   setting device.screen, 480x640); 240x320, 320x240, 640x480,\n"
      "                   240x240, 320x320, 220x176 ... as the skins allow\n"
      "  --data-root DIR  the data root for this run\n"
      "  --config FILE    installation settings file (also $TOVIK_CONFIG)\n"
      "  --demo           start the test listing site on 127.0.0.1 and use it with a\n"
      "                   throw-away data root, registry and account\n",
      to);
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
    QString site = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + "/tovik-test-site";
    if (!QFileInfo(site).isExecutable()) {
      std::fprintf(stderr, "tovik: the demo needs %s (build the target tovik-test-site)\n", qPrintable(site));
      return false;
    }
    QString config = folder_ + "/tovik.conf";
    site_.setProgram(site);
    site_.setArguments({"--state-dir", folder_ + "/site", "--config-out", config, "--exit-with-parent"});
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

  // The settings of the demo run: the site's account, the GPS off (with no
  // receiver the lists measure from the search point), and the coordinate
  // search shown first: the demo's caches lie around its default point.
  static void apply_settings() {
    settings.REG_LOGIN_ID = cut_to_capacity(utf8_to_u16(install_setting("demo.login_id")), kSettingTextCapacity);
    settings.REG_LOGIN_PW = cut_to_capacity(utf8_to_u16(install_setting("demo.password")), kSettingTextCapacity);
    settings.REG_GPS_ACTIVATE = 0;
    settings.REG_SEARCH_MODE = 3;
    settings.REG_SEARCH_MODE_REMEMBER_LAST = 0;
    save_settings(false);
  }

 private:
  QString folder_;
  QProcess site_;
};
}  // namespace

int program_main(int argc, char** argv) {
  RunOptions options;
  std::string screen_text;
  bool demo = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--demo") {
      demo = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("tovik %s\n", u16_to_utf8(load_catalogue_text(100)).c_str());
      return 0;
    }
    if ((a == "--screen" || a == "--data-root" || a == "--config") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--screen")
        screen_text = v;
      else
        (a == "--data-root" ? options.data_root : options.config_file) = utf8_to_u16(v);
      continue;
    }
    // Qt's own options (-platform, -style …) pass through to QApplication.
    if (a.rfind("-platform", 0) == 0 || a.rfind("-style", 0) == 0 || a.rfind("-display", 0) == 0) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "tovik: unknown option %s\n", a.c_str());
    print_usage(stderr);
    return 2;
  }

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
  QSize screen;
  if (!parse_screen(screen_text, screen)) {
    std::fprintf(stderr, "tovik: --screen takes WIDTHxHEIGHT, not %s\n", screen_text.c_str());
    set_message_sink(nullptr);
    return 2;
  }

  // Without the skin of the screen there is nothing to show.
  if (!load_skin(console_owner(), screen.width(), screen.height())) {
    shut_down_core();
    set_message_sink(nullptr);
    return 0;
  }
  install_results_opener();
  install_log_page_opener();

  DeviceFrame frame(screen);
  frame.setObjectName("device_frame");
  auto* main_screen = new MainScreen;
  frame.open_view(main_screen);
  QObject::connect(&instance, &SingleInstance::raise_requested, &frame, &DeviceFrame::bring_to_front);
  running_frame = &frame;
  QCoreApplication::processEvents();  // a signal of the start-up is seen now

  // A stop signal that came during start-up ends the program once the frame is up.
  if (stop_requested) {
    release_skin();
    shut_down_core();
    set_message_sink(nullptr);
    return 0;
  }
  frame.show();
  int code = app.exec();
  release_skin();
  shut_down_core();
  set_message_sink(nullptr);
  return code;
}

}  // namespace tovik

#include "ui/shell/program.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gps/gps_control.hpp"
#include "platform/install_config.hpp"
#include "platform/keep_awake.hpp"
#include "platform/secret.hpp"
#include "platform/text.hpp"
#include "shell/demo_site.hpp"
#include "shell/messages.hpp"
#include "shell/outcome.hpp"
#include "shell/program_options.hpp"
#include "shell/settings.hpp"
#include "shell/window_state.hpp"
#include "ui/formats/map_commands.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/gps/navigation_dialogs.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/keep_awake.hpp"
#include "ui/platform/message_box_sink.hpp"
#include "ui/platform/single_instance.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/start_up_ahead.hpp"
#include "ui/platform/zoom_window.hpp"
#include "ui/shell/demo_run.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/shell/search_screen.hpp"
#include "ui/views/log_pages.hpp"
#include "ui/views/trackable_pages.hpp"
#include "views/core_startup.hpp"

namespace tovik {

namespace {
int signal_pipe[2] = {-1, -1};

void on_stop_signal(int) {
  char c = 1;
  (void)!::write(signal_pipe[1], &c, 1);
}

bool restart_after_exit = false;

// Once a stop signal came during start-up, every box that start-up still
// shows is answered as soon as it opens, so the program ends.
class StopAnswersBoxes : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QDialog*>(watched))
        QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
    return false;
  }
};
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

  FontConfigurationAhead font_configuration;
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tovik"));
  app.setQuitOnLastWindowClosed(true);

  // SIGTERM and SIGINT end the program as "Exit" does, so the settings are
  // saved; one that comes during start-up ends it before the window shows,
  // and answers a message box that start-up is waiting on.
  bool stop_requested = false;
  DeviceFrame* running_frame = nullptr;
  StopAnswersBoxes answer_boxes;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) == 0) {
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
      char c;
      (void)!::read(signal_pipe[0], &c, 1);
      stop_requested = true;
      if (running_frame) {
        running_frame->close();
        return;
      }
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) box->reject();
      app.installEventFilter(&answer_boxes);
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

  DemoRun demo_run;
  if (demo && !demo_run.start(options)) {
    set_message_sink(nullptr);
    return kStartFailed;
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

  // What the window will need and does not need its thread is made ready
  // meanwhile on threads of their own.
  StartUpAhead ahead;
  ahead.start_toolkit();

  if (!start_up_core(console_owner(), options)) {
    set_message_sink(nullptr);
    return kStartFailed;
  }
  // A demo that starts again after a settings import keeps what it had.
  if (demo && !demo_run.continued()) DemoRun::apply_settings();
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
    return kStartFailed;
  }
  ahead.start_skin(search_screen_images());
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
  ahead.join();                       // the screen has asked for all of it by now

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
  if (restart_requested()) demo_run.keep_for_restart();
  return code;
}

}  // namespace tovik

#include "ui/shell/demo_run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/install_config.hpp"
#include "platform/secret.hpp"
#include "platform/text.hpp"
#include "shell/demo_site.hpp"
#include "shell/messages.hpp"
#include "shell/outcome.hpp"
#include "shell/settings.hpp"

namespace tovik {

namespace {
const QString kFolderPrefix = QStringLiteral("tovik-demo-");
}  // namespace

DemoRun::~DemoRun() {
  if (site_.state() != QProcess::NotRunning) {
    site_.terminate();
    if (!site_.waitForFinished(3000)) site_.kill(), site_.waitForFinished(1000);
  }
  if (folder_.isEmpty()) return;
  if (keep_) {
    ::setenv(kDemoFolderVariable, QFile::encodeName(folder_).constData(), 1);
    return;
  }
  QDir(folder_).removeRecursively();
}

// The folder named by the run before is taken only when it is one of ours: a
// real folder (not a link) of the demo's name in the temporary folder, owned
// by this user. The variable goes either way, so programs started later
// never see it.
bool DemoRun::take_handed_over_folder() {
  const char* named = std::getenv(kDemoFolderVariable);
  if (!named) return false;
  const QByteArray path = named;
  ::unsetenv(kDemoFolderVariable);
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  const QFileInfo info(QFile::decodeName(path));
  if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QDir::tempPath()) ||
      !info.fileName().startsWith(kFolderPrefix))
    return false;
  folder_ = QDir::cleanPath(info.absoluteFilePath());
  return true;
}

bool DemoRun::start(RunOptions& options) {
  continued_ = take_handed_over_folder();
  if (!continued_) {
    QByteArray templ = QFile::encodeName(QDir::tempPath() + "/" + kFolderPrefix + "XXXXXX");
    if (!::mkdtemp(templ.data())) {
      std::fprintf(stderr, "tovik: cannot create a folder for the demo: %s\n", std::strerror(errno));
      return false;
    }
    folder_ = QFile::decodeName(templ);
  }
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

void DemoRun::apply_settings() {
  settings.REG_LOGIN_ID = cut_to_capacity(utf8_to_u16(install_setting("demo.login_id")), kSettingTextCapacity);
  settings.REG_LOGIN_PW = cut_to_capacity(utf8_to_u16(install_setting("demo.password")), kSettingTextCapacity);
  settings.REG_GPS_ACTIVATE = 1;
  settings.REG_GPS_AUTO_MANAGE = 0;
  settings.REG_SEARCH_MODE = 3;
  settings.REG_SEARCH_MODE_REMEMBER_LAST = 0;
  save_settings(false);
}

}  // namespace tovik

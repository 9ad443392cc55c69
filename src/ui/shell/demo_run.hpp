// The demonstration run: the test listing site as a child process, and a
// temporary folder that holds the data root, the registry and the
// installation settings the site wrote. Both go when the program ends, except
// when it starts again (after a settings import): the folder is then handed to
// the next run, which uses the same data root and registry.
#pragma once

#include <QProcess>
#include <QString>

#include "shell/lifecycle.hpp"

namespace tovik {

// The environment variable that names the folder to the next run.
inline constexpr const char* kDemoFolderVariable = "TOVIK_DEMO_FOLDER";

class DemoRun {
 public:
  DemoRun() = default;
  DemoRun(const DemoRun&) = delete;
  DemoRun& operator=(const DemoRun&) = delete;
  ~DemoRun();

  // Takes the folder a run before handed over, else makes a new one; starts
  // the site and waits for its "ready" line, points `options` and the
  // registry into the folder. False with a line on standard error.
  bool start(RunOptions& options);
  // Keeps the folder for the next run instead of removing it.
  void keep_for_restart() { keep_ = true; }
  // Whether the folder came from the run before: its settings are the user's.
  bool continued() const { return continued_; }
  const QString& folder() const { return folder_; }

  // The settings of a fresh demo: the site's account, the GPS on (the walk
  // the site wrote into GPS_Log/NMEA.txt plays in place of a receiver), and
  // the coordinate search shown first.
  static void apply_settings();

 private:
  bool take_handed_over_folder();
  QString folder_;
  QProcess site_;
  bool keep_ = false;
  bool continued_ = false;
};

}  // namespace tovik

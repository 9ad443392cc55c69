// The Qt application of a test program's UI tests. It is made on first use
// and never destroyed: widgets freed after main() must not meet a destroyed
// application.
#pragma once

#include <QApplication>

namespace tovik::test {

inline QApplication& qt_test_app() {
  // No display in tests, whatever the environment says.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace tovik::test

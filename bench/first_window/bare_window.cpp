// The yardstick for Tovik's first window: a bare Qt 6 Widgets window of the
// same size, shown as soon as the application object exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(480, 640);
  window.show();
  return app.exec();
}

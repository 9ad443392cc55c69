// show_message in the window program: a modal QMessageBox with the caption
// text 1. Safe from any thread: a call from a worker is carried over to the
// user-interface thread, which shows the box while the worker waits for the
// answer.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QRect>

#include "shell/messages.hpp"

class QWidget;

namespace tovik {

// A message box in the text size of the device screen of its parent, never
// wider than that screen and centred inside it.
class ScreenMessageBox : public QMessageBox {
 public:
  ScreenMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                   QMessageBox::StandardButtons buttons, QWidget* parent);

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void fit();
  QRect screen_;
};

class MessageBoxSink : public QObject, public MessageSink {
  Q_OBJECT
 public:
  explicit MessageBoxSink(QObject* parent = nullptr);
  BoxResult show(Owner owner, int number, BoxStyle style, const std::u16string& text,
                 const std::u16string& caption) override;

  // The window that owns a message: an Owner is a QWidget* in this program
  // (console_owner() and unknown owners fall back to the active window).
  static QWidget* owner_widget(Owner owner);
  static Owner owner_of(const QWidget* widget) { return widget; }

 private:
  BoxResult show_here(Owner owner, BoxStyle style, const QString& text, const QString& caption);
};

}  // namespace tovik

#include "ui/platform/message_box_sink.hpp"

#include <future>

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "ui/platform/device_frame.hpp"

namespace tovik {

MessageBoxSink::MessageBoxSink(QObject* parent) : QObject(parent) {}

QWidget* MessageBoxSink::owner_widget(Owner owner) {
  if (owner == kNoOwner || owner == console_owner()) return QApplication::activeWindow();
  // Only widgets that still exist are used as parents.
  for (QWidget* w : QApplication::allWidgets())
    if (static_cast<const void*>(w) == owner) return w;
  return QApplication::activeWindow();
}

BoxResult MessageBoxSink::show_here(Owner owner, BoxStyle style, const QString& text, const QString& caption) {
  QWidget* parent = owner_widget(owner);
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, parent, own_window_flags(parent));
  switch (style) {
    case BoxStyle::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case BoxStyle::Question:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
    case BoxStyle::Information:
      box.setIcon(QMessageBox::Information);
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  centre_over_screen(&box, parent);
  int r = box.exec();
  if (parent) activate_screen_window(parent);
  if (style != BoxStyle::Question) return BoxResult::Ok;
  return r == QMessageBox::Yes ? BoxResult::Yes : BoxResult::No;
}

BoxResult MessageBoxSink::show(Owner owner, int, BoxStyle style, const std::u16string& text,
                               const std::u16string& caption) {
  QString qtext = QString::fromStdU16String(text);
  QString qcaption = QString::fromStdU16String(caption);
  if (QThread::currentThread() == thread()) return show_here(owner, style, qtext, qcaption);
  // The worker waits for the answer given on the UI thread. The hand-over is a
  // promise rather than a blocking queued call, so the answer is passed
  // through the standard library, where the thread sanitizer sees it.
  std::promise<BoxResult> answer;
  std::future<BoxResult> result = answer.get_future();
  QMetaObject::invokeMethod(
      this, [&] { answer.set_value(show_here(owner, style, qtext, qcaption)); }, Qt::QueuedConnection);
  return result.get();
}

}  // namespace tovik

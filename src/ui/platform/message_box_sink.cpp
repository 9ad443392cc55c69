#include "ui/platform/message_box_sink.hpp"

#include <algorithm>
#include <future>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "ui/platform/device_frame.hpp"
#include "ui/platform/fonts.hpp"

namespace tovik {

ScreenMessageBox::ScreenMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                   QMessageBox::StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, caption, text, buttons, parent, own_window_flags(parent)) {
  setFont(ui_font(kDialogFontUnits));
  if (parent) screen_ = screen_rect_on_desktop(parent);
}

bool ScreenMessageBox::event(QEvent* e) {
  const bool done = QMessageBox::event(e);
  if (e->type() == QEvent::LayoutRequest) fit();
  return done;
}

void ScreenMessageBox::showEvent(QShowEvent* e) {
  QMessageBox::showEvent(e);
  fit();
}

void ScreenMessageBox::changeEvent(QEvent* e) {
  QMessageBox::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) fit();
}

// The toolkit sizes a box for the desktop each time it shows or lays out
// again, so the box is fitted after each of those.
void ScreenMessageBox::fit() {
  if (screen_.isEmpty() || !isVisible() || !layout()) return;
  // The window frame the desktop draws around the box counts too.
  const int frame_w = frameGeometry().width() - width();
  const int max_w = screen_.width() - frame_w;
  if (width() > max_w) {
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setWordWrap(true);
    layout()->activate();
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(max_w)
                                                : layout()->totalMinimumSize().height();
    setFixedSize(max_w, h);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }
  const QSize outer = frameGeometry().size();
  const int x = std::clamp(screen_.center().x() - outer.width() / 2 + 1, screen_.left(),
                           std::max(screen_.left(), screen_.right() + 1 - outer.width()));
  const int y = std::clamp(screen_.center().y() - outer.height() / 2 + 1, screen_.top(),
                           std::max(screen_.top(), screen_.bottom() + 1 - outer.height()));
  if (frameGeometry().topLeft() != QPoint(x, y)) move(x, y);
}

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
  ScreenMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, parent);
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

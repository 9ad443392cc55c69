/*
 * Follows a worker from a modal window through the callbacks of its ProgressSource. One timer runs
 * poll, which updates the bar and status or closes the window once the worker has stopped; the
 * other keeps the device awake. The callbacks run on the window's thread while the worker may
 * still be busy. "Abort" just passes on the request, and the window stays open for poll to close.
 */
#include "ui/platform/progress_window.hpp"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/platform/fonts.hpp"
#include "platform/keep_awake.hpp"
#include "shell/messages.hpp"

namespace tovik {

ProgressWindow::ProgressWindow(ProgressSource source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), source_(std::move(source)) {
  setObjectName("progress_window");
  setModal(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(QStringLiteral("Initializing..."), this);
  status_->setObjectName("progress_status");
  status_->setFont(ui_font(kDialogFontUnits));
  bar_ = new QProgressBar(this);
  bar_->setObjectName("progress_bar");
  bar_->setTextVisible(false);
  // A range of 0 to 0 would show a busy indicator; this one shows an empty bar.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  abort_ = new QPushButton(QStringLiteral("Abort"), this);
  abort_->setObjectName("progress_abort");
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addWidget(abort_);
  connect(abort_, &QPushButton::clicked, this, [this] {
    // Besides preventing a second request, the disabled state is what poll checks before writing
    // the status.
    abort_->setEnabled(false);
    if (source_.abort) source_.abort();
    status_->setText(QString::fromStdU16String(load_catalogue_text(108)));
  });
  poll_timer_.setInterval(kProgressPollMs);
  connect(&poll_timer_, &QTimer::timeout, this, &ProgressWindow::poll);
  poll_timer_.start();
  awake_timer_.setInterval(kProgressAwakeMs);
  connect(&awake_timer_, &QTimer::timeout, this, [] { keep_device_awake(); });
  awake_timer_.start();
  if (parent) {
    QWidget* top = parent->window();
    // Nine tenths of the parent's window, centred: a width of 240 gives 216, placed 12 from the
    // left.
    int w = top->width() * 9 / 10;
    resize(w, sizeHint().height());
    move(top->mapToGlobal(QPoint((top->width() - w) / 2, (top->height() - height()) / 2)));
  }
}

void ProgressWindow::poll() {
  // A source without a running function counts as finished.
  if (!source_.running || !source_.running()) {
    poll_timer_.stop();
    awake_timer_.stop();
    accept();
    return;
  }
  int at = source_.position ? source_.position() : 0;
  if (at == 0) return;
  int range = source_.range ? source_.range() : 1;
  // The range is set first because the bar ignores values outside it. Position 7 with range 5
  // shows as 5, and a range of 0 becomes 1.
  bar_->setRange(1, std::max(1, range));
  bar_->setValue(std::clamp(at, 1, std::max(1, range)));
  // After "Abort" the line keeps saying so.
  if (abort_->isEnabled() && source_.text) status_->setText(QString::fromStdU16String(source_.text()));
}

void run_progress_window(QWidget* owner, ProgressSource source) {
  ProgressWindow window(std::move(source), owner);
  window.exec();
}

}  // namespace tovik

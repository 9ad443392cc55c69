#include "ui/platform/wait_cursor.hpp"

#include <QApplication>
#include <QCursor>

namespace tovik {

int WaitCursor::depth_ = 0;

WaitCursor::WaitCursor() {
  ++depth_;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // Shown at once, before the operation blocks the thread.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitCursor::~WaitCursor() {
  QApplication::restoreOverrideCursor();
  --depth_;
}

bool WaitCursor::shown() { return depth_ > 0; }

}  // namespace tovik

// The window program's frame with its main screen at a screen size, as the
// program builds it: the skin of that size (when asked for), the frame, the
// main screen opened in it, shown and exposed. For the UI test programs only.
#pragma once

#include <QTest>
#include <memory>

#include "ui/platform/device_frame.hpp"
#include "ui/platform/skin.hpp"
#include "shell/messages.hpp"
#include "ui/shell/main_screen.hpp"
#include "support/qt_app.hpp"

namespace tovik::test {

// nullptr when the skin did not load or the window was never exposed.
inline MainScreen* open_main_window(QSize size, std::unique_ptr<DeviceFrame>& frame, bool with_skin = true) {
  qt_test_app();
  frame.reset();
  if (with_skin && !load_skin(console_owner(), size.width(), size.height())) return nullptr;
  frame = std::make_unique<DeviceFrame>(size);
  auto* main = new MainScreen;
  frame->open_view(main);
  frame->show();
  return QTest::qWaitForWindowExposed(frame.get()) ? main : nullptr;
}

}  // namespace tovik::test

/*
 * Disables both soft keys on construction and enables them on destruction, doing nothing once the
 * QPointer shows the frame gone.
 */
#include "ui/platform/busy_soft_keys.hpp"

#include <QPushButton>

namespace tovik {

BusySoftKeys::BusySoftKeys(DeviceFrame* frame) : frame_(frame) { set(false); }

BusySoftKeys::~BusySoftKeys() { set(true); }

void BusySoftKeys::set(bool enabled) {
  if (!frame_) return;
  frame_->soft_keys()->left_button()->setEnabled(enabled);
  frame_->soft_keys()->right_button()->setEnabled(enabled);
}

}  // namespace tovik

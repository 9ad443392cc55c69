// The soft keys greyed for the life of the object, while an on-line
// operation runs on the user-interface thread under the wait cursor.
#pragma once

#include <QPointer>

#include "ui/platform/device_frame.hpp"

namespace tovik {

class BusySoftKeys {
 public:
  explicit BusySoftKeys(DeviceFrame* frame);
  ~BusySoftKeys();
  BusySoftKeys(const BusySoftKeys&) = delete;
  BusySoftKeys& operator=(const BusySoftKeys&) = delete;

 private:
  void set(bool enabled);
  QPointer<DeviceFrame> frame_;
};

}  // namespace tovik

// The GPS settings dialog (dialog 129): the serial device and its rate, the
// accuracy multiplier and "Manage GPS Automatically" (gpsd). OK saves the four
// values; the GPS stays off afterwards.
#pragma once

#include "ui/platform/dialog_base.hpp"

class QCheckBox;
class QComboBox;

namespace tovik {

class GpsSettingsDialog : public DialogBase {
  Q_OBJECT
 public:
  GpsSettingsDialog();
  QComboBox* port_box() const { return port_; }
  QComboBox* baud_box() const { return baud_; }
  QComboBox* accuracy_box() const { return accuracy_; }
  QCheckBox* auto_manage_box() const { return auto_manage_; }

 protected:
  bool accept_values() override;

 private:
  void auto_manage_toggled(bool on);
  QComboBox* port_ = nullptr;
  QComboBox* baud_ = nullptr;
  QComboBox* accuracy_ = nullptr;
  QCheckBox* auto_manage_ = nullptr;
};

// Opens the dialog and waits; kDialogOk when the values were saved.
int run_gps_settings_dialog(DeviceFrame* frame);

}  // namespace tovik

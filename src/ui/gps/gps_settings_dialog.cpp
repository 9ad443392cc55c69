/*
 * Lets the user choose serial port, baud rate, accuracy and automatic management, and writes them
 * to the settings on OK. The boxes work with list indices: the constructor preselects the current
 * ones and accept_values() stores the chosen ones, so the order of the tables gives the stored
 * numbers their meaning.
 */
#include "ui/gps/gps_settings_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>

#include "gps/gps_control.hpp"
#include "shell/settings.hpp"

namespace tovik {

GpsSettingsDialog::GpsSettingsDialog() : DialogBase(129) {
  setObjectName("gps_settings_dialog");
  QStringList ports, bauds, accuracies;
  for (const std::string& p : gps_port_table()) ports << QString::fromStdString(p);
  for (int b : kGpsBaudRates) bauds << QString::number(b);
  // The text is one higher than the index: choosing "3" stores 2.
  for (int i = 1; i <= kGpsAccuracyCount; ++i) accuracies << QString::number(i);
  add_label(QStringLiteral("COM Port"));
  port_ = add_combo_box("port_1001", ports, gps_port_index());
  add_label(QStringLiteral("Baud Rate"));
  baud_ = add_combo_box("baud_1002", bauds, gps_baud_index());
  add_label(QStringLiteral("GPS Accuracy"));
  accuracy_ = add_combo_box("accuracy_1005", accuracies, gps_accuracy_index());
  auto_manage_ =
      add_check_box("auto_manage_1050", QStringLiteral("Manage GPS Automatically"), settings.REG_GPS_AUTO_MANAGE == 1);
  add_stretch();
  connect(auto_manage_, &QCheckBox::toggled, this, &GpsSettingsDialog::auto_manage_toggled);
  // The initial check mark was set before the signal was connected, so the enabled state is
  // brought in line by hand.
  auto_manage_toggled(auto_manage_->isChecked());
}

void GpsSettingsDialog::auto_manage_toggled(bool on) {
  port_->setEnabled(!on);
  baud_->setEnabled(!on);
}

bool GpsSettingsDialog::accept_values() {
  // currentIndex() is -1 when nothing is selected; max() turns that into 0 before the unsigned
  // cast. Port and rate are stored even while their boxes are disabled.
  settings.REG_GPS_COM_PORT = static_cast<uint32_t>(std::max(0, port_->currentIndex()));
  settings.REG_GPS_BAUD_RATE = static_cast<uint32_t>(std::max(0, baud_->currentIndex()));
  settings.REG_GPS_ACCURACY = static_cast<uint32_t>(std::max(0, accuracy_->currentIndex()));
  settings.REG_GPS_AUTO_MANAGE = auto_manage_->isChecked() ? 1 : 0;
  save_settings(false);
  return true;
}

int run_gps_settings_dialog(DeviceFrame* frame) { return (new GpsSettingsDialog)->exec(frame); }

}  // namespace tovik

// The login dialog (132): "Login ID" and "Password" (masked), both filled
// with the stored texts. OK refuses an empty identifier (1050) or password
// (1051) and stays open; otherwise both are stored and the settings saved.
#pragma once

#include "ui/platform/dialog_base.hpp"

class QLineEdit;

namespace tovik {

class LoginDialog : public DialogBase {
  Q_OBJECT
 public:
  LoginDialog();
  QLineEdit* login_edit() const { return id_; }
  QLineEdit* password_edit() const { return pw_; }

 protected:
  bool accept_values() override;

 private:
  QLineEdit* id_;
  QLineEdit* pw_;
};

// Runs the dialog over the frame's top view; true on OK.
bool edit_login(DeviceFrame* frame);

}  // namespace tovik

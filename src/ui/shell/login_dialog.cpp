/*
 * Edits the stored login: the constructor fills the fields from settings, and OK hands both texts
 * to apply_login.
 */
#include "ui/shell/login_dialog.hpp"

#include <QLineEdit>

#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "site/login.hpp"

namespace tovik {

LoginDialog::LoginDialog() : DialogBase(132) {
  add_label(QStringLiteral("Login ID"));
  id_ = add_line_edit("login_id", QString::fromStdU16String(settings.REG_LOGIN_ID),
                      static_cast<int>(kSettingTextCapacity));
  add_label(QStringLiteral("Password"));
  pw_ = add_line_edit("password", QString::fromStdU16String(settings.REG_LOGIN_PW),
                      static_cast<int>(kSettingTextCapacity));
  pw_->setEchoMode(QLineEdit::Password);
  add_stretch();
}

bool LoginDialog::accept_values() {
  // The texts go over as typed, untrimmed; report's result decides whether OK closes the dialog,
  // so a refused login stays open for correction.
  return report(this, apply_login(id_->text().toStdU16String(), pw_->text().toStdU16String()));
}

bool edit_login(DeviceFrame* frame) { return (new LoginDialog)->exec(frame) == kDialogOk; }

}  // namespace tovik

// The login dialog on menu command 32885: filled from the settings, validated
// with the dialog left open, stored and saved on OK, untouched on Cancel.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/platform/device_frame.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "shell/settings.hpp"
#include "ui/shell/login_dialog.hpp"
#include "ui/shell/main_screen.hpp"
#include "support/main_window.hpp"
#include "support/qt_app.hpp"
#include "support/scoped_registry.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {
QApplication& app() { return test::qt_test_app(); }

// Fixture for a dialog that runs its own event loop: each test passes its actions to run, which
// carries them out while the menu command is still waiting.
class LoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    // Set up before the window opens, so that settings saved by a test go to this registry.
    registry.emplace();
    settings.REG_LOGIN_ID = u"tovik-demo";
    settings.REG_LOGIN_PW = u"demo-pass-42";
    main = test::open_main_window(QSize(240, 320), frame, false);
    ASSERT_NE(main, nullptr);
  }
  void TearDown() override {
    // The window is destroyed while its registry still exists.
    frame.reset();
    registry.reset();
  }
  // Opens the dialog from the main menu and runs `step` on it.
  void run(const std::function<void(LoginDialog*)>& step) {
    // Queued before the command, because on_command returns only once the dialog has closed. For
    // the same reason the references to step and to the test's locals stay valid.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<LoginDialog*>(frame->top_view());
      ASSERT_NE(d, nullptr);
      step(d);
      // If step has closed the dialog, d may be gone, so it is compared with the top view first
      // and used only when it is still there.
      if (d == frame->top_view()) d->reject();  // never leave the loop running
    });
    main->on_command(kCommandLogin);
  }

  std::optional<tovik::test::ScopedRegistry> registry;
  tovik::test::RecordingSink sink;
  std::unique_ptr<DeviceFrame> frame;
  MainScreen* main = nullptr;
};
}  // namespace

TEST_F(LoginDialogTest, EmptyFieldsAreRefusedAndTheDialogStaysOpen) {
  // The message numbers are gathered inside the dialog and judged after it has closed.
  std::vector<std::vector<int>> seen;
  run([&](LoginDialog* d) {
    EXPECT_EQ(d->login_edit()->text(), "tovik-demo");
    EXPECT_EQ(d->password_edit()->text(), "demo-pass-42");
    EXPECT_EQ(d->password_edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame->soft_keys()->left_button()->text(), "OK");
    // The password is still filled here, so 1050 can come only from the empty login. Below it is
    // the other way round, giving 1051.
    d->login_edit()->clear();
    frame->soft_keys()->press_left();
    seen.push_back(sink.numbers());
    EXPECT_TRUE(d->is_open());
    d->login_edit()->setText("someone");
    d->password_edit()->clear();
    sink.clear();
    frame->soft_keys()->press_left();
    seen.push_back(sink.numbers());
    EXPECT_TRUE(d->is_open());
    // Cancel keeps what was stored.
    frame->soft_keys()->press_right();
  });
  // Guards the two index reads below and fails if the steps never ran.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::vector<int>{1050});
  EXPECT_EQ(seen[1], std::vector<int>{1051});
  EXPECT_EQ(settings.REG_LOGIN_ID, u"tovik-demo");
  EXPECT_EQ(settings.REG_LOGIN_PW, u"demo-pass-42");
  EXPECT_EQ(frame->top_view(), main);
}

TEST_F(LoginDialogTest, OkStoresBothTextsAndSavesTheSettings) {
  run([&](LoginDialog* d) {
    d->login_edit()->setText("mossfinder");
    d->password_edit()->setText(QString(300, 'p'));  // kept to 255
    frame->soft_keys()->press_left();
  });
  EXPECT_TRUE(sink.numbers().empty());
  EXPECT_EQ(settings.REG_LOGIN_ID, u"mossfinder");
  EXPECT_EQ(settings.REG_LOGIN_PW.size(), 255u);
  std::string reg = tovik::test::read_text_file(registry->file("registry"));
  // Shows that the file was really written; the search for the password below would also find
  // nothing in an empty file.
  EXPECT_NE(reg.find("REG_LOGIN_ID"), std::string::npos);
  // The password is not written as it is typed.
  EXPECT_EQ(reg.find(std::string(255, 'p')), std::string::npos);
  EXPECT_EQ(frame->top_view(), main);
}

TEST_F(LoginDialogTest, TheMaskedPasswordGivesNothingToTheClipboard) {
  run([&](LoginDialog* d) {
    // A known text, so that anything put on the clipboard by copy or cut would show.
    QGuiApplication::clipboard()->setText("before");
    d->password_edit()->selectAll();
    // True means the command was handled, although nothing was copied.
    EXPECT_TRUE(edit_menu_command(d->password_edit(), kCommandEditCopy));
    EXPECT_TRUE(edit_menu_command(d->password_edit(), kCommandEditCut));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(d->password_edit()->text(), "demo-pass-42");
    // Back deletes one character in a dialog with text boxes.
    d->login_edit()->setFocus();
    // Puts the caret at the end without a selection, so the key takes just the last character.
    d->login_edit()->end(false);
    QTest::keyClick(d->login_edit(), Qt::Key_Escape);
    EXPECT_EQ(d->login_edit()->text(), "tovik-dem");
  });
}

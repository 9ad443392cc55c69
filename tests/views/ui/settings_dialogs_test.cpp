// The area map, image viewer and web browser settings dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/platform/dialog_base.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/views/settings_dialogs.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {
// The dialogs are modal: a call to one returns only when it has closed. Each test therefore sets
// the settings, queues its actions with when_dialog_opens, and then calls the dialog, whose event
// loop runs them. The queued actions must end with an accept or a cancelling Back, or the call
// does not return. The result code and the global settings are checked afterwards.
class SettingsDialogsTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    test::ViewsTest::SetUp();
    frame->open_view(new DeviceScreen);
  }
  void when_dialog_opens(std::function<void(DialogBase&)> act) {
    // act is captured by value because this function has returned long before the timer fires.
    QTimer::singleShot(0, [this, act] {
      auto* d = qobject_cast<DialogBase*>(frame->top_view());
      ASSERT_TRUE(d);
      act(*d);
    });
  }
};
}  // namespace

TEST_F(SettingsDialogsTest, AreaMapsShowTheirLevelsAndBackCancels) {
  settings.REG_STATIC_MAP_ZOOM_LEVEL[3] = 18;
  settings.REG_STATIC_MAP[0] = 0;
  when_dialog_opens([](DialogBase& d) {
    // The entries start at level 8, so the index is the level minus 8: 18 gives 10.
    EXPECT_EQ(d.findChild<QComboBox*>("zoom_3")->currentIndex(), 10);
    EXPECT_EQ(d.findChild<QComboBox*>("zoom_3")->currentText(), "18");
    EXPECT_EQ(d.findChild<QComboBox*>("zoom_5")->count(), 14);  // 8 .. 21
    // Ticked and then cancelled; the setting must still be 0 afterwards, so the dialog may write
    // it only on accept.
    d.findChild<QCheckBox*>("map_0")->setChecked(true);
    d.on_back_key();  // no text boxes: Cancel
  });
  EXPECT_EQ(static_map_settings_dialog(frame.get()), kDialogCancelled);
  EXPECT_EQ(settings.REG_STATIC_MAP[0], 0u);
  when_dialog_opens([](DialogBase& d) {
    // Index 13 is the last of the 14 entries: 8 + 13 = 21, the level checked below.
    d.findChild<QComboBox*>("zoom_4")->setCurrentIndex(13);
    d.findChild<QCheckBox*>("map_0")->setChecked(true);
    d.accept();
  });
  EXPECT_EQ(static_map_settings_dialog(frame.get()), kDialogOk);
  EXPECT_EQ(settings.REG_STATIC_MAP[0], 1u);
  EXPECT_EQ(settings.REG_STATIC_MAP_ZOOM_LEVEL[4], 21u);
}

TEST_F(SettingsDialogsTest, ProgramPathsBrowseAndKeepTheirText) {
  settings.REG_LOG_COUNT = 7;
  settings.REG_BROWSER_PATH = u"/usr/bin/xdg-open";
  std::u16string offered;
  // Stands in for the file window: it records the path it was offered and answers with another
  // one. It refers to a local variable, so it is taken out again once the dialog has closed.
  set_file_chooser([&](std::u16string& path) {
    offered = path;
    path = u"/usr/local/bin/browser";
    return true;
  });
  when_dialog_opens([](DialogBase& d) {
    EXPECT_EQ(d.findChild<QComboBox*>("log_count")->currentText(), "ALL");
    d.findChild<QPushButton*>("file")->click();
    d.findChild<QCheckBox*>("decrypt_hint")->setChecked(false);
    d.accept();
  });
  EXPECT_EQ(browser_settings_dialog(frame.get()), kDialogOk);
  set_file_chooser(nullptr);
  // The chooser is offered only the folder of the stored path, with its final slash:
  // /usr/bin/xdg-open gives /usr/bin/.
  EXPECT_EQ(offered, u"/usr/bin/");
  EXPECT_EQ(settings.REG_BROWSER_PATH, u"/usr/local/bin/browser");
  EXPECT_EQ(settings.REG_LOG_DECRYPT, 0u);

  // In the image viewer dialog Back deletes one character of the path.
  settings.REG_IMAGE_VIEWER_PATH = u"/usr/bin/eog";
  when_dialog_opens([](DialogBase& d) {
    auto* edit = d.findChild<QLineEdit*>("image_viewer_path");
    // Back acts on the focused text box, one character before the cursor. end(false) moves the
    // cursor to the end without selecting, so only the g of eog goes.
    edit->setFocus();
    edit->end(false);
    d.on_back_key();
    EXPECT_EQ(edit->text(), "/usr/bin/eo");
    EXPECT_TRUE(d.is_open());
    d.accept();
  });
  EXPECT_EQ(image_viewer_dialog(frame.get()), kDialogOk);
  EXPECT_EQ(settings.REG_IMAGE_VIEWER_PATH, u"/usr/bin/eo");
}

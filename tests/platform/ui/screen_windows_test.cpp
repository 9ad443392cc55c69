// Windows of their own over the device screen (the file dialog, message
// boxes): inside the screen, in its text size, and the file dialog starting
// where it was asked to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/qt_app.hpp"
#include "support/test_support.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/message_box_sink.hpp"
#include "ui/platform/skin.hpp"

using namespace tovik;

namespace {

// Runs `look` on the first visible top-level window of type T once it shows,
// then closes it.
template <typename T>
void when_shown(std::function<void(T*)> look) {
  // The timer is only queued here and fires inside the event loop that the blocking dialog call
  // runs, so this must be called before that call. `look` is copied into the lambda because this
  // function has returned by then.
  QTimer::singleShot(20, [look] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
        QTest::qWait(20);  // the placing after the show
        look(t);
        // Rejecting ends the dialog's own loop and lets the blocked call return as cancelled,
        // which is why choose_file is expected to give false.
        if (auto* d = qobject_cast<QDialog*>(t)) d->reject();
        return;
      }
    }
    // Nothing of type T is visible yet, so the search is queued again for 20 ms later.
    when_shown<T>(look);
  });
}

struct ScreenCase {
  int w, h;
};

class ScreenWindows : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    test::qt_test_app();
    ASSERT_TRUE(load_skin(console_owner(), GetParam().w, GetParam().h));
    frame = std::make_unique<DeviceFrame>(QSize(GetParam().w, GetParam().h));
    frame->open_view(new DeviceScreen);
    // Away from the desktop's corner, so that a window placed by frame coordinates instead of
    // global ones falls outside the screen.
    frame->move(300, 200);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  void TearDown() override {
    // The frame goes while the skin is still loaded.
    frame.reset();
    release_skin();
  }
  // In global coordinates, as frameGeometry() of a top-level window gives them: a 240 x 320 frame
  // with its corner at 300, 200 covers x 300 to 539 and y 200 to 519.
  QRect screen() const { return QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()); }
  std::unique_ptr<DeviceFrame> frame;
};

}  // namespace

TEST_P(ScreenWindows, TheFileDialogFitsTheScreenAndStartsAtTheFile) {
  test::TempDir folder;
  test::write_text_file(folder.file("Tovik.ini"), "x");
  std::u16string path = folder.upath() + u"/Tovik.ini";
  QRect seen;
  QString look_in, selected;
  int font_px = 0;
  when_shown<QFileDialog>([&](QFileDialog* d) {
    seen = d->frameGeometry();
    look_in = d->directory().absolutePath();
    // value(0) gives an empty string when nothing is selected, where at(0) would fail.
    selected = d->selectedFiles().value(0);
    font_px = d->font().pixelSize();
  });
  EXPECT_FALSE(choose_file(frame->top_view(), path, u"ini", {{u"Ini File (*.ini)", u"*.ini"}}));
  EXPECT_EQ(look_in.toStdString(), folder.path());
  EXPECT_EQ(selected.toStdString(), folder.file("Tovik.ini"));
  EXPECT_TRUE(screen().contains(seen)) << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height();
  // 12 pixels at scale 1, 24 at scale 2.
  EXPECT_EQ(font_px, 12 * scale());
}

TEST_P(ScreenWindows, AMessageBoxFitsTheScreenInItsTextSize) {
  MessageBoxSink sink;
  set_message_sink(&sink);
  QRect seen;
  int font_px = 0;
  when_shown<QMessageBox>([&](QMessageBox* box) {
    seen = box->frameGeometry();
    font_px = box->font().pixelSize();
  });
  show_message(frame->top_view(), 1192, BoxStyle::Information, u"[%s]",
               {u"Download Pocket Query with every waypoint and all of the images"});
  set_message_sink(nullptr);
  EXPECT_TRUE(screen().contains(seen)) << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height()
                                       << " in " << screen().width() << "x" << screen().height();
  EXPECT_EQ(font_px, 12 * scale());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenWindows,
                         ::testing::Values(ScreenCase{240, 320}, ScreenCase{220, 176}, ScreenCase{480, 640},
                                           ScreenCase{640, 480}),
                         [](const auto& info) {
                           // Names each case by its size, such as 240x320; the names must differ
                           // within the suite.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// Message boxes of the window program: the texts, the buttons, and a call from
// a worker thread that waits for the answer given on the user-interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "ui/platform/message_box_sink.hpp"
#include "shell/messages.hpp"
#include "support/qt_app.hpp"

using namespace tovik;

namespace {
QApplication& app() { return test::qt_test_app(); }

// Answers the next message box with the given button and remembers its texts.
struct BoxAnswerer {
  QString caption, text;
  QMessageBox::StandardButtons buttons;
  void answer(QMessageBox::StandardButton button) {
    QTimer::singleShot(50, [this, button] { find_and_press(button); });
  }
  void find_and_press(QMessageBox::StandardButton button) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        caption = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        box->button(button)->click();
        return;
      }
    }
    QTimer::singleShot(20, [this, button] { find_and_press(button); });
  }
};
}  // namespace

TEST(MessageBoxSink, ShowsTheComposedTextUnderTheCaption) {
  app();
  MessageBoxSink sink;
  set_message_sink(&sink);
  BoxAnswerer answerer;
  answerer.answer(QMessageBox::Ok);
  EXPECT_EQ(show_message(console_owner(), 1010, BoxStyle::Warning, u"[%s]", {u"/data/x"}), BoxResult::Ok);
  EXPECT_EQ(answerer.caption, "Tovik");
  EXPECT_EQ(answerer.text, "File open failed. [/data/x]");
  EXPECT_EQ(answerer.buttons, QMessageBox::Ok);

  answerer.answer(QMessageBox::No);
  EXPECT_EQ(show_message(console_owner(), 2013, BoxStyle::Question, u"[%s]", {u"GC1"}), BoxResult::No);
  EXPECT_EQ(answerer.buttons, QMessageBox::Yes | QMessageBox::No);
  set_message_sink(nullptr);
}

TEST(MessageBoxSink, AWorkerWaitsForTheAnswerGivenOnTheUiThread) {
  app();
  MessageBoxSink sink;
  set_message_sink(&sink);
  BoxAnswerer answerer;
  answerer.answer(QMessageBox::Yes);
  std::atomic<int> result{-1};
  std::thread worker(
      [&] { result = static_cast<int>(show_message(console_owner(), 2117, BoxStyle::Question, u"[%s]", {u"GC2"})); });
  // The user-interface thread runs its loop until the worker has its answer.
  bool answered = QTest::qWaitFor([&] { return result >= 0; }, 20000);
  if (!answered) worker.detach();  // a stuck worker must not hang the test program too
  ASSERT_TRUE(answered);
  worker.join();
  EXPECT_EQ(result, static_cast<int>(BoxResult::Yes));
  EXPECT_EQ(answerer.text, "Reload from Cache Detail? [GC2]");
  set_message_sink(nullptr);
}

// The modal progress window of a worker thread: a status text, a bar and an
// "Abort" button on black, polling the worker every 50 ms until its running
// flag is clear, and keeping the device awake every 10 s meanwhile. The
// worker is seen only through the functions of a ProgressSource, so the same
// window serves the download-all run and the GPX import.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tovik {

inline constexpr int kProgressPollMs = 50;
inline constexpr int kProgressAwakeMs = 10000;

struct ProgressSource {
  std::function<bool()> running;         // false: the window closes itself
  std::function<std::u16string()> text;  // the status line
  std::function<int()> position;         // 0 while nothing has started
  std::function<int()> range;            // the bar runs 1 .. range
  std::function<void()> abort;           // "Abort" asks the worker to stop
};

class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressWindow(ProgressSource source, QWidget* parent = nullptr);
  QLabel* status() const { return status_; }
  QProgressBar* bar() const { return bar_; }
  QPushButton* abort_button() const { return abort_; }
  // One poll, as the 50 ms timer does.
  void poll();

 private:
  ProgressSource source_;
  QLabel* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* abort_ = nullptr;
  QTimer poll_timer_;
  QTimer awake_timer_;
};

// Shows the window modally over `owner` until the worker is no longer running.
void run_progress_window(QWidget* owner, ProgressSource source);

}  // namespace tovik

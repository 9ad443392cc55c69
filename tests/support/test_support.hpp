// Helpers shared by the tests: a temporary folder, a message sink that records
// what would have been shown and answers questions from a script, running the
// programs, and the real-world files beside the project.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "shell/messages.hpp"

namespace tovik::test {

// The command ids of a menu resource and its submenus, in menu order (empty
// for a menu that does not exist).
std::vector<int> menu_command_ids(int menu_resource_id);

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::u16string upath() const;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RecordedMessage {
  int number;
  BoxStyle style;
  std::u16string text;
  std::u16string caption;
};

// Installed for its lifetime; restores the previous sink after.
class RecordingSink : public MessageSink {
 public:
  RecordingSink();
  ~RecordingSink() override;
  BoxResult show(Owner, int number, BoxStyle style, const std::u16string& text, const std::u16string& caption) override;
  // Answers for the next questions, in order; Yes when the script runs out.
  void answer(BoxResult r) { answers_.push_back(r); }
  std::vector<RecordedMessage> messages() const;
  std::vector<int> numbers() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedMessage> messages_;
  std::deque<BoxResult> answers_;
  MessageSink* previous_;
};

// While it lives, no file of this process can grow past `bytes` (writes fail
// with EFBIG, even for root): the way to test that a failed write keeps the
// old file.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long old_soft_, old_hard_;
  void (*old_handler_)(int);
};

struct ProcessResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs a program of the build (bin/NAME) with arguments, an optional standard
// input and extra environment ("NAME=value"); waits for it.
ProcessResult run_program(const std::string& name, const std::vector<std::string>& args, const std::string& input = "",
                          const std::vector<std::string>& env = {});

// A program of the build started in the background (standard output and
// error go to the given files, or are dropped). The destructor kills it if it
// still runs.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& name, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}, const std::string& out_file = "");
  ~BackgroundProgram();
  bool started() const { return pid_ > 0; }
  int pid() const { return pid_; }
  void signal(int sig);
  // The exit code once it ended within timeout_ms, else -1 (still running).
  int wait(int timeout_ms);

 private:
  int pid_ = -1;
  int status_ = -1;
};

std::string binary_path(const std::string& name);
std::string source_path(const std::string& relative);
// ../shared/testdata/<relative> (or $TOVIK_TESTDATA/<relative>), or "" when the
// folder is absent (skip then).
std::string testdata_path(const std::string& relative);

// A file in the test output folder (build/test-output), for screenshots and
// other things a person may want to look at after a run.
std::string output_path(const std::string& name);

std::string read_text_file(const std::string& path);
void write_text_file(const std::string& path, const std::string& content);

}  // namespace tovik::test

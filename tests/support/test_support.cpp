/*
 * Gives the tests their files, processes and message recording. run_program and BackgroundProgram
 * start children the same way, with the environment from merged_environment; the first collects
 * the output through pipes until it ends, the second leaves the child running and polls for its
 * exit. TempDir, RecordingSink and FileSizeLimit each set something up in the constructor and undo
 * it in the destructor. Nested sinks or limits must therefore end in reverse order, or an older
 * state is put back too early.
 */
#include "support/test_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/text.hpp"
#include "shell/menus.hpp"

extern char** environ;

namespace tovik::test {

std::vector<int> menu_command_ids(int menu_resource_id) {
  std::vector<int> ids;
  // A std::function, because the lambda has to call itself by name for submenus.
  std::function<void(const std::vector<MenuItem>&)> each = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      // Command 0 marks an entry without an id of its own: only its children count, and with no
      // children it adds nothing.
      if (item.command == 0)
        each(item.children);
      else
        ids.push_back(item.command);
    }
  };
  if (const MenuResource* menu = menu_resource(menu_resource_id)) each(menu->items);
  return ids;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/tovik-test-XXXXXX";
  // mkdtemp overwrites the six X in place, so it needs a writable, terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) std::abort();
  path_ = buf.data();
}

TempDir::~TempDir() {
  // With an error code, a folder that cannot be removed does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::u16string TempDir::upath() const { return utf8_to_u16(path_); }

// The previous sink is read in the initializer, before this one takes its place.
RecordingSink::RecordingSink() : previous_(message_sink()) { set_message_sink(this); }
RecordingSink::~RecordingSink() { set_message_sink(previous_); }

BoxResult RecordingSink::show(Owner, int number, BoxStyle style, const std::u16string& text,
                              const std::u16string& caption) {
  std::lock_guard lock(mutex_);
  messages_.push_back({number, style, text, caption});
  // Only questions use up the script. With one scripted answer, a warning returns Ok, the next
  // question gets that answer and the one after it Yes.
  if (style != BoxStyle::Question) return BoxResult::Ok;
  if (answers_.empty()) return BoxResult::Yes;
  BoxResult r = answers_.front();
  answers_.pop_front();
  return r;
}

std::vector<RecordedMessage> RecordingSink::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<int> RecordingSink::numbers() const {
  std::lock_guard lock(mutex_);
  std::vector<int> n;
  for (auto& m : messages_) n.push_back(m.number);
  return n;
}

void RecordingSink::clear() {
  std::lock_guard lock(mutex_);
  // Scripted answers that were not used yet stay.
  messages_.clear();
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with EFBIG instead, so this comes before the limit is lowered.
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit r;
  ::getrlimit(RLIMIT_FSIZE, &r);
  old_soft_ = r.rlim_cur;
  old_hard_ = r.rlim_max;
  // Only the soft limit goes down; with the hard one untouched, the destructor may raise it again
  // without privileges.
  r.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit r{old_soft_, old_hard_};
  ::setrlimit(RLIMIT_FSIZE, &r);
  // The handler goes back after the limit, so no write in between can meet both the low limit and
  // the deadly default.
  std::signal(SIGXFSZ, old_handler_);
}

namespace {
// The inherited environment without the names that env sets, followed by env itself.
std::vector<std::string> merged_environment(const std::vector<std::string>& env) {
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Names are compared with their "=", so "TZ=UTC" replaces an inherited "TZ=..." but leaves
    // "TZDIR=..." alone.
    bool overridden = false;
    for (auto& x : env)
      if (entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1)) overridden = true;
    if (!overridden) env_s.push_back(entry);
  }
  env_s.insert(env_s.end(), env.begin(), env.end());
  return env_s;
}
}  // namespace

BackgroundProgram::BackgroundProgram(const std::string& name, const std::vector<std::string>& args,
                                     const std::vector<std::string>& env, const std::string& out_file) {
  // A bare name means the build's bin folder, and PATH is not searched; a name with a slash is
  // used as it is.
  std::string program = name.find('/') == std::string::npos ? binary_path(name) : name;
  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into argv_s, which must be complete by now: growing it could move the
  // strings.
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s = merged_environment(env);
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child finds end of file at once instead of waiting on the test's terminal.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::string out = out_file.empty() ? "/dev/null" : out_file;
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Duplicated rather than opened again, so both streams share one file offset and do not
  // overwrite each other.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  if (::posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&fa);
}

BackgroundProgram::~BackgroundProgram() {
  // A negative status_ means not reaped yet. After reaping, the pid may belong to another process
  // and must not be signalled.
  if (pid_ > 0 && status_ < 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void BackgroundProgram::signal(int sig) {
  if (pid_ > 0 && status_ < 0) ::kill(pid_, sig);
}

int BackgroundProgram::wait(int timeout_ms) {
  if (pid_ <= 0) return -1;
  // Counts sleeps of 10 ms, not the clock: a timeout of 25 checks at 0, 10, 20 and 30 before
  // giving up, and 0 checks once. After the exit was seen, later calls return the stored code.
  for (int waited = 0; status_ < 0; waited += 10) {
    int st;
    pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      // Death by a signal follows the shell's convention: SIGKILL, 9, gives 137.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      break;
    }
    if (waited >= timeout_ms) return -1;
    ::usleep(10000);
  }
  return status_;
}

std::string binary_path(const std::string& name) { return std::string(TOVIK_BINARY_DIR) + "/bin/" + name; }
std::string source_path(const std::string& relative) { return std::string(TOVIK_SOURCE_DIR) + "/" + relative; }

std::string testdata_path(const std::string& relative) {
  // $TOVIK_TESTDATA names the folder for a tree that is not beside it (a
  // second worktree).
  const char* folder = std::getenv("TOVIK_TESTDATA");
  std::string p = std::string(folder && *folder ? folder : TOVIK_TESTDATA_DIR) + "/" + relative;
  return std::filesystem::exists(p) ? p : "";
}

std::string output_path(const std::string& name) {
  std::string folder = std::string(TOVIK_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

std::string read_text_file(const std::string& path) {
  // A file that cannot be opened reads as "", with no error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_text_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

ProcessResult run_program(const std::string& name, const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& env) {
  ProcessResult result;
  std::string program = name.find('/') == std::string::npos ? binary_path(name) : name;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // The result still holds exit code -1 here, as it does after a failed spawn.
  if (::pipe(in_pipe) || ::pipe(out_pipe) || ::pipe(err_pipe)) return result;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
  // The child must not keep the originals: holding the write end of its own input, it would never
  // see that input end.
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
    posix_spawn_file_actions_addclose(&fa, fd);
  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s = merged_environment(env);
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  int rc = ::posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
  // The parent closes the child's ends as well, because an output reaches end of file only when no
  // process holds its write end.
  posix_spawn_file_actions_destroy(&fa);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (rc != 0) {
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return result;
  }
  // Feed standard input and drain both outputs without blocking on either.
  std::size_t written = 0;
  // Without input the child sees end of file right away; -1 marks the pipe as closed for the loop.
  if (input.empty()) ::close(in_pipe[1]), in_pipe[1] = -1;
  bool out_open = true, err_open = true;
  // Both outputs are read together, since a child stuck on a full error pipe would never finish
  // its standard output. The loop ends when both are closed, even if input is left over.
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
    if (err_open) fds[n++] = {err_pipe[0], POLLIN, 0};
    if (in_pipe[1] >= 0) fds[n++] = {in_pipe[1], POLLOUT, 0};
    if (::poll(fds, n, -1) < 0) break;
    for (int k = 0; k < n; ++k) {
      // A hang-up counts too, so a closed output still gets the read that returns 0 and ends it.
      if (!fds[k].revents) continue;
      if (fds[k].fd == in_pipe[1]) {
        ssize_t w = ::write(in_pipe[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // Closing after the last byte is what tells the child that its input is complete.
        if (w < 0 || written == input.size()) ::close(in_pipe[1]), in_pipe[1] = -1;
        continue;
      }
      char buf[8192];
      ssize_t r = ::read(fds[k].fd, buf, sizeof buf);
      bool is_out = fds[k].fd == out_pipe[0];
      if (r <= 0) {
        (is_out ? out_open : err_open) = false;
      } else {
        (is_out ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
      }
    }
  }
  if (in_pipe[1] >= 0) ::close(in_pipe[1]);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  // Waiting comes after draining, because a child blocked on a full pipe would not exit.
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tovik::test

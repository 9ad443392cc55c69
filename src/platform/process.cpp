/*
 * Starts programs through posix_spawnp from an argument vector, in two ways. One goes through a
 * forked intermediate process that reports over a pipe and exits, so the caller never becomes the
 * program's parent; the other keeps the program as a direct child and polls until it ends or its
 * time is up.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

namespace tovik {

bool start_detached(const std::string& program, const std::vector<std::string>& args, int settle_ms) {
  if (program.empty()) return false;
  std::vector<char*> argv;
  // The const_casts only satisfy the char* signature; the pointers borrow from program and args,
  // which outlive the spawn.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // A pipe tells whether the grandchild was started: the intermediate child
  // writes the spawn result and exits, so the program is adopted by init.
  int fds[2];
  // Close-on-exec keeps the pipe out of the started program, which could otherwise hold the write
  // end open for its whole life.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    pid_t pid;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    char ok = rc == 0 ? 1 : 0;
    // A program still running when the time is up is taken as started.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(settle_ms);
    // Only the intermediate can wait for the program, being its parent, so the settling happens
    // here while the caller blocks in read. With settle_ms 0 the spawn result alone counts.
    while (ok && settle_ms > 0) {
      int status = 0;
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
        break;
      }
      if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    (void)!::write(fds[1], &ok, 1);
    ::_exit(0);
  }
  ::close(fds[1]);
  // If the intermediate dies before writing, read returns 0 and the start counts as failed.
  char ok = 0;
  ssize_t n;
  do n = ::read(fds[0], &ok, 1);
  while (n < 0 && errno == EINTR);
  ::close(fds[0]);
  int status;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return n == 1 && ok == 1;
}

int run_and_wait(const std::string& program, const std::vector<std::string>& args, int timeout_ms) {
  if (program.empty()) return -1;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  while (true) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      // The killed child must still be reaped, or it would remain a zombie.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tovik

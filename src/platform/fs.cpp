#include "platform/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/text.hpp"

namespace tovik {

std::string native_path(std::u16string_view path) { return u16_to_utf8(path); }

static bool stat_path(std::u16string_view path, struct stat& st) {
  std::string p = native_path(path);
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

bool path_is_file(std::u16string_view path) {
  struct stat st;
  return stat_path(path, st) && !S_ISDIR(st.st_mode);
}

bool path_is_folder(std::u16string_view path) {
  struct stat st;
  return stat_path(path, st) && S_ISDIR(st.st_mode);
}

bool make_folder(std::u16string_view path, unsigned mode) {
  std::string p = native_path(path);
  if (p.empty()) return false;
  if (::mkdir(p.c_str(), mode) == 0) return true;
  return errno == EEXIST && path_is_folder(path);
}

bool make_folders(std::u16string_view path, unsigned mode) {
  if (path_is_folder(path)) return true;
  std::u16string p(path);
  while (p.size() > 1 && p.back() == u'/') p.pop_back();
  auto slash = p.rfind(u'/');
  if (slash != std::u16string::npos && slash > 0 && !make_folders(p.substr(0, slash), mode)) return false;
  return make_folder(p, mode);
}

static bool write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_file_atomic(std::u16string_view path, std::string_view bytes, unsigned mode) {
  std::string target = native_path(path);
  if (target.empty()) return false;
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string tmp = target + ".tmp" + format_int(static_cast<long long>(rng() & 0xFFFFFFF));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::chmod(tmp.c_str(), mode) == 0;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  auto slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

ReadResult read_file(std::u16string_view path, std::string& out, std::size_t max_bytes) {
  out.clear();
  std::string p = native_path(path);
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::NotFound : ReadResult::Failed;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  char buf[65536];
  while (out.size() < max_bytes) {
    std::size_t want = std::min(sizeof buf, max_bytes - out.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool remove_file(std::u16string_view path) {
  std::string p = native_path(path);
  return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

long long file_mtime(std::u16string_view path) {
  struct stat st;
  return stat_path(path, st) ? static_cast<long long>(st.st_mtime) : -1;
}

long long file_size(std::u16string_view path) {
  struct stat st;
  return stat_path(path, st) ? static_cast<long long>(st.st_size) : -1;
}

std::vector<std::u16string> list_folder(std::u16string_view path, bool folders) {
  std::vector<std::u16string> names;
  std::string p = native_path(path);
  DIR* d = ::opendir(p.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string full = p + "/" + name;
    if (::stat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) == folders) names.push_back(utf8_to_u16(name));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tovik

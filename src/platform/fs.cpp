#include "platform/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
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

namespace {

std::string parent_of(const std::string& target) {
  auto slash = target.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
}

std::string name_of(const std::string& target) {
  auto slash = target.rfind('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

bool is_temporary_suffix(std::string_view rest) {
  if (rest.size() <= 4 || rest.substr(0, 4) != ".tmp") return false;
  for (char c : rest.substr(4))
    if (c < '0' || c > '9') return false;
  return true;
}

bool sync_native_folder(const std::string& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  bool ok = ::fsync(dfd) == 0;
  ::close(dfd);
  return ok;
}

// Calls f(name) for each entry of a folder (not "." and "..").
template <typename F>
void for_each_entry(const std::string& folder, F&& f) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    f(name, e->d_type);
  }
  ::closedir(d);
}

}  // namespace

bool write_all_to(int fd, std::string_view bytes) { return write_all(fd, bytes); }

bool is_temporary_file_name(std::u16string_view name) {
  std::string n = u16_to_utf8(name);
  auto dot = n.rfind(".tmp");
  return dot != std::string::npos && dot > 0 && is_temporary_suffix(std::string_view(n).substr(dot));
}

void remove_stale_temporaries(std::u16string_view path) {
  std::string target = native_path(path);
  if (target.empty()) return;
  std::string folder = parent_of(target), name = name_of(target);
  std::vector<std::string> stale;
  for_each_entry(folder, [&](std::string_view entry, unsigned char) {
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        is_temporary_suffix(entry.substr(name.size())))
      stale.emplace_back(entry);
  });
  for (const auto& s : stale) ::unlink((folder + "/" + s).c_str());
}

void remove_stale_temporaries_of(std::u16string_view folder, const std::vector<std::u16string>& names) {
  std::string dir = native_path(folder);
  if (dir.empty() || names.empty()) return;
  std::vector<std::string> wanted;
  for (const auto& n : names) wanted.push_back(u16_to_utf8(n));
  std::vector<std::string> stale;
  for_each_entry(dir, [&](std::string_view entry, unsigned char) {
    auto dot = entry.rfind(".tmp");
    if (dot == std::string_view::npos || dot == 0 || !is_temporary_suffix(entry.substr(dot))) return;
    std::string_view base = entry.substr(0, dot);
    for (const auto& w : wanted)
      if (base == w) {
        stale.emplace_back(entry);
        break;
      }
  });
  for (const auto& s : stale) ::unlink((dir + "/" + s).c_str());
}

int sweep_temporaries(std::u16string_view folder, bool subfolders) {
  std::string top = native_path(folder);
  if (top.empty()) return 0;
  int removed = 0;
  auto sweep_one = [&removed](const std::string& dir) {
    std::vector<std::string> stale;
    for_each_entry(dir, [&](std::string_view entry, unsigned char) {
      auto dot = entry.rfind(".tmp");
      if (dot != std::string_view::npos && dot > 0 && is_temporary_suffix(entry.substr(dot))) stale.emplace_back(entry);
    });
    for (const auto& s : stale)
      if (::unlink((dir + "/" + s).c_str()) == 0) ++removed;
  };
  sweep_one(top);
  if (subfolders) {
    std::vector<std::string> dirs;
    for_each_entry(top, [&](std::string_view entry, unsigned char type) {
      if (type == DT_DIR || type == DT_UNKNOWN) dirs.emplace_back(entry);
    });
    for (const auto& d : dirs) sweep_one(top + "/" + d);
  }
  return removed;
}

int create_temporary_beside(std::u16string_view path, std::string& tmp_path, unsigned mode) {
  std::string target = native_path(path);
  if (target.empty()) return -1;
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 8; ++attempt) {
    tmp_path = target + ".tmp" + format_int(static_cast<long long>(rng() & 0xFFFFFFF));
    int fd = ::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool commit_temporary(const std::string& tmp_path, std::u16string_view path, unsigned mode) {
  std::string target = native_path(path);
  bool ok = !target.empty() && (mode == 0 || ::chmod(tmp_path.c_str(), mode) == 0) &&
            ::rename(tmp_path.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp_path.c_str());
  return ok;
}

bool sync_folder(std::u16string_view folder) { return sync_native_folder(native_path(folder)); }

namespace {
thread_local bool syncs_batched = false;
}  // namespace

BatchedSync::BatchedSync(std::u16string_view folder) : folder_(native_path(folder)), outer_(!syncs_batched) {
  syncs_batched = true;
}

BatchedSync::~BatchedSync() {
  if (!outer_) return;
  syncs_batched = false;
  int fd = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::open(std::u16string_view path, unsigned mode) {
  discard();
  path_ = std::u16string(path);
  mode_ = mode;
  remove_stale_temporaries(path);
  fd_ = create_temporary_beside(path, temporary_, mode);
  return fd_ >= 0;
}

bool FileReplacement::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (write_all(fd_, bytes)) return true;
  discard();
  return false;
}

bool FileReplacement::commit() {
  if (fd_ < 0) return false;
  bool ok = syncs_batched || ::fsync(fd_) == 0;
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  if (!ok) {
    ::unlink(temporary_.c_str());
    return false;
  }
  if (!commit_temporary(temporary_, path_, mode_)) return false;
  if (!syncs_batched) sync_native_folder(parent_of(native_path(path_)));
  return true;
}

void FileReplacement::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
}

bool write_file_atomic(std::u16string_view path, std::string_view bytes, unsigned mode, Durability durability) {
  // A bulk run syncs once at its end.
  if (syncs_batched) durability = Durability::None;
  std::string target = native_path(path);
  if (target.empty()) return false;
  // What a killed writer left of this file goes before the new one is made.
  remove_stale_temporaries(path);
  std::string tmp;
  int fd = create_temporary_beside(path, tmp, mode);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes) && (durability == Durability::None || ::fsync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (!commit_temporary(tmp, path, mode)) return false;
  // Make the rename itself durable.
  if (durability == Durability::FileAndFolder) sync_native_folder(parent_of(target));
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

std::u16string new_time_stamped_path(std::u16string_view stem, std::u16string_view ext) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::u16string base =
      std::u16string(stem) + format_text(u"%04d-%02d-%02d_%02d-%02d-%02d",
                                         {t.tm_year + 1900LL, t.tm_mon + 1LL, static_cast<long long>(t.tm_mday),
                                          static_cast<long long>(t.tm_hour), static_cast<long long>(t.tm_min),
                                          static_cast<long long>(t.tm_sec)});
  std::u16string path = base + u"." + std::u16string(ext);
  for (int n = 2; path_is_file(path) || path_is_folder(path); ++n)
    path = base + u"_" + format_int16(n) + u"." + std::u16string(ext);
  return path;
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

#include "platform/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <unordered_map>

#include "platform/text.hpp"

namespace tovik {

std::string native_path(std::u16string_view path) { return u16_to_utf8(path); }

namespace {

// What a step of the running batch must be committed for before the caller
// goes on: a write that replaces a file now waits for an earlier replacement
// of the same file, a removal for anything that would make its path appear,
// a listing also for what would appear inside the folder.
enum class Covering { SameFile, Path, Listing };
void commit_if_staged(const std::string& path, Covering covering);
// Where the running batch keeps `path` (empty when it holds nothing of it);
// for a path in a folder it publishes, that folder's path in `published`.
std::string staged_view(const std::string& path, std::string* published = nullptr);

// A look by this process at a path sees what it wrote: a path that the
// running batch still holds back is looked at where the batch keeps it (a
// file as its temporary file, a folder and what lies in it under the folder's
// building name); the path itself otherwise, and when the batch has committed
// it meanwhile.
template <typename F>
bool look_at(const std::string& path, F&& look) {
  std::string held = staged_view(path);
  if (!held.empty() && look(held)) return true;
  return look(path);
}

}  // namespace

static bool stat_path(std::u16string_view path, struct stat& st) {
  std::string p = native_path(path);
  return !p.empty() && look_at(p, [&st](const std::string& at) { return ::stat(at.c_str(), &st) == 0; });
}

bool path_is_file(std::u16string_view path) {
  struct stat st;
  return stat_path(path, st) && !S_ISDIR(st.st_mode);
}

bool path_is_folder(std::u16string_view path) {
  struct stat st;
  return stat_path(path, st) && S_ISDIR(st.st_mode);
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

// ------------------------------------------------------------------ writes below the guarded root

namespace {

std::atomic<std::u16string (*)()> guard_provider{nullptr};

// The folders a thread opened last below the guarded root, kept open: a bulk
// run writes thousands of files into the same few folders, and a descriptor
// found again spares walking the path. A kept descriptor names the folder it
// was opened on even if a link is planted in its place later, so it never
// leads outside; one whose folder was removed meanwhile is dropped.
struct OpenFolder {
  std::string path;
  int fd = -1;
};
struct OpenFolders {
  std::array<OpenFolder, 4> kept;
  std::size_t next = 0;
  ~OpenFolders() {
    for (auto& k : kept)
      if (k.fd >= 0) ::close(k.fd);
  }
  // A new descriptor of the kept folder `path`, or -1.
  int find(const std::string& path) {
    for (auto& k : kept) {
      if (k.fd < 0 || k.path != path) continue;
      struct stat st;
      if (::fstat(k.fd, &st) == 0 && st.st_nlink > 0) return ::fcntl(k.fd, F_DUPFD_CLOEXEC, 0);
      ::close(k.fd);
      k.fd = -1;
    }
    return -1;
  }
  void keep(const std::string& path, int fd) {
    OpenFolder& k = kept[next++ % kept.size()];
    if (k.fd >= 0) ::close(k.fd);
    k.path = path;
    k.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  }
};
thread_local OpenFolders open_folders;

// Opens a folder for the *at() calls of a write. Below the guarded root each
// component is opened with O_NOFOLLOW, so a planted link is never followed;
// the root itself and everything above it are opened as they are.
int open_guarded_folder(const std::string& folder) {
  std::string root;
  if (auto provider = guard_provider.load()) root = native_path(provider());
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  bool below = !root.empty() && folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
               folder[root.size()] == '/';
  if (!below) return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The first folder below the root (Cache_DB, Cache_List …) is kept open.
  std::size_t first_end = folder.find('/', root.size() + 1);
  std::string first = folder.substr(0, first_end);
  int fd = open_folders.find(first);
  std::size_t at = first.size();
  bool found = fd >= 0;
  if (!found) {
    fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    at = root.size();
  }
  while (fd >= 0 && at < folder.size()) {
    std::size_t next = folder.find('/', at + 1);
    if (next == std::string::npos) next = folder.size();
    std::string part = folder.substr(at + 1, next - at - 1);
    at = next;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      ::close(fd);
      errno = EINVAL;
      return -1;
    }
    int child = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int saved = errno;
    ::close(fd);
    errno = saved;
    fd = child;
    if (!found && fd >= 0 && at == first.size()) open_folders.keep(first, fd);
  }
  return fd;
}

// open_guarded_folder for a write. A folder that the running batch publishes
// (or one inside it) is opened under its building name, and `published` is
// set to the folder's own path: what is written there appears with it.
int open_write_folder(const std::string& folder, std::string* published = nullptr) {
  std::string target;
  std::string held = staged_view(folder, &target);
  if (!target.empty()) {
    int fd = open_guarded_folder(held);
    if (fd >= 0) {
      if (published) *published = std::move(target);
      return fd;
    }
    // Published meanwhile: the folder is there under its own name.
  }
  return open_guarded_folder(folder);
}

std::string temporary_name(const std::string& name) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  return name + ".tmp" + format_int(static_cast<long long>(rng() & 0xFFFFFFF));
}

// A new temporary file in the folder: its descriptor and name, or -1.
int create_temporary_at(int dfd, const std::string& name, std::string& tmp_name, unsigned mode) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    tmp_name = temporary_name(name);
    int fd = ::openat(dfd, tmp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// One step of a batch: a file renamed into place, or a folder published.
struct Staged {
  int dfd = -1;          // the folder the names are in (held by the batch)
  std::string from, to;  // names in the folder dfd
  std::string target;    // the full path that becomes visible (what a read asks for)
  bool folder = false;
};

// A descriptor the batch holds for its steps: one per folder, however many
// of its files the batch renames.
struct HeldFolder {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
};

struct Batch {
  std::mutex mutex;
  int depth = 0;
  std::vector<Staged> staged;
  std::unordered_map<std::string, std::size_t> latest;  // target -> its last step
  std::unordered_map<std::string, HeldFolder> folders;  // folder path -> descriptor
  std::vector<int> held;                                // every descriptor of the steps
  std::chrono::steady_clock::time_point first;
  std::size_t files = 0;  // staged files (the folders published with them not counted)
  int failed = 0;
};
Batch& batch() {
  static Batch b;
  return b;
}
std::atomic<std::size_t> staged_count{0};

// How many folders a batch holds open before it commits: a quarter of the
// process's descriptors, so a bulk run in many folders never runs out.
std::size_t held_folder_limit() {
  static const std::size_t limit = [] {
    struct rlimit r {};
    std::size_t soft = ::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur != RLIM_INFINITY ? r.rlim_cur : 1024;
    return std::clamp<std::size_t>(soft / 4, 16, kBatchFiles);
  }();
  return limit;
}

bool merge_folder(int dfd, const std::string& from, const std::string& to) {
  int src = ::openat(dfd, from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (src < 0) return errno == ENOENT;
  int dst = ::openat(dfd, to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  bool ok = dst >= 0;
  if (ok) {
    std::vector<std::string> names;
    int lister = ::dup(src);
    if (DIR* d = lister >= 0 ? ::fdopendir(lister) : nullptr) {
      while (dirent* e = ::readdir(d)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
      }
      ::closedir(d);
    }
    for (const auto& n : names) ok = ::renameat(src, n.c_str(), dst, n.c_str()) == 0 && ok;
    ::close(dst);
  }
  ::close(src);
  return ::unlinkat(dfd, from.c_str(), AT_REMOVEDIR) == 0 && ok;
}

bool rename_folder_at(int dfd, const std::string& from, const std::string& to) {
  if (::renameat(dfd, from.c_str(), dfd, to.c_str()) == 0) return true;
  if (errno == ENOENT) return true;  // published already by an earlier step
  if (errno == EEXIST || errno == ENOTEMPTY || errno == EISDIR) return merge_folder(dfd, from, to);
  return false;
}

bool sync_fs_of(int fd) { return ::syncfs(fd) == 0; }

// Flushes the staged files, renames them in order, flushes the folders.
// Called with the batch's mutex held.
bool commit_locked(Batch& b) {
  if (b.staged.empty()) return true;
  std::vector<Staged> steps;
  steps.swap(b.staged);
  std::vector<int> held;
  held.swap(b.held);
  b.latest.clear();
  b.folders.clear();
  staged_count = 0;
  bool flushed = sync_fs_of(steps.front().dfd);
  bool ok = flushed;
  for (auto& st : steps) {
    bool done;
    if (!flushed)
      done = false;
    else if (st.folder)
      done = rename_folder_at(st.dfd, st.from, st.to);
    else
      done = ::renameat(st.dfd, st.from.c_str(), st.dfd, st.to.c_str()) == 0;
    if (!done) {
      if (!st.folder) ::unlinkat(st.dfd, st.from.c_str(), 0);
      ++b.failed;
      ok = false;
    }
  }
  if (flushed) ok = sync_fs_of(steps.front().dfd) && ok;
  for (int fd : held) ::close(fd);
  return ok;
}

// Adds a step to the running batch; false when no batch runs (the caller
// does the step itself). Takes the descriptor on success: one already held
// for the same folder serves in its place.
bool stage(Staged step) {
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  if (b.depth == 0) return false;
  if (b.staged.empty()) {
    b.first = std::chrono::steady_clock::now();
    b.files = 0;
  }
  std::string folder = parent_of(step.target);
  struct stat st;
  if (::fstat(step.dfd, &st) == 0) {
    HeldFolder& h = b.folders[folder];
    if (h.fd >= 0 && h.dev == st.st_dev && h.ino == st.st_ino) {
      ::close(step.dfd);
      step.dfd = h.fd;
    } else {
      h = {step.dfd, st.st_dev, st.st_ino};
      b.held.push_back(step.dfd);
    }
  } else {
    b.held.push_back(step.dfd);
  }
  if (!step.folder) ++b.files;
  b.latest[step.target] = b.staged.size();
  b.staged.push_back(std::move(step));
  staged_count = b.staged.size();
  if (b.files >= kBatchFiles || b.held.size() >= held_folder_limit() ||
      std::chrono::steady_clock::now() - b.first >= std::chrono::seconds(1))
    commit_locked(b);
  return true;
}

bool batch_running() {
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  return b.depth > 0;
}

bool below(const std::string& inner, const std::string& outer) {
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

// The step that holds `path` back: a file of the batch, a folder it
// publishes, or (the path lies inside one) that folder's step and where the
// rest of the path begins. Called with the batch's mutex held.
const Staged* step_covering(Batch& b, const std::string& path, std::size_t& rest) {
  rest = path.size();
  if (auto it = b.latest.find(path); it != b.latest.end()) return &b.staged[it->second];
  for (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/', slash - 1)) {
    auto it = b.latest.find(path.substr(0, slash));
    if (it != b.latest.end() && b.staged[it->second].folder) {
      rest = slash;
      return &b.staged[it->second];
    }
  }
  return nullptr;
}

std::string staged_view(const std::string& path, std::string* published) {
  if (staged_count.load() == 0 || path.empty()) return {};
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  std::size_t rest;
  const Staged* st = step_covering(b, path, rest);
  if (!st) return {};
  if (published && st->folder) *published = st->target;
  return parent_of(st->target) + "/" + st->from + path.substr(rest);
}

// Whether the running batch still publishes the folder `target`; a file
// renamed into its building folder while it does appears with it. Renames
// it there under the batch's lock, so that no commit comes between.
bool rename_while_unpublished(const std::string& target, int dfd, const std::string& from, const std::string& to,
                              bool& renamed) {
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  auto it = b.latest.find(target);
  if (it == b.latest.end() || !b.staged[it->second].folder) return false;
  renamed = ::renameat(dfd, from.c_str(), dfd, to.c_str()) == 0;
  return true;
}

void commit_if_staged(const std::string& path, Covering covering) {
  if (staged_count.load() == 0 || path.empty()) return;
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  std::size_t rest;
  const Staged* st = step_covering(b, path, rest);
  bool wait = st && (covering != Covering::SameFile || (!st->folder && rest == path.size()));
  if (!wait && covering == Covering::Listing)
    wait = std::any_of(b.staged.begin(), b.staged.end(), [&](const Staged& s) { return below(s.target, path); });
  if (wait) commit_locked(b);
}

}  // namespace

void set_link_guard(std::u16string (*guarded_root)()) { guard_provider = guarded_root; }

bool make_folder(std::u16string_view path, unsigned mode) {
  std::string p = native_path(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  // A folder the running batch publishes is there already, under its building name.
  if (!staged_view(p).empty() && path_kind(path) == PathKind::Folder) return true;
  int dfd = open_write_folder(parent_of(p));
  if (dfd < 0) return false;
  std::string name = name_of(p);
  bool ok = ::mkdirat(dfd, name.c_str(), mode) == 0;
  if (!ok && errno == EEXIST) {
    // A link in its place is no folder of ours.
    struct stat st;
    ok = ::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  }
  ::close(dfd);
  return ok;
}

PathKind path_kind(std::u16string_view path) {
  std::string p = native_path(path);
  struct stat st;
  if (p.empty() || !look_at(p, [&st](const std::string& at) { return ::lstat(at.c_str(), &st) == 0; }))
    return PathKind::Missing;
  if (S_ISLNK(st.st_mode)) return PathKind::Link;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  if (S_ISREG(st.st_mode)) return PathKind::File;
  return PathKind::Other;
}

int create_temporary_beside(std::u16string_view path, std::string& tmp_path, unsigned mode) {
  std::string target = native_path(path);
  if (target.empty()) return -1;
  // Renamed by the caller at once: an earlier replacement of the batch goes first.
  commit_if_staged(target, Covering::SameFile);
  int dfd = open_write_folder(parent_of(target));
  if (dfd < 0) return -1;
  std::string tmp_name;
  int fd = create_temporary_at(dfd, name_of(target), tmp_name, mode);
  ::close(dfd);
  tmp_path = parent_of(target) + "/" + tmp_name;
  return fd;
}

bool commit_temporary(const std::string& tmp_path, std::u16string_view path, unsigned mode) {
  std::string target = native_path(path);
  int dfd = target.empty() ? -1 : open_write_folder(parent_of(target));
  bool ok = dfd >= 0 && parent_of(tmp_path) == parent_of(target) &&
            (mode == 0 || ::fchmodat(dfd, name_of(tmp_path).c_str(), mode, 0) == 0) &&
            ::renameat(dfd, name_of(tmp_path).c_str(), dfd, name_of(target).c_str()) == 0;
  if (!ok) dfd >= 0 ? ::unlinkat(dfd, name_of(tmp_path).c_str(), 0) : ::unlink(tmp_path.c_str());
  if (dfd >= 0) ::close(dfd);
  return ok;
}

bool sync_folder(std::u16string_view folder) { return sync_native_folder(native_path(folder)); }

BatchedSync::BatchedSync(std::u16string_view) {
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  ++b.depth;
}

BatchedSync::~BatchedSync() {
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  if (--b.depth == 0) commit_locked(b);
}

bool commit_pending_writes() {
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  return commit_locked(b);
}

int failed_commits() {
  Batch& b = batch();
  std::lock_guard lock(b.mutex);
  return b.failed;
}

namespace {

// The process's file creation mask, read once before any thread runs.
const mode_t creation_mask = [] {
  mode_t m = ::umask(022);
  ::umask(m);
  return m;
}();

// Gives a file made with `mode` that mode exactly, unless the creation mask
// left it whole (0: as it was made).
bool set_mode(int fd, unsigned mode) { return mode == 0 || (mode & ~creation_mask) == mode || ::fchmod(fd, mode) == 0; }

// Writes a finished temporary file into place, now or with the batch. In a
// folder that the batch publishes (`published`) it is renamed at once and
// appears with the folder, flushed by the batch.
bool finish_replacement(int dfd, int fd, const std::string& tmp_name, const std::string& name,
                        const std::string& target, unsigned mode, Durability durability,
                        const std::string& published = {}) {
  bool batched = durability != Durability::None && batch_running();
  bool ok = set_mode(fd, mode);
  if (!batched && durability != Durability::None) ok = ::fdatasync(fd) == 0 && ok;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlinkat(dfd, tmp_name.c_str(), 0);
    ::close(dfd);
    return false;
  }
  bool renamed = false;
  if (!published.empty() && rename_while_unpublished(published, dfd, tmp_name, name, renamed)) {
    if (!renamed) ::unlinkat(dfd, tmp_name.c_str(), 0);
    ::close(dfd);
    return renamed;
  }
  if (batched && stage({dfd, tmp_name, name, target, false})) return true;
  // Renamed now: a replacement of the same file that the batch holds goes first.
  commit_if_staged(target, Covering::SameFile);
  ok = ::renameat(dfd, tmp_name.c_str(), dfd, name.c_str()) == 0;
  if (!ok) ::unlinkat(dfd, tmp_name.c_str(), 0);
  // Make the rename itself durable.
  if (ok && durability != Durability::None) ::fsync(dfd);
  ::close(dfd);
  return ok;
}

}  // namespace

bool write_file_atomic(std::u16string_view path, std::string_view bytes, unsigned mode, Durability durability) {
  std::string target = native_path(path);
  if (target.empty()) return false;
  std::string name = name_of(target), published;
  int dfd = open_write_folder(parent_of(target), &published);
  if (dfd < 0) return false;
  // What a killed writer left of this file goes before the new one is made;
  // a bulk run sweeps its folders once instead (sweep_temporaries).
  if (!batch_running()) remove_stale_temporaries(path);
  std::string tmp;
  int fd = create_temporary_at(dfd, name, tmp, mode);
  if (fd < 0) {
    ::close(dfd);
    return false;
  }
  if (!write_all(fd, bytes)) {
    ::close(fd);
    ::unlinkat(dfd, tmp.c_str(), 0);
    ::close(dfd);
    return false;
  }
  return finish_replacement(dfd, fd, tmp, name, target, mode, durability, published);
}

bool write_new_file(std::u16string_view path, std::string_view bytes, unsigned mode) {
  std::string target = native_path(path);
  if (target.empty()) return false;
  std::string name = name_of(target);
  int dfd = open_write_folder(parent_of(target));
  if (dfd < 0) return false;
  std::string tmp;
  int fd = create_temporary_at(dfd, name, tmp, mode);
  bool ok = fd >= 0 && write_all(fd, bytes) && set_mode(fd, mode) && ::fdatasync(fd) == 0;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  int saved = 0;
  if (ok) {
    // A hard link never replaces what is there: the name is taken whole or not at all.
    ok = ::linkat(dfd, tmp.c_str(), dfd, name.c_str(), 0) == 0;
    saved = errno;
  }
  if (fd >= 0) ::unlinkat(dfd, tmp.c_str(), 0);
  if (ok) ::fsync(dfd);
  ::close(dfd);
  if (!ok && saved) errno = saved;
  return ok;
}

bool write_file_unseen(std::u16string_view path, std::string_view bytes, unsigned mode) {
  std::string target = native_path(path);
  if (target.empty()) return false;
  int dfd = open_write_folder(parent_of(target));
  if (dfd < 0) return false;
  int fd = ::openat(dfd, name_of(target).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  ::close(dfd);
  if (fd < 0) return false;
  // Inside a batch the flush before the folder's publication covers it.
  bool ok = write_all(fd, bytes) && (batch_running() || ::fdatasync(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  return ok;
}

bool publish_folder(std::u16string_view from, std::u16string_view to) {
  std::string f = native_path(from), t = native_path(to);
  if (f.empty() || t.empty() || parent_of(f) != parent_of(t)) return false;
  int dfd = open_write_folder(parent_of(t));
  if (dfd < 0) return false;
  if (stage({dfd, name_of(f), name_of(t), t, true})) return true;
  // The names in the folder reach the disk before the folder is shown.
  int built = ::openat(dfd, name_of(f).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (built >= 0) {
    ::fsync(built);
    ::close(built);
  }
  bool ok = rename_folder_at(dfd, name_of(f), name_of(t));
  if (ok) ::fsync(dfd);
  ::close(dfd);
  return ok;
}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::open(std::u16string_view path, unsigned mode) {
  discard();
  std::string target = native_path(path);
  if (target.empty()) return false;
  mode_ = mode;
  target_ = target;
  name_ = name_of(target);
  published_.clear();
  folder_fd_ = open_write_folder(parent_of(target), &published_);
  if (folder_fd_ < 0) return false;
  if (!batch_running()) remove_stale_temporaries(path);
  fd_ = create_temporary_at(folder_fd_, name_, temporary_, mode);
  if (fd_ < 0) {
    ::close(folder_fd_);
    folder_fd_ = -1;
  }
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
  int fd = fd_, dfd = folder_fd_;
  fd_ = folder_fd_ = -1;
  return finish_replacement(dfd, fd, temporary_, name_, target_, mode_, Durability::FileAndFolder, published_);
}

void FileReplacement::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlinkat(folder_fd_, temporary_.c_str(), 0);
  ::close(folder_fd_);
  folder_fd_ = -1;
}

FolderLock::FolderLock(std::u16string_view folder) {
  std::string p = native_path(folder);
  fd_ = ::open(p.empty() ? "." : p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  int r;
  while ((r = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}
ReadResult read_file(std::u16string_view path, std::string& out, std::size_t max_bytes) {
  out.clear();
  std::string p = native_path(path);
  int fd = -1;
  look_at(p, [&fd](const std::string& at) { return (fd = ::open(at.c_str(), O_RDONLY | O_CLOEXEC)) >= 0; });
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
  commit_if_staged(p, Covering::Path);
  if (p.empty()) return false;
  // The folders on the way are opened as a write opens them: never through a link.
  int dfd = open_write_folder(parent_of(p));
  if (dfd < 0) return errno == ENOENT;
  bool ok = ::unlinkat(dfd, name_of(p).c_str(), 0) == 0 || errno == ENOENT;
  ::close(dfd);
  return ok;
}

std::u16string building_name(std::u16string_view path) {
  static const std::u16string suffix = u".tmp" + utf8_to_u16(format_int(static_cast<long long>(::getpid())));
  return std::u16string(path) + suffix;
}

bool building_owner_alive(std::u16string_view name) {
  std::string n = u16_to_utf8(name);
  auto dot = n.rfind(".tmp");
  if (dot == std::string::npos) return false;
  long long pid = 0;
  for (char c : n.substr(dot + 4)) {
    if (c < '0' || c > '9' || pid > 0x3FFFFFFF) return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool remove_folder_tree(std::u16string_view path) {
  std::string p = native_path(path);
  commit_if_staged(p, Covering::Listing);
  int dfd = open_write_folder(p);
  if (dfd < 0) return errno == ENOENT;
  int lister = ::dup(dfd);
  std::vector<std::pair<std::string, bool>> entries;
  if (DIR* d = lister >= 0 ? ::fdopendir(lister) : nullptr) {
    while (dirent* e = ::readdir(d)) {
      std::string_view n = e->d_name;
      if (n != "." && n != "..") entries.emplace_back(n, e->d_type == DT_DIR);
    }
    ::closedir(d);
  }
  ::close(dfd);
  bool ok = true;
  for (const auto& [name, folder] : entries) {
    std::u16string child = std::u16string(path) + u"/" + utf8_to_u16(name);
    if (folder)
      ok = remove_folder_tree(child) && ok;
    else
      ok = remove_file(child) && ok;
  }
  int parent = open_write_folder(parent_of(p));
  if (parent < 0) return false;
  ok = ::unlinkat(parent, name_of(p).c_str(), AT_REMOVEDIR) == 0 && ok;
  ::close(parent);
  return ok;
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

std::u16string write_new_time_stamped_file(std::u16string_view stem, std::u16string_view ext, std::string_view bytes) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::u16string path = new_time_stamped_path(stem, ext);
    if (write_new_file(path, bytes)) return path;
    if (errno != EEXIST) break;  // taken meanwhile by another writer: the next name
  }
  return {};
}

long long file_size(std::u16string_view path) {
  struct stat st;
  return stat_path(path, st) ? static_cast<long long>(st.st_size) : -1;
}

std::vector<std::u16string> list_folder(std::u16string_view path, bool folders) {
  std::vector<std::u16string> names;
  std::string p = native_path(path);
  commit_if_staged(p, Covering::Listing);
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

// File system stand-in: paths are UTF-16 texts inside the program and UTF-8
// bytes for the kernel. Every file that replaces another goes through
// write_file_atomic, so a crash or a full disk never leaves half a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

std::string native_path(std::u16string_view path);

bool path_is_file(std::u16string_view path);
bool path_is_folder(std::u16string_view path);

// Creates one folder (mode applies to a new folder only). True when it exists
// afterwards as a folder.
bool make_folder(std::u16string_view path, unsigned mode = 0755);
// Creates a folder and every missing parent.
bool make_folders(std::u16string_view path, unsigned mode = 0755);

// How far a replacing write goes to reach the disk before it returns.
enum class Durability {
  FileAndFolder,  // the file and the rename flushed; inside a BatchedSync, flushed with its batch
  None,           // temporary file and rename only: a crash keeps the old file or the new, never half
                  // of one, but the newest may be lost (files that can be fetched again)
};

// Writes below a guarded folder (the data root) never follow a symbolic link:
// every folder between it and the file is opened with O_NOFOLLOW, so a link
// planted there refuses the write (errno ELOOP or ENOTDIR) instead of writing
// where it points. The provider gives the folder each time (it may change with
// the settings); nullptr, or an empty answer, guards nothing.
void set_link_guard(std::u16string (*guarded_root)());

// Writes the bytes to a temporary file in the same folder (NAME.tmpNNN) and
// renames it over `path`. On any failure the old file is left as it was and
// the temporary file is removed. Outside a batch the file and the rename are
// flushed before it returns (with FileAndFolder); inside one the rename waits
// for the batch's flush, and this process reads the new file meanwhile. Into
// a folder the batch publishes, the file is renamed at once and appears with
// the folder.
bool write_file_atomic(std::u16string_view path, std::string_view bytes, unsigned mode = 0644,
                       Durability durability = Durability::FileAndFolder);
// Writes a new file that replaces nothing: false with errno EEXIST when the
// name is taken (by a file, a folder or a link), so two writers never take the
// same name.
bool write_new_file(std::u16string_view path, std::string_view bytes, unsigned mode = 0644);

// Writes all bytes to a descriptor (retrying short writes).
bool write_all_to(int fd, std::string_view bytes);

// The name of a temporary file of write_file_atomic: NAME.tmp followed by digits.
bool is_temporary_file_name(std::u16string_view name);
// Removes every temporary file of `path` (PATH.tmpNNN) in its folder.
void remove_stale_temporaries(std::u16string_view path);
// The same for several files of one folder, with one look at the folder.
void remove_stale_temporaries_of(std::u16string_view folder, const std::vector<std::u16string>& names);
// Removes every temporary file in a folder; with `subfolders`, in each of its
// folders too (one level). Returns how many were removed.
int sweep_temporaries(std::u16string_view folder, bool subfolders);
// A new temporary file beside `path` (PATH.tmpNNN), open for writing: the
// descriptor, or -1; its path in tmp_path.
int create_temporary_beside(std::u16string_view path, std::string& tmp_path, unsigned mode = 0644);
// Renames a finished temporary file over `path` (mode set first, unless 0:
// as it was created); removes it on failure.
bool commit_temporary(const std::string& tmp_path, std::u16string_view path, unsigned mode = 0644);
// fsync of a folder, so the renames in it are on disk.
bool sync_folder(std::u16string_view folder);

// Writes a file in place, without a temporary file: only for a folder that
// nobody sees yet (one being built under a temporary name), whose
// publication makes the file visible whole. Flushed before it returns
// outside a batch, with the batch inside one.
bool write_file_unseen(std::u16string_view path, std::string_view bytes, unsigned mode = 0644);
// Renames the folder `from` to `to` (a folder built under a temporary name
// made visible whole). When `to` exists already, the entries of `from` are
// moved into it and `from` is removed. Inside a batch it happens after the
// renames of the files staged before it.
bool publish_folder(std::u16string_view from, std::u16string_view to);

// What is at a path, without following a link.
enum class PathKind { Missing, File, Folder, Link, Other };
PathKind path_kind(std::u16string_view path);

// A file written in pieces that replaces `path` only when commit() succeeds:
// the pieces go to a temporary file in the same folder, which commit() flushes
// and renames over the path. Destroyed without a commit, or after a failed
// write, the temporary file is removed and the old file stays.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // False when the temporary file cannot be created.
  bool open(std::u16string_view path, unsigned mode = 0644);
  bool write(std::string_view bytes);
  bool commit();
  void discard();
  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  int folder_fd_ = -1;
  unsigned mode_ = 0644;
  std::string target_;
  std::string name_;
  std::string temporary_;
  std::string published_;  // the folder of a batch it is written into, if any
};

// Group commit for a bulk run (an import or a download of thousands of
// records), process-wide while one lives on any thread: each replacing write
// still goes to a temporary file and becomes visible only whole by its rename,
// but the flush is done per batch. The files of up to kBatchFiles writes or one
// second of work are flushed together (syncfs of the file system), then
// renamed in the order they were written, then their folders flushed once
// (syncfs again). A power loss loses at most the last batch, never a file's
// consistency. The end of the outermost one commits what is left. Until the
// commit this process looks at what it wrote where the batch keeps it; a
// removal or a listing of it commits the batch first.
inline constexpr std::size_t kBatchFiles = 1000;
class BatchedSync {
 public:
  explicit BatchedSync(std::u16string_view folder);
  ~BatchedSync();
  BatchedSync(const BatchedSync&) = delete;
  BatchedSync& operator=(const BatchedSync&) = delete;
};
// Commits the pending batch now. False when a file of it could not be
// flushed or renamed (its old file stays); failed_commits() counts those.
bool commit_pending_writes();
int failed_commits();

// An advisory lock (flock) on a folder for a read-modify-write of a file in
// it, shared by every process that writes that file. Waits for the lock.
class FolderLock {
 public:
  explicit FolderLock(std::u16string_view folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class ReadResult { Ok, NotFound, Failed };
// Reads at most max_bytes from the start of the file.
ReadResult read_file(std::u16string_view path, std::string& out, std::size_t max_bytes = SIZE_MAX);

// Removes a file (true when it is gone); a link in its place goes, never
// what it points to.
bool remove_file(std::u16string_view path);
// A folder built under a temporary name by this process: path + ".tmp" + the
// process id, so the sweep of a later run can tell a dead builder's folder.
std::u16string building_name(std::u16string_view path);
// Whether the process that named a building folder still runs.
bool building_owner_alive(std::u16string_view name);
// Removes a folder with everything in it (links as links).
bool remove_folder_tree(std::u16string_view path);
// Last modification time in seconds since the epoch, or -1.
long long file_mtime(std::u16string_view path);
// A path for a new file named by the local time: stem + "YYYY-MM-DD_hh-mm-ss"
// + "." + ext, with "_2", "_3" … before the dot while that name is taken, so
// two files made in the same second never replace each other.
std::u16string new_time_stamped_path(std::u16string_view stem, std::u16string_view ext);
// Writes a new file under such a name, taking the name and writing in one step
// (write_new_file), so two processes in the same second get two files. The
// path written, or "" on failure.
std::u16string write_new_time_stamped_file(std::u16string_view stem, std::u16string_view ext, std::string_view bytes);
// Size in bytes, or -1.
long long file_size(std::u16string_view path);
// Names (not paths) of the entries of a folder, sorted; folders only or files only.
std::vector<std::u16string> list_folder(std::u16string_view path, bool folders);

}  // namespace tovik

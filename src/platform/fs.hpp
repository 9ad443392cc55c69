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
  FileAndFolder,  // the file and the rename flushed (fsync of both)
  File,           // the file flushed; the caller syncs the folder (sync_folder) once for several
  None,           // temporary file and rename only: a crash keeps the old file or the new, never half
                  // of one, but the newest may be lost (files that can be fetched again)
};

// Writes the bytes to a temporary file in the same folder (PATH.tmpNNN) and
// renames it over `path`. On any failure the old file is left as it was and
// the temporary file is removed. Temporary files of `path` left behind by a
// process that was killed are removed first.
bool write_file_atomic(std::u16string_view path, std::string_view bytes, unsigned mode = 0644,
                       Durability durability = Durability::FileAndFolder);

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
  unsigned mode_ = 0644;
  std::u16string path_;
  std::string temporary_;
};

// A bulk run (an import of thousands of records) on this thread: while one
// lives, replacing a file still goes through a temporary file and a rename,
// but does not wait for the disk each time; its end syncs the file system
// that holds `folder` once.
class BatchedSync {
 public:
  explicit BatchedSync(std::u16string_view folder);
  ~BatchedSync();
  BatchedSync(const BatchedSync&) = delete;
  BatchedSync& operator=(const BatchedSync&) = delete;

 private:
  std::string folder_;
  bool outer_ = false;
};

enum class ReadResult { Ok, NotFound, Failed };
// Reads at most max_bytes from the start of the file.
ReadResult read_file(std::u16string_view path, std::string& out, std::size_t max_bytes = SIZE_MAX);

bool remove_file(std::u16string_view path);
// Last modification time in seconds since the epoch, or -1.
long long file_mtime(std::u16string_view path);
// A path for a new file named by the local time: stem + "YYYY-MM-DD_hh-mm-ss"
// + "." + ext, with "_2", "_3" … before the dot while that name is taken, so
// two files made in the same second never replace each other.
std::u16string new_time_stamped_path(std::u16string_view stem, std::u16string_view ext);
// Size in bytes, or -1.
long long file_size(std::u16string_view path);
// Names (not paths) of the entries of a folder, sorted; folders only or files only.
std::vector<std::u16string> list_folder(std::u16string_view path, bool folders);

}  // namespace tovik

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

// Writes the bytes to a temporary file in the same folder, flushes it to disk
// and renames it over `path`. On any failure the old file is left as it was and
// the temporary file is removed.
bool write_file_atomic(std::u16string_view path, std::string_view bytes, unsigned mode = 0644);

enum class ReadResult { Ok, NotFound, Failed };
// Reads at most max_bytes from the start of the file.
ReadResult read_file(std::u16string_view path, std::string& out, std::size_t max_bytes = SIZE_MAX);

bool remove_file(std::u16string_view path);
// Last modification time in seconds since the epoch, or -1.
long long file_mtime(std::u16string_view path);
// Size in bytes, or -1.
long long file_size(std::u16string_view path);
// Names (not paths) of the entries of a folder, sorted; folders only or files only.
std::vector<std::u16string> list_folder(std::u16string_view path, bool folders);

}  // namespace tovik

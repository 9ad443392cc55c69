// "--output FILE" of tovik-cli export: the file written where the user says,
// or to standard output through a temporary folder of its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/cli.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace tovik::cli {

ExportOutput::ExportOutput(const Context& ctx) {
  if (auto v = ctx.value("--output")) target_ = *v, given_ = true;
}

ExportOutput::~ExportOutput() {
  // Only path() sets the folder, and only for standard output. The files go first because rmdir
  // removes nothing but an empty folder.
  if (folder_.empty()) return;
  for (const std::u16string& name : list_folder(utf8_to_u16(folder_), false))
    remove_file(utf8_to_u16(folder_) + u"/" + name);
  ::rmdir(folder_.c_str());
}

// Gives the export its place to write: the usual path without --output, the named file, or a file
// in a new temporary folder when the target is standard output.
std::optional<std::u16string> ExportOutput::path(std::u16string_view usual) {
  if (!given_) return std::u16string(usual);
  if (!to_stdout()) return utf8_to_u16(target_);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovik-cli-XXXXXX";
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  folder_ = pattern;
  // Keeps only the last part of the path. Without a slash, npos + 1 wraps to 0 and the whole name
  // is kept.
  std::u16string name(usual.substr(usual.rfind(u'/') + 1));
  return written_ = utf8_to_u16(folder_) + u"/" + name;
}

Outcome ExportOutput::deliver(std::u16string_view written) {
  // Nothing is left to do when the export already wrote to its final place.
  if (!given_ || (!to_stdout() && written == utf8_to_u16(target_))) return Outcome::done();
  std::string bytes;
  if (read_file(written, bytes) != ReadResult::Ok) return Outcome::failed(1010, written);
  if (to_stdout()) {
    // Text already waiting in cout must come out before the file's bytes.
    std::cout.flush();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
      return Outcome::failed(1013, u"-");
    return Outcome::done();
  }
  if (!write_file_atomic(utf8_to_u16(target_), bytes)) return Outcome::failed(1013, utf8_to_u16(target_));
  return Outcome::done();
}

}  // namespace tovik::cli

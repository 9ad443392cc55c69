/*
 * Turns short relative names into full paths under the program folder or the data root, creates
 * data folders and starts outside programs. The file helpers format a path with a leading "/" and
 * hand it to program_path or data_path, which join it to their root. Neither root is cached: a new
 * override or REG_CACHE_DIRECTORY moves the paths built after it, while strings already handed out
 * keep the old root. A program is looked for first and then started detached, with its arguments
 * as a list.
 */
#include "shell/paths.hpp"

#include <sys/stat.h>

#include "platform/environment.hpp"
#include "platform/fs.hpp"
#include "platform/process.hpp"
#include "shell/settings.hpp"

namespace tovik {

namespace {
std::u16string& data_root_override() {
  static std::u16string r;
  return r;
}
}  // namespace

std::u16string program_folder() {
  std::string env = env_value("TOVIK_PROGRAM_FOLDER");
  if (!env.empty()) return utf8_to_u16(env);
  std::u16string beside = executable_folder() + u"/../share/tovik";
  // The Skin folder decides whether this tree is used; a share/tovik without it falls through to
  // the build tree or the executable's folder.
  if (path_is_folder(beside + u"/Skin")) {
    // Tidy "bin/../share" for messages and `tovik-cli paths`.
    std::u16string exe = executable_folder();
    // Cuts the last folder of the executable's path: "/opt/x/bin" gives "/opt/x/share/tovik".
    auto slash = exe.rfind(u'/');
    return (slash == std::u16string::npos ? exe : exe.substr(0, slash)) + u"/share/tovik";
  }
#ifdef TOVIK_BUILD_PROGRAM_FOLDER
  return utf8_to_u16(TOVIK_BUILD_PROGRAM_FOLDER);
#else
  return executable_folder();
#endif
}

// A lone "/" survives the trimming. An empty root takes the override away again, since data_root()
// reads empty as not given.
void set_data_root_override(std::u16string root) {
  while (root.size() > 1 && root.back() == u'/') root.pop_back();
  data_root_override() = std::move(root);
}

std::u16string data_root() {
  if (!data_root_override().empty()) return data_root_override();
  std::u16string dir = settings.REG_CACHE_DIRECTORY;
  if (!dir.empty() && dir.back() == u'/' && dir.size() > 1) dir.pop_back();
  if (!dir.empty()) return dir;
  return xdg_data_home() + u"/tovik";
}

std::u16string join_path(std::u16string_view root, std::u16string_view relative) {
  std::u16string out(root);
  // Only the relative part is looked at, so an empty one gives the root with a "/" at its end.
  if (relative.empty() || relative.front() != u'/') out += u'/';
  out += relative;
  return out;
}

std::u16string program_path(std::u16string_view relative) { return join_path(program_folder(), relative); }
std::u16string data_path(std::u16string_view relative) { return join_path(data_root(), relative); }

std::u16string data_file_path(std::u16string_view folder, std::u16string_view file) {
  return data_path(format_text(u"/%s/%s", {folder, file}));
}

std::u16string data_file_path_ext(std::u16string_view folder, std::u16string_view name, std::u16string_view ext) {
  return data_path(format_text(u"/%s/%s.%s", {folder, name, ext}));
}

// The code names both the folder and the file in it: Cache_DB, GC3VWRT and "xml" give
// "/Cache_DB/GC3VWRT/GC3VWRT.xml" under the data root.
std::u16string cache_file_path(std::u16string_view folder, std::u16string_view code, std::u16string_view ext) {
  return data_path(format_text(u"/%s/%s/%s.%s", {folder, code, code, ext}));
}

std::u16string common_skin_path(std::u16string_view file) {
  return program_path(format_text(u"/%s/%s/%s", {u"Skin", u"COMMON", file}));
}

bool path_exists(std::u16string_view path, bool want_folder) {
  return want_folder ? path_is_folder(path) : path_is_file(path);
}

Step create_data_folder(std::u16string_view relative) {
  std::u16string full = data_path(relative);
  if (path_is_folder(full)) return {};
  // The response files may hold account pages: their folder is the user's alone.
  std::u16string_view rel = relative;
  while (!rel.empty() && rel.front() == u'/') rel.remove_prefix(1);
  // The mode counts only for a folder made now; one that exists has returned above with its mode
  // unchanged.
  unsigned mode = rel == kHttpLogFolder ? 0700 : 0755;
  if (make_folders(data_root(), 0700) && make_folder(full, mode)) return {};
  return Step::refused(1016, full);
}

Step create_data_subfolder(std::u16string_view folder, std::u16string_view name) {
  std::u16string first =
      folder.empty() || folder.front() == u'/' ? std::u16string(folder) : u"/" + std::u16string(folder);
  // The outer folder comes first, and its failure goes back as it is, so message 1016 names the
  // folder that could not be made.
  if (Step made = create_data_folder(first); !made) return made;
  return create_data_folder(first + u"/" + std::u16string(name));
}

std::u16string missing_program_argument(std::u16string_view file) {
  if (file == kDesktopOpener)
    return std::u16string(file) + u": the desktop's opener is missing, install the package xdg-utils";
  return std::u16string(file);
}

bool program_present(Owner owner, std::u16string_view file) {
  if (path_exists(file, false)) return true;
  return fail(owner, 1015, missing_program_argument(file));
}

// An empty file returns before the presence check, so a program that is not set brings up no
// message 1015.
bool launch_program(Owner owner, std::u16string_view file, const std::vector<std::u16string>& arguments) {
  if (file.empty()) return false;
  if (!program_present(owner, file)) return false;
  std::vector<std::string> args;
  for (auto& a : arguments) args.push_back(u16_to_utf8(a));
  return start_detached(u16_to_utf8(file), args);
}

void launch_with_shell(Owner owner, std::u16string_view file, std::u16string_view arguments) {
  // The arguments are one address or one file name: passed as one argument,
  // so nothing in them is ever read as a shell word.
  std::vector<std::u16string> args;
  if (!arguments.empty()) args.emplace_back(arguments);
  launch_program(owner, file, args);
}

}  // namespace tovik

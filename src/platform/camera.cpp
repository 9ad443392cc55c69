/*
 * Obtains a photo, either by running a configured capture program or from a given file, and stores
 * it in the photo folder. Both ways end in keep_bytes, which judges the content by its first
 * bytes, not by its name, and writes a new file. The kept path is set only on success and may be
 * null.
 */
#include "platform/camera.hpp"

#include "platform/environment.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"

namespace tovik {

namespace {

// A capture program may wait for the camera to settle; a hung one is stopped.
constexpr int kCaptureTimeoutMs = 60000;

std::u16string new_photo_path(std::u16string_view ext) {
  return new_time_stamped_path(photo_folder() + u"/Tovik_", ext);
}

// Keeps `bytes` as a photo of the folder when they are one.
CaptureResult keep_bytes(const std::string& bytes, std::u16string* kept) {
  PhotoType type = photo_type_of(bytes);
  if (type == PhotoType::None) return CaptureResult::NotAPhoto;
  if (!make_folders(photo_folder())) return CaptureResult::Failed;
  std::u16string path = new_photo_path(type == PhotoType::Png ? u"png" : u"jpg");
  if (!write_file_atomic(path, bytes)) return CaptureResult::Failed;
  if (kept) *kept = path;
  return CaptureResult::Kept;
}

}  // namespace

// The configured folder is used as it stands; the two fallbacks get a Tovik subfolder.
std::u16string photo_folder() {
  std::string folder = install_setting("camera.folder");
  if (!folder.empty()) return utf8_to_u16(folder);
  std::string pictures = env_value("XDG_PICTURES_DIR");
  if (!pictures.empty()) return utf8_to_u16(pictures) + u"/Tovik";
  return utf8_to_u16(env_value("HOME")) + u"/Pictures/Tovik";
}

// Splits at spaces and tabs only; quotes have no special meaning, so a path with a space in it
// becomes two words. An empty setting gives an empty list, which capture_with_command reports as
// NoCommand.
std::vector<std::string> capture_command() {
  std::vector<std::string> words;
  std::string text = install_setting("camera.command");
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

PhotoType photo_type_of(std::string_view b) {
  if (b.size() >= 3 && b.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) return PhotoType::Jpeg;
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) return PhotoType::Png;
  return PhotoType::None;
}

CaptureResult capture_with_command(std::u16string* kept) {
  std::vector<std::string> words = capture_command();
  if (words.empty()) return CaptureResult::NoCommand;
  // The folder must exist before the program runs, since its output file lies there.
  if (!make_folders(photo_folder())) return CaptureResult::Failed;
  // The program writes into a file of our own naming; %s in any argument
  // becomes its path, and nothing of the command passes through a shell.
  std::u16string shot = new_photo_path(u"capture");
  std::string shot_native = native_path(shot);
  std::vector<std::string> args;
  for (std::size_t k = 1; k < words.size(); ++k) {
    std::string a = words[k];
    // The search goes on after the inserted path, so a "%s" within the path itself is not replaced
    // again, which would never end.
    for (std::size_t at = a.find("%s"); at != std::string::npos; at = a.find("%s", at + shot_native.size()))
      a.replace(at, 2, shot_native);
    args.push_back(std::move(a));
  }
  int status = run_and_wait(words[0], args, kCaptureTimeoutMs);
  std::string bytes;
  bool read = read_file(shot, bytes) == ReadResult::Ok;
  // Removed before the results are checked, so that a failed run does not leave its capture file
  // behind; keep_bytes writes the photo anew under the extension that fits its content.
  remove_file(shot);
  if (status != 0 || !read) return CaptureResult::Failed;
  return keep_bytes(bytes, kept);
}

CaptureResult keep_chosen_photo(std::u16string_view source, std::u16string* kept) {
  std::string bytes;
  if (read_file(source, bytes) != ReadResult::Ok) return CaptureResult::Failed;
  return keep_bytes(bytes, kept);
}

}  // namespace tovik

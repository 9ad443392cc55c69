/*
 * Gets a photo by running the capture command or, when there is none, by letting the user pick a
 * file, then turns the CaptureResult of either way into a return value or a message.
 */
#include "ui/platform/camera.hpp"

#include "platform/camera.hpp"
#include "platform/text.hpp"
#include "ui/platform/file_choice.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "shell/messages.hpp"

namespace tovik {

bool capture_photo(QWidget* owner, std::u16string* kept) {
  std::u16string path;
  CaptureResult r;
  // Names the culprit in a failure message: the chosen file, or the command's first element.
  std::u16string source;
  const std::vector<std::string> command = capture_command();
  if (command.empty()) {
    // No capture program on this machine: take a photo that is already here.
    source = photo_folder();
    if (!choose_file(owner, source, u"jpg", {{u"Image File (*.jpg;*.jpeg;*.png)", u"*.jpg *.jpeg *.png"}}))
      return false;
    r = keep_chosen_photo(source, &path);
  } else {
    WaitCursor wait;
    r = capture_with_command(&path);
    source = utf8_to_u16(command.front());
  }
  switch (r) {
    case CaptureResult::Kept:
      if (kept) *kept = path;
      return true;
    case CaptureResult::NotAPhoto: return fail(owner, 1012, source);
    default: return fail(owner, 1015, source);
  }
}

}  // namespace tovik

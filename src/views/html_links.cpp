#include "views/html_links.hpp"

#include <cstring>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"

namespace tovik {

bool is_web_link(std::u16string_view link) {
  for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://")})
    if (starts_with_ascii_nocase(link, scheme) && link.size() > scheme.size()) {
      // No control characters or spaces: the whole text is one address.
      for (char16_t c : link)
        if (c <= u' ' || c == 0x7F) return false;
      return true;
    }
  return false;
}

bool is_image_link(std::u16string_view link) { return link.find(kImageLinkMarker) != std::u16string_view::npos; }

std::u16string link_file_part(std::u16string_view link) {
  std::size_t slash = link.rfind(u'/');
  return std::u16string(slash == std::u16string_view::npos ? link : link.substr(slash + 1));
}

std::u16string image_link_address(std::u16string_view link) {
  std::size_t at = link.find(kImageLinkMarker);
  if (at == std::u16string_view::npos) return {};
  return std::u16string(link.substr(at + kImageLinkMarker.size()));
}

bool is_static_map_link(std::u16string_view link) { return link.find(u"/staticmap") != std::u16string_view::npos; }

bool has_image_signature(std::string_view b) {
  auto starts = [&](std::string_view sig) { return b.size() >= sig.size() && b.substr(0, sig.size()) == sig; };
  return starts("\xFF\xD8\xFF") || starts("\x89PNG\r\n\x1A\n") || starts("GIF87a") || starts("GIF89a") || starts("BM");
}

bool file_is_image(std::u16string_view path) {
  std::string bytes;
  if (read_file(path, bytes, 16) != ReadResult::Ok) return false;
  return has_image_signature(bytes);
}

bool open_in_browser(Owner owner, std::u16string_view url) {
  // Only web addresses leave the program: a file: or javascript: link, or an
  // address with spaces in it, never reaches the browser's command line.
  if (!is_web_link(url)) return fail(owner, 1015, url);
  std::u16string browser =
      settings.REG_BROWSER_PATH.empty() ? std::u16string(kDesktopOpener) : settings.REG_BROWSER_PATH;
  if (!program_present(owner, browser)) return false;
  launch_with_shell(owner, browser, url);
  return true;
}

bool open_stored_image(Owner owner, std::u16string_view path) {
  // The desktop's opener would run whatever the file claims to be: only files
  // that begin like an image are handed over.
  if (!file_is_image(path)) return fail(owner, 1087, path);
  std::u16string viewer =
      settings.REG_IMAGE_VIEWER_PATH.empty() ? std::u16string(kDesktopOpener) : settings.REG_IMAGE_VIEWER_PATH;
  if (!program_present(owner, viewer)) return false;
  launch_with_shell(owner, viewer, path);
  return true;
}

}  // namespace tovik

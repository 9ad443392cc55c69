// What the HTML viewer does with a tapped link, the toolkit-free half: which
// links may leave the program (only web addresses go to the browser), the
// image links the details page writes, and whether a stored file is an
// image before it is handed to the desktop's opener.
#pragma once

#include <string>
#include <string_view>

#include "shell/messages.hpp"

namespace tovik {

inline constexpr std::u16string_view kImageLinkMarker = u"Tvk_IMAGE-";

// An http:// or https:// address (scheme in any case) with something after it.
bool is_web_link(std::u16string_view link);
// Links the details page wrote around a stored image.
bool is_image_link(std::u16string_view link);
// The text after the last "/" of a link.
std::u16string link_file_part(std::u16string_view link);
// The address that follows "Tvk_IMAGE-".
std::u16string image_link_address(std::u16string_view link);
// An area map of the static map service.
bool is_static_map_link(std::u16string_view link);

// The first bytes are those of a JPEG, PNG, GIF or BMP file.
bool has_image_signature(std::string_view first_bytes);
bool file_is_image(std::u16string_view path);

// Starts the web browser (REG_BROWSER_PATH, else the desktop's opener) with
// the address. Anything but a web address is refused (1015 with the address);
// a browser that is not there gives 1015 with its path.
bool open_in_browser(Owner owner, std::u16string_view url);
// Opens a stored image: the image viewer of REG_IMAGE_VIEWER_PATH, else the
// desktop's opener. A file that is not an image is refused with 1087.
bool open_stored_image(Owner owner, std::u16string_view path);

}  // namespace tovik

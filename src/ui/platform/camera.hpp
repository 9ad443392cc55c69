// The camera command of the views and the main menu: the capture command of
// the installation settings, or else the choice of an existing image file,
// kept in the photo folder (platform/camera.hpp).
#pragma once

#include <string>

class QWidget;

namespace tovik {

// True when a photo was kept (its path in `kept`); failures show their
// message (1015 for a capture program that failed, 1012 for a file that is
// not a JPEG or PNG photo).
bool capture_photo(QWidget* owner, std::u16string* kept = nullptr);

}  // namespace tovik

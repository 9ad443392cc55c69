// The test listing site's images, drawn in code: PNG (stored deflate blocks),
// GIF (uncompressed LZW codes) and baseline JPEG (libjpeg), so that every file
// is a valid image of a known size.
#pragma once

#include <string>

namespace tovik::site {

std::string png_image(int width, int height, unsigned seed);
std::string gif_image(int width, int height, unsigned seed);
std::string jpeg_image(int width, int height, unsigned seed);

// The size the site gives an image of this file name: names with "big" in them
// are 1280 x 960, static maps 640 x 640, icons 16 x 16, photos 320 x 240.
void media_size_of(const std::string& name, int& width, int& height);

}  // namespace tovik::site

// The images of the test listing site: its icons (/images/…), the cache
// owners' and finders' pictures (/media/…) and the static map service
// (/staticmap, always a 640 x 640 JPEG). A name with "missing" in it is a 404.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <jpeglib.h>

#include "fake_site/site_media.hpp"
#include "fake_site/site_server.hpp"

namespace tovik::site {

namespace {

// Draws images from a path and serves them. A request's path gives the size through media_size_of,
// the seed through its checksum and the format through its ending; image_for then builds the bytes
// and keeps them for later requests. The PNG and GIF writers assemble their files byte by byte
// without real compression, while JPEG goes through libjpeg. PNG and JPEG share the colour pattern
// of shade, and the checksum code serves both PNG chunks and seeds.
uint32_t crc_table_entry(uint32_t n) {
  uint32_t c = n;
  for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  return c;
}

// The table is built on the first call. This is the usual CRC-32, whose result for "123456789" is
// CBF43926.
uint32_t crc32(const std::string& bytes) {
  static std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t n = 0; n < 256; ++n) t[n] = crc_table_entry(n);
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Highest byte first, as PNG and the zlib trailer need it: 320 becomes 00 00 01 40.
void put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type as well. The type must have
// four characters, as exactly four are copied.
void png_chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, crc32(body));
}

// Sums wrap at 256, giving slanted colour ramps that the seed shifts. For x 1, y 0, seed 0 and
// channel 1 the value is 4 + 80 = 84.
unsigned char shade(int x, int y, unsigned seed, int channel) {
  return static_cast<unsigned char>((x * (3 + channel) + y * (5 + channel * 2) + seed * 37 + channel * 80) & 0xFF);
}

}  // namespace

std::string png_image(int width, int height, unsigned seed) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // no filter
    for (int x = 0; x < width; ++x)
      for (int ch = 0; ch < 3; ++ch) raw.push_back(static_cast<char>(shade(x, y, seed, ch)));
  }
  // A zlib stream of stored blocks.
  std::string z = "\x78\x01";
  // A stored block holds at most 65535 bytes because its length has 16 bits. A 320 x 240 image has
  // 240 * 961 = 230640 raw bytes and needs four blocks, the last of 34035. The test pos == 0 gives
  // empty data its one final block.
  for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n >= raw.size();
    z.push_back(last ? '\x01' : '\x00');
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    // The length is followed by its complement, both low byte first: 34035 is written F3 84 0C 7B.
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, pos, n);
    pos += n;
    if (last) break;
  }
  // The Adler-32 sum that ends a zlib stream, taken over the raw bytes and not over the blocks.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr, static_cast<uint32_t>(height));
  // The explicit length is needed because the text contains NUL bytes, at which a plain conversion
  // would stop.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  png_chunk(out, "IHDR", ihdr);
  png_chunk(out, "IDAT", z);
  png_chunk(out, "IEND", "");
  return out;
}

std::string gif_image(int width, int height, unsigned seed) {
  std::string out = "GIF89a";
  auto put16 = [&](int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  put16(width);
  put16(height);
  out += std::string("\xF1\x00\x00", 3);  // global table of 4 colours
  const unsigned char palette[4][3] = {{254, 3, 252}, {255, 255, 255}, {40, 90, 160}, {200, 60, 40}};
  for (auto& c : palette) out.append(reinterpret_cast<const char*>(c), 3);
  out += ',';
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  out.push_back('\0');
  out.push_back('\x02');  // minimum code size
  // Every code is 3 bits wide: a clear code before each pair of pixels keeps
  // the decoder's table from growing.
  std::string data;
  uint32_t bits = 0;
  int nbits = 0;
  // Codes fill each byte from its lowest bit. The stream starts with 4, 2, 2 for a clear and two
  // border pixels: 4 + 16 + 128 = 148, so the first byte is 94 hex and one bit is carried over.
  auto emit = [&](int code) {
    bits |= static_cast<uint32_t>(code) << nbits;
    nbits += 3;
    while (nbits >= 8) {
      data.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      nbits -= 8;
    }
  };
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The count runs over the whole image, so with an odd width a pair may span two rows.
      if (n++ % 2 == 0) emit(4);
      int border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      // A one-pixel frame in colour 2 surrounds 4 x 4 squares of colours 1 and 3, and an odd seed
      // swaps the squares. Colour 0 is not drawn.
      emit(border ? 2 : static_cast<int>((x / 4 + y / 4 + seed) % 2 ? 1 : 3));
    }
  // The end code, after which the bits still waiting are written as a last, partly filled byte.
  emit(5);
  if (nbits) data.push_back(static_cast<char>(bits & 0xFF));
  // GIF data goes out in blocks with a one-byte length, hence at most 255 bytes each; the zero
  // length after the loop ends them.
  for (std::size_t pos = 0; pos < data.size(); pos += 255) {
    std::size_t k = std::min<std::size_t>(255, data.size() - pos);
    out.push_back(static_cast<char>(k));
    out.append(data, pos, k);
  }
  out.push_back('\0');
  out.push_back(';');
  return out;
}

std::string jpeg_image(int width, int height, unsigned seed) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer itself and sets the final pointer and size when compression
  // finishes, so both are read only after that and the buffer is freed here with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 70, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  // jpeg_write_scanlines advances next_scanline, which makes it the loop's counter.
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int ch = 0; ch < 3; ++ch) row[static_cast<std::size_t>(x * 3 + ch)] = shade(x, y, seed, ch);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// The order of the tests decides when several match: "/images/big.gif" is 1280 x 960, not an icon.
void media_size_of(const std::string& name, int& width, int& height) {
  if (name.find("big") != std::string::npos) {
    width = 1280, height = 960;
  } else if (name.find("staticmap") != std::string::npos) {
    width = height = 640;
  } else if (name.find("/images/") != std::string::npos) {
    width = height = 16;
  } else {
    width = 320, height = 240;
  }
}

namespace {

// Images are drawn once per path and kept.
const std::string& image_for(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::string> cache;
  // The lock is held while drawing, so two requests for one path cannot both draw it. The returned
  // reference is used after the lock is gone; that works because map entries do not move and none
  // is erased.
  std::lock_guard lock(mutex);
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  int w, h;
  media_size_of(path, w, h);
  // The seed comes from the path, so an image looks the same in every run.
  unsigned seed = static_cast<unsigned>(crc32(path) & 0xFF);
  std::string bytes;
  auto ends = [&](const char* ext) {
    std::size_t n = std::strlen(ext);
    return path.size() >= n && path.compare(path.size() - n, n, ext) == 0;
  };
  if (ends(".png"))
    bytes = png_image(w, h, seed);
  else if (ends(".gif"))
    bytes = gif_image(w, h, seed);
  else
    bytes = jpeg_image(w, h, seed);
  return cache.emplace(path, std::move(bytes)).first->second;
}

// Must choose by the same endings as image_for, with JPEG for all others, or the declared type
// would not fit the bytes.
const char* mime_of(const std::string& path) {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) return "image/png";
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".gif") == 0) return "image/gif";
  return "image/jpeg";
}

void media(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string path = request_path(request);
  if (path.find("missing") != std::string::npos) {
    response.status = 404;
    response.set_content(html_page("Not Found", "<h1>404 Not Found</h1>"), "text/html");
    return;
  }
  response.set_content(image_for(path), mime_of(path));
}

// The centre only has to be present. Every accepted request gets the same picture, drawn under one
// fixed name that media_size_of maps to the 640 x 640 demanded here.
void static_map(const httplib::Request& request, httplib::Response& response, SiteState&) {
  if (!request.has_param("center") || request.get_param_value("size") != "640x640") {
    response.status = 400;
    response.set_content("bad map request\n", "text/plain");
    return;
  }
  response.set_content(image_for("/staticmap.jpg"), "image/jpeg");
}

}  // namespace

void add_media_pages(Router& router) {
  router.add("GET", "/images/*", media);
  router.add("GET", "/media/*", media);
  router.add("GET", "/staticmap", static_map);
}

}  // namespace tovik::site

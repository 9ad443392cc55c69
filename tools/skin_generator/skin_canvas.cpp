// Strips, their colour key, and writing them as PNG or GIF.
#include "skin_drawing.hpp"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace skin_gen {

// Must be set before anything is saved, since the writers put it in front of their folder; main
// takes it from the first argument.
QString out_root;
// Writers add to this instead of stopping, so one run reports all failed files; main returns 1 if
// it is not zero.
int failures = 0;

QFont font_px(double px, bool bold) {
  QFont f("DejaVu Sans");
  // Rounded to whole pixels and kept at 1 or more, because Qt rejects a pixel size of zero or
  // less.
  f.setPixelSize(qMax(1, qRound(px)));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

QImage flatten(const QImage& drawing, QRgb background) {
  // Strips are painted premultiplied. Converting to plain ARGB restores the real channel values;
  // otherwise the blend below would apply the alpha twice.
  QImage src = drawing.convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      int a = qAlpha(in[x]);
      // Pixels below this alpha vanish into the background; from 110 up they become fully opaque.
      if (a < 110) {
        o[x] = background;
        continue;
      }
      // A black pixel with alpha 128 becomes (0 + 255 * 127) / 255 = 127, a mid grey.
      auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
      QRgb c = qRgb(over(qRed(in[x])), over(qGreen(in[x])), over(qBlue(in[x])));
      // A drawn pixel that happens to equal the background would count as transparent, so the
      // lowest bit of red is flipped: on a white background, opaque white becomes (254, 255, 255).
      if ((c & RGB_MASK) == (background & RGB_MASK)) c = qRgb(qRed(c) ^ 1, qGreen(c), qBlue(c));
      o[x] = c;
    }
  }
  return out;
}

// Paints the cells row by row through the callback, which sees a cell at the origin in base units
// whatever u is. The returned image is already flattened.
QImage make_strip(int base_w, int base_h, int columns, int rows, int u, const CellPainter& draw, QRgb background) {
  QImage img(base_w * u * columns, base_h * u * rows, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      p.save();
      // The offset is in real pixels and so comes before the scaling: column 3 of 16-pixel cells
      // at u = 2 starts at 96.
      p.translate(c * base_w * u, r * base_h * u);
      p.scale(u, u);
      QRectF cell(0, 0, base_w, base_h);
      // Set after the transform, so it is in base units and keeps a drawing from spilling into its
      // neighbours. The restore below drops it together with any pen, brush or font the callback
      // set.
      p.setClipRect(cell);
      draw(p, c, r, cell);
      p.restore();
    }
  }
  // The painter must be finished before the image is read.
  p.end();
  return flatten(img, background);
}

void save(const QImage& img, const QString& folder, const QString& name) {
  QDir().mkpath(out_root + "/" + folder);
  QString path = out_root + "/" + folder + "/" + name;
  if (!img.save(path, "PNG")) {
    std::fprintf(stderr, "tovik-skin-generator: cannot write %s\n", qPrintable(path));
    ++failures;
  }
}

// GIF of a small image with at most 255 colours (index 255 is the transparent
// magenta): LZW codes kept at 9 bits by a clear code every 250 pixels, which
// every decoder reads.
bool save_gif(const QImage& source, const QString& folder, const QString& name) {
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  std::vector<QRgb> palette;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb c = img.pixel(x, y);
      if (qAlpha(c) < 128) c = qRgb(254, 3, 252);
      // Forces the alpha to 255, so that equal colours compare equal in the palette search.
      c = qRgb(qRed(c), qGreen(c), qBlue(c));
      auto it = std::find(palette.begin(), palette.end(), c);
      if (it == palette.end()) {
        if (palette.size() == 255)
          it = palette.begin();  // small drawings never get here
        else
          it = palette.insert(palette.end(), c);
      }
      pixels.push_back(static_cast<uint8_t>(it - palette.begin()));
    }
  // The header announces 256 entries, so the table is filled up with black to exactly that many.
  palette.resize(256, qRgb(0, 0, 0));
  std::string out = "GIF89a";
  // GIF stores 16-bit numbers low byte first.
  auto put16 = [&](int v) {
    out.push_back(char(v & 255));
    out.push_back(char(v >> 8));
  };
  put16(img.width());
  put16(img.height());
  out += {char(0xF7), char(0), char(0)};  // a 256-colour table, background 0, no aspect
  for (QRgb c : palette) out += {char(qRed(c)), char(qGreen(c)), char(qBlue(c))};
  auto magenta = std::find(palette.begin(), palette.end(), qRgb(254, 3, 252));
  // Graphic control extension: its flag byte 1 switches transparency on, and the magenta's
  // position in the palette is given as the transparent index.
  out += {char(0x21), char(0xF9), char(4), char(1), char(0), char(0), char(magenta - palette.begin()), char(0)};
  out.push_back(char(0x2C));
  put16(0);
  put16(0);
  put16(img.width());
  put16(img.height());
  out.push_back(char(0));
  // With 8 bits, 256 is the clear code, 257 the end code, and codes start 9 bits wide.
  out.push_back(char(8));  // minimum code size
  std::string codes;
  uint32_t bits = 0;
  int nbits = 0;
  // Packs codes from the lowest bit up. Whole bytes are moved out at once, so fewer than 8 bits
  // wait between calls: the first code gives one byte and leaves one bit.
  auto put_code = [&](int code) {
    bits |= uint32_t(code) << nbits;
    nbits += 9;
    while (nbits >= 8) codes.push_back(char(bits & 255)), bits >>= 8, nbits -= 8;
  };
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // A decoder adds one entry, from 258 on, for each pixel code after the first since a clear.
    // After 250 pixels it has reached 506, still below 512, where codes would grow to 10 bits. The
    // stream also starts with a clear, as i is 0.
    if (i % 250 == 0) put_code(256);
    put_code(pixels[i]);
  }
  put_code(257);
  // The last bits go out as one byte, with zeros above them.
  if (nbits > 0) codes.push_back(char(bits & 255));
  // The data goes out in blocks of at most 255 bytes, each led by its length: 600 bytes make 255,
  // 255 and 90. The zero length after the loop ends the list.
  for (std::size_t i = 0; i < codes.size(); i += 255) {
    std::size_t n = std::min<std::size_t>(255, codes.size() - i);
    out.push_back(char(n));
    out.append(codes, i, n);
  }
  out.push_back(char(0));
  out.push_back(char(0x3B));
  QDir().mkpath(out_root + "/" + folder);
  QFile f(out_root + "/" + folder + "/" + name);
  // A short write counts as a failure too, not only a file that will not open.
  if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), qint64(out.size())) != qint64(out.size())) {
    std::fprintf(stderr, "tovik-skin-generator: cannot write %s\n", qPrintable(f.fileName()));
    ++failures;
    return false;
  }
  return true;
}

}  // namespace skin_gen

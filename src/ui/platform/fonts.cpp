/*
 * Builds each font from one family name, making sure its substitutes are registered first; the
 * function-local static runs that registration once per process.
 */
#include "ui/platform/fonts.hpp"

#include <QStringList>

#include "shell/skin_layout.hpp"

namespace tovik {

void register_font_substitutes() {
  static const bool done = [] {
    QFont::insertSubstitutions(QString::fromLatin1(kUiFontFamily),
                               {"Noto Sans CJK JP", "Noto Sans", "DejaVu Sans", "Liberation Sans", "Sans Serif"});
    return true;
  }();
  (void)done;
}

QFont font_at_pixels(int pixel_size, bool bold) {
  register_font_substitutes();
  QFont f(QString::fromLatin1(kUiFontFamily));
  f.setStyleHint(QFont::SansSerif);
  // QFont refuses a pixel size of zero or less, so such a size becomes 1.
  f.setPixelSize(pixel_size > 0 ? pixel_size : 1);
  f.setBold(bold);
  return f;
}

QFont ui_font(int unit_size, bool bold) { return font_at_pixels(unit_size * scale(), bold); }

}  // namespace tovik

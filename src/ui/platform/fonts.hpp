// Text of the views and dialogs: the family "MS UI Gothic", which stands for
// an installed sans family with wide script coverage, at pixel sizes of the
// skin (multiplied by the screen unit by the caller or by ui_font).
#pragma once

#include <QFont>

namespace tovik {

inline constexpr const char* kUiFontFamily = "MS UI Gothic";

// Tells the toolkit which installed families stand for kUiFontFamily. Done by
// the first font made; a thread that looks fonts up while the window's thread
// makes its own needs it done first, as the table is not locked.
void register_font_substitutes();
// The font at a pixel size (the size as given, already scaled).
QFont font_at_pixels(int pixel_size, bool bold = false);
// The font at a size in screen units: unit_size * scale() pixels.
QFont ui_font(int unit_size, bool bold = false);
// The text size of dialogs and views in screen units.
inline constexpr int kDialogFontUnits = 12;

}  // namespace tovik

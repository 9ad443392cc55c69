// The loaded skin: every image of the screen's size class, the layout of the
// search screen, the target cursor and the scale, held process-wide from
// start-up to shutdown, and the helpers the views draw image strips with.
//
// Usage: load_skin(owner, width, height) once at start-up (false: the program
// ends); then skin.image(SkinRole::CacheTypeIcon), skin.layout_now(),
// scale(); draw_skin_cell(painter, x, y, role, column, row) for one cell of a
// strip; release_skin() at shutdown.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <array>
#include <mutex>

#include "shell/skin_layout.hpp"

class QPainter;
class QWidget;
class QAbstractItemView;

namespace tovik {

// The colour that skin images leave transparent.
inline constexpr QRgb kSkinTransparent = qRgb(254, 3, 252);
// The GPS monitor's icon strip leaves white transparent instead.
inline constexpr QRgb kSkinWhite = qRgb(255, 255, 255);

// One skin image. A missing or unreadable file gives an empty image of 0 x 0.
struct SkinImage {
  QImage bitmap;   // as decoded from the file
  QImage surface;  // ARGB32 premultiplied, the transparent colour made transparent
  int width = 0;
  int height = 0;
  QRgb transparent = kSkinTransparent;
  bool empty() const { return width == 0 || height == 0; }
};

// Loads Skin/COMMON/<file> or Skin/<locale>/<file> into `image` (released
// first). False, without a message, when the file is missing or cannot be
// decoded: the image is then empty.
bool load_skin_image(SkinFolder folder, std::u16string_view file, SkinImage& image,
                     QRgb transparent = kSkinTransparent);
// Frees bitmap and surface and sets the size to 0.
void release_skin_image(SkinImage& image);

// The size of one cell when the image is cut into `grid` (0 x 0 when empty).
QSize skin_cell_size(const SkinImage& image, CellGrid grid);
// The source rectangle of cell (column, row); an empty rectangle when the cell
// is outside the grid.
QRect skin_cell_rect(const SkinImage& image, CellGrid grid, int column, int row = 0);
// Draws cell (column, row) with its transparent colour at (x, y). A cell
// outside the grid, or an empty image, draws nothing.
void draw_skin_cell(QPainter& painter, int x, int y, const SkinImage& image, CellGrid grid, int column, int row = 0);
// A copy of one cell with its transparent colour made transparent (null when
// the cell is outside the grid).
QImage skin_cell_image(const SkinImage& image, CellGrid grid, int column, int row = 0);

// The process-wide skin.
struct SkinState {
  bool loaded = false;
  int screen_width = 0;
  int screen_height = 0;
  SizeClass size_class = SizeClass::Unsupported;
  ScreenLayout layout;
  TargetCursorSet target_cursor;
  // The image file of each role for the size class; each is decoded the first
  // time it is asked for, so the first screen decodes only what it shows.
  std::array<SkinImageFile, kSkinRoleCount> files;
  // The off-screen drawing buffer: the larger screen dimension squared.
  QImage drawing_buffer;

  const SkinImage& image(SkinRole role) const;

 private:
  friend bool load_skin(Owner owner, int width, int height);
  friend void release_skin();
  mutable std::mutex decoding;
  mutable std::array<SkinImage, kSkinRoleCount> images;
  mutable std::array<bool, kSkinRoleCount> decoded{};

 public:
  // The cell grid of a role (how its users cut it).
  static CellGrid grid(SkinRole role) { return skin_role_grid(role); }
  QSize cell_size(SkinRole role) const { return skin_cell_size(image(role), grid(role)); }
  // The search screen layout of the screen's current orientation.
  const OrientationLayout& layout_now() const { return layout.for_screen(screen_width, screen_height); }
  // The GPS monitor's target cursor for the screen.
  const std::array<int, 6>& target_cursor_now() const {
    return target_cursor.for_screen(scale(), is_landscape(screen_width, screen_height));
  }
};
extern SkinState skin;

// Loads the skin for a device screen of width x height: the layout file (with
// its messages and 1100 on failure), the drawing buffer, the initial search
// mode, every image of the size class, the scale and the target cursor. False
// when the layout file fails or the screen is a square other than 240 and 320
// (no further message then).
bool load_skin(Owner owner, int width, int height);
// Releases every image and the drawing buffer (shutdown).
void release_skin();

// Draws one cell of a role's strip from the loaded skin.
inline void draw_skin_cell(QPainter& painter, int x, int y, SkinRole role, int column, int row = 0) {
  draw_skin_cell(painter, x, y, skin.image(role), skin_role_grid(role), column, row);
}

// A button of the detail button strip at `at` in its state row (0 normal, 1
// pressed, 2 disabled), with the skin's focus frame centred over it when it
// has the focus.
void draw_detail_button(QPainter& painter, const QRect& at, int cell, int state, bool focused);

// Sizes a view to the screen: its bottom is the screen height less the soft-key
// bar's height (there is no soft input panel here); the list control, when
// given, is moved to the view's full width and its height less height_to_leave.
void fit_view_to_screen(QWidget* view, QWidget* list, const QWidget* soft_key_bar, int height_to_leave);
// The same for a list view with one column: that column gets the view's width
// less the vertical scroll bar's, and the current row is scrolled into view.
void fit_list_view_to_screen(QWidget* view, QAbstractItemView* list, const QWidget* soft_key_bar, int height_to_leave);

}  // namespace tovik

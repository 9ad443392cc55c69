/*
 * Keeps one process-wide skin and cuts its image strips into cells for painting. load_skin stores
 * the sizes, layout, file names, scale and cursor but decodes no role's picture; SkinState::image
 * decodes a role when it is first asked for, under a mutex, and keeps the result until
 * release_skin. Drawing runs from the image through skin_cell_rect, whose empty rectangle means
 * there is nothing to draw. The fit functions read the screen size that load_skin stored.
 */
#include "ui/platform/skin.hpp"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QImageReader>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

#include "shell/settings.hpp"

namespace tovik {

SkinState skin;

namespace {

QString qstring(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The bitmap with every pixel of the transparent colour cleared.
QImage keyed_surface(const QImage& bitmap, QRgb transparent) {
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  // Alpha is masked off on both sides, so only the colour decides: 0xFFFE03FC becomes 0xFE03FC.
  // The 32-bit format above is what lets a scan line be read as QRgb values.
  const QRgb key = transparent & RGB_MASK;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & RGB_MASK) == key) line[x] = 0;
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

bool load_skin_image(SkinFolder folder, std::u16string_view file, SkinImage& image, QRgb transparent) {
  release_skin_image(image);
  image.transparent = transparent;
  if (file.empty() || !skin_file_exists(folder, file)) return false;
  QImageReader reader(qstring(skin_file_path(folder, file)));
  QImage bitmap = reader.read();
  if (bitmap.isNull()) return false;
  image.surface = keyed_surface(bitmap, transparent);
  // Moved only after the surface is made from it; the size is then read from image.bitmap, as the
  // local one has been moved from.
  image.bitmap = std::move(bitmap);
  image.width = image.bitmap.width();
  image.height = image.bitmap.height();
  return true;
}

void release_skin_image(SkinImage& image) {
  image.bitmap = QImage();
  image.surface = QImage();
  image.width = 0;
  image.height = 0;
}

QSize skin_cell_size(const SkinImage& image, CellGrid grid) {
  if (image.empty() || grid.columns <= 0 || grid.rows <= 0) return {0, 0};
  // Whole-number division: a strip 100 wide in 3 columns has cells of 33, and its last pixel
  // column belongs to no cell.
  return {image.width / grid.columns, image.height / grid.rows};
}

QRect skin_cell_rect(const SkinImage& image, CellGrid grid, int column, int row) {
  QSize cell = skin_cell_size(image, grid);
  if (cell.isEmpty() || column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) return {};
  return {column * cell.width(), row * cell.height(), cell.width(), cell.height()};
}

void draw_skin_cell(QPainter& painter, int x, int y, const SkinImage& image, CellGrid grid, int column, int row) {
  QRect source = skin_cell_rect(image, grid, column, row);
  if (source.isEmpty()) return;
  painter.drawImage(QPoint(x, y), image.surface, source);
}

QImage skin_cell_image(const SkinImage& image, CellGrid grid, int column, int row) {
  QRect source = skin_cell_rect(image, grid, column, row);
  // QImage::copy takes a null rectangle to mean the whole image, so without this test a cell
  // outside the grid would return the entire strip.
  if (source.isEmpty()) return {};
  return image.surface.copy(source);
}

bool load_skin(Owner owner, int width, int height) {
  release_skin();
  skin.screen_width = width;
  skin.screen_height = height;
  skin.size_class = size_class(width, height);
  if (!load_screen_layout(owner, width, height, skin.layout)) return false;
  // A square of the larger side holds either orientation: 240 x 320 gives 320 x 320.
  const int side = std::max(width, height);
  // Not filled: a painter of it fills what it draws, and the memory is only
  // touched then.
  skin.drawing_buffer = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  shown_search_mode = initial_search_mode();
  if (skin.size_class == SizeClass::Unsupported) return false;
  for (int r = 0; r < kSkinRoleCount; ++r)
    skin.files[static_cast<std::size_t>(r)] =
        skin_image_file(static_cast<SkinRole>(r), skin.size_class, skin_file_exists);
  // The scale comes before the target cursor, which is loaded for it. The loaded flag comes last,
  // because image() decodes from the file table once it is set.
  set_scale(class_scale(skin.size_class));
  skin.target_cursor = load_target_cursor(scale());
  skin.loaded = true;
  return true;
}

const SkinImage& SkinState::image(SkinRole role) const {
  const auto r = static_cast<std::size_t>(role);
  std::lock_guard lock(decoding);
  // A failed load is marked decoded too, so a missing file is tried once and stays empty. Before
  // the skin is loaded nothing is marked, and a later call can still decode. The reference
  // returned outlives the lock, and release_skin empties the image behind it.
  if (!decoded[r] && loaded) {
    QRgb key = role == SkinRole::GpsMonitorIcon ? kSkinWhite : kSkinTransparent;
    load_skin_image(files[r].folder, files[r].name, images[r], key);
    decoded[r] = true;
  }
  return images[r];
}

void release_skin() {
  std::lock_guard lock(skin.decoding);
  for (auto& image : skin.images) release_skin_image(image);
  skin.decoded.fill(false);
  skin.drawing_buffer = QImage();
  skin.loaded = false;
}

void fit_view_to_screen(QWidget* view, QWidget* list, const QWidget* soft_key_bar, int height_to_leave) {
  if (!view) return;
  int bar = 0;
  if (soft_key_bar)
    bar = soft_key_bar->testAttribute(Qt::WA_Resized) ? soft_key_bar->height() : soft_key_bar->sizeHint().height();
  const int width = skin.screen_width > 0 ? skin.screen_width : view->width();
  // With no screen size stored the bar is added here and taken off below, so the view keeps its
  // height. With a screen of 240 x 320, a bar of 26 and 20 to leave, the view is 294 high and the
  // list 274.
  const int height = skin.screen_height > 0 ? skin.screen_height : view->height() + bar;
  view->setGeometry(0, 0, width, std::max(0, height - bar));
  if (list) list->setGeometry(0, 0, view->width(), std::max(0, view->height() - height_to_leave));
}

void fit_list_view_to_screen(QWidget* view, QAbstractItemView* list, const QWidget* soft_key_bar, int height_to_leave) {
  fit_view_to_screen(view, list, soft_key_bar, height_to_leave);
  if (!list) return;
  int scroll_bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  int column = std::max(0, list->width() - scroll_bar);
  if (auto* tree = qobject_cast<QTreeView*>(list)) {
    // A stretched last section would take the width back.
    tree->header()->setStretchLastSection(false);
    tree->setColumnWidth(0, column);
  }
  if (auto* table = qobject_cast<QTableView*>(list)) table->setColumnWidth(0, column);
  if (list->currentIndex().isValid()) list->scrollTo(list->currentIndex());
}

void draw_detail_button(QPainter& painter, const QRect& at, int cell, int state, bool focused) {
  draw_skin_cell(painter, at.x(), at.y(), SkinRole::DetailButton, cell, state);
  // A frame larger than the button overhangs it evenly: 44 over 40 starts 2 pixels further left.
  const SkinImage& frame = skin.image(SkinRole::DetailButtonFocus);
  if (focused && !frame.empty())
    draw_skin_cell(painter, at.x() + (at.width() - frame.width) / 2, at.y() + (at.height() - frame.height) / 2,
                   SkinRole::DetailButtonFocus, 0);
}

}  // namespace tovik

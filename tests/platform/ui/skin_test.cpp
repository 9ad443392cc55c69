/*
 * Checks how skin images and layouts are loaded, measured and drawn, first with the skin of the
 * source tree and then with small skins written to a temporary folder. load_skin fills the global
 * `skin`, from which the images, cell sizes, layout and scale are then read, so a test loads for a
 * screen size before it measures anything for that size. The fixtures set the skin root before
 * loading and release the skin afterwards, because this state outlives a single test. A
 * RecordingSink collects message numbers, which tells silent failures from reported ones.
 */
#include "ui/platform/skin.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

#include "platform/fs.hpp"
#include "shell/settings.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::RecordingSink;
using tovik::test::TempDir;

namespace {

void ensure_app() { tovik::test::qt_test_app(); }

// Gives layout rectangles the contains() and intersects() of QRect. These work on whole pixels: a
// rectangle 10 wide at x 0 ends at x 9 and does not intersect one that starts at x 10.
QRect qrect(const LayoutRect& r) { return QRect(r.x, r.y, r.width, r.height); }

struct Screen {
  int w, h;
};
const Screen kScreens[] = {{480, 640}, {640, 480}, {240, 320}, {320, 240},
                           {240, 240}, {320, 320}, {220, 176}, {176, 220}};

// Settings are global too, so SetUp resets them: a skin locale chosen by another test would
// otherwise decide which image folder is read here.
class ShippedSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_app();
    settings = Settings();
    set_skin_root(utf8_to_u16(test::source_path("resources/share/Skin")));
  }
  void TearDown() override {
    release_skin();
    set_skin_root(u"");
  }
};

// Where the search screen paints its images, as its painting rules place them.
struct SearchPicture {
  QRect logo, header, body, left_arrow, right_arrow, status;
};

// Needs load_skin to have run for the same w and h, since the margin, image sizes and cell sizes
// all come from the global skin.
SearchPicture search_picture(int w, int h) {
  const OrientationLayout& o = skin.layout_now();
  const int m = o.HEIGHT_MARGIN;
  const SkinImage& logo = skin.image(SkinRole::Logo);
  const QSize frame = skin.cell_size(SkinRole::SearchHeader);
  const SkinImage& body = skin.image(SkinRole::SearchBody);
  const QSize arrow = skin.cell_size(SkinRole::SearchArrows);
  const QSize status = skin.cell_size(SkinRole::StatusIcon);
  SearchPicture p;
  const bool landscape = is_landscape(w, h);
  // In landscape the width left over by logo and arrow is split into three equal gaps. With w 320,
  // a logo 200 wide and an arrow 30 wide, x is 30: the logo covers 30 to 229, the arrow starts at
  // 260 and 30 pixels stay free on its right. In portrait the logo is centred.
  const int x = landscape ? (w - arrow.width() - logo.width) / 3 : (w - logo.width) / 2;
  p.logo = QRect(x, m, logo.width, logo.height);
  p.header = QRect(x, m + m + logo.height, frame.width(), frame.height());
  // QRect::bottom() is the last row inside the rectangle, so + 1 puts the body directly under the
  // header without a gap: a header at y 50, 20 high, has bottom 69 and the body starts at 70.
  p.body = QRect(x, p.header.bottom() + 1, body.width, body.height);
  if (landscape) {
    const int ax = w - arrow.width() - x;
    p.left_arrow = QRect(QPoint(ax, m), arrow);
    // The arrows stand one above the other in landscape, the second level with the top of the
    // header.
    p.right_arrow = QRect(QPoint(ax, logo.height + 2 * m), arrow);
    p.status = QRect(QPoint(w - status.width() - x, o.ORVANE_LOGO_TOP), status);
  } else {
    // In portrait the arrows stand side by side below the body, flush with the left and right
    // edges of the logo; the status icon also ends at the logo's right edge.
    const int ay = p.body.bottom() + 1 + m;
    p.left_arrow = QRect(QPoint(x, ay), arrow);
    p.right_arrow = QRect(QPoint(x + logo.width - arrow.width(), ay), arrow);
    p.status = QRect(QPoint(x + logo.width - status.width(), o.ORVANE_LOGO_TOP), status);
  }
  return p;
}

}  // namespace

TEST_F(ShippedSkin, LoadsEveryImageOfEverySizeClassWithoutAMessage) {
  // Created before the first load, so that it covers the messages of every screen in the loop.
  RecordingSink sink;
  for (Screen s : kScreens) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    ASSERT_TRUE(load_skin(console_owner(), s.w, s.h));
    EXPECT_EQ(scale(), size_class(s.w, s.h) == SizeClass::VGA ? 2 : 1);
    // The buffer is a square of the longer side, which holds the screen in either orientation: 480
    // x 640 and 640 x 480 both need 640 x 640.
    EXPECT_EQ(skin.drawing_buffer.width(), std::max(s.w, s.h));
    EXPECT_EQ(skin.drawing_buffer.height(), std::max(s.w, s.h));
    for (int r = 0; r < kSkinRoleCount; ++r) {
      auto role = static_cast<SkinRole>(r);
      const SkinImage& img = skin.image(role);
      CellGrid g = skin_role_grid(role);
      SCOPED_TRACE(u16_to_utf8(skin_image_file(role, skin.size_class, skin_file_exists).name));
      ASSERT_FALSE(img.empty());
      // A strip must divide evenly into its grid; a remainder would leave pixels that belong to no
      // cell.
      EXPECT_EQ(img.width % g.columns, 0);
      EXPECT_EQ(img.height % g.rows, 0);
    }
    // Cells as their users draw them: list rows of 40 units hold a compass
    // cell over a type cell with margins; log rows a log type cell.
    const int u = scale(), m = 2 * u, row = 40 * u;
    // At scale 1 the two cells may take 36 of the 40 pixels together, at scale 2 72 of 80.
    EXPECT_LE(
        skin.cell_size(SkinRole::CacheCompassIcon).height() + skin.cell_size(SkinRole::CacheTypeIcon).height() + 2 * m,
        row);
    EXPECT_LE(skin.cell_size(SkinRole::LogTypeIcon).height() + 2 * m, row);
    EXPECT_EQ(skin.image(SkinRole::DetailButtonFocus).bitmap.size(), skin.cell_size(SkinRole::DetailButton));
    EXPECT_GT(skin.image(SkinRole::SmileyFrame).width, skin.cell_size(SkinRole::SmileyIcon).width());
    EXPECT_EQ(skin.cell_size(SkinRole::SearchHeader).width(), skin.image(SkinRole::Logo).width);
    EXPECT_EQ(skin.target_cursor_now()[1], u == 2 ? -56 : -28);
  }
  EXPECT_TRUE(sink.numbers().empty());
}

// Every log type a stored log can carry has an icon of its own: the cache
// logs 1-14 and 20, the trackable logs 15-19 (19 is also the webcam photo of
// a GPX file); only unknown codes show the placeholder of cell 0.
TEST_F(ShippedSkin, EveryKnownLogTypeHasItsOwnIcon) {
  // One screen for each scale, as the two use strips of different size.
  for (Screen s : {Screen{240, 320}, Screen{480, 640}}) {
    ASSERT_TRUE(load_skin(console_owner(), s.w, s.h));
    const SkinImage& strip = skin.image(SkinRole::LogTypeIcon);
    const CellGrid grid = skin_role_grid(SkinRole::LogTypeIcon);
    std::vector<QImage> cells;
    for (int k = 0; k <= 20; ++k) cells.push_back(skin_cell_image(strip, grid, k));
    // Each cell is compared with all the lower ones, cell 0 included, so every pair is met once.
    // Codes past the end of the strip would give null images, and two of those compare equal and
    // fail here.
    for (int k = 1; k <= 20; ++k)
      for (int j = 0; j < k; ++j) EXPECT_NE(cells[k], cells[j]) << "cells " << j << " and " << k << " at " << s.w;
  }
}

TEST_F(ShippedSkin, VgaImagesAreTwiceTheSmallOnes) {
  ASSERT_TRUE(load_skin(console_owner(), 240, 320));
  std::vector<QSize> small;
  // The sizes are copied out because the next load replaces the images in the global skin.
  for (int r = 0; r < kSkinRoleCount; ++r) small.push_back(skin.image(static_cast<SkinRole>(r)).bitmap.size());
  ASSERT_TRUE(load_skin(console_owner(), 480, 640));
  for (int r = 0; r < kSkinRoleCount; ++r)
    EXPECT_EQ(skin.image(static_cast<SkinRole>(r)).bitmap.size(), small[r] * 2) << r;
}

TEST_F(ShippedSkin, SearchControlsStayClearOfTheImagesAndTheSoftKeys) {
  RecordingSink sink;
  for (Screen s : kScreens) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    ASSERT_TRUE(load_skin(console_owner(), s.w, s.h));
    const OrientationLayout& o = skin.layout_now();
    // The area above the soft-key bar, which is 26 units high: 240 x 294 on a 240 x 320 screen,
    // 480 x 588 on a 480 x 640 one.
    const QRect view(0, 0, s.w, s.h - 26 * scale());
    SearchPicture p = search_picture(s.w, s.h);
    const QRect pictures[] = {p.logo, p.header, p.body, p.left_arrow, p.right_arrow, p.status};
    for (const QRect& pic : pictures) EXPECT_TRUE(view.contains(pic)) << pic.x() << "," << pic.y();
    // The status icon may stand on the logo, but on nothing else.
    for (const QRect& pic : {p.header, p.body, p.left_arrow, p.right_arrow}) EXPECT_FALSE(p.status.intersects(pic));
    const LayoutRect controls[] = {o.MAIN_SEARCH_TXT,      o.MAIN_SEARCH_LAT,         o.MAIN_SEARCH_LAT_TXT,
                                   o.MAIN_SEARCH_LON,      o.MAIN_SEARCH_LON_TXT,     o.MAIN_SEARCH_BTN.rect,
                                   o.MAIN_SEARCH_LST.rect, o.MAIN_SEARCH_HST.rect,    o.MAIN_SEARCH_ADD.rect,
                                   o.MAIN_SEARCH_SWT.rect, o.MAIN_SEARCH_GPS_BTN.rect};
    for (const LayoutRect& c : controls) {
      QRect r = qrect(c);
      SCOPED_TRACE(testing::Message() << "control " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height());
      EXPECT_TRUE(view.contains(r));
      // Unlike the status icon, a control may not stand on any picture, the logo included.
      for (const QRect& pic : pictures) EXPECT_FALSE(r.intersects(pic));
    }
    // Controls shown together do not overlap: everything but the mode inputs,
    // which share one place and are shown one mode at a time.
    const QRect always[] = {qrect(o.MAIN_SEARCH_LST.rect), qrect(o.MAIN_SEARCH_BTN.rect), qrect(o.MAIN_SEARCH_SWT.rect),
                            qrect(o.MAIN_SEARCH_HST.rect), qrect(o.MAIN_SEARCH_ADD.rect), qrect(o.MAIN_SEARCH_LAT),
                            qrect(o.MAIN_SEARCH_LAT_TXT),  qrect(o.MAIN_SEARCH_LON),      qrect(o.MAIN_SEARCH_LON_TXT)};
    for (std::size_t i = 0; i < std::size(always); ++i)
      for (std::size_t j = i + 1; j < std::size(always); ++j)
        EXPECT_FALSE(always[i].intersects(always[j])) << i << "/" << j;
    // Relies on the order of `always`: entries 0 to 4 are the list, the buttons and the history,
    // which stay in view in each mode. The coordinate fields from entry 5 on are left out because
    // the text field and the GPS button may take their place.
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_FALSE(qrect(o.MAIN_SEARCH_TXT).intersects(always[i]));
      EXPECT_FALSE(qrect(o.MAIN_SEARCH_GPS_BTN.rect).intersects(always[i]));
    }
  }
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(ShippedSkin, DetailButtonsFitTheDetailViewGrid) {
  // The cache detail view stands 3 x 3 buttons (240 x 240 and landscape) or
  // 2 x 4 below its header of T + 8m + 5L + 1 and above twice the soft-key bar.
  // The 220 class has no such room at any usable button size.
  for (Screen s : kScreens) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    ASSERT_TRUE(load_skin(console_owner(), s.w, s.h));
    // The square 320 x 320 screen is not among the three-column ones and gets 2 x 4 buttons.
    const bool three = (s.w == 240 && s.h == 240) || s.w > s.h;
    const int columns = three ? 3 : 2, rows = three ? 3 : 4;
    const QSize button = skin.cell_size(SkinRole::DetailButton);
    EXPECT_LE(button.width() * columns, s.w);
    // Comes after the width check, so the 220 class must still fit its columns and is excused from
    // the height check alone.
    if (skin.size_class == SizeClass::S220) continue;
    const int m = 2 * scale(), bar = 26 * scale();
    const int header =
        skin.image(SkinRole::CacheTypeIcon).height + 8 * m + 5 * skin.image(SkinRole::CacheSizeIcon).height + 1;
    // For example, at scale 1 with T 16 and L 12 the header is 16 + 16 + 60 + 1 = 93. A 320 high
    // screen then leaves 320 - 52 - 93 = 175 pixels, enough for four rows of buttons up to 43
    // high.
    EXPECT_GE(std::min(s.h, 640) - 2 * bar - button.height() * rows - header, 0);
  }
}

// With TOVIK_SKIN_PREVIEW=<folder>, draws each screen's search picture with its
// control boxes into that folder, to look at after changing the skin.
TEST_F(ShippedSkin, PreviewOfTheSearchScreen) {
  const QString folder = qEnvironmentVariable("TOVIK_SKIN_PREVIEW");
  // GTEST_SKIP returns from the test, so an ordinary run writes no files.
  if (folder.isEmpty()) GTEST_SKIP() << "set TOVIK_SKIN_PREVIEW to a folder to draw the previews";
  for (Screen s : kScreens) {
    ASSERT_TRUE(load_skin(console_owner(), s.w, s.h));
    const OrientationLayout& o = skin.layout_now();
    SearchPicture p = search_picture(s.w, s.h);
    QImage screen(s.w, s.h, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    draw_skin_cell(painter, p.logo.x(), p.logo.y(), SkinRole::Logo, 0);
    draw_skin_cell(painter, p.header.x(), p.header.y(), SkinRole::SearchHeader, 0, 3);
    draw_skin_cell(painter, p.body.x(), p.body.y(), SkinRole::SearchBody, 0);
    draw_skin_cell(painter, p.left_arrow.x(), p.left_arrow.y(), SkinRole::SearchArrows, 0, 1);
    draw_skin_cell(painter, p.right_arrow.x(), p.right_arrow.y(), SkinRole::SearchArrows, 1, 0);
    draw_skin_cell(painter, p.status.x(), p.status.y(), SkinRole::StatusIcon, 0, 2);
    for (int slot = 0; slot < 10; ++slot) {
      // Ten bars growing from the left: 4, 7, then 10 units high for all the rest. They share the
      // icon's bottom edge, and their width of 2 in a step of 3 pixels, or 5 in a step of 6,
      // leaves a one-pixel gap. Bars 0, 3, 6 and 9 are grey.
      int bar = std::min(10, 4 + slot * 3) * scale();
      painter.fillRect(p.status.x() + slot * 3 * scale(), p.status.bottom() + 1 - bar, scale() == 2 ? 5 : 2, bar,
                       slot % 3 ? QColor(0, 0, 255) : QColor(200, 200, 200));
    }
    auto box = [&](const LayoutRect& r, const std::u16string& text) {
      QRect q = qrect(r);
      painter.setPen(Qt::black);
      painter.fillRect(q, QColor(220, 220, 220));
      // drawRect with a one-pixel pen paints one pixel beyond the width and height it is given, so
      // the outline is drawn one smaller to stay inside the control's box.
      painter.drawRect(q.adjusted(0, 0, -1, -1));
      painter.drawText(q, Qt::AlignCenter, QString::fromStdU16String(text));
    };
    box(o.MAIN_SEARCH_LAT, u"N");
    box(o.MAIN_SEARCH_LAT_TXT, u"35 41.638");
    box(o.MAIN_SEARCH_LON, u"E");
    box(o.MAIN_SEARCH_LON_TXT, u"139 41.972");
    box(o.MAIN_SEARCH_LST.rect, u"All Geocaches");
    box(o.MAIN_SEARCH_BTN.rect, o.MAIN_SEARCH_BTN.text);
    box(o.MAIN_SEARCH_SWT.rect, o.MAIN_SEARCH_SWT.text_shown);
    box(o.MAIN_SEARCH_HST.rect, u"-- Select one --");
    box(o.MAIN_SEARCH_ADD.rect, o.MAIN_SEARCH_ADD.text);
    painter.fillRect(0, s.h - 26 * scale(), s.w, 26 * scale(), QColor(60, 60, 60));
    // Painting is ended before the image is saved.
    painter.end();
    // Gives names such as search_240x320.png. The folder must exist already, as QImage::save does
    // not create it.
    ASSERT_TRUE(screen.save(folder + QString("/search_%1x%2.png").arg(s.w).arg(s.h), "PNG"));
  }
}

// A skin root that starts with empty COMMON and ENG folders; each test adds just the files it is
// about. `dir` is a member, so the folder still exists while TearDown releases the skin.
class TempSkin : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    ensure_app();
    settings = Settings();
    make_folders(dir.upath() + u"/COMMON");
    make_folders(dir.upath() + u"/ENG");
    set_skin_root(dir.upath());
  }
  void TearDown() override {
    release_skin();
    set_skin_root(u"");
  }
  // Layout files are named with the longer side first: a 240 x 320 screen reads 320x240.txt too.
  // The single line written here is enough for load_skin to succeed and gives the portrait margin
  // checked below.
  void write_layout(const std::string& name) {
    test::write_text_file(dir.file("COMMON/" + name), "PORTLAIT_HEIGHT_MARGIN 4\n");
  }
};

TEST_F(TempSkin, MissingImagesAreEmptyWithoutAMessage) {
  RecordingSink sink;
  write_layout("320x240.txt");
  // A missing layout file stops the load, but missing images do not: they stay empty with size 0.
  ASSERT_TRUE(load_skin(console_owner(), 240, 320));
  for (int r = 0; r < kSkinRoleCount; ++r) {
    const SkinImage& img = skin.image(static_cast<SkinRole>(r));
    EXPECT_TRUE(img.empty());
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
  }
  EXPECT_EQ(skin.layout_now().HEIGHT_MARGIN, 4);
  // Drawing an empty image draws nothing and does not fail.
  QImage canvas(8, 8, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  draw_skin_cell(painter, 0, 0, SkinRole::CacheTypeIcon, 3);
  painter.end();
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(TempSkin, SquareScreensOtherThan240And320DoNotStart) {
  RecordingSink sink;
  write_layout("300x300.txt");
  // The layout file is there, so it is the size itself that is refused, and silently.
  EXPECT_FALSE(load_skin(console_owner(), 300, 300));
  EXPECT_TRUE(sink.numbers().empty());
  // Without its layout file the screen is refused with the file's message.
  EXPECT_FALSE(load_skin(console_owner(), 400, 400));
  // The numbers add up over the sink's life. It was empty after the first refusal, so both come
  // from this second load, in this order.
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1010, 1100}));
}

TEST_F(TempSkin, TheTransparentColourIsLeftOut) {
  // Two cells: the first the transparent colour with one red pixel, the second white.
  QImage strip(4, 2, QImage::Format_RGB32);
  // RGB32 stores no alpha, so any transparency found after loading comes from the colour
  // comparison. PNG is lossless and keeps the colours exact enough for that comparison.
  strip.fill(kSkinTransparent);
  strip.setPixel(1, 1, qRgb(255, 0, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) strip.setPixel(x, y, kSkinWhite);
  ASSERT_TRUE(strip.save(QString::fromStdString(dir.file("COMMON/STRIP.png")), "PNG"));

  SkinImage keyed;
  ASSERT_TRUE(load_skin_image(SkinFolder::Common, u"STRIP.png", keyed));
  EXPECT_EQ(keyed.width, 4);
  EXPECT_EQ(keyed.height, 2);
  QImage canvas(4, 2, QImage::Format_RGB32);
  canvas.fill(qRgb(0, 0, 255));
  QPainter painter(&canvas);
  // {2, 1} is two columns by one row, which cuts the 4 x 2 strip into cells of 2 x 2. Drawn at x 0
  // and x 2, they rebuild the strip over the blue canvas.
  draw_skin_cell(painter, 0, 0, keyed, {2, 1}, 0);
  draw_skin_cell(painter, 2, 0, keyed, {2, 1}, 1);
  // Aimed at the spot where blue must still show: an index that ran into the white cell would
  // cover the pixel checked at 0, 0.
  draw_skin_cell(painter, 0, 0, keyed, {2, 1}, 2);   // outside the strip: nothing
  draw_skin_cell(painter, 0, 0, keyed, {2, 1}, -1);  // likewise
  painter.end();
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(2, 0), kSkinWhite);
  EXPECT_EQ(skin_cell_rect(keyed, {2, 1}, 1), QRect(2, 0, 2, 2));
  EXPECT_TRUE(skin_cell_image(keyed, {2, 1}, 5).isNull());
  // The surface itself carries the transparency as alpha 0, not just the drawing.
  EXPECT_EQ(qAlpha(skin_cell_image(keyed, {2, 1}, 0).pixel(0, 0)), 0);

  // The GPS monitor's strip leaves white out instead.
  SkinImage white;
  // The same file with another key: the white at 3, 0 becomes transparent, and the pixel at 0, 0,
  // left out before, is now opaque.
  ASSERT_TRUE(load_skin_image(SkinFolder::Common, u"STRIP.png", white, kSkinWhite));
  EXPECT_EQ(qAlpha(white.surface.pixel(3, 0)), 0);
  EXPECT_EQ(qAlpha(white.surface.pixel(0, 0)), 255);

  release_skin_image(keyed);
  EXPECT_TRUE(keyed.empty());
  EXPECT_TRUE(keyed.bitmap.isNull());
  EXPECT_TRUE(keyed.surface.isNull());

  // Missing and undecodable files are empty images, without a message.
  RecordingSink sink;
  test::write_text_file(dir.file("COMMON/BROKEN.png"), "not a png");
  SkinImage missing, broken;
  EXPECT_FALSE(load_skin_image(SkinFolder::Common, u"NONE.png", missing));
  EXPECT_FALSE(load_skin_image(SkinFolder::Common, u"BROKEN.png", broken));
  EXPECT_TRUE(missing.empty());
  EXPECT_TRUE(broken.empty());
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(TempSkin, LocaleImagesComeFromTheLocaleFolder) {
  write_layout("320x240.txt");
  QImage img(9, 18, QImage::Format_RGB32);
  img.fill(Qt::green);
  make_folders(dir.upath() + u"/DEU");
  ASSERT_TRUE(img.save(QString::fromStdString(dir.file("DEU/SEARCH_HEADER_QVGA.png")), "PNG"));
  settings.REG_SKIN_LOCALE = u"DEU";
  ASSERT_TRUE(load_skin(console_owner(), 320, 240));
  // No other folder holds this image, so a height of 18 proves that it came from DEU. The grid has
  // one column, and the 18 rows of pixels are shared out into cells 2 high.
  EXPECT_EQ(skin.image(SkinRole::SearchHeader).height, 18);
  EXPECT_EQ(skin.cell_size(SkinRole::SearchHeader), QSize(9, 2));
}

TEST(FitViewToScreen, TheViewEndsAtTheSoftKeyBar) {
  ensure_app();
  // This test has no fixture, so it saves the global screen size itself and puts it back at the
  // end for the tests that follow.
  const int w = skin.screen_width, h = skin.screen_height;
  skin.screen_width = 240;
  skin.screen_height = 320;
  // Declared before its children: bar and view are destroyed first and leave their parent, which
  // would otherwise delete objects that live on the stack.
  QWidget screen;
  screen.resize(240, 320);
  QWidget bar(&screen);
  bar.resize(240, 26);
  QWidget view(&screen);
  auto* list = new QTreeWidget(&view);
  list->setColumnCount(1);
  for (int i = 0; i < 40; ++i) new QTreeWidgetItem(list, QStringList{QString::number(i)});
  list->setCurrentItem(list->topLevelItem(39));
  fit_view_to_screen(&view, nullptr, &bar, 0);
  // 320 - 26 = 294. The list call below keeps another 30 pixels free, which gives 264.
  EXPECT_EQ(view.geometry(), QRect(0, 0, 240, 294));
  fit_list_view_to_screen(&view, list, &bar, 30);
  EXPECT_EQ(list->geometry(), QRect(0, 0, 240, 264));
  const int scroll_bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  // The single column takes the list's width less the scroll bar, so the column does not reach
  // under it.
  EXPECT_EQ(list->columnWidth(0), 240 - scroll_bar);
  skin.screen_width = w;
  skin.screen_height = h;
}

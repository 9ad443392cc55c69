/*
 * Runs the search screen: a picture drawn from the skin with ordinary child controls laid over it.
 * mode_ steers everything, and set_search_mode is where it changes: it picks the visible inputs,
 * refills the history box and restyles the search button. A search first copies the inputs into
 * the settings and then builds its request from them; the result list opens through a function
 * registered beforehand with set_results_opener. Arrow keys pressed in a control arrive through
 * eventFilter, those pressed while the screen itself has the focus through keyPressEvent. Geometry
 * and labels come from the layout of the skin, so they are set only once a skin is loaded.
 */
#include "ui/shell/search_screen.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/geocoding.hpp"
#include "site/search.hpp"
#include "site/search_history.hpp"
#include "store/cache_list.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/shell/history_dialogs.hpp"
#include "ui/site/geocoding_results_view.hpp"
#include "ui/site/window_site.hpp"
#include "ui/trackables/trackable_detail_view.hpp"
#include "ui/views/cache_list_view.hpp"

namespace tovik {

namespace {

// The type filter: index = cache type code, 0 = every type.
const char16_t* const kTypeFilterNames[14] = {
    u"All Geocaches",    u"Traditional Cache",      u"Multi Cache",   u"Project APE Cache", u"Mystery/Puzzle Cache",
    u"Letterbox Hybrid", u"Wherigo Cache",          u"Event Cache",   u"Mega-Event Cache",  u"Cache In Trash Out Event",
    u"Earth Cache",      u"GPS Adventures Exhibit", u"Virtual Cache", u"Webcam Cache"};

// The text size of the controls in screen units.
constexpr int kControlFontUnits = 11;

// A static inside a function exists from the first call on, whatever the order in which other
// globals are set up. It is empty until an opener is set, so callers test it before calling.
ResultsOpener& results_opener() {
  static ResultsOpener opener;
  return opener;
}

QRect qrect(const LayoutRect& r) { return QRect(r.x, r.y, r.width, r.height); }
QString qs(std::u16string_view s) { return QString::fromStdU16String(std::u16string(s)); }

// The mode that looks a trackable up by its tracking number or reference code.
constexpr int kTrackingNumberMode = 7;

// True for the modes whose input is a single text box; the other two use the GPS button or the
// four coordinate controls.
bool text_mode(int mode) { return mode != kCurrentLocationMode && mode != kCoordinateMode; }

}  // namespace

void set_results_opener(ResultsOpener opener) { results_opener() = std::move(opener); }

void install_results_opener() {
  set_results_opener([](DeviceFrame* frame) {
    if (frame) open_cache_list_view(frame, false, false);
  });
}

// The images that compute_picture_rects and paint_picture use. Start-up hands this list to the
// threads that prepare the skin ahead, so an image added to the picture belongs here too.
std::vector<SkinRole> search_screen_images() {
  return {SkinRole::Logo, SkinRole::SearchHeader, SkinRole::SearchBody, SkinRole::SearchArrows, SkinRole::StatusIcon};
}

// ------------------------------------------------------------------ SearchButton

SearchButton::SearchButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }

QColor SearchButton::fill_now() const { return isDown() && black_when_pressed ? QColor(Qt::black) : fill; }

// White goes with the black fill of fill_now, so both test the same condition. A disabled button
// that still has the focus keeps its black text.
QColor SearchButton::text_now() const {
  if (isDown() && black_when_pressed) return Qt::white;
  if (grey_text || (!isEnabled() && !hasFocus())) return QColor(168, 168, 168);
  return Qt::black;
}

void SearchButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  p.fillRect(r, fill_now());
  p.setPen(Qt::black);
  // The focus shows as a thicker frame: two rings, or three at double scale, against one without
  // the focus.
  int borders = hasFocus() ? (scale() == 2 ? 3 : 2) : 1;
  // Each ring lies one pixel further in. drawRect paints one pixel more than the width and height
  // it is given, hence the extra -1: a 40 by 20 button gets its outer ring from a 39 by 19
  // rectangle.
  for (int i = 0; i < borders; ++i) p.drawRect(r.adjusted(i, i, -1 - i, -1 - i));
  p.setPen(text_now());
  p.setFont(font());
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void SearchButton::keyPressEvent(QKeyEvent* e) {
  // Enter is the pad's action key.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter ends here even if the button is disabled and is not passed on to the base class.
    if (isEnabled()) click();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

// ------------------------------------------------------------------ SearchScreen

SearchScreen::SearchScreen(QWidget* parent) : QWidget(parent) {
  setObjectName("search_screen");
  setFocusPolicy(Qt::StrongFocus);
  // Qt does not clear the background of such a widget, so paintEvent has to cover the whole area;
  // the white fill in paint_picture sees to that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The controls must exist before the first set_search_mode, which shows, hides and fills them.
  create_search_controls();
  set_search_mode(initial_search_mode());
}

// Creates the controls with the stored inputs in them. Each gets this screen as its event filter;
// without it the arrow keys would not move between controls or change the mode.
void SearchScreen::create_search_controls() {
  QFont f = ui_font(kControlFontUnits);
  auto make_edit = [&](const char* name, const std::u16string& text) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setFont(f);
    e->setMaxLength(static_cast<int>(kSettingTextCapacity) - 1);
    e->setText(qs(text));
    install_edit_menu(e);
    e->installEventFilter(this);
    return e;
  };
  auto make_combo = [&](const char* name, const QStringList& items, uint32_t selected) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setFont(f);
    c->addItems(items);
    // A stored index beyond the list is ignored and the box stays on its first item. The history
    // box starts empty, so nothing is selected there.
    if (selected < static_cast<uint32_t>(c->count())) c->setCurrentIndex(static_cast<int>(selected));
    c->installEventFilter(this);
    return c;
  };
  auto make_button = [&](const char* name) {
    auto* b = new SearchButton(this);
    b->setObjectName(name);
    b->setFont(f);
    b->installEventFilter(this);
    return b;
  };
  // There is a text box for each mode, even those that take no text, so that edits_ can be indexed
  // by the mode number. set_search_mode keeps the unused ones hidden.
  for (int m = 0; m < kSearchModes; ++m) {
    std::string name = "search_text_" + std::to_string(m);
    edits_[static_cast<std::size_t>(m)] = make_edit(name.c_str(), settings.REG_MAIN_TXT[m]);
  }
  // The order of the items is the stored value: 0 for N and E, 1 for S and W. store_inputs and the
  // history entries use the same numbers.
  lat_box_ = make_combo("latitude_box", {"N", "S"}, settings.REG_MAIN_LAT);
  lat_text_ = make_edit("latitude_text", settings.REG_MAIN_LAT_TXT);
  lon_box_ = make_combo("longitude_box", {"E", "W"}, settings.REG_MAIN_LON);
  lon_text_ = make_edit("longitude_text", settings.REG_MAIN_LON_TXT);
  QStringList types;
  for (const char16_t* t : kTypeFilterNames) types << QString::fromUtf16(t);
  type_box_ = make_combo("type_box", types, settings.REG_MAIN_LST);
  history_box_ = make_combo("history_box", {}, 0);
  search_btn_ = make_button("search_button");
  add_btn_ = make_button("add_button");
  switch_btn_ = make_button("switch_button");
  gps_btn_ = make_button("gps_button");

  connect(search_btn_, &QAbstractButton::clicked, this, &SearchScreen::start_search);
  connect(gps_btn_, &QAbstractButton::clicked, this, &SearchScreen::start_search);
  connect(add_btn_, &QAbstractButton::clicked, this, &SearchScreen::add_to_history);
  connect(switch_btn_, &QAbstractButton::clicked, this, [this] { set_history_shown(!history_shown_); });
  // activated is sent only when the user picks an item. With currentIndexChanged, refilling the
  // box in fill_history_box would also call choose_history.
  connect(history_box_, &QComboBox::activated, this, &SearchScreen::choose_history);
  relayout_search_controls();
}

// Places the controls by the layout for the current orientation and then recomputes the picture.
// Without a skin it does nothing, so the controls work but have no set places.
void SearchScreen::relayout_search_controls() {
  if (!skin.loaded) return;
  const OrientationLayout& o = skin.layout_now();
  // All text boxes share one rectangle, since at most one of them is visible.
  for (QLineEdit* e : edits_) e->setGeometry(qrect(o.MAIN_SEARCH_TXT));
  lat_box_->setGeometry(qrect(o.MAIN_SEARCH_LAT));
  lat_text_->setGeometry(qrect(o.MAIN_SEARCH_LAT_TXT));
  lon_box_->setGeometry(qrect(o.MAIN_SEARCH_LON));
  lon_text_->setGeometry(qrect(o.MAIN_SEARCH_LON_TXT));
  type_box_->setGeometry(qrect(o.MAIN_SEARCH_LST.rect));
  // The opened list may be wider than the box it belongs to.
  type_box_->view()->setMinimumWidth(o.MAIN_SEARCH_LST.drop_width);
  history_box_->setGeometry(qrect(o.MAIN_SEARCH_HST.rect));
  history_box_->view()->setMinimumWidth(o.MAIN_SEARCH_HST.drop_width);
  search_btn_->setGeometry(qrect(o.MAIN_SEARCH_BTN.rect));
  search_btn_->setText(qs(o.MAIN_SEARCH_BTN.text));
  add_btn_->setGeometry(qrect(o.MAIN_SEARCH_ADD.rect));
  add_btn_->setText(qs(o.MAIN_SEARCH_ADD.text));
  gps_btn_->setGeometry(qrect(o.MAIN_SEARCH_GPS_BTN.rect));
  gps_btn_->setText(qs(o.MAIN_SEARCH_GPS_BTN.text));
  switch_btn_->setGeometry(qrect(o.MAIN_SEARCH_SWT.rect));
  switch_btn_->setText(qs(history_shown_ ? o.MAIN_SEARCH_SWT.text_shown : o.MAIN_SEARCH_SWT.text_hidden));
  compute_picture_rects();
  update();
}

void SearchScreen::resizeEvent(QResizeEvent*) { compute_picture_rects(); }

// Works out where each part of the picture lies. These rectangles serve both the painting and the
// hit test in press_at, so what is touched matches what is drawn.
void SearchScreen::compute_picture_rects() {
  if (!skin.loaded) return;
  const OrientationLayout& o = skin.layout_now();
  const int w = skin.screen_width;
  const int m = o.HEIGHT_MARGIN;
  const SkinImage& logo = skin.image(SkinRole::Logo);
  const QSize frame = skin.cell_size(SkinRole::SearchHeader);
  const SkinImage& body = skin.image(SkinRole::SearchBody);
  const QSize arrow = skin.cell_size(SkinRole::SearchArrows);
  const QSize status = skin.cell_size(SkinRole::StatusIcon);
  const bool landscape = is_landscape(skin.screen_width, skin.screen_height);
  // In landscape the arrows stand to the right of the logo with three equal gaps: a width of 320,
  // an arrow of 40 and a logo of 220 give x = 60 / 3 = 20, so the logo covers 20 to 239 and the
  // arrow starts at 260. In portrait the logo is centred.
  const int x = landscape ? (w - arrow.width() - logo.width) / 3 : (w - logo.width) / 2;
  logo_ = QRect(x, m, logo.width, logo.height);
  header_ = QRect(x, logo_.top() + m + logo.height, frame.width(), frame.height());
  body_ = QRect(x, header_.top() + frame.height(), body.width, body.height);
  if (landscape) {
    const int ax = w - arrow.width() - x;
    left_arrow_ = QRect(QPoint(ax, m), arrow);
    // The same height as the top of the header, which also lies at the logo height plus two
    // margins.
    right_arrow_ = QRect(QPoint(ax, logo.height + 2 * m), arrow);
    // Under the left arrow, as wide as an arrow.
    const int top = m * 3 + (arrow.height() & ~1);
    // The text gets the space down to the right arrow but at least half an arrow's height. With m
    // = 4, arrows 41 high and a logo of 60, top is 12 + 40 = 52 and the right arrow starts at 68;
    // 16 is less than 20, so the height is 20.
    mode_text_ = QRect(ax, top, arrow.width(), std::max(arrow.height() / 2, right_arrow_.top() - top));
    status_ = QRect(QPoint(w - status.width() - x, o.ORVANE_LOGO_TOP), status);
  } else {
    const int ay = body_.top() + m + body.height;
    left_arrow_ = QRect(QPoint(x, ay), arrow);
    right_arrow_ = QRect(QPoint(x + logo.width - arrow.width(), ay), arrow);
    // QRect::right() is the last pixel inside, hence the +1 and -1. A left arrow at 10 to 49 and a
    // right one from 190 leave the text x = 50 and a width of 140, which ends at 189.
    mode_text_ = QRect(left_arrow_.right() + 1, ay, right_arrow_.left() - left_arrow_.right() - 1, arrow.height());
    status_ = QRect(QPoint(x + logo.width - status.width(), o.ORVANE_LOGO_TOP), status);
  }
}

// Cell 0 is GPS off, 1 is on and 2 is the blink of the logging. While logging runs the icon
// alternates between 1 and 2 as set_blink is called; with the GPS off, logging has no effect on
// it.
int SearchScreen::status_frame() const {
  if (settings.REG_GPS_ACTIVATE != 1) return 0;
  return settings.nmea_logging && blink_ ? 2 : 1;
}

void SearchScreen::paint_picture(QImage& buffer) {
  QPainter p(&buffer);
  p.fillRect(buffer.rect(), Qt::white);
  if (!skin.loaded) {
    // Without a skin (tests of the commands alone) only the mode's name shows.
    p.setFont(ui_font(12));
    p.drawText(QRect(0, 10, width(), 40), Qt::AlignCenter, qs(load_catalogue_text(2000 + mode_)));
    return;
  }
  draw_skin_cell(p, logo_.x(), logo_.y(), SkinRole::Logo, 0);
  // The last argument picks the cell for the mode; for the arrows below it picks the pressed or
  // the normal look.
  draw_skin_cell(p, header_.x(), header_.y(), SkinRole::SearchHeader, 0, mode_);
  draw_skin_cell(p, body_.x(), body_.y(), SkinRole::SearchBody, 0);
  draw_skin_cell(p, left_arrow_.x(), left_arrow_.y(), SkinRole::SearchArrows, 0, arrow_pressed_ == 1 ? 1 : 0);
  draw_skin_cell(p, right_arrow_.x(), right_arrow_.y(), SkinRole::SearchArrows, 1, arrow_pressed_ == 2 ? 1 : 0);
  p.setPen(Qt::black);
  // The mode number fits its place: on the narrowest screens in a smaller size.
  const QString number = QStringLiteral("[%1/%2]").arg(mode_ + 1).arg(kSearchModes);
  QFont number_font = ui_font(kControlFontUnits, true);
  // Goes down a pixel at a time until the text fits. The smallest size tried is 7, which is kept
  // even if the text is still too wide.
  for (int px = number_font.pixelSize(); px > 6; --px) {
    number_font.setPixelSize(px);
    if (QFontMetrics(number_font).horizontalAdvance(number) <= mode_text_.width()) break;
  }
  p.setFont(number_font);
  p.drawText(mode_text_, Qt::AlignCenter, number);
  draw_skin_cell(p, status_.x(), status_.y(), SkinRole::StatusIcon, 0, status_frame());
  if (settings.REG_GPS_ACTIVATE == 1) {
    // One snapshot serves the whole loop, so all bars of a picture belong to the same fix.
    GpsState gps = gps_snapshot();
    const int s = scale();
    for (int slot = 0; slot < kSatelliteCapacity; ++slot) {
      int snr = gps.fix.sat_snr[slot];
      // An empty slot draws nothing but keeps its column, so the other bars do not move sideways.
      if (gps.fix.sat_prn[slot] == 0 || snr <= 0) continue;
      // The height grows by one unit for every 3 of signal and stops at 10. At single scale a
      // signal of 20 gives 6 pixels and 45 gives 10; a signal of 2 is rounded down to 0 and
      // skipped.
      int h = snr > 30 ? s * 10 : s * (snr / 3);
      if (h <= 0) continue;
      QColor c = is_satellite_used(gps.fix, slot) ? QColor(0, 0, 255) : QColor(200, 200, 200);
      // The bars stand on the bottom edge of the status icon, with a pixel between neighbours: at
      // double scale slot 3 starts 18 pixels from the left and is 5 wide.
      p.fillRect(status_.left() + slot * (s == 2 ? 6 : 3), status_.bottom() + 1 - h, s == 2 ? 5 : 2, h, c);
    }
  }
}

void SearchScreen::paintEvent(QPaintEvent*) {
  // Drawn off screen and copied in one step.
  QImage buffer(size(), QImage::Format_RGB32);
  paint_picture(buffer);
  QPainter(this).drawImage(0, 0, buffer);
  ++paints_;
}

void SearchScreen::set_blink(bool on) {
  // Repaints only on a change, and then just the icon's area.
  if (blink_ == on) return;
  blink_ = on;
  update(status_);
}

void SearchScreen::settings_changed() {
  apply_button_styles();
  update();
}

// Gives the search button the look that matches start_search. Mode 8 is grey because it does not
// search, and mode 0 is grey off line. The colour also tells on line from off line, so this has to
// run after a change of either the mode or that setting.
void SearchScreen::apply_button_styles() {
  const bool offline = settings.REG_OFFLINE_MODE == 1;
  search_btn_->fill = offline ? QColor(255, 255, 128) : QColor(220, 220, 220);
  search_btn_->black_when_pressed = offline ? (mode_ >= 1 && mode_ <= 7) : mode_ != 8;
  search_btn_->grey_text = mode_ == 8 || (offline && mode_ == 0);
  search_btn_->update();
}

void SearchScreen::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) update();
}

void SearchScreen::set_search_mode(int mode) {
  // Wraps round at both ends. The remainder of a negative number is negative in C++, so the count
  // is added and the remainder taken again: -1 becomes the last mode, and kSearchModes becomes 0.
  mode_ = ((mode % kSearchModes) + kSearchModes) % kSearchModes;
  shown_search_mode = mode_;
  for (int m = 0; m < kSearchModes; ++m) edits_[static_cast<std::size_t>(m)]->setVisible(m == mode_ && text_mode(m));
  gps_btn_->setVisible(mode_ == kCurrentLocationMode);
  for (QWidget* w : {static_cast<QWidget*>(lat_box_), static_cast<QWidget*>(lat_text_), static_cast<QWidget*>(lon_box_),
                     static_cast<QWidget*>(lon_text_)})
    w->setVisible(mode_ == kCoordinateMode);
  history_box_->setEnabled(mode_ != kCurrentLocationMode);
  // Modes 7 and 8 have no use for the type filter; handle_control_key skips the box in these
  // modes.
  type_box_->setEnabled(mode_ != 7 && mode_ != 8);
  history_box_->setVisible(history_shown_);
  add_btn_->setVisible(history_shown_);
  // Reads mode_, so it must come after the assignment above; the same holds for the button styles.
  fill_history_box();
  apply_button_styles();
  // The inputs lose the focus: the screen itself keeps it.
  QWidget* focus = QApplication::focusWidget();
  // The control with the focus may just have been hidden. With the focus on the screen, further
  // presses of Left and Right go to keyPressEvent and keep changing the mode.
  if (focus && isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
  update();
}

// Shows or hides the history box together with its add button and switches the label to match.
// relayout_search_controls picks the label by the same flag.
void SearchScreen::set_history_shown(bool shown) {
  history_shown_ = shown;
  history_box_->setVisible(shown);
  add_btn_->setVisible(shown);
  if (skin.loaded) {
    const LayoutSwitch& s = skin.layout_now().MAIN_SEARCH_SWT;
    switch_btn_->setText(qs(shown ? s.text_shown : s.text_hidden));
  }
  update();
}

void SearchScreen::step_mode(int delta) { set_search_mode(mode_ + delta); }

// Row 0 is a heading and not an entry: text 2010 if there is no history, 2011 above the entries.
// Each entry carries its slot as item data, so that choose_history finds it by slot and not by
// row.
void SearchScreen::fill_history_box() {
  history_box_->clear();
  HistoryItem items[kHistoryEntries];
  int n = history_items(mode_, items);
  if (n == 0) {
    history_box_->addItem(qs(load_catalogue_text(2010)), -1);
  } else {
    history_box_->addItem(qs(load_catalogue_text(2011)), -1);
    for (int i = 0; i < n; ++i) history_box_->addItem(qs(items[i].text), items[i].slot);
  }
  history_box_->setCurrentIndex(0);
}

void SearchScreen::choose_history(int index) {
  // Row 0, the heading, is left out here.
  if (index < 1 || index >= history_box_->count()) return;
  int slot = history_box_->itemData(index).toInt();
  std::u16string_view entry = history_entry(mode_, slot);
  if (entry.empty()) return;
  if (mode_ == kCoordinateMode) {
    std::u16string title;
    CoordinateEntry e;
    // An entry that cannot be parsed leaves all four coordinate inputs as they were.
    if (!parse_coordinate_entry(entry, title, e)) return;
    lat_box_->setCurrentIndex(e.north_index);
    lat_text_->setText(qs(e.latitude_text));
    lon_box_->setCurrentIndex(e.east_index);
    lon_text_->setText(qs(e.longitude_text));
  } else {
    QLineEdit* edit = edits_[static_cast<std::size_t>(mode_)];
    edit->setText(qs(entry));
    // Puts the caret behind the text without selecting it.
    edit->end(false);
  }
}

// Adds the current input to the history. Coordinates, typed or taken from the GPS, go through the
// entry dialog first; a text is added as it is, and a dialog asks for one only if the box is
// empty. Giving up in a dialog changes nothing.
void SearchScreen::add_to_history() {
  std::u16string text;
  int mode = mode_;
  if (mode_ == kCoordinateMode || mode_ == kCurrentLocationMode) {
    CoordinateEntry e;
    if (mode_ == kCoordinateMode) {
      e.north_index = lat_box_->currentIndex() == 1 ? 1 : 0;
      e.east_index = lon_box_->currentIndex() == 1 ? 1 : 0;
      e.latitude_text = lat_text_->text().toStdU16String();
      e.longitude_text = lon_text_->text().toStdU16String();
    } else {
      GpsState gps = gps_snapshot();
      // The fix has 1 for north and east while the boxes have 0 for them, so the value is turned
      // round.
      e.north_index = gps.fix.north == 1 ? 0 : 1;
      e.east_index = gps.fix.east == 1 ? 0 : 1;
      e.latitude_text = format_degrees_minutes(gps.fix.latitude, u"%d %d.%s");
      e.longitude_text = format_degrees_minutes(gps.fix.longitude, u"%d %d.%s");
    }
    DeviceFrame* f = nullptr;
    for (QWidget* w = parentWidget(); w && !f; w = w->parentWidget()) f = qobject_cast<DeviceFrame*>(w);
    if (!run_coordinate_entry_dialog(f, u"", e, text)) return;
    // A position has no history of its own mode and is stored among the coordinates. The box
    // refilled below still belongs to mode_, so the new entry shows once the coordinate mode is
    // chosen.
    mode = kCoordinateMode;
  } else {
    text = edits_[static_cast<std::size_t>(mode_)]->text().toStdU16String();
    if (text.empty()) {
      DeviceFrame* f = nullptr;
      for (QWidget* w = parentWidget(); w && !f; w = w->parentWidget()) f = qobject_cast<DeviceFrame*>(w);
      if (!run_history_text_dialog(f, 2020, u"", text)) return;
    }
  }
  push_history(mode, text);
  fill_history_box();
  save_settings(true);
}

// Copies the inputs of all modes, not just the visible one, so that a text typed in another mode
// is kept as well. This changes the settings in memory; writing them out is left to the callers.
void SearchScreen::store_inputs() {
  for (int m = 0; m < kSearchModes; ++m)
    settings.REG_MAIN_TXT[m] =
        cut_to_capacity(edits_[static_cast<std::size_t>(m)]->text().toStdU16String(), kSettingTextCapacity);
  settings.REG_MAIN_LAT = lat_box_->currentIndex() == 1 ? 1 : 0;
  settings.REG_MAIN_LON = lon_box_->currentIndex() == 1 ? 1 : 0;
  settings.REG_MAIN_LAT_TXT = cut_to_capacity(lat_text_->text().toStdU16String(), kSettingTextCapacity);
  settings.REG_MAIN_LON_TXT = cut_to_capacity(lon_text_->text().toStdU16String(), kSettingTextCapacity);
  settings.REG_MAIN_LST = static_cast<uint32_t>(std::max(0, type_box_->currentIndex()));
}

// The common entry of the search and GPS buttons. It decides whether the mode may search at all
// and leaves the work to run_search.
void SearchScreen::start_search() {
  if (mode_ == 8) return;  // searching does nothing in this mode
  // A stored trackable opens off line too.
  if (settings.REG_OFFLINE_MODE == 1 && mode_ != kTrackingNumberMode) {
    // Off line the text modes explain themselves with message 1191, while mode 0 ends without a
    // word, in line with its grey button. Mode 7 does not get here, as the condition above lets it
    // through.
    if (mode_ >= 1 && mode_ <= 7) show_message(this, 1191, BoxStyle::Information, u"", {});
    return;
  }
  WaitCursor wait;
  run_search();
}

bool SearchScreen::run_search() {
  // Has to come first: both branches below read their input from the settings and not from the
  // controls.
  store_inputs();
  if (mode_ == kTrackingNumberMode) {
    // The stored record when there is one, else the site's page.
    const std::u16string& key = settings.REG_MAIN_TXT[kTrackingNumberMode];
    if (key.empty()) {
      show_message(this, 1060, BoxStyle::Warning, u"", {});
      return false;
    }
    // This branch makes no SearchRequest, which asks for the saving in the other modes, so it
    // saves here.
    save_settings(false);
    DeviceFrame* f = nullptr;
    for (QWidget* w = parentWidget(); w && !f; w = w->parentWidget()) f = qobject_cast<DeviceFrame*>(w);
    return look_up_and_show_trackable(f, this, false, key, false);
  }
  SearchRequest request;
  request.mode = static_cast<SearchMode>(mode_);
  request.save_settings = true;
  if (mode_ == kCoordinateMode)
    request.entry = {static_cast<int>(settings.REG_MAIN_LAT), settings.REG_MAIN_LAT_TXT,
                     static_cast<int>(settings.REG_MAIN_LON), settings.REG_MAIN_LON_TXT};
  else
    request.text = settings.REG_MAIN_TXT[mode_];
  // Several places, or the list always asked for: the search continues from
  // the place the user picks in the result list.
  request.choose_place = [this] {
    // Runs with the index of the picked place and starts a second search, so the results may be
    // opened by search_from_place instead of by the code below.
    show_geocoding_results(device_frame(), [this](DeviceFrame* f, int index) { search_from_place(f, index); });
  };
  request.type_filter = static_cast<int>(settings.REG_MAIN_LST);
  WindowSite site(this);
  // The qualified name is needed because the member run_search hides the free function. If report
  // returns false, no result list is opened.
  if (!site.report(tovik::run_search(site.session, request))) return false;
  if (results_opener()) results_opener()(device_frame());
  return true;
}

// Walks up the parents to the frame that holds this screen; null if the screen is not inside one.
DeviceFrame* SearchScreen::device_frame() const {
  DeviceFrame* f = nullptr;
  for (QWidget* w = parentWidget(); w && !f; w = w->parentWidget()) f = qobject_cast<DeviceFrame*>(w);
  return f;
}

// The second half of a search by place name: the same text is sent again, now with the place the
// user chose.
void SearchScreen::search_from_place(DeviceFrame* frame, int index) {
  SearchRequest request;
  request.mode = SearchMode::Geocoding;
  // Taken from the settings, where the first search stored it, because the index refers to the
  // results for that text. The box may have been changed since.
  request.text = settings.REG_MAIN_TXT[0];
  request.place = index;
  request.type_filter = static_cast<int>(settings.REG_MAIN_LST);
  WindowSite site(this);
  Outcome outcome;
  {
    // The block ends the wait cursor before the outcome is reported and the results open.
    WaitCursor wait;
    outcome = tovik::run_search(site.session, request);
  }
  bool ok = site.report(outcome);
  if (ok && results_opener()) results_opener()(frame ? frame : device_frame());
}

// ------------------------------------------------------------------ touch

void SearchScreen::press_at(QPoint at) {
  // The mark is set before the step because set_search_mode asks for a repaint, which then shows
  // the arrow pressed. It stays so until release_press.
  if (left_arrow_.contains(at)) {
    arrow_pressed_ = 1;
    step_mode(-1);
    return;
  }
  if (right_arrow_.contains(at)) {
    arrow_pressed_ = 2;
    step_mode(+1);
    return;
  }
  if (status_.contains(at)) {
    bool on = settings.REG_GPS_ACTIVATE == 1;
    // Asks before switching the GPS and then only sends the menu command, 32778 for off and 32777
    // for on. The setting itself is not touched here.
    if (show_message(this, on ? 1200 : 1201, BoxStyle::Question, u"", {}) == BoxResult::Yes && send_command)
      send_command(on ? 32778 : 32777);
  }
}

void SearchScreen::release_press() {
  // A release that follows no press on an arrow needs no repaint.
  if (arrow_pressed_ == 0) return;
  arrow_pressed_ = 0;
  update();
}

void SearchScreen::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) press_at(e->position().toPoint());
  QWidget::mousePressEvent(e);
}

void SearchScreen::mouseReleaseEvent(QMouseEvent* e) {
  release_press();
  QWidget::mouseReleaseEvent(e);
}

// ------------------------------------------------------------------ keys

QWidget* SearchScreen::control(Control c) const {
  switch (c) {
    case Control::None: return nullptr;
    // Text stands for the box of the current mode, whereas control_of returns Text for any of the
    // boxes. The two agree because only the current one can be visible.
    case Control::Text: return edits_[static_cast<std::size_t>(mode_)];
    case Control::LatBox: return lat_box_;
    case Control::LatText: return lat_text_;
    case Control::LonBox: return lon_box_;
    case Control::LonText: return lon_text_;
    case Control::SearchButton: return search_btn_;
    case Control::AddButton: return add_btn_;
    case Control::SwitchButton: return switch_btn_;
    case Control::GpsButton: return gps_btn_;
    case Control::TypeBox: return type_box_;
    case Control::HistoryBox: return history_box_;
  }
  return nullptr;
}

SearchScreen::Control SearchScreen::control_of(const QWidget* w) const {
  if (!w) return Control::None;
  for (QLineEdit* e : edits_)
    if (w == e) return Control::Text;
  if (w == lat_box_) return Control::LatBox;
  if (w == lat_text_) return Control::LatText;
  if (w == lon_box_) return Control::LonBox;
  if (w == lon_text_) return Control::LonText;
  if (w == search_btn_) return Control::SearchButton;
  if (w == add_btn_) return Control::AddButton;
  if (w == switch_btn_) return Control::SwitchButton;
  if (w == gps_btn_) return Control::GpsButton;
  if (w == type_box_) return Control::TypeBox;
  if (w == history_box_) return Control::HistoryBox;
  return Control::None;
}

// The first input of the mode, where Down leads from the screen or from the switch button.
SearchScreen::Control SearchScreen::mode_input() const {
  if (mode_ == kCurrentLocationMode) return Control::GpsButton;
  if (mode_ == kCoordinateMode) return Control::LatBox;
  return Control::Text;
}

void SearchScreen::focus_control(Control c) {
  if (QWidget* w = control(c)) w->setFocus(Qt::TabFocusReason);
}

void SearchScreen::open_edit_menu_at_top(QLineEdit* edit) {
  TapAndHold* gesture = tap_and_hold_of(edit);
  if (!gesture) return;
  // Centred on the screen at the box's top edge.
  QPoint at = edit->mapFrom(this, QPoint(width() / 2, edit->geometry().top()));
  gesture->popup_at(at);
}

// Moves the focus or changes the mode for an arrow key. The result true means the key is used up;
// false leaves it to the control.
bool SearchScreen::handle_control_key(Control from, QWidget* w, int key) {
  const bool up = key == Qt::Key_Up, down = key == Qt::Key_Down;
  const bool left = key == Qt::Key_Left, right = key == Qt::Key_Right;
  if (!up && !down && !left && !right) return false;
  if (left || right) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // The caret moves first; at the end of the text the mode changes.
      bool at_edge = edit->text().isEmpty() || (left && edit->cursorPosition() == 0 && !edit->hasSelectedText()) ||
                     (right && edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText());
      // Inside a text the key belongs to the caret. With the caret behind "abc", Right changes the
      // mode but Left moves to before the c; a selection also keeps the key in the box.
      if (!at_edge) return false;
    }
    step_mode(left ? -1 : +1);
    return true;
  }
  const bool textish = mode_ == 0 || mode_ == 1 || (mode_ >= 4 && mode_ <= 6);
  Control to = Control::None;
  // Down runs in a ring: switch button, input of the mode, type box, search button, then the
  // history box and add button if they are shown, and back to the switch button. Up runs the other
  // way. A new control needs both directions and its neighbours changed too.
  switch (from) {
    case Control::Text: to = up ? Control::SwitchButton : (textish ? Control::TypeBox : Control::SearchButton); break;
    case Control::LatText: to = up ? Control::LatBox : Control::LonBox; break;
    case Control::LonText: to = up ? Control::LonBox : Control::TypeBox; break;
    case Control::SearchButton:
      // The type box is disabled in modes 7 and 8, so Up goes past it to the text.
      if (up)
        to = (mode_ == 7 || mode_ == 8) ? Control::Text : Control::TypeBox;
      else
        to = history_shown_ ? (mode_ == kCurrentLocationMode ? Control::AddButton : Control::HistoryBox)
                            : Control::SwitchButton;
      break;
    case Control::AddButton:
      // The history box is disabled in the current location mode, so the step goes straight to the
      // search button.
      to = up ? (mode_ == kCurrentLocationMode ? Control::SearchButton : Control::HistoryBox) : Control::SwitchButton;
      break;
    case Control::SwitchButton:
      to = up ? (history_shown_ ? Control::AddButton : Control::SearchButton) : mode_input();
      break;
    case Control::GpsButton: to = up ? Control::SwitchButton : Control::TypeBox; break;
    case Control::TypeBox:
      if (up)
        to = mode_ == kCurrentLocationMode ? Control::GpsButton
             : mode_ == kCoordinateMode    ? Control::LonText
                                           : Control::Text;
      else
        to = Control::SearchButton;
      break;
    case Control::HistoryBox: to = up ? Control::SearchButton : Control::AddButton; break;
    case Control::LatBox: to = up ? Control::SwitchButton : Control::LatText; break;
    case Control::LonBox: to = up ? Control::LatText : Control::LonText; break;
    case Control::None: return false;
  }
  focus_control(to);
  return true;
}

// Sees the keys of the controls before they do. Returning true keeps a key from the control.
bool SearchScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* e = static_cast<QKeyEvent*>(event);
    Control c = control_of(w);
    if (c != Control::None) {
      // Comes before the test for modifiers, so Enter in a text box opens its edit menu with or
      // without them.
      if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(w)) {
        open_edit_menu_at_top(static_cast<QLineEdit*>(w));
        return true;
      }
      // Keys with a modifier stay with the control, so that Shift with an arrow, for example, can
      // still select text.
      if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) return false;
      if (handle_control_key(c, w, e->key())) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Handles the arrows while no control has the focus, as after a change of mode. Down enters the
// ring of handle_control_key at the mode's input, Up at the switch button.
void SearchScreen::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left: step_mode(-1); return;
    case Qt::Key_Right: step_mode(+1); return;
    case Qt::Key_Down: focus_control(mode_input()); return;
    case Qt::Key_Up: focus_control(Control::SwitchButton); return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace tovik

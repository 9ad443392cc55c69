/*
 * Lets the user collect smileys from a grid and puts their codes into a comment edit. One number n
 * ties the parts together: it indexes kCodes, picks the icon cell and gives the place in the grid.
 * Taps and keys both work on selected_, the framed smiley, and on chosen_, the picks shown in the
 * top strip, and render draws the two. finish turns the picks into text on OK and closes the view
 * either way.
 */
#include "ui/site/smiley_picker.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include "ui/platform/skin.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "shell/menus.hpp"

namespace tovik {

namespace {

// The order must match the icon cells of SkinRole::SmileyIcon, since render draws cell n for the
// code at n.
constexpr std::u16string_view kCodes[kSmileyCount] = {u"[:)]",  u"[:D]", u"[8D]", u"[:I]", u"[:P]", u"[}:)]", u"[;)]",
                                                      u"[:o)]", u"[B)]", u"[8]",  u"[:(]", u"[8)]", u"[:O]",  u"[:(!]",
                                                      u"[xx(]", u"[|)]", u"[:X]", u"[^]",  u"[V]",  u"[?]"};

// Empty when the menu or the command isn't found.
QString menu_text(int menu, int command) {
  if (const MenuResource* r = menu_resource(menu))
    if (const MenuItem* item = find_menu_command(*r, command)) return QString::fromStdU16String(item->text);
  return {};
}

}  // namespace

std::u16string_view smiley_code(int n) { return n >= 0 && n < kSmileyCount ? kCodes[n] : std::u16string_view(); }

SmileyPicker::SmileyPicker(QPlainTextEdit* comment, QWidget* parent) : DeviceScreen(parent), comment_(comment) {
  setObjectName("TOVIK_SMILEY_WND_CLASS");
  add_commands({{kSmileyOk, {}, [this] { finish(true); }}, {kSmileyCancel, {}, [this] { finish(false); }}});
  setFocusPolicy(Qt::StrongFocus);
}

QString SmileyPicker::left_key_text() const { return menu_text(kSmileyMenu, kSmileyOk); }
QString SmileyPicker::right_key_text() const { return menu_text(kSmileyMenu, kSmileyCancel); }

// Joins the codes in the order picked, duplicates included: picks 0 and 4 give "[:)][:P]".
std::u16string SmileyPicker::chosen_codes() const {
  std::u16string out;
  for (int n : chosen_) out += smiley_code(n);
  return out;
}

// The screen's shape decides, and the view's own size only when there is no frame. A square counts
// as wide.
int SmileyPicker::columns() const {
  QSize s = frame() ? frame()->screen_size() : size();
  return s.width() >= s.height() ? 5 : 4;
}

// One band for the strip plus the rows of the grid: twenty smileys fill 4 rows of 5 or 5 rows of
// 4.
int SmileyPicker::bands() const { return columns() == 5 ? 5 : 6; }

// The strip takes the pixels the division leaves over, so the grid ends exactly at the bottom
// edge: a height of 322 in 5 bands gives rows of 64 and a strip of 66.
int SmileyPicker::top_band_height() const { return height() - (bands() - 1) * (height() / bands()); }

// Cells fill row by row. Widths round down, so a few pixels at the right may belong to no cell,
// and a tap there picks nothing.
QRect SmileyPicker::cell_rect(int n) const {
  const int c = columns(), h = height() / bands(), w = width() / c;
  return QRect((n % c) * w, top_band_height() + (n / c) * h, w, h);
}

QImage SmileyPicker::render() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  const QSize cell = skin.cell_size(SkinRole::SmileyIcon);
  const int c = cell.width(), d = cell.height();
  const int top = top_band_height();
  p.setPen(palette().color(QPalette::Highlight));
  p.drawLine(0, top - 1, width() - 1, top - 1);
  auto icon_at = [&](int n) {
    QRect r = cell_rect(n);
    return QPoint(r.x() + (r.width() - c) / 2, r.y() + (r.height() - d) / 2);
  };
  for (int n = 0; n < kSmileyCount; ++n) draw_skin_cell(p, icon_at(n).x(), icon_at(n).y(), SkinRole::SmileyIcon, n);
  const SkinImage& frame_image = skin.image(SkinRole::SmileyFrame);
  if (selected_ >= 0 && !frame_image.empty()) {
    // Centres the frame on the icon: a 24-pixel frame around a 16-pixel icon starts 4 pixels
    // further left and up.
    QPoint at = icon_at(selected_);
    draw_skin_cell(p, at.x() - (frame_image.width - c) / 2, at.y() - (frame_image.height - d) / 2,
                   SkinRole::SmileyFrame, 0);
  }
  const int strip_y = (top - d) / 2;
  for (std::size_t i = 0; i < chosen_.size(); ++i)
    draw_skin_cell(p, static_cast<int>(i) * c, strip_y, SkinRole::SmileyIcon, chosen_[i]);
  QSize screen = frame() ? frame()->screen_size() : size();
  // Cell 20 follows the smileys' own cells; it stands at the right end of the strip, where a tap
  // removes the last pick.
  draw_skin_cell(p, screen.width() - c, strip_y, SkinRole::SmileyIcon, 20);
  return image;
}

void SmileyPicker::paintEvent(QPaintEvent*) {
  QImage image = render();
  QPainter p(this);
  p.drawImage(0, 0, image);
}

// Ignores a number out of range and a pick beyond kMaxChosenSmileys. The same smiley may be picked
// repeatedly.
void SmileyPicker::pick(int n) {
  if (n >= 0 && n < kSmileyCount && static_cast<int>(chosen_.size()) < kMaxChosenSmileys) chosen_.push_back(n);
}

void SmileyPicker::remove_last() {
  if (!chosen_.empty()) chosen_.pop_back();
}

void SmileyPicker::tap(QPoint at) {
  const int w = width() / columns();
  QSize screen = frame() ? frame()->screen_size() : size();
  if (at.y() < top_band_height()) {
    if (at.x() > screen.width() - w) remove_last();
  } else {
    for (int n = 0; n < kSmileyCount; ++n)
      if (cell_rect(n).contains(at)) {
        selected_ = n;
        pick(n);
        break;
      }
  }
  update();
}

// Moves wrap round. With 20 smileys in 5 columns, Up from 2 gives 2 + 20 - 5 = 17, and Down from
// 17 gives 17 % 5 = 2. The column is kept because 20 is a multiple of both 4 and 5. With nothing
// selected (-1), Left and Up start at the last smiley, Right and Down at the first.
void SmileyPicker::key(int k) {
  const int c = columns();
  const int last = kSmileyCount - 1;
  switch (k) {
    case Qt::Key_Left: selected_ = selected_ <= 0 ? last : selected_ - 1; break;
    case Qt::Key_Right: selected_ = selected_ < 0 || selected_ >= last ? 0 : selected_ + 1; break;
    case Qt::Key_Up:
      if (selected_ < 0)
        selected_ = last;
      else
        selected_ = selected_ < c ? selected_ + kSmileyCount - c : selected_ - c;
      break;
    case Qt::Key_Down:
      if (selected_ < 0)
        selected_ = 0;
      else
        selected_ = selected_ + c > last ? selected_ % c : selected_ + c;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selected_ >= 0) pick(selected_);
      break;
    case Qt::Key_Backspace: remove_last(); break;
    // Other keys change nothing, so the repaint is skipped.
    default: return;
  }
  update();
}

void SmileyPicker::mousePressEvent(QMouseEvent* event) { tap(event->position().toPoint()); }

void SmileyPicker::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace: key(event->key()); return;
    default: DeviceScreen::keyPressEvent(event);
  }
}

// Back takes off the last pick instead of closing the view.
void SmileyPicker::on_back_key() { key(Qt::Key_Backspace); }

void SmileyPicker::finish(bool insert) {
  // Cancel and an empty choice leave both the clipboard and the comment as they were.
  if (insert && !chosen_.empty()) {
    std::u16string codes = chosen_codes();
    set_clipboard_text(codes);
    // Pasted at the caret of the comment, as the clipboard now holds them.
    if (comment_) comment_->insertPlainText(QString::fromStdU16String(codes));
  }
  // A local copy, since the view's own members may be gone after close_view; it turns null if the
  // edit is destroyed meanwhile.
  QPointer<QPlainTextEdit> comment = comment_;
  close_view();
  if (comment) comment->setFocus();
}

SmileyPicker* open_smiley_picker(DeviceFrame* frame, QPlainTextEdit* comment) {
  auto* view = new SmileyPicker(comment);
  frame->open_view(view);
  view->setFocus();
  return view;
}

}  // namespace tovik

#include "ui/platform/device_frame.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "shell/menus.hpp"
#include "shell/messages.hpp"
#include "shell/paths.hpp"
#include "shell/skin_layout.hpp"
#include "ui/platform/fonts.hpp"

namespace tovik {

// ------------------------------------------------------------------ DeviceScreen

DeviceScreen::DeviceScreen(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  add_commands({{kCommandBack, {}, [this] { close_view(); }}});
}

QString DeviceScreen::left_key_text() const { return QString::fromStdU16String(load_catalogue_text(2301)); }

void DeviceScreen::add_commands(std::vector<Command> rows) {
  for (Command& row : rows) {
    auto same = std::find_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.id == row.id; });
    if (same != commands_.end())
      *same = std::move(row);
    else
      commands_.push_back(std::move(row));
  }
}

const Command* DeviceScreen::find_command(int id) const {
  for (const Command& c : commands_)
    if (c.id == id) return &c;
  return nullptr;
}

CommandState DeviceScreen::command_state(int id) const {
  const Command* c = find_command(id);
  if (!c) return CommandState{false};
  return c->state ? c->state() : CommandState{};
}

void DeviceScreen::on_command(int id) {
  if (!takes_commands()) return;
  const Command* c = find_command(id);
  if (!c || (c->state && !c->state().enabled)) return;
  // The row may replace the table (or close the view): run a copy.
  std::function<void()> run = c->run;
  run();
}

DeviceFrame* DeviceScreen::frame() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* f = qobject_cast<DeviceFrame*>(w)) return f;
  return nullptr;
}

QWidget* DeviceScreen::focus_target() const {
  QWidget* w = focusWidget();
  if (!w || w == this || !isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled()) w = focus_before_cover_;
  if (!w || !isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled()) return const_cast<DeviceScreen*>(this);
  return w;
}

void DeviceScreen::close_view() {
  if (DeviceFrame* f = frame()) f->close_view(this);
}

void DeviceScreen::soft_keys_changed() {
  if (DeviceFrame* f = frame())
    if (f->top_view() == this) f->soft_keys()->set_screen(this);
}

// ------------------------------------------------------------------ menus

namespace {

DeviceFrame* frame_of(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* f = qobject_cast<DeviceFrame*>(w)) return f;
  return nullptr;
}

// As the pad's Down key does, so a submenu item is highlighted without
// opening its submenu.
void highlight_first_item(QMenu* menu) {
  if (menu->activeAction()) return;
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(menu, &down);
}

double popup_zoom(const DeviceFrame* frame) {
  // A frame shown in the zoom window is drawn into a scene: its pop-ups are
  // drawn there too, at the view's scale, while their positions stay the
  // desktop's.
  if (QGraphicsProxyWidget* proxy = frame->graphicsProxyWidget())
    if (QGraphicsScene* scene = proxy->scene())
      if (!scene->views().isEmpty()) return scene->views().first()->transform().m11();
  return 1.0;
}

QPoint popup_to_frame(const DeviceFrame* frame, QPoint global) {
  const double zoom = popup_zoom(frame);
  const QPointF d = QPointF(global - frame->mapToGlobal(QPoint(0, 0))) / zoom;
  return d.toPoint();
}

// Moves a menu into the device screen as it shows.
struct ScreenMenuFilter : public QObject {
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu) return false;
    if (event->type() == QEvent::Wheel) scroll_by(menu, static_cast<QWheelEvent*>(event)->angleDelta().y() / 4);
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) apply_font(menu);
    if (event->type() == QEvent::Show) {
      place(menu);
      // A menu drawn in the zoom window's scene may be moved once more as it
      // is embedded there: place it again after that.
      DeviceFrame* frame = frame_of(menu->parentWidget());
      if (frame && frame->graphicsProxyWidget())
        QTimer::singleShot(0, menu, [menu] {
          if (menu->isVisible()) place(menu);
        });
    }
    return false;
  }

  static void apply_font(QMenu* menu) {
    QFont f = ui_font(kDialogFontUnits);
    if (menu->font() != f) menu->setFont(f);
  }
  static void place(QMenu* menu) {
    DeviceFrame* frame = frame_of(menu->parentWidget());
    if (!frame) return;
    // Placed in the frame's own pixels, then back to the desktop's.
    const QRect screen(QPoint(0, 0), frame->view_rect().size());
    QSize size = menu->sizeHint();
    size.setWidth(std::min(size.width(), screen.width()));
    QRect parent;
    QPoint wanted = position_in_frame(frame, menu);
    if (auto* owner = qobject_cast<QMenu*>(menu->parentWidget()); owner && owner->isVisible()) {
      parent = QRect(position_in_frame(frame, owner), owner->size());
      QRect item = owner->actionGeometry(menu->menuAction());
      if (!item.isNull()) wanted.setY(parent.top() + item.top());
    }
    QPoint at = menu_position_in_screen(screen, size, wanted, parent);
    if (menu->size() != size) menu->resize(size);
    // In the zoom window's scene a submenu that opens over a menu it does not
    // belong to (on a narrow screen) stays above it: deeper menus stand higher.
    if (QGraphicsProxyWidget* own = menu->graphicsProxyWidget()) {
      int depth = 0;
      for (QWidget* w = menu->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMenu*>(w)) ++depth;
      own->setZValue(1000 + depth);
    }
    move_to(frame, menu, at);
    clip_to_screen(frame, menu);
  }

  // A menu taller than the screen scrolls: it moves so the highlighted item
  // is inside the screen, and only its part inside the screen shows.
  static void keep_visible(QMenu* menu, QAction* action) {
    DeviceFrame* frame = frame_of(menu->parentWidget());
    if (!frame || !menu->isVisible() || !action) return;
    const int screen_h = frame->view_rect().height();
    if (menu->height() <= screen_h) return;
    QPoint now = position_in_frame(frame, menu);
    QRect item = menu->actionGeometry(action);
    int y = now.y();
    if (y + item.top() < 0) y = -item.top();
    if (y + item.bottom() >= screen_h) y = screen_h - 1 - item.bottom();
    scroll_to(frame, menu, y);
  }
  static void scroll_by(QMenu* menu, int dy) {
    DeviceFrame* frame = frame_of(menu->parentWidget());
    if (!frame || menu->height() <= frame->view_rect().height()) return;
    scroll_to(frame, menu, position_in_frame(frame, menu).y() + dy);
  }

  static void scroll_to(DeviceFrame* frame, QMenu* menu, int y) {
    const int screen_h = frame->view_rect().height();
    y = std::clamp(y, screen_h - menu->height(), 0);
    QPoint now = position_in_frame(frame, menu);
    move_to(frame, menu, QPoint(now.x(), y));
    clip_to_screen(frame, menu);
  }
  // In the zoom window's scene a pop-up opened from a pop-up is not placed
  // where its desktop position says: move it by what is off instead.
  static void move_to(DeviceFrame* frame, QMenu* menu, QPoint at) {
    QPoint off = at - position_in_frame(frame, menu);
    if (!off.isNull()) menu->move(menu->pos() + (QPointF(off) * popup_zoom(frame)).toPoint());
  }
  static void clip_to_screen(DeviceFrame* frame, QMenu* menu) {
    const int screen_h = frame->view_rect().height();
    if (menu->height() <= screen_h) {
      if (!menu->mask().isEmpty()) menu->clearMask();
      return;
    }
    const int y = position_in_frame(frame, menu).y();
    menu->setMask(QRegion(0, -y, menu->width(), screen_h));
  }
  static QPoint position_in_frame(DeviceFrame* frame, QMenu* menu) {
    QGraphicsProxyWidget* own = menu->graphicsProxyWidget();
    QGraphicsProxyWidget* of_frame = frame->graphicsProxyWidget();
    if (own && of_frame) return (own->scenePos() - of_frame->scenePos()).toPoint();
    return popup_to_frame(frame, menu->pos());
  }
};

}  // namespace

bool drawn_in_zoom_window(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* f = qobject_cast<const DeviceFrame*>(w)) return f->graphicsProxyWidget() != nullptr;
  return false;
}

Qt::WindowFlags own_window_flags(const QWidget* parent) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
  if (parent && drawn_in_zoom_window(parent)) flags |= Qt::BypassGraphicsProxyWidget;
  return flags;
}

void centre_over_screen(QWidget* dialog, const QWidget* parent) {
  if (!parent || !drawn_in_zoom_window(parent)) return;  // the toolkit centres it over its parent
  dialog->adjustSize();
  dialog->move(screen_rect_on_desktop(parent).center() - dialog->rect().center());
}

void activate_screen_window(QWidget* widget) {
  QWidget* window = widget->window();
  if (DeviceFrame* f = frame_of(widget))
    if (QGraphicsProxyWidget* proxy = f->graphicsProxyWidget())
      if (proxy->scene() && !proxy->scene()->views().isEmpty()) window = proxy->scene()->views().first()->window();
  window->activateWindow();
  widget->setFocus();
}

QRect screen_rect_on_desktop(const QWidget* widget) {
  const QWidget* top = widget->window();
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* f = qobject_cast<const DeviceFrame*>(w)) top = f;
  double zoom = 1.0;
  if (auto* f = qobject_cast<const DeviceFrame*>(top)) zoom = popup_zoom(f);
  return QRect(top->mapToGlobal(QPoint(0, 0)), (QSizeF(top->size()) * zoom).toSize());
}

QPoint menu_position_in_screen(const QRect& screen, QSize size, QPoint wanted, const QRect& parent) {
  int x = wanted.x();
  if (!parent.isNull()) {
    x = parent.right() + 1;
    if (x + size.width() > screen.right() + 1) x = parent.left() - size.width();
  }
  x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
  int y = std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  return QPoint(x, y);
}

void keep_menu_in_screen(QMenu* menu) {
  static auto* filter = new ScreenMenuFilter(qApp);
  menu->installEventFilter(filter);
  QObject::connect(menu, &QMenu::hovered, menu, [menu](QAction* a) { ScreenMenuFilter::keep_visible(menu, a); });
}

static void fill_items(QMenu* menu, const std::vector<MenuItem>& items, DeviceScreen* screen) {
  for (const MenuItem& item : items) {
    QString text = QString::fromStdU16String(item.text);
    if (item.command == 0) {
      QMenu* sub = menu->addMenu(text);
      keep_menu_in_screen(sub);
      fill_items(sub, item.children, screen);
      continue;
    }
    QAction* a = menu->addAction(text);
    a->setData(item.command);
    a->setObjectName(QStringLiteral("command_%1").arg(item.command));
    CommandState st = screen ? screen->command_state(item.command) : CommandState{};
    a->setEnabled(st.enabled);
    a->setCheckable(st.checkable || st.checked);
    a->setChecked(st.checked);
    int id = item.command;
    QObject::connect(a, &QAction::triggered, menu, [screen = QPointer<DeviceScreen>(screen), id] {
      if (screen) screen->on_command(id);
    });
  }
}

void fill_menu(QMenu* menu, int menu_resource_id, DeviceScreen* screen) {
  // Submenus of the last build go too. A rebuild may run inside one of their
  // actions, so they are deleted later; their actions lose their names at
  // once, so nothing finds the old ones.
  for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    for (QAction* a : sub->findChildren<QAction*>()) a->setObjectName(QString());
    sub->setObjectName(QString());
    sub->deleteLater();
  }
  menu->clear();
  if (const MenuResource* res = menu_resource(menu_resource_id)) fill_items(menu, res->items, screen);
}

// ------------------------------------------------------------------ SoftKeyBar

SoftKeyBar::SoftKeyBar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  left_ = new QPushButton(this);
  right_ = new QPushButton(QString::fromStdU16String(load_catalogue_text(101)), this);
  left_->setObjectName("soft_key_left");
  right_->setObjectName("soft_key_right");
  for (QPushButton* b : {left_, right_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setFlat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
  }
  menu_ = new QMenu(this);
  menu_->setObjectName("soft_key_menu");
  keep_menu_in_screen(menu_);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(32, 32, 32));
  p.setColor(QPalette::Button, QColor(32, 32, 32));
  p.setColor(QPalette::ButtonText, Qt::white);
  setPalette(p);
  left_->setPalette(p);
  right_->setPalette(p);
  connect(left_, &QPushButton::clicked, this, &SoftKeyBar::press_left);
  connect(right_, &QPushButton::clicked, this, &SoftKeyBar::press_right);
}

void SoftKeyBar::set_screen(DeviceScreen* screen) {
  screen_ = screen;
  left_->setText(screen ? screen->left_key_text() : QString());
  bool own_right = screen && screen->right_key_command() != 0;
  right_->setText(own_right ? screen->right_key_text() : QString::fromStdU16String(load_catalogue_text(101)));
  right_->setVisible(own_right || (screen && screen->menu_resource_id() != 0));
  rebuild_menu();
}

void SoftKeyBar::rebuild_menu() { fill_menu(menu_, screen_ ? screen_->menu_resource_id() : 0, screen_); }

void SoftKeyBar::press_left() {
  if (screen_) screen_->on_command(screen_->left_key_command());
}

void SoftKeyBar::press_right() {
  if (screen_ && screen_->right_key_command() != 0) return screen_->on_command(screen_->right_key_command());
  if (!screen_ || screen_->menu_resource_id() == 0) return;
  rebuild_menu();  // greying and checks as they are now
  // Above the right key, its right edge on the screen's; the menu moves in
  // from there as it shows.
  menu_->ensurePolished();
  QWidget* frame = window();
  if (auto* f = frame_of(this)) frame = f;
  QPoint at = right_->mapTo(frame, QPoint(right_->width(), 0));
  QSize size = menu_->sizeHint();
  menu_->popup(frame->mapToGlobal(QPoint(at.x() - size.width(), at.y() - size.height())));
  highlight_first_item(menu_);
}

// ------------------------------------------------------------------ DeviceFrame

namespace {

// Scroll bars as wide as the screen's size class wants them.
class ScreenStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_ScrollBarExtent) return 13 * scale();
    if (metric == PM_ScrollBarSliderMin) return 20 * scale();
    // Check boxes and option buttons beside the screen's text size.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight || metric == PM_ExclusiveIndicatorWidth ||
        metric == PM_ExclusiveIndicatorHeight)
      return 13 * scale();
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  // A narrow drop-down list (the hemisphere boxes of a small screen) keeps
  // room for its text: its arrow narrows to a third of the box at most.
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    QRect r = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_ComboBox || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField)) return r;
    const QRect box = option->rect;
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
    const int narrow = std::max(8 * scale(), box.width() / 3);
    if (arrow.width() <= narrow) return r;
    if (part == SC_ComboBoxArrow) return QRect(arrow.right() + 1 - narrow, arrow.top(), narrow, arrow.height());
    r.setRight(std::max(r.left(), r.right() + arrow.width() - narrow));
    return r;
  }
  // A menu item measured for the desktop leaves too little room for its text
  // once the check and arrow columns are drawn at the screen's text size: it
  // is made a third of a text height wider.
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem)
      if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
          item && item->menuItemType != QStyleOptionMenuItem::Separator)
        s.rwidth() += QFontMetrics(item->font).height() / 3;
    return s;
  }
};

QIcon program_icon() {
  static QIcon icon = [] {
    QIcon i;
    const QString folder = QString::fromStdU16String(program_path(u"icons"));
    // The sizes a window manager shows a window icon at (title bar, task
    // list, switcher); the large ones are for the menu entry's theme icon
    // and would only be decoded for nothing at every start.
    for (int size : {16, 22, 24, 32, 48, 64}) {
      QString file = QStringLiteral("%1/tovik-%2.png").arg(folder).arg(size);
      if (QFileInfo::exists(file)) i.addFile(file, QSize(size, size));
    }
    return i.isNull() ? QIcon::fromTheme(QStringLiteral("tovik")) : i;
  }();
  return icon;
}

bool is_text_input(QWidget* w) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return !edit->isReadOnly();
  if (auto* edit = qobject_cast<QTextEdit*>(w)) return !edit->isReadOnly();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return !edit->isReadOnly();
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->isEditable();
  return false;
}

// The keys that act as the Back key. Backspace is Back only outside a text
// box: judged by the widget the key goes to, which is also the focus widget
// when the window is active, and the only one that knows when it is not.
bool is_back_key(const QKeyEvent* e, QWidget* receiver) {
  if (e->key() == Qt::Key_Escape) return true;
  if (e->key() == Qt::Key_Left && (e->modifiers() & Qt::AltModifier)) return true;
  return e->key() == Qt::Key_Backspace && !is_text_input(receiver);
}

}  // namespace

DeviceFrame::DeviceFrame(QSize screen, QWidget* parent) : QWidget(parent), screen_(screen) {
  setFixedSize(screen_);
  if (!dynamic_cast<ScreenStyle*>(QApplication::style())) QApplication::setStyle(new ScreenStyle);
  // The icon's files are read once the event loop runs, after the window has
  // mapped: the desktop takes a new icon as it takes the first.
  QTimer::singleShot(0, this, [this] { setWindowIcon(program_icon()); });
  setWindowTitle(QString::fromStdU16String(load_catalogue_text(1)));
  bar_ = new SoftKeyBar(this);
  bar_->setGeometry(0, screen_.height() - soft_key_height(), screen_.width(), soft_key_height());
  // The keys' text grows with the bar, as the rest of the screen does.
  QFont keys = font_at_pixels(soft_key_height() / 2);
  bar_->left_button()->setFont(keys);
  bar_->right_button()->setFont(keys);
  qApp->installEventFilter(this);
}

int DeviceFrame::soft_key_height() const {
  // Twice as tall on VGA-class screens, as the rest of the screen is.
  return std::min(screen_.width(), screen_.height()) >= 480 ? 52 : 26;
}

QRect DeviceFrame::view_rect() const { return QRect(0, 0, screen_.width(), screen_.height() - soft_key_height()); }

void DeviceFrame::open_view(DeviceScreen* view) {
  view->setParent(this);
  view->setGeometry(view_rect());
  if (DeviceScreen* owner = top_view()) {
    // Hiding the owner takes the keyboard from its control: remembered for
    // when the owner shows again.
    owner->focus_before_cover_ = owner->focus_target();
    owner->hide();
  }
  views_.push_back(view);
  view->show();
  view->raise();
  // A view that gave one of its controls the keyboard as it showed keeps it there.
  view->focus_target()->setFocus();
  bar_->set_screen(view);
  update_title();
}

void DeviceFrame::close_view(DeviceScreen* view) {
  if (views_.size() <= 1 || views_.front() == view) return;  // the main screen stays
  for (auto it = views_.begin(); it != views_.end(); ++it) {
    if (*it == view) {
      views_.erase(it);
      break;
    }
  }
  view->hide();
  view->deleteLater();
  if (DeviceScreen* top = top_view()) {
    top->show();
    top->focus_target()->setFocus();
    bar_->set_screen(top);
  }
  update_title();
}

void DeviceFrame::refocus_top_view() {
  refocus_queued_ = false;
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
  DeviceScreen* top = top_view();
  if (!top || !isVisible()) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus && top->isAncestorOf(focus) && focus->window()->isActiveWindow()) return;
  activate_screen_window(top->focus_target());
}

QString DeviceFrame::title_for_views() const {
  QString title = QString::fromStdU16String(load_catalogue_text(1));
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if (*it && !(*it)->view_title().isEmpty()) return title + QStringLiteral(" \u2013 ") + (*it)->view_title();
  return title;
}

void DeviceFrame::update_title() { setWindowTitle(title_for_views()); }

DeviceScreen* DeviceFrame::top_view() const {
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

void DeviceFrame::bring_to_front() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

bool DeviceFrame::handle_device_key(QKeyEvent* e, QWidget* receiver) {
  DeviceScreen* top = top_view();
  if (!top) return false;
  if (e->key() == Qt::Key_F1) return bar_->press_left(), true;
  if (e->key() == Qt::Key_F2) return bar_->press_right(), true;
  if (e->key() == Qt::Key_Q && (e->modifiers() & Qt::ControlModifier)) return top->on_command(kCommandBack), true;
  if (is_back_key(e, receiver)) return top->on_back_key(), true;
  return false;
}

void DeviceFrame::keyPressEvent(QKeyEvent* e) {
  if (!handle_device_key(e, QApplication::focusWidget())) QWidget::keyPressEvent(e);
}

bool DeviceFrame::eventFilter(QObject* watched, QEvent* event) {
  // A pop-up of this screen (a menu, a drop-down list) that closes leaves the
  // keyboard nowhere, most of all inside the zoom window's scene: the top view
  // gets it back once the pop-up has gone.
  if (event->type() == QEvent::Hide && !refocus_queued_) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->windowType() == Qt::Popup && frame_of(w->parentWidget()) == this) {
      refocus_queued_ = true;
      QTimer::singleShot(0, this, &DeviceFrame::refocus_top_view);
    }
  }
  // The device keys work whichever control has the focus, but not inside
  // message boxes and menus of their own.
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this && !qobject_cast<QMenu*>(w)) {
      auto* e = static_cast<QKeyEvent*>(event);
      if (e->key() == Qt::Key_F1 || e->key() == Qt::Key_F2 || is_back_key(e, w) ||
          (e->key() == Qt::Key_Q && (e->modifiers() & Qt::ControlModifier)))
        return handle_device_key(e, w);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DeviceFrame::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

}  // namespace tovik

/*
 * Shows a stack of screens in a fixed-size window with two soft keys below them. DeviceFrame keeps
 * the stack: open_view() and close_view() change which screen is visible and hand the top one to
 * SoftKeyBar, which takes its key texts and menu from it. Soft keys and menu actions reach the
 * screen through on_command(), Escape through on_back_key(). A screen finds its frame by walking
 * up its parents, so its close_view() and soft_keys_changed() do nothing while it has none. An
 * event filter places menus within the view area as they show.
 */
#include "platform/ui/device_frame.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "platform/ui/fonts.hpp"
#include "shell/menus.hpp"
#include "shell/messages.hpp"

namespace tovik {

// ------------------------------------------------------------------ DeviceScreen

DeviceScreen::DeviceScreen(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

QString DeviceScreen::left_key_text() const { return QString::fromStdU16String(load_catalogue_text(2301)); }

void DeviceScreen::on_command(int id) {
  if (id == kCommandBack) close_view();
}

DeviceFrame* DeviceScreen::frame() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* f = qobject_cast<DeviceFrame*>(w)) return f;
  return nullptr;
}

void DeviceScreen::close_view() {
  if (DeviceFrame* f = frame()) f->close_view(this);
}

// A covered screen leaves the bar alone, since the bar shows the top view; close_view() on the
// frame reads the texts afresh once this screen is on top again.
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

QAction* first_enabled_action(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (a->isEnabled() && a->isVisible() && !a->isSeparator()) return a;
  return nullptr;
}

// Moves a menu into the device screen as it shows.
class ScreenMenuFilter : public QObject {
 public:
  using QObject::QObject;
  // Returns false throughout, so the menu still gets its events and the filter only adds font and
  // position. The font is set before place() runs, because sizeHint() depends on it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu) return false;
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) apply_font(menu);
    if (event->type() == QEvent::Show) place(menu);
    return false;
  }

 private:
  static void apply_font(QMenu* menu) {
    QFont f = ui_font(kDialogFontUnits);
    if (menu->font() != f) menu->setFont(f);
  }
  static void place(QMenu* menu) {
    DeviceFrame* frame = frame_of(menu->parentWidget());
    if (!frame) return;
    // The view area starts at the frame's origin, so its size is all that is needed; the soft keys
    // lie outside it and stay uncovered.
    QRect screen(frame->mapToGlobal(QPoint(0, 0)), frame->view_rect().size());
    QSize size = menu->sizeHint();
    size.setWidth(std::min(size.width(), screen.width()));
    QRect parent;
    QPoint wanted = menu->pos();
    // A submenu goes beside the open menu that owns it, level with its item. For other menus
    // `parent` stays null and the popup position is the one wanted.
    if (auto* owner = qobject_cast<QMenu*>(menu->parentWidget()); owner && owner->isVisible()) {
      parent = owner->geometry();
      QRect item = owner->actionGeometry(menu->menuAction());
      if (!item.isNull()) wanted.setY(owner->mapToGlobal(item.topLeft()).y());
    }
    menu->setGeometry(QRect(menu_position_in_screen(screen, size, wanted, parent), size));
    if (!menu->activeAction())
      if (QAction* a = first_enabled_action(menu)) menu->setActiveAction(a);
  }
};

}  // namespace

// Tries the right side of the parent menu, then its left, and last clamps to the screen. On a
// screen 240 wide with a parent from x 100 to 219, a menu 80 wide would start at 220 and pass the
// edge, so it moves to 100 - 80 = 20. QRect::right() is left + width - 1, hence the + 1.
QPoint menu_position_in_screen(const QRect& screen, QSize size, QPoint wanted, const QRect& parent) {
  int x = wanted.x();
  if (!parent.isNull()) {
    x = parent.right() + 1;
    if (x + size.width() > screen.right() + 1) x = parent.left() - size.width();
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; a menu wider than the screen starts at its left edge.
  x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
  int y = std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  return QPoint(x, y);
}

void keep_menu_in_screen(QMenu* menu) {
  static auto* filter = new ScreenMenuFilter(qApp);
  menu->installEventFilter(filter);
}

static void fill_items(QMenu* menu, const std::vector<MenuItem>& items, DeviceScreen* screen) {
  for (const MenuItem& item : items) {
    QString text = QString::fromStdU16String(item.text);
    // Command 0 marks a submenu, filled by recursion and given the same screen filter.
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
    // The QPointer turns null when the screen is deleted, so an action that outlives its screen
    // does nothing.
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
    // This search is recursive, so actions in nested submenus lose their names too.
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
    // The keys take no focus, so pressing one leaves it with the control in the view.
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
  // With a command of its own the right key shows the screen's text; otherwise it opens the menu,
  // and it is hidden when there is no menu either.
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
  QPoint at = right_->mapToGlobal(QPoint(right_->width(), 0));
  // Measured after ensurePolished(), whose Polish event makes ScreenMenuFilter set the font, so
  // the size is that of the menu as it will show.
  QSize size = menu_->sizeHint();
  menu_->popup(QPoint(at.x() - size.width(), at.y() - size.height()));
  if (QAction* a = first_enabled_action(menu_)) menu_->setActiveAction(a);
}

// ------------------------------------------------------------------ DeviceFrame

DeviceFrame::DeviceFrame(QSize screen, QWidget* parent) : QWidget(parent), screen_(screen) {
  setFixedSize(screen_);
  setWindowTitle(QString::fromStdU16String(load_catalogue_text(1)));
  bar_ = new SoftKeyBar(this);
  bar_->setGeometry(0, screen_.height() - soft_key_height(), screen_.width(), soft_key_height());
  // The keys' text grows with the bar, as the rest of the screen does.
  QFont keys = font_at_pixels(soft_key_height() / 2);
  bar_->left_button()->setFont(keys);
  bar_->right_button()->setFont(keys);
  // Installed on the application, so device keys are seen before the focused control gets them.
  qApp->installEventFilter(this);
}

// The smaller side decides, so turning the screen keeps the height: 240 x 320 gives 26 and 480 x
// 640 gives 52.
int DeviceFrame::soft_key_height() const {
  // Twice as tall on VGA-class screens, as the rest of the screen is.
  return std::min(screen_.width(), screen_.height()) >= 480 ? 52 : 26;
}

QRect DeviceFrame::view_rect() const { return QRect(0, 0, screen_.width(), screen_.height() - soft_key_height()); }

void DeviceFrame::open_view(DeviceScreen* view) {
  view->setParent(this);
  view->setGeometry(view_rect());
  // Must come before push_back(), after which top_view() is the new view.
  if (DeviceScreen* owner = top_view()) owner->hide();
  views_.push_back(view);
  view->show();
  view->raise();
  view->setFocus();
  bar_->set_screen(view);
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
  // Deferred, because the call may come from the view's own on_command(), which still has to
  // return.
  view->deleteLater();
  if (DeviceScreen* top = top_view()) {
    top->show();
    top->setFocus();
    bar_->set_screen(top);
  }
}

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

bool DeviceFrame::handle_device_key(QKeyEvent* e) {
  DeviceScreen* top = top_view();
  if (!top) return false;
  if (e->key() == Qt::Key_F1) return bar_->press_left(), true;
  if (e->key() == Qt::Key_F2) return bar_->press_right(), true;
  // Ctrl+Q sends kCommandBack directly, while Escape calls on_back_key(). True tells the caller
  // that the key is used up.
  if (e->key() == Qt::Key_Q && (e->modifiers() & Qt::ControlModifier)) return top->on_command(kCommandBack), true;
  if (e->key() == Qt::Key_Escape) return top->on_back_key(), true;
  return false;
}

void DeviceFrame::keyPressEvent(QKeyEvent* e) {
  if (!handle_device_key(e)) QWidget::keyPressEvent(e);
}

bool DeviceFrame::eventFilter(QObject* watched, QEvent* event) {
  // The device keys work whichever control has the focus, but not inside
  // message boxes and menus of their own.
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this && !qobject_cast<QMenu*>(w)) {
      // A true result stops the event here, so neither the focused control nor keyPressEvent()
      // handles the key again. With no view open the result is false and the key goes on as usual.
      auto* e = static_cast<QKeyEvent*>(event);
      if (e->key() == Qt::Key_F1 || e->key() == Qt::Key_F2 || e->key() == Qt::Key_Escape ||
          (e->key() == Qt::Key_Q && (e->modifiers() & Qt::ControlModifier)))
        return handle_device_key(e);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DeviceFrame::closeEvent(QCloseEvent* event) {
  // Emitted before the event is accepted, so directly connected slots run while the window is
  // still open.
  emit closing();
  event->accept();
}

}  // namespace tovik

/*
 * Shows HTML pages whose pictures come from the store. A document goes through render_html into
 * the browser, which asks loadResource for each picture, and that looks it up by address and the
 * global current_cache. Clicked links, keys and menu commands come back to HtmlView, which may
 * replace document_ or download pictures and then renders again so that the new files are found.
 * One global pointer remembers the viewer opened last, and show_html closes that one before it
 * makes another.
 */
#include "views/ui/html_view.hpp"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

#include "gps/ui/area_map_view.hpp"
#include "platform/fs.hpp"
#include "platform/ui/fonts.hpp"
#include "platform/ui/skin.hpp"
#include "platform/ui/tap_and_hold.hpp"
#include "platform/ui/wait_cursor.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/images.hpp"
#include "store/cache_record.hpp"
#include "store/ui/note_editor.hpp"
#include "views/html_links.hpp"

namespace tovik {

namespace {

// A QPointer turns null when its widget is destroyed, so html_view() can't return a dangling
// viewer.
QPointer<HtmlView> open_viewer;

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

bool offline() { return settings.REG_OFFLINE_MODE == 1; }

QImage read_scaled(const std::u16string& path) {
  QImageReader reader(qs(path));
  // Only real pictures are decoded, whatever the file name says.
  if (!file_is_image(path) || !reader.canRead()) return {};
  QSize size = reader.size();
  // Some formats can't tell their size before decoding; those are read at full size. For the
  // others the reader scales while decoding, so the large picture need not be kept in memory.
  if (size.isValid()) {
    ImageSize fitted = fit_image_size({size.width(), size.height()});
    if (fitted.width != size.width() || fitted.height != size.height())
      reader.setScaledSize(QSize(fitted.width, fitted.height));
  }
  return reader.read();
}

}  // namespace

// Gives a null image whenever nothing usable is stored. A File source is returned as a whole
// picture; the other sources are strips of cells side by side, from which one cell is cut and its
// background made transparent.
QImage stored_image_for(std::u16string_view address) {
  StoredImage s = locate_stored_image(address, current_cache.cache_code, scale());
  if (s.path.empty() || !path_is_file(s.path)) return {};
  if (s.source == StoredImage::Source::File) return read_scaled(s.path);
  QImage strip = read_scaled(s.path);
  // At least 1, as the width is divided by it below.
  int across = std::max(1, s.cells_across);
  if (strip.isNull() || s.cell < 0 || s.cell >= across) return {};
  // Measured on the strip as read, so the cut still fits after scaling. A strip 100 wide with 5
  // cells gives w = 20, and cell 3 starts at x = 60.
  int w = strip.width() / across;
  QImage cell = strip.copy(s.cell * w, 0, w, strip.height()).convertToFormat(QImage::Format_ARGB32);
  // The skin's transparent colour.
  for (int y = 0; y < cell.height(); ++y) {
    // The conversion to ARGB32 above is what allows a scan line to be read as QRgb values. The
    // comparison masks out alpha, and 0 is fully transparent.
    auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
    for (int x = 0; x < cell.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (kSkinTransparent & 0xFFFFFF)) line[x] = 0;
  }
  return cell;
}

// ------------------------------------------------------------------ browser

StoreTextBrowser::StoreTextBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName("html_control");
  // With link opening off, a click just emits anchorClicked, and HtmlView::follow_link decides
  // what happens.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  setUndoRedoEnabled(false);
  setFont(ui_font(11));
}

QVariant StoreTextBrowser::loadResource(int type, const QUrl& name) {
  // Counts refused requests too, while answered_ grows only when a picture is handed over; the
  // difference is what the page lacks.
  ++requests_;
  // Nothing is ever read from the network or from files outside the store:
  // images come from the stored-image provider, everything else is refused.
  if (type != QTextDocument::ImageResource) return {};
  QImage image = stored_image_for(name.toString().toStdU16String());
  if (image.isNull()) return {};
  ++answered_;
  return image;
}

// ------------------------------------------------------------------ viewer

void render_html(QTextBrowser* control, std::u16string_view document, std::u16string_view anchor) {
  control->clear();
  control->setHtml(QStringLiteral("<html><body>") + qs(document) + QStringLiteral("</body></html>"));
  // Has to follow setHtml, since the anchor must exist in the new document.
  if (!anchor.empty()) control->scrollToAnchor(qs(anchor));
}

HtmlView::HtmlView(std::u16string document, HtmlOptions options, QWidget* parent)
    : DeviceScreen(parent), document_(std::move(document)), options_(options) {
  setObjectName("TOVIK_SHOW_HTML_WND_CLASS");
  browser_ = new StoreTextBrowser(this);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow_link(url.toString()); });
  // Installed on the viewport, which receives the mouse events of a scroll area; the key filter
  // below goes on the browser itself, which holds the focus.
  install_tap_and_hold(browser_->viewport(), kHtmlContextMenu, [this](int command) {
    if (command == html_cmd::Copy) copy_selection();
  });
  browser_->installEventFilter(this);
  render();
  open_viewer = this;
}

HtmlView::~HtmlView() = default;

void HtmlView::resizeEvent(QResizeEvent* event) {
  browser_->setGeometry(rect());
  DeviceScreen::resizeEvent(event);
}

bool HtmlView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == browser_ && event->type() == QEvent::KeyPress && browse_key(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return DeviceScreen::eventFilter(watched, event);
}

// True means the key is used up. That includes a step that finds no further page, so at either end
// the arrow doesn't scroll the browser instead.
bool HtmlView::browse_key(int qt_key) {
  if (options_.browse_mode == 0 || !options_.step) return false;
  if (qt_key != Qt::Key_Left && qt_key != Qt::Key_Right) return false;
  std::u16string next;
  if (options_.step(qt_key == Qt::Key_Right, next)) {
    document_ = std::move(next);
    render();
  }
  return true;
}

void HtmlView::render(const std::u16string& anchor) { render_html(browser_, document_, anchor); }

void HtmlView::copy_selection() {
  QString text = browser_->textCursor().selectedText();
  if (text.isEmpty()) return;
  // Qt's selectedText() separates paragraphs with U+2029 and lines with U+2028; other programs
  // expect newlines.
  text.replace(QChar(0x2029), QChar('\n'));
  text.replace(QChar(0x2028), QChar('\n'));
  set_clipboard_text(text.toStdU16String());
}

// The order matters offline: anchors and stored pictures still work, and just the links left over
// need the network.
void HtmlView::follow_link(const QString& qlink) {
  std::u16string link = qlink.toStdU16String();
  if (!link.empty() && link.front() == u'#') {
    browser_->scrollToAnchor(qlink.mid(1));
    return;
  }
  if (is_image_link(link)) {
    open_image_link(link);
    return;
  }
  if (offline()) {
    fail(this, 1190, u"");
    return;
  }
  open_in_browser(this, link);
}

void HtmlView::open_image_link(const std::u16string& link) {
  std::u16string address = image_link_address(link);
  auto folder = image_folder(ImageKind::CacheImage, current_cache.cache_code);
  if (!folder) return;
  std::u16string path = stored_image_name(address, *folder);
  if (path_is_file(path)) {
    if (is_area_map_address(address)) {
      if (DeviceFrame* f = frame()) open_area_map(f, path, options_.area_map_focus);
      return;
    }
    open_stored_image(this, path);
    return;
  }
  if (offline()) {
    fail(this, 1190, u"");
    return;
  }
  bool ok;
  {
    // The inner block ends the wait cursor before a failure message can appear.
    WaitCursor wait;
    ok = download_image_on_demand(address, path);
  }
  if (!ok) {
    fail(this, 1087, address);
    return;
  }
  // The picture isn't opened after a download; the page is drawn again with it and scrolled to its
  // place.
  render(std::u16string(kImageLinkMarker) + link_file_part(link));
}

CommandState HtmlView::command_state(int id) const {
  CommandState st;
  switch (id) {
    // Reloading an overview fetches it anew, so it needs the network; other pages are merely drawn
    // again and stay enabled offline.
    case html_cmd::Reload: st.enabled = !(options_.overview_mode && offline()); break;
    case html_cmd::DownloadStaticMap: st.enabled = !offline(); break;
    case html_cmd::Note:
      st.enabled = options_.note_subject == 1 ? !current_cache.cache_code.empty() : !options_.note_code.empty();
      break;
    // The waypoint target comes with later work.
    case html_cmd::SetWaypointLocation:
    case html_cmd::Paste: st.enabled = false; break;
    default: break;
  }
  return st;
}

void HtmlView::on_command(int id) {
  if (id == kCommandBack) {
    close_view();
    return;
  }
  // Back was handled above, so it works whatever command_state says; a disabled command that
  // arrives here does nothing.
  if (!command_state(id).enabled) return;
  switch (id) {
    case html_cmd::Reload:
      if (options_.overview_mode) {
        std::u16string fresh;
        // On failure the old document stays on screen.
        if (!profile_overview(this, false, options_.overview_kind == 1, fresh)) return;
        document_ = fresh;
      }
      render();
      return;
    case html_cmd::DownloadStaticMap: {
      {
        WaitCursor wait;
        download_page_images(this, document_);
      }
      render();
      return;
    }
    case html_cmd::Copy: copy_selection(); return;
    case html_cmd::Note:
      if (DeviceFrame* f = frame()) {
        if (options_.note_subject == 1)
          open_note_editor(f, NoteSubject::Cache, current_cache.cache_code);
        else
          open_note_editor(f, NoteSubject::Trackable, options_.note_code);
      }
      return;
    default: return;
  }
}

HtmlView* show_html(DeviceFrame* frame, std::u16string document, HtmlOptions options) {
  // Must come before the constructor, which overwrites open_viewer with the new view.
  if (open_viewer) open_viewer->close_view();
  auto* view = new HtmlView(std::move(document), options);
  frame->open_view(view);
  // Without the focus, the arrow keys would not reach the browser's event filter.
  view->browser()->setFocus();
  return view;
}

HtmlView* html_view() { return open_viewer; }

}  // namespace tovik

/*
 * Shows one HTML text in a text browser and routes what the user does with it. A page runs from
 * show_html through render to setHtml; laying it out calls loadResource for the pictures, which
 * are answered from the stored files and the skin. A tapped link comes back as the text remembered
 * at the press and goes through follow_link to an anchor, a picture or the web browser. Commands
 * and the Left and Right keys may replace document_ and then call render again. The open viewer,
 * the settings and current_cache are state shared with the rest of the program.
 */
#include "ui/views/html_view.hpp"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <map>

#include "platform/fs.hpp"
#include "shell/settings.hpp"
#include "site/download.hpp"
#include "site/images.hpp"
#include "store/cache_record.hpp"
#include "store/user_waypoints.hpp"
#include "ui/gps/area_map_view.hpp"
#include "ui/gps/gps_monitor.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "ui/platform/wait_cursor.hpp"
#include "ui/site/window_site.hpp"
#include "ui/store/note_editor.hpp"
#include "views/html_links.hpp"

namespace tovik {

namespace {

// A QPointer turns null by itself when the view is destroyed, so html_view() and show_html never
// see a dangling viewer and the destructor has nothing to reset.
QPointer<HtmlView> open_viewer;

QString qs(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

bool offline() { return settings.REG_OFFLINE_MODE == 1; }

QImage read_scaled(const std::u16string& path) {
  QImageReader reader(qs(path));
  // Only real pictures are decoded, whatever the file name says.
  if (!file_is_image(path) || !reader.canRead()) return {};
  QSize size = reader.size();
  // A format that doesn't tell its size ahead gives an invalid one, and the picture is then read
  // unscaled. The scaled size has to be set before read(), which delivers the image already
  // fitted.
  if (size.isValid()) {
    ImageSize fitted = fit_image_size({size.width(), size.height()});
    if (fitted.width != size.width() || fitted.height != size.height())
      reader.setScaledSize(QSize(fitted.width, fitted.height));
  }
  return reader.read();
}

// The skin's transparent colour made transparent.
QImage keyed(QImage image) {
  // Four bytes a pixel are needed both to read a scan line as QRgb and to hold the alpha of the
  // zero written below. The comparison masks the alpha byte out, so only the colour counts.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (kSkinTransparent & 0xFFFFFF)) line[x] = 0;
  }
  return image;
}

// Skin pictures are decoded once a run: a page of logs asks for the same
// icons many times.
QImage skin_picture(const std::u16string& path) {
  static std::map<std::u16string, QImage> decoded;
  auto it = decoded.find(path);
  // A picture that can't be read is remembered as a null image as well and is not tried again
  // during the run.
  if (it == decoded.end()) it = decoded.emplace(path, keyed(read_scaled(path))).first;
  return it->second;
}

}  // namespace

QImage stored_image_for(std::u16string_view address) {
  StoredImage s = locate_stored_image(address, current_cache.cache_code, scale());
  if (s.path.empty() || !path_is_file(s.path)) return {};
  // A stored file is read afresh at each request, so one downloaded meanwhile shows on the next
  // render; skin pictures go through the run-long cache.
  if (s.source == StoredImage::Source::File) return s.is_default ? skin_picture(s.path) : read_scaled(s.path);
  QImage strip = skin_picture(s.path);
  // At least one cell is assumed, which keeps the division below from dividing by zero. With a
  // strip 160 wide and 10 cells across, w is 16 and cell 3 is copied from x = 48.
  int across = std::max(1, s.cells_across);
  if (strip.isNull() || s.cell < 0 || s.cell >= across) return {};
  int w = strip.width() / across;
  return strip.copy(s.cell * w, 0, w, strip.height());
}

QImage placeholder_in_box(const QImage& placeholder, QSize box) {
  // Without a usable box there is nothing to centre in, so the placeholder goes back as it is.
  if (placeholder.isNull() || !box.isValid() || box.isEmpty()) return placeholder;
  ImageSize fitted = fit_image_size({box.width(), box.height()});
  box = QSize(fitted.width, fitted.height);
  QImage canvas(box, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QImage picture = placeholder;
  // The picture is shrunk when it exceeds the box but never enlarged. A 32 by 32 picture in a 100
  // by 60 box is drawn at (34, 14).
  if (picture.width() > box.width() || picture.height() > box.height())
    picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter p(&canvas);
  p.drawImage((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2, picture);
  p.end();
  return canvas;
}

namespace {

// The size the document asks for an image in (its width and height
// attributes); an invalid size when it gives none.
QSize asked_size(const QTextDocument* document, const QString& name, QSize natural) {
  // Looks the image up by name in the text already in the document. The first fragment with that
  // name decides, even if a later one asks for another size.
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      QTextImageFormat image = f.toImageFormat();
      if (image.name() != name) continue;
      double w = image.width(), h = image.height();
      if (w <= 0 && h <= 0) return {};
      // A side that is not given follows from the natural proportions: width 200 alone for a
      // picture of 50 by 100 gives a height of 200 * 100 / 50 = 400.
      if (w <= 0) w = h * natural.width() / std::max(1, natural.height());
      if (h <= 0) h = w * natural.height() / std::max(1, natural.width());
      return QSize(static_cast<int>(w), static_cast<int>(h));
    }
  return {};
}

}  // namespace

// ------------------------------------------------------------------ browser

StoreTextBrowser::StoreTextBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName("html_control");
  // The browser must not navigate by itself, as that would replace the page. It still emits
  // anchorClicked, which HtmlView handles.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  setUndoRedoEnabled(false);
  setFont(ui_font(11));
}

void StoreTextBrowser::mousePressEvent(QMouseEvent* event) {
  // The anchor is taken before the base class handles the press, so link_text has it when the
  // click is reported.
  pressed_anchor_ = anchorAt(event->position().toPoint());
  QTextBrowser::mousePressEvent(event);
}

QString StoreTextBrowser::link_text(const QUrl& clicked) const {
  if (clicked.isValid() && !clicked.isEmpty()) return clicked.toString();
  if (!pressed_anchor_.isEmpty()) return pressed_anchor_;
  return textCursor().charFormat().anchorHref();  // a link entered with the keys
}

QVariant StoreTextBrowser::loadResource(int type, const QUrl& name) {
  // Counts refused requests too. The screen state is sampled at the first request alone, since
  // later ones say nothing about whether the page was laid out too early.
  if (++requests_ == 1) {
    auto* viewer = qobject_cast<DeviceScreen*>(parentWidget());
    on_screen_at_first_request_ = isVisible() && viewer && viewer->frame() && viewer->frame()->top_view() == viewer;
  }
  // Nothing is ever read from the network or from files outside the store:
  // images come from the stored-image provider, everything else is refused.
  if (type != QTextDocument::ImageResource) return {};
  const std::u16string address = name.toString().toStdU16String();
  QImage image = stored_image_for(address);
  if (image.isNull()) return {};
  ++answered_;
  // The picture of a missing image is drawn at its own size in the box the
  // page asks for, never stretched over it.
  if (locate_stored_image(address, current_cache.cache_code, scale()).is_default) {
    // The address was resolved a second time because stored_image_for returns just the picture,
    // not whether it is the default one.
    QSize box = asked_size(document(), name.toString(), image.size());
    if (box.isValid()) return placeholder_in_box(image, box);
  }
  return image;
}

// ------------------------------------------------------------------ viewer

void render_html(QTextBrowser* control, std::u16string_view document, std::u16string_view anchor) {
  control->clear();
  control->setHtml(QStringLiteral("<html><body>") + qs(document) + QStringLiteral("</body></html>"));
  // Scrolling comes last because the anchor exists only once the text is set.
  if (!anchor.empty()) control->scrollToAnchor(qs(anchor));
}

HtmlView::HtmlView(std::u16string document, HtmlOptions options, QWidget* parent)
    : DeviceScreen(parent), document_(std::move(document)), options_(options) {
  setObjectName("TOVIK_SHOW_HTML_WND_CLASS");
  add_page_commands();
  browser_ = new StoreTextBrowser(this);
  connect(browser_, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { follow_link(browser_->link_text(url)); });
  install_tap_and_hold(browser_->viewport(), kHtmlContextMenu, this);
  // The browser has the focus and would use Left and Right itself, so the keys are caught here and
  // offered to browse_key first.
  browser_->installEventFilter(this);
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

bool HtmlView::browse_key(int qt_key) {
  if (options_.browse_mode == 0 || !options_.step) return false;
  if (qt_key != Qt::Key_Left && qt_key != Qt::Key_Right) return false;
  std::u16string next;
  // The step writes into a separate string, so document_ stays intact when there is no further
  // page. The key counts as taken even then, and the text browser doesn't act on it.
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
  // Qt separates the paragraphs of a selection with U+2029 and its lines with U+2028; both become
  // plain newlines for the clipboard.
  text.replace(QChar(0x2029), QChar('\n'));
  text.replace(QChar(0x2028), QChar('\n'));
  set_clipboard_text(text.toStdU16String());
}

void HtmlView::follow_link(const QString& qlink) {
  std::u16string link = qlink.toStdU16String();
  // The order of the tests matters: anchors and image links come before the offline check because
  // both can work without a connection.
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
      // Focus 0 means the cache itself, so waypoint index 0 becomes 1. The index is asked for at
      // the tap because stepping moves it.
      const int focus = options_.shown_waypoint ? options_.shown_waypoint() + 1 : options_.area_map_focus;
      if (DeviceFrame* f = frame()) open_area_map(f, path, focus);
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
    // The block ends the wait cursor before the error message or the new rendering.
    WaitCursor wait;
    ok = download_image_on_demand(address, path);
  }
  if (!ok) {
    fail(this, 1087, address);
    return;
  }
  // The page is laid out again so that the new picture is requested, then scrolled to the anchor
  // named after the link's file, which brings the reader back to it.
  render(std::u16string(kImageLinkMarker) + link_file_part(link));
}

void HtmlView::add_page_commands() {
  add_commands({
      {html_cmd::Reload, [this] { return enabled_if(!(options_.overview_mode && offline())); },
       [this] {
         // An overview is fetched anew, and if that fails the old page stays. Any other page is
         // just laid out again from the text held.
         if (options_.overview_mode) {
           std::u16string fresh;
           WindowSite site(this);
           if (!site.report(profile_overview(site.session, false, options_.overview_kind == 1, fresh))) return;
           document_ = fresh;
         }
         render();
       }},
      {html_cmd::DownloadStaticMap, [] { return enabled_if(!offline()); },
       [this] {
         {
           // The result is not tested: the page is rendered after a failure too, so pictures that
           // did arrive are shown.
           WaitCursor wait;
           WindowSite site(this);
           site.report(download_page_images(site.session, document_));
         }
         render();
       }},
      {html_cmd::SetWaypointLocation, [this] { return enabled_if(bool(options_.shown_waypoint)); },
       [this] {
         // Calling an empty std::function would throw; the command's enabled state is tied to
         // shown_waypoint being set.
         if (report(this, set_target_from_waypoint(current_cache, options_.shown_waypoint())))
           if (DeviceFrame* f = frame()) open_gps_monitor(f, true);
       }},
      {html_cmd::Copy, {}, [this] { copy_selection(); }},
      {html_cmd::Note,
       [this] {
         return enabled_if(options_.note_subject == 1 ? !current_cache.cache_code.empty()
                                                      : !options_.note_code.empty());
       },
       [this] {
         DeviceFrame* f = frame();
         if (!f) return;
         if (options_.note_subject == 1)
           open_note_editor(f, NoteSubject::Cache, current_cache.cache_code);
         else
           open_note_editor(f, NoteSubject::Trackable, options_.note_code);
       }},
  });
}

HtmlView* show_html(DeviceFrame* frame, std::u16string document, HtmlOptions options) {
  // One viewer is open at a time. The text and options arrive by value, so closing the old viewer
  // can't take them away.
  if (open_viewer) open_viewer->close_view();
  auto* view = new HtmlView(std::move(document), options);
  // The viewer shows at once with its soft keys; a long page (a cache's
  // logs, with their pictures) is laid out after that, not before.
  frame->open_view(view);
  // repaint() paints at once, whereas update() would wait for the event loop and leave the screen
  // unpainted until render returns.
  frame->repaint();
  view->render();
  view->browser()->setFocus();
  return view;
}

HtmlView* html_view() { return open_viewer; }

}  // namespace tovik

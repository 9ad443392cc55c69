// The HTML viewer: one HTML text shown in a text browser over its owner. It
// never goes to the network: inline images come from the store and the skin
// through the stored-image provider, scripts are not run, and a tapped link
// is an image link (opened from the store, or fetched on request), a web
// address (handed to the browser) or refused.
#pragma once

#include <QImage>
#include <QTextBrowser>
#include <functional>
#include <string>

#include "ui/platform/device_frame.hpp"

namespace tovik {

inline constexpr int kHtmlMenu = 142;
inline constexpr int kHtmlMapMenu = 168;
inline constexpr int kHtmlContextMenu = 143;

namespace html_cmd {
inline constexpr int Reload = 32927;
inline constexpr int Note = 33001;
inline constexpr int DownloadStaticMap = 33296;
inline constexpr int SetWaypointLocation = 32966;
inline constexpr int Copy = 32930;
inline constexpr int Paste = 32931;
inline constexpr int OpenAreaMap = 51003;
}  // namespace html_cmd

struct HtmlOptions {
  int note_subject = 1;      // 1 the current cache's note, 0 the current trackable's
  std::u16string note_code;  // the trackable of a trackable note (a cache note is the current cache's)
  int overview_mode = 0;     // 1: an overview page fetched on demand
  int overview_kind = 0;     // 0 cache, 1 trackable
  int static_map = 0;        // 0 plain; else area map number + 1 (menu 168)
  int browse_mode = 0;       // 0 none; 1 logs, 2 trackable logs, 3 waypoints
  int area_map_focus = 0;    // what an area map of the page centres on: 0 the cache, n waypoint n-1
  // With a browse mode: the owner's step for the Left (forward false) and
  // Right keys; it writes the next page and says whether it moved.
  std::function<bool(bool forward, std::u16string& document)> step;
  // A waypoint page: the index of the waypoint it shows now (stepping moves
  // it), for "Set Waypoint Location" and what its area maps centre on.
  std::function<int()> shown_waypoint;
};

// The text browser: answers image requests from the store, nothing else.
class StoreTextBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit StoreTextBrowser(QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;
  // The target of a tapped or entered link as the document writes it: the
  // image links' "Tvk_IMAGE-http://..." is no URL Qt can read (an underscore
  // in what it takes for the scheme), so the text is taken from the document.
  QString link_text(const QUrl& clicked) const;
  // Addresses the browser asked for, and which of them it was given.
  int requests() const { return requests_; }
  int answered() const { return answered_; }
  // Whether the browser was already on the screen, with the viewer's soft
  // keys, when it first asked for a picture (a long page must not keep the
  // screen blank while it is laid out).
  bool on_screen_at_first_request() const { return on_screen_at_first_request_; }

 private:
  int requests_ = 0;
  int answered_ = 0;
  QString pressed_anchor_;
  bool on_screen_at_first_request_ = false;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The picture the store holds for an image address of the document (the
// stored file, the skin's default image or a cell of an icon strip); a null
// image when there is none.
QImage stored_image_for(std::u16string_view address);

// The picture of a missing image in the box a page asks for (its width and
// height attributes): at its own size, centred, on transparent ground.
QImage placeholder_in_box(const QImage& placeholder, QSize box);

class HtmlView : public DeviceScreen {
  Q_OBJECT
 public:
  HtmlView(std::u16string document, HtmlOptions options, QWidget* parent = nullptr);
  ~HtmlView() override;
  int menu_resource_id() const override { return options_.static_map ? kHtmlMapMenu : kHtmlMenu; }
  QString view_title() const override { return QStringLiteral("Page"); }

  StoreTextBrowser* browser() const { return browser_; }
  const HtmlOptions& options() const { return options_; }
  // What a tap on the link does (the browser's anchorClicked lands here).
  void follow_link(const QString& link);
  // Clears the control and shows the page text again, scrolled to an anchor.
  void render(const std::u16string& anchor = {});
  void copy_selection();
  // The Left and Right keys of a browse mode; true when the key was taken.
  bool browse_key(int qt_key);
  const std::u16string& document() const { return document_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void add_page_commands();
  void open_image_link(const std::u16string& link);
  std::u16string document_;
  HtmlOptions options_;
  StoreTextBrowser* browser_ = nullptr;
};

// Adds "<html><body>", the document and "</body></html>" to the control and
// scrolls to the anchor when one is named.
void render_html(QTextBrowser* control, std::u16string_view document, std::u16string_view anchor);

// Opens the viewer over the frame's top view with a copy of the document.
HtmlView* show_html(DeviceFrame* frame, std::u16string document, HtmlOptions options = {});
// The viewer that is open, or nullptr.
HtmlView* html_view();

}  // namespace tovik

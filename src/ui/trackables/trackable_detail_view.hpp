// The trackable detail view: the current trackable's name and owner, its type
// icon and reference code, the age of its stored copy, the release date,
// origin, last place and travelled distance, above four big buttons (Goal,
// About, Logs, Post Log), with menu 146 for the rest.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "ui/platform/device_frame.hpp"
#include "shell/messages.hpp"

namespace tovik {

inline constexpr int kTrackableDetailMenu = 146;

namespace trackable_cmd {
inline constexpr int Goal = 50200;
inline constexpr int About = 50201;
inline constexpr int Logs = 50202;
inline constexpr int PostLog = 50203;
inline constexpr int Reload = 32940;
inline constexpr int Note = 33055;
inline constexpr int Camera = 32977;
inline constexpr int GalleryImages = 32923;
inline constexpr int OpenWebBrowser = 32924;
}  // namespace trackable_cmd

// The HTML viewer sits above this folder: the program installs how a
// document is shown (browse_mode 0 for goal and about, 2 for a history page
// whose Left and Right keys step through the entries).
using TrackableHtmlOpener = std::function<void(DeviceFrame* frame, std::u16string document, int browse_mode)>;
void set_trackable_html_opener(TrackableHtmlOpener opener);
void open_trackable_html(DeviceFrame* frame, std::u16string document, int browse_mode);

class TrackableDetailView : public DeviceScreen {
  Q_OBJECT
 public:
  explicit TrackableDetailView(QWidget* parent = nullptr);
  int menu_resource_id() const override { return kTrackableDetailMenu; }
  void on_command(int id) override;
  CommandState command_state(int id) const override;

  // -1 none, 0..3 Goal, Logs, About, Post Log.
  int button_focus() const { return button_focus_; }
  // 0 none, 1..4 Goal, About, Logs, Post Log while the stylus is down.
  int button_pressed() const { return button_pressed_; }
  // Where the button of a focus index stands, and whether it works.
  QRect button_rect(int focus) const;
  bool button_enabled(int focus) const;
  // The age text and icon cell of the stored copy; "" and -1 when there is none.
  std::u16string age_line() const;
  int age_icon() const;
  QImage render() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void paint_screen(QPainter& p) const;
  int line_height() const;
  int grid_top() const;
  void run_button(int focus);
  int button_focus_ = -1;
  int button_pressed_ = 0;
};

// Opens the view of the current trackable over the frame's top view (one at a
// time).
TrackableDetailView* open_trackable_detail_view(DeviceFrame* frame);
TrackableDetailView* trackable_detail_view();

// Looks a trackable up under the wait cursor with the soft keys greyed, and
// opens its view when that succeeds.
bool look_up_and_show_trackable(DeviceFrame* frame, Owner owner, bool by_guid, std::u16string_view key, bool force);

}  // namespace tovik

// The trackable detail view: the current trackable's name and owner, its type
// icon and reference code, the age of its stored copy, the release date,
// origin, last place and travelled distance, above four big buttons (Goal,
// About, Logs, Post Log), with menu 146 for the rest.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "shell/messages.hpp"
#include "ui/platform/detail_screen.hpp"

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

class TrackableDetailView : public DetailScreen {
  Q_OBJECT
 public:
  explicit TrackableDetailView(QWidget* parent = nullptr);
  int menu_resource_id() const override { return kTrackableDetailMenu; }

  // Focus 0..3: Goal, Logs, About, Post Log; pressed 1..4: Goal, About, Logs, Post Log.
  QRect button_rect(int focus) const override;
  bool button_enabled(int focus) const override;
  // The age text and icon cell of the stored copy; "" and -1 when there is none.
  std::u16string age_line() const;
  int age_icon() const;

 protected:
  void paint_header(QPainter& p) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int line_height() const;
  int grid_top() const;
};

// Opens the view of the current trackable over the frame's top view (one at a
// time).
TrackableDetailView* open_trackable_detail_view(DeviceFrame* frame);
TrackableDetailView* trackable_detail_view();

// Looks a trackable up under the wait cursor with the soft keys greyed, and
// opens its view when that succeeds.
bool look_up_and_show_trackable(DeviceFrame* frame, Owner owner, bool by_guid, std::u16string_view key, bool force);

}  // namespace tovik

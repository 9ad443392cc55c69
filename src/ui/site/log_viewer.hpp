// The log viewer: a list of logs, one owner-drawn row each (type icon, photo
// mark, date / author, comment preview), whose tapped row opens as a small
// HTML page where Left and Right step to the previous or next log. It shows
// any list of log entries: the stored logs of a cache, or those of a
// trackable. The right soft key only shows a text (the cache's find counts).
#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "ui/platform/device_frame.hpp"
#include "store/log_entries.hpp"

namespace tovik {

inline constexpr int kLogViewerMenu = 144;
inline constexpr int kCommandLogCounts = 32932;

struct LogListSource {
  std::vector<LogEntry> entries;
  std::u16string right_key;  // "F%d/D%d" for a cache
  int browse_mode = 1;       // how the page viewer steps: 1 cache logs, 2 trackable logs
  int note_subject = 1;      // 1 the cache's note, 0 the trackable's
  std::u16string note_code;  // the trackable of a trackable note
  std::u16string_view icon_placeholder = kLogTypeImagePlaceholder;  // of the type icon in the pages
};

// "F%d/D%d" with the record's find and did-not-find counts.
std::u16string log_counts_text(const CacheRecord& record);

class RowList;

class LogViewer : public DeviceScreen {
  Q_OBJECT
 public:
  explicit LogViewer(LogListSource source, QWidget* parent = nullptr);
  int menu_resource_id() const override { return 0; }
  int right_key_command() const override { return kCommandLogCounts; }
  QString right_key_text() const override;

  RowList* list() const { return list_; }
  const LogListSource& source() const { return source_; }
  int selected_row() const;
  // Opens the page of the selected row (nothing without a selection).
  void open_selected();
  // The page viewer's Left (forward false) and Right keys: moves the
  // selection round and writes the new row's page; false when nothing moved.
  bool step(bool forward, std::u16string& document);
  // The page of a row.
  std::u16string document_of(int row) const;
  void paint_row(QPainter& p, const QRect& box, int row, bool selected) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  LogListSource source_;
  RowList* list_ = nullptr;
};

// Shows a log page over the viewer: the HTML viewer, which the program
// installs at start-up (it sits above this folder). The viewer's step()
// serves its Left and Right keys.
using LogPageOpener = std::function<void(LogViewer& viewer, std::u16string document)>;
void set_log_page_opener(LogPageOpener opener);

// Opens the log viewer over the frame's top view (one at a time).
LogViewer* open_log_viewer(DeviceFrame* frame, LogListSource source);
LogViewer* log_viewer();

}  // namespace tovik

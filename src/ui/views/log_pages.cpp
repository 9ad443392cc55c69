/*
 * Registers the function that shows a log viewer's page in the HTML viewer, with its note subject
 * and paging callback.
 */
#include "ui/views/log_pages.hpp"

#include <QPointer>

#include "ui/site/log_viewer.hpp"
#include "ui/views/html_view.hpp"

namespace tovik {

void install_log_page_opener() {
  set_log_page_opener([](LogViewer& viewer, std::u16string document) {
    DeviceFrame* frame = viewer.frame();
    if (!frame) return;
    HtmlOptions options;
    options.note_subject = viewer.source().note_subject;
    options.note_code = viewer.source().note_code;
    options.browse_mode = viewer.source().browse_mode;
    QPointer<LogViewer> guard(&viewer);
    // The guard turns null once the log viewer is gone, and the keys then report no move.
    options.step = [guard](bool forward, std::u16string& page) { return guard && guard->step(forward, page); };
    show_html(frame, std::move(document), std::move(options));
  });
}

}  // namespace tovik

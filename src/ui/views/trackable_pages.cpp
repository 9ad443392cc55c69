/*
 * Registers a callback that shows a trackable's document through show_html, reading the cache code
 * for its note from current_trackable at each opening, not at start-up.
 */
#include "ui/views/trackable_pages.hpp"

#include "trackables/trackable_record.hpp"
#include "ui/trackables/trackable_detail_view.hpp"
#include "ui/views/html_view.hpp"

namespace tovik {

void install_trackable_html_opener() {
  set_trackable_html_opener([](DeviceFrame* frame, std::u16string document, int browse_mode) {
    HtmlOptions options;
    options.note_subject = 0;  // the trackable's note
    options.note_code = current_trackable.cache_code;
    options.browse_mode = browse_mode;
    show_html(frame, std::move(document), options);
  });
}

}  // namespace tovik

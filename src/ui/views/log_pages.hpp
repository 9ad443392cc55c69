// The log viewer's pages open in the HTML viewer: installed at start-up,
// since the log viewer sits below the viewer.
#pragma once

namespace tovik {

void install_log_page_opener();

}  // namespace tovik

// How the trackable views show a document: the HTML viewer of this folder,
// handed to them at start-up (they sit below it).
#pragma once

namespace tovik {

void install_trackable_html_opener();

}  // namespace tovik

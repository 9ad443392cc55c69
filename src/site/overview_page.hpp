// Reading the profile page's two overviews (the user's found caches, the
// user's trackables) into an HTML document for the viewer. The reader takes
// the page text and the site's base address and writes nothing.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// The two tables of an overview page as the document body, their site-relative
// links made absolute; without a table, the catalogue's "no caches" (1180) or
// "no trackables" (1181) note.
std::u16string overview_document(std::u16string_view page, bool trackables, std::u16string_view site_base);

}  // namespace tovik

// The texts of the cache detail view: the detail and static-map documents
// built from the current cache, the coordinate line, the age of the stored
// copy, and the listing site's pages the view hands to the browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/cache_record.hpp"

namespace tovik {

// Plain text made safe inside HTML: & < > " become references.
std::u16string html_escape(std::u16string_view text);

// "N 35 41.638 / E 139 49.703"; a leading "-" gives S or W instead.
std::u16string coordinate_line(std::u16string_view latitude, std::u16string_view longitude);

// The header block and the combined description. Title, code, owner and the
// coordinates are plain texts and are escaped; the descriptions are HTML.
std::u16string build_detail_document(const CacheRecord& record);
// The header block and the area maps of the description (empty without the
// markers).
std::u16string build_static_map_document(const CacheRecord& record);

// "Today", "Yesterday", "%d Days"; "F:%d/%s" with favourite points.
std::u16string age_text(int age, int favourites);

// The log count of the details page for REG_LOG_COUNT ("" for an unknown one).
std::u16string_view log_count_text(std::uint32_t reg_log_count);
// The site's cache details page of a code, with the log count and, when
// REG_LOG_DECRYPT is 1, the decoded hint.
std::u16string cache_details_page_url(std::u16string_view code);
// The site's image gallery of a cache.
std::u16string cache_gallery_url(std::u16string_view guid);

}  // namespace tovik

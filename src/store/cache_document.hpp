// The pieces of the stored detail document that every writer of a cache
// record shares, whether the record came from the details page or from a GPX
// file: its markers, the wrapping of images as links, the area-map section
// and the listing site's base address that image and cache links start with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovik {

// Markers of the detail document.
inline constexpr std::u16string_view kGpxExportMarker = u"<!-- HERE IS GPX EXPORT MARKER -->";
// Links to images in documents begin with this; the detail view opens them as images.
inline constexpr std::u16string_view kImageLinkPrefix = u"Tvk_IMAGE-";
inline constexpr std::u16string_view kStaticMapStartMarker = u"<!-- HERE IS STATIC MAP MARKER START -->";
inline constexpr std::u16string_view kStaticMapEndMarker = u"<!-- HERE IS STATIC MAP MARKER END -->";
// The listing site's base address (site.secure_url) and the static map
// service's (maps.static_map_url), without a trailing "/".
std::u16string site_base_address();
std::u16string static_map_base_address();

// Appends the area-map section for the enabled maps of the settings. The map
// addresses are written without the service's key: it is added only when a map
// is fetched, so stored documents never hold it.
void append_area_maps(std::u16string& document, std::u16string_view latitude, std::u16string_view longitude);
// What the area-map section needs of the settings: the service's address and
// the six maps (REG_STATIC_MAP, its zoom level and map type).
struct AreaMapOptions {
  std::u16string service;
  struct Map {
    bool shown = false;
    uint32_t zoom = 0;
    uint32_t type = 0;
  } maps[6];
};
AreaMapOptions area_map_options();
void append_area_maps(std::u16string& document, std::u16string_view latitude, std::u16string_view longitude,
                      const AreaMapOptions& options);

// One src="…" or src='…' of a text (also with a line break before the
// quote): the attribute begins at `at`, the address lies in [begin, end) and
// the closing quote stands at `end`.
struct ImageSource {
  std::size_t at = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};
inline constexpr int kImageSourceForms = 4;
// The next source written in form `form` (0 … kImageSourceForms-1) at or after
// `from`; the forms are walked one after the other, as the site's pages are.
std::optional<ImageSource> next_image_source(std::u16string_view text, int form, std::size_t from);

// An address put into a quoted attribute of a document we build: the quote and
// the angle brackets cannot end the attribute or the tag.
std::u16string attribute_safe(std::u16string_view text);

// The last path component of an address (the whole address without a "/").
std::u16string_view last_path_component(std::u16string_view address);

// Wraps every image of the text that is not one of the site's own in a link to
// "Tvk_IMAGE-<address>" with an anchor before it; true when an image that is
// not an area map was found.
bool wrap_description_images(std::u16string& text, std::u16string_view site_base);
// The images of a text as they stood before wrap_description_images wrapped
// them: for files that other programs read.
std::u16string unwrap_description_images(std::u16string_view text);

}  // namespace tovik

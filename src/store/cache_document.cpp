/*
 * Builds and edits pieces of the detail document as plain text, without parsing the HTML. The
 * area-map functions append a marked section of map images chosen by the settings. For images
 * already in a text, next_image_source finds each address and wrap_description_images puts a link
 * around the tag in place. unwrap_description_images recognises the exact strings that wrapping
 * writes and takes them off again, so the two must change together.
 */
#include "store/cache_document.hpp"

#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "platform/text_scan.hpp"
#include "shell/catalogue.hpp"
#include "shell/settings.hpp"

namespace tovik {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

bool contains(std::u16string_view text, std::u16string_view part) { return find_text(text, part) != npos; }

// Strips every slash at the end, so callers can append "/images/" or "/staticmap" without doubling
// it.
std::u16string without_trailing_slash(const std::string& url) {
  std::u16string s = utf8_to_u16(url);
  while (!s.empty() && s.back() == u'/') s.pop_back();
  return s;
}

std::u16string_view map_type_word(uint32_t type) {
  static const std::u16string_view words[] = {u"mobile", u"satellite", u"terrain", u"hybrid"};
  // A type above 3, say 7, falls back to mobile.
  return words[type < 4 ? type : 0];
}

}  // namespace

std::u16string site_base_address() { return without_trailing_slash(install_setting("site.secure_url")); }
std::u16string static_map_base_address() { return without_trailing_slash(install_setting("maps.static_map_url")); }

AreaMapOptions area_map_options() {
  AreaMapOptions o;
  o.service = static_map_base_address();
  // Only the value 1 turns a map on; the zoom level and type are taken over as they are.
  for (int m = 0; m < 6; ++m)
    o.maps[m] = {settings.REG_STATIC_MAP[m] == 1, settings.REG_STATIC_MAP_ZOOM_LEVEL[m],
                 settings.REG_STATIC_MAP_TYPE[m]};
  return o;
}

void append_area_maps(std::u16string& document, std::u16string_view latitude, std::u16string_view longitude) {
  append_area_maps(document, latitude, longitude, area_map_options());
}

void append_area_maps(std::u16string& document, std::u16string_view latitude, std::u16string_view longitude,
                      const AreaMapOptions& options) {
  // The last two maps share caption 2115; the sixth is told apart by the "+2" added after it.
  static const int captions[] = {2111, 2112, 2113, 2114, 2115, 2115};
  // Both markers are written even when no map is shown, leaving an empty section. The heading
  // waits for the first shown map.
  document += kStaticMapStartMarker;
  bool any = false;
  for (int m = 0; m < 6; ++m) {
    const AreaMapOptions::Map& map = options.maps[m];
    if (!map.shown) continue;
    if (!any) document += u"<hr><b>" + load_catalogue_text(2110) + u"</b><hr>";
    any = true;
    // The "/staticmap" in this address is how wrap_description_images tells an area map from other
    // images.
    document += u"<img src='" + options.service + u"/staticmap?center=" + std::u16string(latitude) + u"," +
                std::u16string(longitude) + u"&zoom=" + format_int16(map.zoom) + u"&size=640x640&maptype=" +
                std::u16string(map_type_word(map.type)) + u"&format=jpg'>";
    document += u"<br><b>" + load_catalogue_text(captions[m]) + (m == 5 ? u"+2" : u"") + u"</b><br><br>";
  }
  if (any) document += u"<br>";
  document += kStaticMapEndMarker;
}

// For src='a.jpg' at the start of the text, form 1 gives at 0, begin 5 and end 10, so the address
// is the 5 characters from 5 to 9.
std::optional<ImageSource> next_image_source(std::u16string_view text, int form, std::size_t from) {
  struct Form {
    std::u16string_view open;
    char16_t quote;
  };
  static const Form forms[kImageSourceForms] = {
      {u"src=\"", u'"'}, {u"src='", u'\''}, {u"src=\r\n\"", u'"'}, {u"src=\r\n'", u'\''}};
  if (form < 0 || form >= kImageSourceForms) return std::nullopt;
  const Form& f = forms[form];
  std::size_t at = find_text(text, f.open, from);
  if (at == npos) return std::nullopt;
  std::size_t begin = at + f.open.size();
  // Only the kind of quote that opened the attribute closes it, so an apostrophe within double
  // quotes stays part of the address.
  std::size_t close = text.find(f.quote, begin);
  if (close == npos) return std::nullopt;
  return ImageSource{at, begin, close};
}

// The percent sign is left alone, so escapes already in the address survive and a second pass
// changes nothing.
std::u16string attribute_safe(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'\'')
      out += u"%27";
    else if (c == u'"')
      out += u"%22";
    else if (c == u'<')
      out += u"%3C";
    else if (c == u'>')
      out += u"%3E";
    else
      out.push_back(c);
  }
  return out;
}

std::u16string_view last_path_component(std::u16string_view address) {
  std::size_t slash = address.rfind(u'/');
  // An address that ends in a slash gives an empty name.
  return slash == npos ? address : address.substr(slash + 1);
}

// Call it once per text: a wrapped tag still holds its source, so a second call would wrap it
// again.
bool wrap_description_images(std::u16string& text, std::u16string_view site_base) {
  const std::u16string own_images = std::u16string(site_base) + u"/images/";
  bool found = false;
  for (int form = 0; form < kImageSourceForms; ++form) {
    std::size_t pos = 0;
    while (auto source = next_image_source(text, form, pos)) {
      std::size_t at = source->at, close = source->end;
      std::u16string address = text.substr(source->begin, close - source->begin);
      // Set before the checks below, so an image that is skipped still moves the search on.
      pos = close + 1;
      if (contains(address, own_images)) continue;
      // Decided before the tag is measured: an image that cannot be wrapped still counts as found.
      if (!contains(address, u"/staticmap")) found = true;
      std::size_t gt = text.find(u'>', close);
      std::size_t lt = at == 0 ? npos : text.rfind(u'<', at - 1);
      // The tag runs from the nearest "<" before the attribute to the first ">" after the address.
      // It is wrapped up to 999 characters; a longer or incomplete one stays as it is.
      if (gt == npos || lt == npos || gt + 1 - lt >= 1000) continue;
      // The tag found here is wrapped where it stands: wrapping the first copy
      // of a repeated tag would wrap that copy again and again.
      std::u16string tag = text.substr(lt, gt + 1 - lt);
      std::u16string safe = attribute_safe(address);
      std::u16string wrapped = u"<a name='" + std::u16string(kImageLinkPrefix) +
                               attribute_safe(last_path_component(address)) + u"'></a><a href='" +
                               std::u16string(kImageLinkPrefix) + safe + u"'>" + tag + u"</a>";
      // The capacity includes a terminator, so the text must stay below it. The first link that
      // would not fit ends the work, and the links made so far remain.
      if (text.size() - tag.size() + wrapped.size() >= kPageTextCapacity) return found;
      text.replace(lt, tag.size(), wrapped);
      // Continues behind the new link, or this form would find the same tag again. Later forms
      // start at 0 but cannot match the link's own attributes, whose addresses have their quotes
      // escaped.
      pos = lt + wrapped.size();
    }
  }
  return found;
}

std::u16string unwrap_description_images(std::u16string_view text) {
  const std::u16string anchor = u"<a name='" + std::u16string(kImageLinkPrefix);
  const std::u16string link = u"'></a><a href='" + std::u16string(kImageLinkPrefix);
  std::u16string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = find_text(text, anchor, pos);
    if (at == npos) break;
    std::size_t mid = find_text(text, link, at + anchor.size());
    // attribute_safe escaped quotes and brackets in the address, so the first "'>" is the end of
    // the link's opening tag.
    std::size_t open = mid == npos ? npos : text.find(u"'>", mid + link.size());
    std::size_t tag_end = open == npos ? npos : text.find(u'>', open + 2);
    // Not the shape that wrapping writes: the anchor's beginning is copied unchanged and the
    // search resumes after it, which keeps the loop advancing.
    if (tag_end == npos || text.substr(tag_end + 1, 4) != u"</a>") {
      out.append(text.substr(pos, at + anchor.size() - pos));
      pos = at + anchor.size();
      continue;
    }
    out.append(text.substr(pos, at - pos));
    out.append(text.substr(open + 2, tag_end + 1 - (open + 2)));
    // Skips the ">" of the image tag, already copied, and the 4 characters of the closing link
    // tag.
    pos = tag_end + 5;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace tovik

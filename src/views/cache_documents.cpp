/*
 * Builds the HTML documents, short display texts and web addresses for the cache detail view. Both
 * documents start with the same header block, which escapes the record's plain texts, and then add
 * description HTML as it stands. The two page addresses start from site_base_address, and the
 * details page also takes its log options from the settings.
 */
#include "views/cache_documents.hpp"

#include "platform/text.hpp"
#include "shell/messages.hpp"
#include "shell/settings.hpp"
#include "site/images.hpp"

namespace tovik {

namespace {

constexpr std::size_t kStaticMapCapacity = 200000;

// The sign becomes a letter and a space takes its place: "-35 41.638" with N and S gives "S 35
// 41.638". An empty value is treated as positive.
std::u16string hemisphere_text(std::u16string_view value, std::u16string_view positive, std::u16string_view negative) {
  if (!value.empty() && value.front() == u'-') {
    std::u16string rest(value);
    rest[0] = u' ';
    return std::u16string(negative) + rest;
  }
  return std::u16string(positive) + u" " + std::u16string(value);
}

std::u16string header_block(const CacheRecord& r, std::u16string_view ending) {
  return format_text(u"<b>%s<br>\r\n(%s)\r\n %s<br></b>\r\n%s",
                     {html_escape(r.cache_title), html_escape(r.cache_code), html_escape(r.byWhom),
                      html_escape(coordinate_line(r.latitude, r.longitude))}) +
         std::u16string(ending);
}

}  // namespace

// Works in one pass over the input, so the ampersands of the references it adds are not escaped
// again.
std::u16string html_escape(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string coordinate_line(std::u16string_view latitude, std::u16string_view longitude) {
  return hemisphere_text(latitude, u"N", u"S") + u" / " + hemisphere_text(longitude, u"E", u"W");
}

std::u16string build_detail_document(const CacheRecord& r) {
  // The rule between the two descriptions appears only when there is a short one.
  std::u16string combined = r.short_description.empty() ? r.description : r.short_description + u"<hr>" + r.description;
  return header_block(r, u"<hr>\r\n") + combined;
}

std::u16string build_static_map_document(const CacheRecord& r) {
  std::u16string maps;
  std::size_t start = r.description.find(kStaticMapStartMarker);
  if (start != std::u16string::npos) {
    // Moves past the start marker, so neither marker is copied and the search for the end begins
    // after it. If either is missing, maps stays empty and only the header is shown.
    start += kStaticMapStartMarker.size();
    std::size_t end = r.description.find(kStaticMapEndMarker, start);
    if (end != std::u16string::npos)
      maps = cut_to_capacity(r.description.substr(start, end - start), kStaticMapCapacity);
  }
  return header_block(r, u"\r\n") + maps;
}

// An age of 1 means today, so the number shown is one less: age 3 with 12 favourite points gives
// "F:12/2" followed by catalogue text 113. Zero points leave out the prefix.
std::u16string age_text(int age, int favourites) {
  std::u16string text = age == 1   ? load_catalogue_text(111)
                        : age == 2 ? load_catalogue_text(112)
                                   : format_text(u"%d %s", {static_cast<long long>(age - 1), load_catalogue_text(113)});
  if (favourites != 0) text = format_text(u"F:%d/%s", {static_cast<long long>(favourites), text});
  return text;
}

// The setting is an index, not a count: 3 gives "20". Values from 7 up give an empty text.
std::u16string_view log_count_text(std::uint32_t reg_log_count) {
  static const std::u16string_view texts[] = {u"5", u"10", u"15", u"20", u"25", u"50", u"100"};
  return reg_log_count < 7 ? texts[reg_log_count] : std::u16string_view();
}

std::u16string cache_details_page_url(std::u16string_view code) {
  std::u16string url = site_base_address() + format_text(u"/seek/cache_details.aspx?wp=%s&log=y&numlogs=%s",
                                                         {code, log_count_text(settings.REG_LOG_COUNT)});
  if (settings.REG_LOG_DECRYPT == 1) url += u"&decrypt=y";
  return url;
}

std::u16string cache_gallery_url(std::u16string_view guid) {
  return site_base_address() + format_text(u"/seek/gallery.aspx?guid=%s", {guid});
}

}  // namespace tovik

#include "trackables/trackable_page.hpp"

#include <optional>

#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/login.hpp"
#include "site/login_markers.hpp"
#include "site/result_page.hpp"
#include "site/page_text.hpp"
#include "site/search.hpp"

namespace tovik {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::size_t kShort = kTrackableShortCapacity;

std::u16string sp(int n) { return std::u16string(static_cast<std::size_t>(n), u' '); }

bool contains(std::u16string_view text, std::u16string_view part) { return find_text(text, part) != npos; }

std::optional<std::u16string> between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                      std::size_t capacity = kShort) {
  std::u16string out;
  if (!extract_between(text, start, end, out, capacity)) return std::nullopt;
  return out;
}

std::u16string decoded(Owner owner, std::u16string_view text, std::size_t capacity = kShort) {
  std::u16string out;
  decode_entities(owner, text, out, capacity);
  return out;
}

// A goal or about text, shortened with the ellipsis (and decoded, as the
// shortening does).
std::u16string shortened(std::u16string text, std::size_t capacity) {
  std::u16string undecoded;
  shorten_with_ellipsis(text, undecoded, capacity);
  return text;
}

int type_of_image(std::u16string_view page) {
  auto image = between(page, u"<img id=\"ctl00_ContentBody_BugTypeImage\"", u".gif");
  if (!image) return 0;
  constexpr std::u16string_view kTypes = u"/images/wpttypes/";
  std::size_t at = image->find(kTypes);
  if (at == npos) return 1;
  return std::u16string_view(*image).substr(at + kTypes.size()) == u"21" ? 1 : 0;
}

int gallery_count(std::u16string_view page) {
  int count = 0;
  if (auto n = between(page, u">View All ", u"Gallery Images</a>")) {
    long long v = leading_int(*n);
    count = v <= 0 ? 1 : static_cast<int>(std::min<long long>(v, 1000000));
  }
  if (contains(page, u"'View Gallery Images'>View 1 Gallery Image")) count = 1;
  return count;
}

int total_records(std::u16string_view page) {
  auto pager = between(page, u"<li class=\"pager-info\">", u"</li>", 1000);
  if (!pager) return 0;
  auto n = between(*pager, u"of ", u" records ");
  if (!n) return 0;
  long long v = leading_int(*n);
  return v > 0 ? static_cast<int>(std::min<long long>(v, 1000000)) : 0;
}

bool read_history_row(Owner owner, std::u16string_view row, TrackableLog& log) {
  auto icon = between(row, u"/images/icons/", u".gif\"");
  if (!icon) return false;
  auto date = between(row, u">&nbsp;", u"\r\n");
  if (!date) return false;
  auto who = between(row, u"/profile/?guid=", u"/a>");
  if (!who) return false;
  auto name = between(*who, u"\">", u"<");
  if (!name) return false;
  auto comment = between(row, u"<td colspan=\"4\">\r\n" + sp(16), u"</td>", kTrackableCommentCapacity);
  if (!comment) return false;

  log.log_post_type = trackable_log_code_from_icon(*icon);
  log.log_post_date = *date;
  log.log_post_byWhom = decoded(owner, *name);
  log.log_post_cache.clear();
  if (auto link = between(row, u"/seek/cache_details.aspx?guid=", u"\r\n", 1000))
    if (auto cache = between(*link, u"\">", u"</a>")) log.log_post_cache = decoded(owner, *cache);
  log.log_post_region.clear();
  if (auto region = between(row, u"</a></td>\r\n" + sp(12) + u"<td>", u"&nbsp;<")) {
    std::size_t first = region->find_first_not_of(u' ');
    log.log_post_region =
        decoded(owner, first == npos ? std::u16string_view() : std::u16string_view(*region).substr(first));
  }
  // The site closes its smiley images with a border attribute; the tag keeps
  // its end without it, so the rest of the comment stays text.
  std::u16string text, lines;
  replace_all(*comment, u"\" border=\"0\" />", u"\" />", text, kTrackableCommentCapacity * 2);
  replace_all(text, u"\r\n", u"<br>", lines, kTrackableCommentCapacity * 4);
  log.log_post_comment = shortened(std::move(lines), kTrackableCommentCapacity);
  return true;
}

}  // namespace

int trackable_log_code_from_icon(std::u16string_view icon) {
  struct Row {
    std::u16string_view icon;
    int code;
  };
  static const Row rows[] = {{u"icon_note", 3}, {u"dropped_off", 15},     {u"picked_up", 16},
                             {u"transfer", 17}, {u"icon_discovered", 18}, {u"icon_visited", 19}};
  for (const Row& r : rows)
    if (icon == r.icon) return r.code;
  return 0;
}

bool is_login_form_page(std::u16string_view page) {
  return !contains(page, login_markers::kLoggedIn) && contains(page, u"name=\"ctl00$SiteContent$tbUsername\"");
}

void parse_trackable_history(Owner owner, std::u16string_view page, TrackableRecord& r) {
  const std::u16string row_end = sp(12) + u"</td>\r\n" + sp(8) + u"</tr>\r\n" + sp(4) + u"\r\n";
  r.trackable_log_count = 0;
  std::size_t pos = 0;
  for (std::size_t n = 0; n < kMaxTrackableLogs; ++n) {
    auto span = find_between(page, u"<tr class=\"Data", row_end, pos);
    if (!span) break;
    pos = span->next;
    TrackableLog log;
    // The row with its closing cell: the comment runs up to that cell's end.
    if (!read_history_row(owner, page.substr(span->begin, span->next - span->begin), log)) continue;
    r.logs[static_cast<std::size_t>(r.trackable_log_count++)] = std::move(log);
  }
}

bool parse_trackable_page(Owner owner, std::u16string_view page, TrackableRecord& r) {
  r = TrackableRecord();
  auto guid =
      between(page, u"<a id=\"ctl00_ContentBody_LogLink\" title=\"Found it? Log it!\" href=\"log.aspx?wid=", u"\">");
  auto code = between(page, u"Use <strong>", u"</strong> to reference this item.");
  // The guid and the reference code name the record's files and go into
  // addresses: a page that gives others is not taken.
  if (!guid || !is_safe_trackable_key(*guid) || (code && !code->empty() && !is_safe_trackable_key(*code))) {
    show_message(owner, 1160, BoxStyle::Warning, u"%s", {u""});
    return false;
  }
  r.guid = *guid;
  r.type_TB = type_of_image(page);
  if (auto title = between(page, u"<span id=\"ctl00_ContentBody_lbHeading\">", u"</span>"))
    r.title = decoded(owner, *title);
  if (code) r.cache_code = *code;
  if (auto owner_cell = between(page, u"<a id=\"ctl00_ContentBody_BugDetails_BugOwner\" title=\"Visit ", u"</dd>")) {
    std::size_t at = owner_cell->find(u"/profile/?guid=");
    if (at != npos)
      if (auto name = between(std::u16string_view(*owner_cell).substr(at + 15), u"\">", u"</a>"))
        r.byWhom = decoded(owner, *name);
  }
  if (auto placed = between(page, u"<span id=\"ctl00_ContentBody_BugDetails_BugReleaseDate\">", u"</span>"))
    r.placed = *placed;
  if (auto origin = between(page, u"<span id=\"ctl00_ContentBody_BugDetails_BugOrigin\">", u"</span>"))
    r.origin = decoded(owner, *origin);
  if (auto location = between(page, u"<a id=\"ctl00_ContentBody_BugDetails_BugLocation\"", u"</dd>"))
    if (auto where = between(*location, u">", u"</a>")) r.spotted = decoded(owner, *where);
  if (auto goal = between(page, u"<h3>\r\n" + sp(4) + u"Current GOAL\r\n</h3>\r\n<p>\r\n" + sp(4), u"</p>",
                          kTrackableTextCapacity))
    if (!contains(*goal, u"There is currently no goal for this item."))
      r.goal = shortened(std::move(*goal), kTrackableTextCapacity);
  const std::u16string_view abuse = u"<div id=\"ctl00_ContentBody_BugDetails_uxAbuseReport\">";
  if (auto section =
          between(page, u"<h3>\r\n" + sp(4) + u"About This Item\r\n</h3>\r\n", abuse, kTrackableTextCapacity)) {
    *section += abuse;
    if (auto about = between(*section, u"</p>\r\n<p>\r\n" + sp(4), u"</p>\r\n<div id=", kTrackableTextCapacity))
      if (!contains(*about, u"No additional details available."))
        r.about = shortened(std::move(*about), kTrackableTextCapacity);
  }
  if (auto id = between(page, u"<a href=\"gallery.aspx?ID=", u"\"")) r.gallery_id = *id;
  r.log_cnt_gallery = gallery_count(page);
  if (auto distance = between(page, u"Tracking History (", u"&nbsp;)"))
    r.history = cut_to_capacity(convert_distance_text(*distance, distances_in_miles()), kShort);
  if (auto id = between(page, u"<a href=\"map_gm.aspx?ID=", u"\"")) r.map_id = *id;
  r.log_cnt_total = total_records(page);
  parse_trackable_history(owner, page, r);
  return true;
}

}  // namespace tovik

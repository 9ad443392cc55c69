#include "trackables/trackable_page.hpp"

#include <optional>

#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/login.hpp"
#include "site/login_markers.hpp"
#include "site/page_text.hpp"
#include "site/result_page.hpp"
#include "site/search.hpp"
#include "trackables/trackable_markers.hpp"

namespace tovik {

namespace {

namespace m = trackable_markers;
constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::size_t kShort = kTrackableShortCapacity;

bool contains(std::u16string_view text, std::u16string_view part) { return find_text(text, part) != npos; }

std::optional<std::u16string> between(std::u16string_view text, std::u16string_view start, std::u16string_view end,
                                      std::size_t capacity = kShort) {
  std::u16string out;
  if (!extract_between(text, start, end, out, capacity)) return std::nullopt;
  return out;
}

std::u16string decoded(Owner owner, std::u16string_view text, std::size_t capacity = kShort) {
  std::u16string out;
  decode_entities(text, out, capacity);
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
  auto image = between(page, m::kTypeImageStart, m::kGifEnd);
  if (!image) return 0;
  std::size_t at = image->find(m::kTypeFolder);
  if (at == npos) return 1;
  return std::u16string_view(*image).substr(at + m::kTypeFolder.size()) == m::kTravelBugType ? 1 : 0;
}

int gallery_count(std::u16string_view page) {
  int count = 0;
  if (auto n = between(page, m::kGalleryCountStart, m::kGalleryCountEnd)) {
    long long v = leading_int(*n);
    count = v <= 0 ? 1 : static_cast<int>(std::min<long long>(v, 1000000));
  }
  if (contains(page, m::kOneGalleryImage)) count = 1;
  return count;
}

int total_records(std::u16string_view page) {
  auto pager = between(page, m::kPagerStart, m::kPagerEnd, 1000);
  if (!pager) return 0;
  auto n = between(*pager, m::kRecordsStart, m::kRecordsEnd);
  if (!n) return 0;
  long long v = leading_int(*n);
  return v > 0 ? static_cast<int>(std::min<long long>(v, 1000000)) : 0;
}

bool read_history_row(Owner owner, std::u16string_view row, TrackableLog& log) {
  auto icon = between(row, m::kIconStart, m::kIconEnd);
  if (!icon) return false;
  auto date = between(row, m::kDateStart, m::kLineEnd);
  if (!date) return false;
  auto who = between(row, m::kProfileLink, m::kUserEnd);
  if (!who) return false;
  auto name = between(*who, m::kAttributeEnd, m::kNameEnd);
  if (!name) return false;
  auto comment = between(row, m::kCommentStart, m::kCellEnd, kTrackableCommentCapacity);
  if (!comment) return false;

  log.log_post_type = trackable_log_code_from_icon(*icon);
  log.log_post_date = *date;
  log.log_post_byWhom = decoded(owner, *name);
  log.log_post_cache.clear();
  if (auto link = between(row, m::kCacheLink, m::kLineEnd, 1000))
    if (auto cache = between(*link, m::kAttributeEnd, m::kLinkEnd)) log.log_post_cache = decoded(owner, *cache);
  log.log_post_region.clear();
  if (auto region = between(row, m::kRegionStart, m::kRegionEnd)) {
    std::size_t first = region->find_first_not_of(u' ');
    log.log_post_region =
        decoded(owner, first == npos ? std::u16string_view() : std::u16string_view(*region).substr(first));
  }
  // The site closes its smiley images with a border attribute; the tag keeps
  // its end without it, so the rest of the comment stays text.
  std::u16string text, lines;
  replace_all(*comment, m::kSmileyBorder, m::kSmileyClosed, text, kTrackableCommentCapacity * 2);
  replace_all(text, m::kLineEnd, u"<br>", lines, kTrackableCommentCapacity * 4);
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
  return !contains(page, login_markers::kLoggedIn) && contains(page, m::kLoginUserField);
}

void parse_trackable_history(Owner owner, std::u16string_view page, TrackableRecord& r) {
  r.trackable_log_count = 0;
  std::size_t pos = 0;
  for (std::size_t n = 0; n < kMaxTrackableLogs; ++n) {
    auto span = find_between(page, m::kRowStart, m::kRowEnd, pos);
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
  auto guid = between(page, m::kGuidStart, m::kAttributeEnd);
  auto code = between(page, m::kCodeStart, m::kCodeEnd);
  // The guid and the reference code name the record's files and go into
  // addresses: a page that gives others is not taken.
  if (!guid || !is_safe_trackable_key(*guid) || (code && !code->empty() && !is_safe_trackable_key(*code))) {
    show_message(owner, 1160, BoxStyle::Warning, u"%s", {u""});
    return false;
  }
  r.guid = *guid;
  r.type_TB = type_of_image(page);
  if (auto title = between(page, m::kTitleStart, m::kSpanEnd)) r.title = decoded(owner, *title);
  if (code) r.cache_code = *code;
  if (auto owner_cell = between(page, m::kOwnerStart, m::kDetailEnd)) {
    std::size_t at = owner_cell->find(m::kProfileLink);
    if (at != npos)
      if (auto name = between(std::u16string_view(*owner_cell).substr(at + m::kProfileLink.size()), m::kAttributeEnd,
                              m::kLinkEnd))
        r.byWhom = decoded(owner, *name);
  }
  if (auto placed = between(page, m::kReleasedStart, m::kSpanEnd)) r.placed = *placed;
  if (auto origin = between(page, m::kOriginStart, m::kSpanEnd)) r.origin = decoded(owner, *origin);
  if (auto location = between(page, m::kLocationStart, m::kDetailEnd))
    if (auto where = between(*location, m::kTagEnd, m::kLinkEnd)) r.spotted = decoded(owner, *where);
  if (auto goal = between(page, m::kGoalStart, m::kParagraphEnd, kTrackableTextCapacity))
    if (!contains(*goal, m::kNoGoal)) r.goal = shortened(std::move(*goal), kTrackableTextCapacity);
  if (auto section = between(page, m::kAboutSectionStart, m::kAbuseReport, kTrackableTextCapacity)) {
    *section += m::kAbuseReport;
    if (auto about = between(*section, m::kAboutStart, m::kAboutEnd, kTrackableTextCapacity))
      if (!contains(*about, m::kNoAbout)) r.about = shortened(std::move(*about), kTrackableTextCapacity);
  }
  if (auto id = between(page, m::kGalleryIdStart, m::kQuote)) r.gallery_id = *id;
  r.log_cnt_gallery = gallery_count(page);
  if (auto distance = between(page, m::kDistanceStart, m::kDistanceEnd))
    r.history = cut_to_capacity(convert_distance_text(*distance, distances_in_miles()), kShort);
  if (auto id = between(page, m::kMapIdStart, m::kQuote)) r.map_id = *id;
  r.log_cnt_total = total_records(page);
  parse_trackable_history(owner, page, r);
  return true;
}

}  // namespace tovik

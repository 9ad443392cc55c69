#include "trackables/trackable_page.hpp"

#include <optional>

#include "platform/text.hpp"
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

// A text with its character references decoded; one over the capacity is
// cut, undecoded, and named among the problems.
std::u16string decoded(std::u16string_view text, std::vector<Message>& problems, std::size_t capacity = kShort) {
  std::u16string out;
  if (!decode_entities(text, out, capacity))
    problems.push_back(Message::formatted(1140, u"[%d/%d]", {static_cast<long long>(text.size() + 1),
                                                            static_cast<long long>(capacity)}));
  return out;
}

// The first of the markers' texts that the page has.
std::optional<std::u16string> first_between(std::u16string_view text, std::initializer_list<std::u16string_view> starts,
                                            std::initializer_list<std::u16string_view> ends, std::size_t capacity) {
  for (std::u16string_view start : starts)
    for (std::u16string_view end : ends)
      if (auto found = between(text, start, end, capacity)) return found;
  return std::nullopt;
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

// A cell's text spread over lines as one line: each line break with the
// indentation after it becomes one space.
std::u16string one_line(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i).starts_with(m::kLineEnd)) {
      i += m::kLineEnd.size();
      while (i < text.size() && text[i] == u' ') ++i;
      out.push_back(u' ');
      --i;
      continue;
    }
    out.push_back(text[i]);
  }
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// The row's log code from its icon: a named icon, or on later pages the
// site's log type number. The row's own icon comes first; a smiley in the
// comment may be a named icon too.
std::optional<int> row_log_code(std::u16string_view row) {
  std::size_t named = find_text(row, m::kIconStart), numbered = find_text(row, m::kLogTypeIconStart);
  if (named != npos && (numbered == npos || named < numbered)) {
    if (auto icon = between(row.substr(named), m::kIconStart, m::kIconEnd)) return trackable_log_code_from_icon(*icon);
  } else if (numbered != npos) {
    if (auto number = between(row.substr(numbered), m::kLogTypeIconStart, m::kLogTypeIconEnd))
      return trackable_log_code_from_log_type(*number);
  }
  return std::nullopt;
}

bool read_history_row(std::u16string_view row, TrackableLog& log, std::vector<Message>& problems) {
  auto code = row_log_code(row);
  if (!code) return false;
  auto date = between(row, m::kDateStart, m::kLineEnd);
  if (!date) return false;
  auto who = between(row, m::kProfileLink, m::kUserEnd);
  if (!who) return false;
  auto name = between(*who, m::kAttributeEnd, m::kNameEnd);
  if (!name) return false;
  auto comment = between(row, m::kCommentStart, m::kCellEnd, kTrackableCommentCapacity);
  if (!comment) return false;

  log.log_post_type = *code;
  log.log_post_date = *date;
  log.log_post_byWhom = decoded(*name, problems);
  log.log_post_cache.clear();
  if (auto link = between(row, m::kCacheLink, m::kLineEnd, 1000))
    if (auto cache = between(*link, m::kAttributeEnd, m::kLinkEnd)) log.log_post_cache = decoded(*cache, problems);
  log.log_post_region.clear();
  std::optional<std::u16string> region = between(row, m::kRegionStart, m::kRegionEnd);
  if (!region)
    if ((region = between(row, m::kRegionCellStart, m::kCellEnd))) {
      // The cell's text up to its closing "&nbsp;", never beyond the cell.
      std::size_t space = find_text(*region, m::kNoBreakSpace);
      *region = one_line(std::u16string_view(*region).substr(0, space));
    }
  if (region) {
    std::size_t first = region->find_first_not_of(u' ');
    log.log_post_region =
        decoded(first == npos ? std::u16string_view() : std::u16string_view(*region).substr(first), problems);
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

int trackable_log_code_from_log_type(std::u16string_view number) {
  struct Row {
    std::u16string_view number;
    int code;
  };
  // Write note, Dropped Off, Retrieve It from a Cache, Grab It, Discovered It, Visited.
  static const Row rows[] = {{u"4", 3}, {u"14", 15}, {u"13", 16}, {u"19", 17}, {u"48", 18}, {u"75", 19}};
  for (const Row& r : rows)
    if (number == r.number) return r.code;
  return 0;
}

bool is_login_form_page(std::u16string_view page) {
  return !contains(page, login_markers::kLoggedIn) && contains(page, m::kLoginUserField);
}

void parse_trackable_history(std::u16string_view page, TrackableRecord& r, std::vector<Message>& problems) {
  r.trackable_log_count = 0;
  std::size_t pos = 0;
  for (std::size_t n = 0; n < kMaxTrackableLogs; ++n) {
    auto span = find_between(page, m::kRowStart, m::kRowEnd, pos);
    if (!span) break;
    pos = span->next;
    TrackableLog log;
    // The row with its closing cell: the comment runs up to that cell's end.
    if (!read_history_row(page.substr(span->begin, span->next - span->begin), log, problems)) continue;
    r.logs[static_cast<std::size_t>(r.trackable_log_count++)] = std::move(log);
  }
}

TrackablePageReading parse_trackable_page(std::u16string_view page, bool miles) {
  TrackablePageReading out;
  TrackableRecord& r = out.record;
  std::vector<Message>& problems = out.problems;
  auto guid = between(page, m::kGuidStart, m::kAttributeEnd);
  auto code = between(page, m::kCodeStart, m::kCodeEnd);
  // A page saved while logged out points its log link at the login page: it
  // still names the trackable by its reference code and is read without a
  // guid. A page with neither is the site's "does not exist" answer.
  bool has_code = code && !code->empty();
  // The guid and the reference code name the record's files and go into
  // addresses: a page that gives others is not taken.
  if ((!guid && !has_code) || (guid && !is_safe_trackable_key(*guid)) || (has_code && !is_safe_trackable_key(*code))) {
    out.refusal = Message::of(1160);
    return out;
  }
  if (guid) r.guid = *guid;
  r.type_TB = type_of_image(page);
  if (auto title = between(page, m::kTitleStart, m::kSpanEnd)) r.title = decoded(*title, problems);
  if (code) r.cache_code = *code;
  if (auto owner_cell = between(page, m::kOwnerStart, m::kDetailEnd)) {
    std::size_t at = owner_cell->find(m::kProfileLink);
    if (at != npos)
      if (auto name = between(std::u16string_view(*owner_cell).substr(at + m::kProfileLink.size()), m::kAttributeEnd,
                              m::kLinkEnd))
        r.byWhom = decoded(*name, problems);
  }
  if (auto placed = between(page, m::kReleasedStart, m::kSpanEnd)) r.placed = *placed;
  if (auto origin = between(page, m::kOriginStart, m::kSpanEnd)) r.origin = decoded(*origin, problems);
  if (auto location = between(page, m::kLocationStart, m::kDetailEnd))
    if (auto where = between(*location, m::kTagEnd, m::kLinkEnd)) r.spotted = decoded(*where, problems);
  if (auto goal = first_between(page, {m::kGoalStart, m::kBareGoalStart}, {m::kParagraphEnd}, kTrackableTextCapacity))
    if (!contains(*goal, m::kNoGoal)) r.goal = shortened(std::move(*goal), kTrackableTextCapacity);
  if (auto section = between(page, m::kAboutSectionStart, m::kAbuseReport, kTrackableTextCapacity)) {
    *section += m::kAbuseReport;
    if (auto about =
            first_between(*section, {m::kAboutStart}, {m::kAboutEnd, m::kBareAboutEnd}, kTrackableTextCapacity))
      if (!contains(*about, m::kNoAbout)) r.about = shortened(std::move(*about), kTrackableTextCapacity);
  }
  if (auto id = between(page, m::kGalleryIdStart, m::kQuote)) r.gallery_id = *id;
  r.log_cnt_gallery = gallery_count(page);
  if (auto distance = between(page, m::kDistanceStart, m::kDistanceEnd)) {
    std::u16string_view d = *distance;
    if (d.ends_with(m::kNoBreakSpace)) d.remove_suffix(m::kNoBreakSpace.size());
    r.history = cut_to_capacity(convert_distance_text(d, miles), kShort);
  }
  if (auto id = between(page, m::kMapIdStart, m::kQuote)) r.map_id = *id;
  r.log_cnt_total = total_records(page);
  parse_trackable_history(page, r, problems);
  return out;
}

}  // namespace tovik

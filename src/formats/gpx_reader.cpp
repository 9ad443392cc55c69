/*
 * Turns XML parser callbacks into one filled field set per wpt element and hands it over when that
 * element closes. Position is tracked by depth alone: depth_ counts open elements, and each
 * *_depth_ mark holds the level of an open container, 0 when none is open. A start tag either sets
 * a mark or picks the field that receives text, character data goes to that field, and the end tag
 * undoes both. The receiver can stop the parse before or after a waypoint.
 */
#include "formats/gpx_reader.hpp"

namespace tovik {

namespace {

// The empty namespace counts as GPX, so a file without an xmlns declaration is still read.
bool is_gpx_namespace(std::string_view ns) {
  return ns.empty() || ns == "http://www.topografix.com/GPX/1/0" || ns == "http://www.topografix.com/GPX/1/1";
}

bool is_cache_namespace(std::string_view ns) {
  return ns == "http://www.groundspeak.com/cache/1/0" || ns == "http://www.groundspeak.com/cache/1/0/1" ||
         ns == "http://www.groundspeak.com/cache/1/0/2";
}

// Bytes kept of a field: enough UTF-8 for more characters than the field's
// capacity, so that the reader that cuts it knows that it was longer.
constexpr std::size_t bytes_for(std::size_t characters) { return 4 * (characters + 8); }
constexpr std::size_t kDescriptionBytes = bytes_for(200000);
constexpr std::size_t kHintBytes = bytes_for(10000);
constexpr std::size_t kLogTextBytes = bytes_for(3000);
// 4 * (1000 + 8) = 4032 bytes, room for 1008 characters of the longest UTF-8 form.
constexpr std::size_t kTextBytes = bytes_for(1000);

void set_attribute(GpxText& target, const XmlAttributes& attributes, std::string_view name) {
  if (const char* value = attributes.find(name)) {
    target.text.assign(value, std::min<std::size_t>(std::char_traits<char>::length(value), kTextBytes));
    target.present = true;
  }
}

}  // namespace

void GpxWaypointFields::clear() { *this = GpxWaypointFields(); }

GpxReader::GpxReader(GpxEvents& events) : events_(events), xml_(*this) {}

// Clears earlier text, so the last of repeated elements wins. The pointer may lead into the logs
// or travel_bugs vectors; they cannot grow meanwhile, because start_element returns early while a
// target is set.
void GpxReader::capture(GpxText& target, std::size_t limit) {
  target.present = true;
  target.text.clear();
  target.cut = false;
  target_ = &target;
  target_depth_ = depth_;
  target_limit_ = limit;
}

void GpxReader::start_element(std::string_view ns, std::string_view name, const XmlAttributes& attributes) {
  // Counted before any early return, because end_element decrements for every element, including
  // the ignored ones.
  ++depth_;
  if (!in_wpt_) {
    if (!is_gpx_namespace(ns)) return;
    if (name == "gpx") saw_gpx_ = true;
    if (name != "wpt") return;
    if (!events_.waypoint_starts()) {
      xml_.stop();
      return;
    }
    in_wpt_ = true;
    wpt_depth_ = depth_;
    fields_.clear();
    set_attribute(fields_.lat, attributes, "lat");
    set_attribute(fields_.lon, attributes, "lon");
    return;
  }
  // Elements inside a text (markup a file should have escaped) are not read.
  if (target_) return;
  GpxWaypointFields& f = fields_;
  if (cache_depth_ == 0) {
    if (depth_ == wpt_depth_ + 1 && is_gpx_namespace(ns)) {
      if (name == "name")
        capture(f.name, kTextBytes);
      else if (name == "time")
        capture(f.time, kTextBytes);
      else if (name == "desc")
        capture(f.desc, kTextBytes);
      else if (name == "cmt")
        capture(f.cmt, kTextBytes);
      else if (name == "sym")
        capture(f.sym, kTextBytes);
      else if (name == "url")
        capture(f.url, kTextBytes);
      else if (name == "type")
        capture(f.type, kTextBytes);
      else if (name == "extensions")
        extensions_depth_ = depth_;
      return;
    }
    // With wpt at depth 2, cache is accepted at depth 3, or at depth 4 inside an extensions
    // element at depth 3. A second cache element is passed over and, as cache_depth_ stays 0, so
    // are its children.
    bool cache_place = depth_ == wpt_depth_ + 1 || (extensions_depth_ != 0 && depth_ == extensions_depth_ + 1);
    if (cache_place && !f.has_cache && is_cache_namespace(ns) && name == "cache") {
      f.has_cache = true;
      cache_depth_ = depth_;
      set_attribute(f.cache_id, attributes, "id");
      set_attribute(f.available, attributes, "available");
    }
    return;
  }
  if (!is_cache_namespace(ns)) return;
  if (depth_ == cache_depth_ + 1) {
    if (name == "name")
      capture(f.cache_name, kTextBytes);
    else if (name == "placed_by")
      capture(f.placed_by, kTextBytes);
    else if (name == "owner") {
      set_attribute(f.owner_id, attributes, "id");
      capture(f.owner, kTextBytes);
    } else if (name == "type")
      capture(f.cache_type, kTextBytes);
    else if (name == "container")
      capture(f.container, kTextBytes);
    else if (name == "difficulty")
      capture(f.difficulty, kTextBytes);
    else if (name == "terrain")
      capture(f.terrain, kTextBytes);
    else if (name == "country")
      capture(f.country, kTextBytes);
    else if (name == "state")
      capture(f.state, kTextBytes);
    else if (name == "short_description")
      capture(f.short_description, kDescriptionBytes);
    else if (name == "long_description")
      capture(f.long_description, kDescriptionBytes);
    else if (name == "encoded_hints")
      capture(f.hints, kHintBytes);
    else if (name == "logs")
      logs_depth_ = depth_;
    else if (name == "travelbugs")
      bugs_depth_ = depth_;
  } else if (logs_depth_ != 0 && depth_ == logs_depth_ + 1) {
    // Past the limit log_depth_ stays 0, so the children of log 101 are ignored instead of
    // overwriting log 100.
    if (name == "log" && f.logs.size() < kGpxMaxLogs) {
      f.logs.emplace_back();
      log_depth_ = depth_;
    }
  } else if (log_depth_ != 0 && depth_ == log_depth_ + 1) {
    GpxLogFields& log = f.logs.back();
    if (name == "date")
      capture(log.date, kTextBytes);
    else if (name == "type")
      capture(log.type, kTextBytes);
    else if (name == "finder")
      capture(log.finder, kTextBytes);
    else if (name == "text")
      capture(log.text, kLogTextBytes);
  } else if (bugs_depth_ != 0 && depth_ == bugs_depth_ + 1) {
    if (name == "travelbug" && f.travel_bugs.size() < kGpxMaxTravelBugs) {
      f.travel_bugs.emplace_back();
      if (const char* ref = attributes.find("ref"))
        f.travel_bugs.back().ref.assign(ref, std::min<std::size_t>(std::char_traits<char>::length(ref), kTextBytes));
      bug_depth_ = depth_;
    }
  } else if (bug_depth_ != 0 && depth_ == bug_depth_ + 1 && name == "name") {
    capture(f.travel_bugs.back().name, kTextBytes);
  }
}

void GpxReader::end_element(std::string_view, std::string_view) {
  // depth_ still names the closing element here; the decrement has to come last for these
  // comparisons to match.
  if (target_ && depth_ == target_depth_) target_ = nullptr;
  if (in_wpt_) {
    for (int* level : {&cache_depth_, &logs_depth_, &log_depth_, &bugs_depth_, &bug_depth_, &extensions_depth_})
      if (*level == depth_) *level = 0;
    if (depth_ == wpt_depth_) {
      // Cleared before the callback, so that a stop requested there does not make
      // inside_waypoint() report a truncated element.
      in_wpt_ = false;
      if (!events_.waypoint(fields_)) xml_.stop();
    }
  }
  --depth_;
}

void GpxReader::characters(std::string_view text, bool cdata) {
  // Text of nested markup is dropped: "a<b>x</b>c" leaves "ac".
  if (!target_ || depth_ != target_depth_) return;
  std::string& out = target_->text;
  for (char c : text) {
    // Tested before each input byte, so an escape can overshoot: at 4031 of 4032 bytes, "&" still
    // adds five and gives 4036. Text that ends exactly at the limit is not marked cut.
    if (out.size() >= target_limit_) {
      target_->cut = true;
      return;
    }
    if (cdata)
      out.push_back(c);
    else if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out.push_back(c);
  }
}

XmlStatus read_gpx_text(std::string_view bytes, GpxEvents& events, std::string* error) {
  GpxReader reader(events);
  XmlStatus status = reader.feed(bytes, true);
  // Written whatever the status, replacing what the caller's string held.
  if (error) *error = reader.error_text();
  return status;
}

}  // namespace tovik

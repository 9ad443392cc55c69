// The GPX reader: a GPX 1.0 or 1.1 file, with or without the cache
// extension, read as a stream of waypoint elements. Elements are found by
// namespace and local name, so attribute order, prefixes, self-closing
// elements, CDATA, character references and the declared encoding are all
// the XML's business. It reads text and hands each waypoint to its caller;
// it touches no file, setting or message.
//
// The texts of the fields are kept in their XML form: what was character
// data comes back with "&", "<" and ">" escaped, what was a CDATA section as
// it stands. That is the form the cache and waypoint readers work on, the
// form in which the site delivers its descriptions (escaped HTML).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml_reader.hpp"

namespace tovik {

// One text of a waypoint, cut after `limit` bytes (`cut` then tells).
struct GpxText {
  std::string text;
  bool present = false;
  bool cut = false;
};

struct GpxLogFields {
  GpxText date, type, finder, text;
};

struct GpxTravelBugFields {
  std::string ref;
  GpxText name;
};

// Logs and travel bugs beyond these counts are not kept.
inline constexpr std::size_t kGpxMaxLogs = 100;
inline constexpr std::size_t kGpxMaxTravelBugs = 30;

struct GpxWaypointFields {
  GpxText lat, lon;  // attributes of the wpt element
  GpxText name, time, desc, cmt, sym, url, type;
  // The cache extension, when the waypoint has one.
  bool has_cache = false;
  GpxText cache_id, available;
  GpxText cache_name, placed_by, owner, owner_id, cache_type, container, difficulty, terrain, country, state;
  GpxText short_description, long_description, hints;
  std::vector<GpxLogFields> logs;
  std::vector<GpxTravelBugFields> travel_bugs;
  void clear();
};

class GpxEvents {
 public:
  virtual ~GpxEvents() = default;
  // A waypoint element is starting; false stops the reading before it.
  virtual bool waypoint_starts() { return true; }
  // A whole waypoint element; false stops the reading after it.
  virtual bool waypoint(const GpxWaypointFields& fields) = 0;
};

class GpxReader : private XmlHandler {
 public:
  explicit GpxReader(GpxEvents& events);
  // Feeds the next bytes of the file; see XmlReader::feed.
  XmlStatus feed(std::string_view bytes, bool last) { return xml_.feed(bytes, last); }
  std::string error_text() const { return xml_.error_text(); }
  long long byte_offset() const { return xml_.byte_offset(); }
  // Whether the reading ended inside a waypoint element.
  bool inside_waypoint() const { return in_wpt_; }
  // Whether a gpx root element was seen.
  bool saw_gpx() const { return saw_gpx_; }

 private:
  void start_element(std::string_view ns, std::string_view name, const XmlAttributes& attributes) override;
  void end_element(std::string_view ns, std::string_view name) override;
  void characters(std::string_view text, bool cdata) override;
  void capture(GpxText& target, std::size_t limit);

  GpxEvents& events_;
  XmlReader xml_;
  GpxWaypointFields fields_;
  int depth_ = 0;
  bool saw_gpx_ = false;
  bool in_wpt_ = false;
  int wpt_depth_ = 0;
  int cache_depth_ = 0;  // 0 outside the cache extension
  int logs_depth_ = 0, log_depth_ = 0, bugs_depth_ = 0, bug_depth_ = 0, extensions_depth_ = 0;
  GpxText* target_ = nullptr;
  int target_depth_ = 0;
  std::size_t target_limit_ = 0;
};

// The whole file in memory, read with one feed (tests, the fuzz target).
// Returns the reader's status after the last piece.
XmlStatus read_gpx_text(std::string_view bytes, GpxEvents& events, std::string* error = nullptr);

}  // namespace tovik

/*
 * Writes the cache list as binary POI files into a folder the user has set, which must already
 * exist. Unless merging is switched on, each positioned cache goes to one file chosen by its state
 * or type, and waypoints go to files by type, with an icon beside each file. A combined file of
 * all positioned caches is written in both modes. Each file is a head record followed by the
 * output of poi_record(), gathered in memory and written at the end.
 */
#include "formats/poi_export.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/export_points.hpp"
#include "platform/codepage.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"

namespace tovik {

namespace {

// Index into poi_file_names().
constexpr int kFoundFile = 14, kDnfFile = 15, kDisabledFile = 16, kMyCacheFile = 17;
// The waypoint type is added to this index: type 2 gives 20, the parking file. The order of
// poi_file_names() must match these numbers.
constexpr int kWaypointsFile = 18;  // then the six types at 19..24
constexpr int kMyWaypointsFile = 25;

// Writes the lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02
// 01. Shifting the unsigned copy keeps negative values well defined.
void put32(std::string& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>((u >> s) & 0xFF));
}

std::int32_t fixed_degrees(double degrees) { return static_cast<std::int32_t>(std::trunc(degrees * 100000.0)); }

std::u16string poi_path(std::u16string_view name, std::u16string_view ext) {
  return join_path(settings.REG_POI_DIRECTORY, std::u16string(name) + u"." + std::u16string(ext));
}

void copy_icon(std::u16string_view name) {
  std::u16string target = poi_path(name, u"bmp");
  // An icon already in the folder is kept, so a picture the user has put there survives later
  // exports.
  if (path_is_file(target)) return;
  std::string bytes;
  std::u16string source = common_skin_path(u"POI/" + std::u16string(name) + u".bmp");
  if (read_file(source, bytes, 4 * 1024 * 1024) != ReadResult::Ok) return;
  write_file_atomic(target, bytes);  // an icon that cannot be copied is left out
}

struct EntryState {
  bool fit, fnd, dnf, dis;
};

// The cache file (index into poi_file_names()) of an entry, or -1.
int cache_file_of(const CacheSummary& e, const EntryState& s) {
  // The first state that applies wins, so a found cache that is also disabled goes to the found
  // file. Being the user's own comes after these states, unlike in kml_cache_icon(), where it
  // comes first.
  if (s.fit || s.fnd) return kFoundFile;
  if (s.dnf) return kDnfFile;
  if (s.dis) return kDisabledFile;
  if (e.myCache == 1) return kMyCacheFile;
  // Types count from 1 and files from 0, so type 4 goes to index 3. An entry of another type has
  // no file of its own and appears in the combined file alone.
  return e.cache_type >= 1 && e.cache_type <= 14 ? e.cache_type - 1 : -1;
}

}  // namespace

const std::vector<std::u16string_view>& poi_file_names() {
  static const std::vector<std::u16string_view> names = {u"001-Traditional",
                                                         u"002-Multi",
                                                         u"003-APE",
                                                         u"004-Mystery",
                                                         u"005-LetterBox",
                                                         u"006-Wherigo",
                                                         u"007-Event",
                                                         u"008-MegaEvent",
                                                         u"009-CacheIn",
                                                         u"010-EarthCache",
                                                         u"011-GPSAdventures",
                                                         u"012-VirtualCache",
                                                         u"013-WebcamCache",
                                                         u"014-LocationlessCache",
                                                         u"015-FoundIt",
                                                         u"016-DNF",
                                                         u"017-Disabled",
                                                         u"018-MyCache",
                                                         u"019-Waypoints",
                                                         u"019-FinalLocation",
                                                         u"019-ParkingArea",
                                                         u"019-QuestionAnswer",
                                                         u"019-ReferencePoint",
                                                         u"019-StagesOfMulticache",
                                                         u"019-Trailhead",
                                                         u"020-MyWaypoints"};
  return names;
}

std::string_view poi_head_record() {
  static constexpr char head[] = {0x64, 0x15, 0x00, 0x00, 0x00, 0x4F, 0x04,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, static_cast<char>(0x80),
                                  0x00, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x00};
  // The size is given explicitly because the record contains zero bytes, at which a plain C string
  // would end. The array is static, so the view stays valid after the return.
  return std::string_view(head, sizeof head);
}

// The name is reduced to one byte per character, and a character beyond 0xFF becomes a single
// question mark, even when it takes two UTF-16 units. A code that cannot be converted is left
// empty and the record is still written.
std::string poi_record(std::u16string_view name, std::u16string_view code, double latitude, double longitude) {
  std::string name_bytes;
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = next_utf16_char(name, i);
    if (c > 0xFF)
      name_bytes.push_back('?');
    else if (c < 0x20 || c == 0x7F)
      name_bytes.push_back(' ');  // a NUL would end the name early for a reader
    else
      name_bytes.push_back(static_cast<char>(c));
  }
  std::string code_bytes = wide_to_ansi(code).value_or(std::string());
  for (char& c : code_bytes)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  std::string out;
  out.push_back(2);
  // 1 type + 4 length + 4 + 4 coordinates + name + ">+" + code + NUL
  put32(out, static_cast<std::int32_t>(16 + name_bytes.size() + code_bytes.size()));
  // Longitude goes first, the reverse of this function's parameter order.
  put32(out, fixed_degrees(longitude));
  put32(out, fixed_degrees(latitude));
  out += name_bytes;
  out += ">+";
  out += code_bytes;
  out.push_back('\0');
  return out;
}

Outcome write_poi(const CacheListState& list, PoiResult* result) {
  // With no folder set the export fails with an empty message.
  if (settings.REG_POI_DIRECTORY.empty()) return Outcome::failed(Message());
  const auto& names = poi_file_names();
  // A missing folder is reported, not created, and the message names the combined file that would
  // have gone there.
  if (!path_is_folder(settings.REG_POI_DIRECTORY)) return Outcome::failed(1010, poi_path(kPoiAllFile, u"ov2"));
  PoiResult done;
  Message failed;
  // Keeps the message of the last write in `failed` for the callers to return, and lists a file
  // only once it has been written.
  auto write = [&](std::u16string_view name, const std::string& bytes) {
    std::u16string path = poi_path(name, u"ov2");
    failed = write_export_file(path, bytes);
    if (failed) return false;
    done.files.push_back(path);
    return true;
  };

  const int n = std::min<int>(list.cache_count, static_cast<int>(list.capacity()));
  std::string all(poi_head_record());
  if (settings.REG_POI_MERGE_ALL_CACHE_IN_ONE != 1) {
    for (auto name : names) copy_icon(name);
    // One buffer for each name in poi_file_names(); the two sizes must stay equal, because the
    // writing loop uses one index for both.
    std::array<std::string, 26> files;
    for (auto& f : files) f = poi_head_record();
    for (int i = 0; i < n; ++i) {
      const CacheSummary& e = list.summaries[static_cast<std::size_t>(i)];
      double lat, lon;
      if (!entry_position(e, lat, lon)) continue;
      EntryState s{cache_file_exists(e.cache_code, u"fit"), cache_file_exists(e.cache_code, u"fnd"),
                   cache_file_exists(e.cache_code, u"dnf"), cache_file_exists(e.cache_code, u"dis")};
      int file = cache_file_of(e, s);
      if (file >= 0) files[static_cast<std::size_t>(file)] += poi_record(e.cache_title, e.cache_code, lat, lon);
    }
    CacheRecord r;
    // Waypoints have a pass of their own that does not ask for the cache's position, so those of
    // an unplaced cache are exported too.
    for (int i = 0; i < n; ++i) {
      const std::u16string& code = list.summaries[static_cast<std::size_t>(i)].cache_code;
      load_export_record(code, r);
      const int additional = std::clamp(r.waypoint_cnt, 0, static_cast<int>(kMaxWaypoints));
      for (int k = 0; k < additional; ++k) {
        const CacheWaypoint& w = r.waypoints[static_cast<std::size_t>(k)];
        const auto p = waypoint_position(w);
        if (!p) continue;
        // The index is not checked here, so the type has to lie between 0 and 6; 7 would already
        // reach the file of the user's own waypoints.
        files[static_cast<std::size_t>(kWaypointsFile + export_waypoint_type(w))] +=
            poi_record(w.waypoint_name, code, p->latitude, p->longitude);
      }
      // The user's own waypoints go to one file whatever their type.
      const int own = std::clamp(r.user_waypoint_count, 0, static_cast<int>(kMaxWaypoints));
      for (int k = 0; k < own; ++k) {
        const CacheWaypoint& w = r.user_waypoints[static_cast<std::size_t>(k)];
        if (const auto p = waypoint_position(w))
          files[kMyWaypointsFile] += poi_record(w.waypoint_name, code, p->latitude, p->longitude);
      }
    }
    // Files without any entries are written too, with just the head record. The first failure ends
    // the export, leaving the files before it in place and the caller's result unset.
    for (std::size_t f = 0; f < files.size(); ++f)
      if (!write(names[f], files[f])) return Outcome::failed(failed);
  }
  copy_icon(kPoiAllFile);
  // The combined file takes each positioned cache regardless of state or type, and no waypoints.
  // Its entries are the number reported in the message.
  for (int i = 0; i < n; ++i) {
    const CacheSummary& e = list.summaries[static_cast<std::size_t>(i)];
    double lat, lon;
    if (!entry_position(e, lat, lon)) continue;
    all += poi_record(e.cache_title, e.cache_code, lat, lon);
    ++done.caches;
  }
  if (!write(kPoiAllFile, all)) return Outcome::failed(failed);
  if (result) *result = done;
  Outcome outcome = Outcome::done();
  outcome.counts.stored = done.caches;
  outcome.message = Message::formatted(2116, u"[%d]", {static_cast<long long>(done.caches)});
  return outcome;
}

}  // namespace tovik

/*
 * Starts an external program on a map target, which is either a local file or an address.
 * open_map() is the common way in: it checks the target, has map_command() choose the program and
 * lay out its arguments, checks that the program exists, and starts it detached. The position
 * entry points first validate their coordinates, then turn them into a geo: address for the same
 * path. A refusal at any step reaches the user as a numbered message.
 */
#include "formats/map_handoff.hpp"

#include <cmath>
#include <cstdlib>

#include "formats/export_points.hpp"
#include "gps/coordinates.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "store/cache_record.hpp"

namespace tovik {

namespace {

// `any` records that a word has begun, even if it is still empty, so a pair of quotes with nothing
// inside yields an empty argument. The text -k "my map" "" gives three arguments: -k, my map and
// an empty one.
std::vector<std::u16string> split_arguments(std::u16string_view text) {
  std::vector<std::u16string> out;
  std::u16string word;
  bool quoted = false, any = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word.push_back(c);
      any = true;
    }
  }
  if (any) out.push_back(word);
  return out;
}

// A program named without a folder is looked up on PATH.
std::u16string resolve_program(std::u16string_view program) {
  if (program.find(u'/') != std::u16string_view::npos) return std::u16string(program);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::u16string candidate = utf8_to_u16(dirs.substr(start, end - start)) + u"/" + std::u16string(program);
    // Empty entries in PATH are skipped: in "/usr/bin::/bin" the middle one would otherwise make a
    // candidate in the root folder.
    if (end > start && path_is_file(candidate)) return candidate;
    start = end + 1;
  }
  // A name that was not found comes back unchanged, and open_map() then tests it and can name it
  // in the refusal.
  return std::u16string(program);
}

}  // namespace

std::u16string geo_uri(double latitude, double longitude) {
  return u"geo:" + utf8_to_u16(format_fixed(latitude, 6)) + u"," + utf8_to_u16(format_fixed(longitude, 6));
}

bool is_map_address(std::u16string_view text) {
  bool web = starts_with_ascii_nocase(text, u"http://") || starts_with_ascii_nocase(text, u"https://");
  bool geo = starts_with_ascii_nocase(text, u"geo:");
  if (!web && !geo) return false;
  for (char16_t c : text)
    if (c <= u' ' || c == 0x7F) return false;
  return text.size() > (geo ? 4u : 8u);
}

MapCommand map_command(std::u16string_view target, bool position) {
  MapCommand c;
  if (settings.REG_GOOGLE_MAP_PATH.empty()) {
    c.program = std::u16string(kDesktopOpenerPath);
    c.arguments.emplace_back(target);
    return c;
  }
  c.program = resolve_program(settings.REG_GOOGLE_MAP_PATH);
  bool placed = false;
  for (auto& a :
       split_arguments(utf8_to_u16(install_setting(position ? "maps.position_arguments" : "maps.kml_arguments")))) {
    // The placeholder counts only as a whole argument. "--file=%s" is passed on as it stands, and
    // the target is then added at the end.
    if (a == u"%s") {
      c.arguments.emplace_back(target);
      placed = true;
    } else {
      c.arguments.push_back(a);
    }
  }
  if (!placed) c.arguments.emplace_back(target);
  return c;
}

namespace {
constexpr int kMapOpenerSettleMs = 1000;
}  // namespace

Step open_map(std::u16string_view target, bool position) {
  if (target.empty()) return Step::refused(1015, target);
  // A colon marks an address unless the text starts with a slash, so an absolute path with a colon
  // in it is still treated as a file.
  const bool address = target.find(u':') != std::u16string_view::npos && target.front() != u'/';
  if (address ? !is_map_address(target) : !path_is_file(target)) return Step::refused(1015, target);
  MapCommand c = map_command(target, position);
  if (!path_is_file(c.program)) return Step::refused(1015, c.program);
  std::vector<std::string> args;
  for (auto& a : c.arguments) args.push_back(u16_to_utf8(a));
  // The desktop's opener ends at once with a failure when it finds no
  // program for the map: waited for that long, so the user hears of it.
  if (!start_detached(u16_to_utf8(c.program), args, kMapOpenerSettleMs)) return Step::refused(1015, c.program);
  return {};
}

namespace {

Outcome open_position(double latitude, double longitude) {
  Step opened = open_map(geo_uri(latitude, longitude), true);
  return opened ? Outcome::done() : Outcome::failed(opened.why());
}

}  // namespace

Outcome map_current_cache() {
  double lat, lon;
  if (!plain_coordinate(current_cache.latitude_decimal, 90.0, lat) ||
      !plain_coordinate(current_cache.longitude_decimal, 180.0, lon))
    return Outcome::failed(1042, current_cache.cache_code);
  return open_position(lat, lon);
}

Outcome map_position(std::u16string_view title, double latitude, int north, double longitude, int east) {
  // The finite test is needed because comparisons with NaN are false and would let it through. A
  // coordinate of exactly 0 counts as no position. The ranges are checked on absolute values,
  // before the hemisphere flags give the sign.
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude == 0.0 || longitude == 0.0 ||
      std::fabs(latitude) > 90.0 || std::fabs(longitude) > 180.0)
    return Outcome::failed(1042, title);
  return open_position(signed_degrees(latitude, north), signed_degrees(longitude, east));
}

}  // namespace tovik

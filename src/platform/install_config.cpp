/*
 * Holds the program's installation settings as text under "section.name" keys, in one
 * mutex-guarded map for the whole process. Values come from an INI-style file or from direct
 * calls; a key that has none takes its default from a built-in table on first lookup. The same
 * table supplies the text of a new settings file. Loading clears the map first, so values set by
 * direct calls have to be set after it.
 */
#include "platform/install_config.hpp"

#include <map>
#include <mutex>
#include <random>

#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace tovik {

const std::vector<InstallSettingInfo>& install_setting_table() {
  // Rows of one section must stay together: new_install_config_text() starts a heading whenever
  // the section changes, so a stray row would produce the same heading twice.
  static const std::vector<InstallSettingInfo> table = {
      {"site.name", "the listing site", "the listing site's name, as its pages and messages spell it"},
      {"site.secure_url", "https://listing-site.invalid",
       "secure base address of the listing site; every request goes here"},
      {"site.plain_url", "http://listing-site.invalid",
       "plain base address of the listing site (links shown to the user)"},
      {"site.direction_key", "brackenpoplar", "13-character key that unscrambles the direction images of result rows"},
      {"site.ca_file", "", "file of CA certificates that the site's certificate must chain to; empty = the system's"},
      {"network.proxy", "", "proxy for every request (host:port or a URL); empty = the environment's"},
      {"network.proxy_user", "", "proxy account name"},
      {"network.proxy_password", "", "proxy account password"},
      {"network.connect_timeout", "20", "seconds allowed to connect"},
      {"network.low_speed_time", "30", "seconds a transfer may stall before it fails"},
      {"network.check_url", "https://listing-site.invalid/",
       "address that names the Internet as destination; nothing is fetched from it"},
      {"download.image_max_bytes", "20971520", "largest image body kept, in bytes; a larger one is dropped"},
      {"download.parallel_images", "4", "images of a cache fetched at the same time (1 to 8)"},
      {"pace.site_per_minute", "120",
       "requests a minute to the listing site by the download of all caches and by image fetches; 0 = no limit"},
      {"pace.map_per_minute", "30", "requests a minute to the static map service; 0 = no limit"},
      {"maps.static_map_url", "https://maps.invalid",
       "base address of the static map service (its /staticmap page is asked for maps)"},
      {"maps.static_map_key", "", "API key of the static map service"},
      {"maps.kml_arguments", "",
       "arguments for the map program (REG_GOOGLE_MAP_PATH) before the KML file; a %s argument takes the file's place"},
      {"maps.position_arguments", "",
       "arguments for the map program before a geo: position; a %s argument takes the position's place"},
      {"geocoding.url", "https://maps.invalid", "base address of the geocoding service"},
      {"geocoding.key", "", "API key of the geocoding service"},
      {"security.pass_phrase", "",
       "pass phrase of the stored login password (8 ASCII characters); a new file gets a random one"},
      {"device.screen", "480x640", "the device screen tovik shows, WIDTHxHEIGHT (--screen overrides it)"},
      {"device.code_page", "windows-1252", "the device's ANSI code page (an iconv name)"},
      {"gps.gpsd_host", "localhost", "host of the gpsd that \"Manage GPS Automatically\" reads"},
      {"gps.gpsd_port", "2947", "port of that gpsd"},
      {"gps.ports",
       "/dev/ttyS0 /dev/ttyS1 /dev/ttyS2 /dev/ttyS3 /dev/ttyUSB0 /dev/ttyUSB1 /dev/ttyUSB2 /dev/ttyUSB3 /dev/ttyUSB4 "
       "/dev/ttyACM0 /dev/ttyACM1 /dev/ttyACM2 /dev/ttyACM3 /dev/ttyACM4 /dev/rfcomm0 /dev/rfcomm1 /dev/rfcomm2 "
       "/dev/rfcomm3 /dev/rfcomm4",
       "the 19 serial devices the GPS settings offer as \"COM Port\", separated by spaces"},
      {"gpx.author_email", "", "author e-mail address written into exported GPX files"},
      {"gpx.author_url", "", "author web address written into exported GPX waypoint files"},
      {"kml.icon_base_url", "", "address of the icon server for KML files, ending in /"},
      {"camera.command", "",
       "program and arguments that take a photo into the file named by %s (no shell); empty = choose an image file"},
      {"camera.folder", "", "folder the photos land in; empty = $XDG_PICTURES_DIR/Tovik, else ~/Pictures/Tovik"},
      {"demo.login_id", "", "account name that --demo logs in with"},
      {"demo.password", "", "password of the demo account (test listing site only)"},
  };
  return table;
}

namespace {
// Guards values(). It is not recursive, so code holding it must not call install_setting() or
// another function here that locks it.
std::mutex mutex;
std::map<std::string, std::string, std::less<>>& values() {
  static std::map<std::string, std::string, std::less<>> v;
  return v;
}
// The carriage return is stripped at the end only, which is where lines ending in CR LF leave it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

// References returned by install_setting() point into this map and must not be used after it is
// cleared.
void reset_install_config() {
  std::lock_guard lock(mutex);
  values().clear();
}

bool parse_install_config(std::string_view text, int* bad_line) {
  // Settings are collected here and merged after the last line, so a refused text changes nothing
  // that is stored.
  std::map<std::string, std::string, std::less<>> parsed;
  std::string section;
  std::size_t pos = 0;
  int number = 0;
  auto refuse = [&] {
    if (bad_line) *bad_line = number;
    return false;
  };
  while (pos < text.size()) {
    ++number;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      // A lone "[" is refused here too, as its last character is not "]". The line therefore has
      // two characters or more, and size() - 2 cannot wrap.
      if (line.back() != ']') return refuse();
      section = std::string(trim(line.substr(1, line.size() - 2)));
      continue;
    }
    auto eq = line.find('=');
    // The first "=" splits the line, so a value may contain more of them. A setting before any
    // section, or under "[]", is refused.
    if (eq == std::string_view::npos || section.empty()) return refuse();
    std::string_view name = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (name.empty()) return refuse();
    // Quotes keep outer spaces, since trimming came before: " a " in quotes stays three characters
    // long. A "#" after a value is part of it, not a comment.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // A name given twice keeps its last value, and names missing from the table are accepted.
    parsed[section + "." + std::string(name)] = std::string(value);
  }
  std::lock_guard lock(mutex);
  for (auto& [k, v] : parsed) values()[k] = v;
  return true;
}

bool load_install_config(std::u16string_view path, int* bad_line) {
  reset_install_config();
  std::string text;
  switch (read_file(path, text, 1024 * 1024)) {
    // No file is fine and means defaults. A failed read returns false without setting bad_line,
    // unlike a refused line.
    case ReadResult::NotFound: return true;
    case ReadResult::Failed: return false;
    case ReadResult::Ok: break;
  }
  if (!parse_install_config(text, bad_line)) return false;
  // "ca_file = ca.pem" beside the file means that file, wherever the program runs.
  std::string ca = install_setting("site.ca_file");
  // For "/etc/tovik/tovik.conf" and "ca.pem" this stores "/etc/tovik/ca.pem". With no slash in the
  // path, the name stays as written.
  std::size_t slash = path.rfind(u'/');
  if (!ca.empty() && ca[0] != '/' && slash != std::u16string_view::npos)
    set_install_setting("site.ca_file", u16_to_utf8(path.substr(0, slash)) + "/" + ca);
  return true;
}

// An empty value from the file counts as set and hides the default. An unknown key gives an empty
// string. Later changes to a key show through a reference already held.
const std::string& install_setting(std::string_view key) {
  std::lock_guard lock(mutex);
  auto it = values().find(key);
  if (it != values().end()) return it->second;
  for (auto& info : install_setting_table())
    if (key == info.key) {
      // Keep defaults in the map so the reference stays valid.
      return values().emplace(std::string(key), info.default_value).first->second;
    }
  static const std::string empty;
  return empty;
}

long long install_setting_int(std::string_view key, long long fallback) {
  // An unset key yields its table default first, so fallback applies when the resulting text does
  // not parse as a number.
  auto v = parse_int(std::string_view(install_setting(key)));
  return v ? *v : fallback;
}

void set_install_setting(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex);
  values()[std::string(key)] = std::string(value);
}

std::string new_install_config_text() {
  // Leaves out I, O, l, 0 and 1, which are easily confused. The 57 characters are indexed 0 to 56;
  // the - 1 below excludes the terminating zero.
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device rd;
  std::string phrase;
  for (int i = 0; i < 8; ++i) phrase.push_back(alphabet[rd() % (sizeof alphabet - 1)]);
  std::string out = "# Tovik installation settings. Each key is described in tovik.conf.example.\n";
  std::string section;
  for (auto& info : install_setting_table()) {
    std::string key = info.key;
    std::string sec = key.substr(0, key.find('.'));
    if (sec != section) {
      out += "\n[" + sec + "]\n";
      section = sec;
    }
    out += "# " + std::string(info.meaning) + "\n";
    std::string value = key == "security.pass_phrase" ? phrase : info.default_value;
    out += key.substr(key.find('.') + 1) + " = " + value + "\n";
  }
  return out;
}

}  // namespace tovik

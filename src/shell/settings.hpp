// The settings record: one field per registry value, filled with defaults and
// then from the registry at start-up, and written back when a dialog is
// confirmed, a toggle changes, and at shutdown. The search history lives in the
// HISTORY subkey beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.hpp"

namespace tovik {

inline constexpr int kSearchModes = 9;
inline constexpr int kHistoryEntries = 15;
inline constexpr std::size_t kSettingTextCapacity = 256;  // 255 characters

// Registry key of the settings and of the history.
inline constexpr std::string_view kSettingsKey = "Software\\Orvane\\Tovik";
inline constexpr std::string_view kHistoryKey = "Software\\Orvane\\Tovik\\HISTORY";

struct Settings {
  uint32_t REG_CACHE_LIST_MAX = 500;
  std::u16string REG_SKIN_LOCALE = u"ENG";
  uint32_t REG_GPS_ACTIVATE = 1;
  uint32_t REG_GPS_COM_PORT = 0;
  uint32_t REG_GPS_BAUD_RATE = 0;
  uint32_t REG_GPS_ACCURACY = 5;
  uint32_t REG_GPS_AUTO_MANAGE = 0;
  uint32_t REG_GPS_SHOW_TRAIL = 1;
  uint32_t REG_GPS_TRAIL_POINT = 3;
  uint32_t REG_GPS_HEADING_UP = 1;
  uint32_t REG_GPS_AUTO_SCALING = 1;
  uint32_t REG_GPS_SOLAR_AZIMUTH = 1;
  uint32_t REG_GPS_MAXIMUM_AGE = 5;
  std::u16string REG_MAIN_TXT[kSearchModes];
  uint32_t REG_MAIN_LST = 0;
  uint32_t REG_MAIN_LAT = 0;
  std::u16string REG_MAIN_LAT_TXT = u"35 41.638";
  uint32_t REG_MAIN_LON = 0;
  std::u16string REG_MAIN_LON_TXT = u"139 49.703";
  std::u16string REG_GOOGLE_MAP_PATH;
  std::u16string REG_BROWSER_PATH;
  std::u16string REG_IMAGE_VIEWER_PATH;
  uint32_t REG_LOG_COUNT = 4;
  uint32_t REG_LOG_DECRYPT = 1;
  uint32_t REG_DISTANCE_MEASURE = 1;
  std::u16string REG_LOGIN_ID;
  std::u16string REG_LOGIN_PW;  // clear text in memory; encrypted in the registry
  uint32_t REG_SEARCH_MODE = 0;
  uint32_t REG_SEARCH_MODE_REMEMBER_LAST = 0;
  uint32_t REG_SEARCH_MODE_LAST = 0;
  uint32_t REG_SEARCH_EXCLUDE_OWNED_CACHE = 0;
  uint32_t REG_SEARCH_EXCLUDE_MEMBER_ONLY = 0;
  uint32_t REG_SEARCH_EXCLUDE[8] = {};
  uint32_t REG_GEOCODING_SHOW_RESULT = 1;
  std::u16string REG_GEOCODING_URL;
  std::u16string REG_GEOCODING_URLS[5];  // REG_GEOCODING_URL_0 … _4
  std::u16string REG_CACHE_DIRECTORY;
  uint32_t REG_CACHE_ELAPSED_DAYS_MAX = 5;
  uint32_t REG_CACHE_LOG_MAX = 0;
  uint32_t REG_CACHE_DOWNLOAD_MAX = 0;
  uint32_t REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_CACHE = 1;
  uint32_t REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_IMAGE = 1;
  uint32_t REG_DOWNLOAD_ALL_SKIP_SPOILER_DESCRIPTION = 1;
  uint32_t REG_DOWNLOAD_ALL_SKIP_SPOILER_LOG = 1;
  uint32_t REG_RELOAD_SKIP_DOWNLOADED_IMAGE = 1;
  uint32_t REG_RELOAD_SKIP_SPOILER_DESCRIPTION = 1;
  uint32_t REG_RELOAD_SKIP_SPOILER_LOG = 1;
  uint32_t REG_OFFLINE_MODE = 0;
  uint32_t REG_GPS_MONITOR_TOUCH_UI = 0;
  // Huge, large, middle, small, pinpoint, pinpoint+2.
  uint32_t REG_STATIC_MAP[6] = {1, 1, 1, 1, 1, 1};
  uint32_t REG_STATIC_MAP_ZOOM_LEVEL[6] = {12, 14, 16, 18, 20, 21};
  uint32_t REG_STATIC_MAP_TYPE[6] = {0, 0, 0, 0, 1, 1};
  std::u16string REG_POI_DIRECTORY;
  uint32_t REG_POI_MERGE_ALL_CACHE_IN_ONE = 0;
  std::u16string REG_GPX_DIRECTORY;
  std::u16string REG_OZIEXPLORER_DIRECTORY;
  uint32_t REG_NIGHT_VIEW = 1;

  // Search history: history[mode][slot], slot 0 = entry "01".
  std::u16string history[kSearchModes][kHistoryEntries];

  // Run-time only: NMEA logging is on.
  bool nmea_logging = false;

  Settings();  // every default of the table
};

// The process-wide record.
extern Settings settings;

// Distances are shown in miles and feet (REG_DISTANCE_MEASURE 1), else in
// kilometres and metres.
inline bool distances_in_miles() { return settings.REG_DISTANCE_MEASURE == 1; }

// The search mode the search screen shows; saved as REG_SEARCH_MODE_LAST.
// -1 while there is no search screen (the stored value is kept).
extern int shown_search_mode;

enum class SettingKind { Dword, Sz, Password };

// One row of the settings table, bound to a record.
struct SettingRef {
  std::string name;
  SettingKind kind;
  uint32_t* dword = nullptr;
  std::u16string* text = nullptr;
  bool read_only = false;  // never written by the program
};

// The table in write order, bound to `s`.
std::vector<SettingRef> setting_table(Settings& s);
std::optional<SettingRef> find_setting(Settings& s, std::string_view name);

// The adjustments applied to values just read (from the registry or a
// settings file): the list capacity rounded and bounded, the download and log
// maxima capped, values that index a table back to their default when out of
// range.
void adjust_loaded_settings(Settings& s);
// Fills `s` with defaults, then from the registry, with every adjustment.
void load_settings(Settings& s, const Registry& reg);
// Writes `s` (and with_history the history) into the registry in memory.
// `s` gets REG_SEARCH_MODE_LAST and the save-time resets, as the program's record does.
void save_settings(Settings& s, Registry& reg, bool with_history);

// The registry file of the current user and the process-wide record.
std::u16string registry_file_path();
void set_registry_file_path(std::u16string path);
void load_settings();
// False when the registry file could not be written (the old file stays).
// Under the registry's lock, a value this process did not change since its
// load or last save keeps what the file holds now (another process may have
// set it meanwhile).
bool save_settings(bool with_history);
// The registry file's folder, made when missing (0700); writers of the file
// lock it (FolderLock) for their read-modify-write.
std::u16string registry_folder();

// The login password lives in the desktop's keyring when one answers, else
// encrypted in the registry. A registry copy is left only by a save that
// found no keyring, so it is the newer one and wins when there is one.
// load_keyring_password fills s.REG_LOGIN_PW from the keyring when the
// registry holds none; move_password_to_keyring stores it there and takes the
// registry's copy out, and without a keyring leaves the registry as it is.
void load_keyring_password(Settings& s, const Registry& reg);
void move_password_to_keyring(Registry& reg, std::u16string_view password);

// Password protection with the installation's pass phrase.
std::optional<std::string> encrypt_password(std::u16string_view password);
std::optional<std::u16string> decrypt_password(std::string_view cipher);

// The history of a mode with empty slots packed out, as loading packs it.
void pack_history(std::u16string (&entries)[kHistoryEntries]);

}  // namespace tovik

/*
 * Holds the user's settings in memory and carries them between the registry file, the keyring and
 * the global `settings`. setting_table ties each stored name to its field, and loading, saving and
 * merging walk that table. load_settings() also keeps a snapshot; save_settings(bool) reads the
 * file again under a lock and uses the snapshot to tell this process's changes from those of
 * another. Load before the first save, or the snapshot still holds the built-in defaults. The
 * password passes through the keyring when that works and stays encrypted in the registry when it
 * does not.
 */
#include "shell/settings.hpp"

#include <algorithm>
#include <mutex>

#include "platform/codepage.hpp"
#include "platform/crypto.hpp"
#include "platform/environment.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/secret.hpp"
#include "platform/text.hpp"

namespace tovik {

// Built before main, so its constructor already calls install_setting then. load_settings assigns
// a fresh Settings() first, which asks for the geocoding address again.
Settings settings;
// -1 means that no mode is shown; a save then leaves REG_SEARCH_MODE_LAST as it is.
int shown_search_mode = -1;

namespace {
const char16_t* const kMainTextDefaults[kSearchModes] = {
    u"136-0072",   u"GC3VWRT",    u"35 41.638", u"139 49.703",    u"Riverside Lantern Bridge",
    u"mossfinder", u"mossfinder", u"TB7HPQD",   u"Tvk Travel Bug"};

// These words become part of the registry names, such as REG_STATIC_MAP_HUGE, and their order is
// the index into the three REG_STATIC_MAP arrays. Changing a word loses the stored value; changing
// the order gives it to another size.
const char* const kMapSizes[6] = {"HUGE", "LARGE", "MIDDLE", "SMALL", "PINPOINT", "PINPOINT_2"};

// The templates offered at first: English, Japanese and British replies.
std::u16string default_geocoding_url(int n) {
  // The "%s" stays in the result as the place for the query. Only 0 to 2 have a template, so the
  // constructor leaves the last two of the five addresses empty.
  static const char16_t* const queries[3] = {u"/maps/geo?output=xml&oe=utf8&hl=us&q=%s",
                                             u"/maps/geo?output=xml&oe=utf8&hl=ja&q=%s",
                                             u"/maps/geo?output=xml&oe=utf8&hl=gb&q=%s,UK"};
  if (n < 0 || n > 2) return {};
  return utf8_to_u16(install_setting("geocoding.url")) + queries[n];
}

// Both numbers count from 1 in the file: mode 0, slot 0 is "01_01".
std::u16string history_value_name(int mode, int slot) { return format_text(u"%02d_%02d", {mode + 1, slot + 1}); }

constexpr std::size_t kDwordRoom = 4, kSzRoom = 512, kPasswordRoom = 256;
}  // namespace

Settings::Settings() {
  for (int m = 0; m < kSearchModes; ++m) REG_MAIN_TXT[m] = kMainTextDefaults[m];
  // The desktop opens web pages and files on Linux; an empty map program
  // means the desktop's opener too.
  REG_BROWSER_PATH = u"/usr/bin/xdg-open";
  REG_GEOCODING_URL = default_geocoding_url(0);
  for (int n = 0; n < 5; ++n) REG_GEOCODING_URLS[n] = default_geocoding_url(n);
}

// The entries point into `s`, so the table must not outlive it. The order of entries does not
// depend on the values, and save_settings(bool) relies on that when it compares four tables by
// index.
std::vector<SettingRef> setting_table(Settings& s) {
  std::vector<SettingRef> t;
  auto dw = [&](std::string name, uint32_t& v, bool ro = false) {
    t.push_back({std::move(name), SettingKind::Dword, &v, nullptr, ro});
  };
  auto sz = [&](std::string name, std::u16string& v, bool ro = false) {
    t.push_back({std::move(name), SettingKind::Sz, nullptr, &v, ro});
  };
  // The `true` marks a value that is read from the registry but skipped when saving, so a hand-set
  // one is not overwritten.
  dw("REG_CACHE_LIST_MAX", s.REG_CACHE_LIST_MAX, true);
  sz("REG_SKIN_LOCALE", s.REG_SKIN_LOCALE, true);
  dw("REG_GPS_ACTIVATE", s.REG_GPS_ACTIVATE);
  dw("REG_GPS_COM_PORT", s.REG_GPS_COM_PORT);
  dw("REG_GPS_BAUD_RATE", s.REG_GPS_BAUD_RATE);
  dw("REG_GPS_ACCURACY", s.REG_GPS_ACCURACY);
  dw("REG_GPS_AUTO_MANAGE", s.REG_GPS_AUTO_MANAGE);
  dw("REG_GPS_SHOW_TRAIL", s.REG_GPS_SHOW_TRAIL);
  dw("REG_GPS_TRAIL_POINT", s.REG_GPS_TRAIL_POINT);
  dw("REG_GPS_HEADING_UP", s.REG_GPS_HEADING_UP);
  dw("REG_GPS_AUTO_SCALING", s.REG_GPS_AUTO_SCALING);
  dw("REG_GPS_SOLAR_AZIMUTH", s.REG_GPS_SOLAR_AZIMUTH);
  dw("REG_GPS_MAXIMUM_AGE", s.REG_GPS_MAXIMUM_AGE);
  // These names count from 0 (REG_MAIN_TXT_0), unlike the history names, which count from 1.
  for (int m = 0; m < kSearchModes; ++m) sz("REG_MAIN_TXT_" + format_int(m), s.REG_MAIN_TXT[m]);
  dw("REG_MAIN_LST", s.REG_MAIN_LST);
  dw("REG_MAIN_LAT", s.REG_MAIN_LAT);
  sz("REG_MAIN_LAT_TXT", s.REG_MAIN_LAT_TXT);
  dw("REG_MAIN_LON", s.REG_MAIN_LON);
  sz("REG_MAIN_LON_TXT", s.REG_MAIN_LON_TXT);
  sz("REG_GOOGLE_MAP_PATH", s.REG_GOOGLE_MAP_PATH);
  sz("REG_BROWSER_PATH", s.REG_BROWSER_PATH);
  sz("REG_IMAGE_VIEWER_PATH", s.REG_IMAGE_VIEWER_PATH);
  dw("REG_LOG_COUNT", s.REG_LOG_COUNT);
  dw("REG_LOG_DECRYPT", s.REG_LOG_DECRYPT);
  dw("REG_DISTANCE_MEASURE", s.REG_DISTANCE_MEASURE);
  sz("REG_LOGIN_ID", s.REG_LOGIN_ID);
  t.push_back({"REG_LOGIN_PW", SettingKind::Password, nullptr, &s.REG_LOGIN_PW, false});
  dw("REG_SEARCH_MODE", s.REG_SEARCH_MODE);
  dw("REG_SEARCH_MODE_REMEMBER_LAST", s.REG_SEARCH_MODE_REMEMBER_LAST);
  dw("REG_SEARCH_MODE_LAST", s.REG_SEARCH_MODE_LAST);
  dw("REG_SEARCH_EXCLUDE_OWNED_CACHE", s.REG_SEARCH_EXCLUDE_OWNED_CACHE);
  dw("REG_SEARCH_EXCLUDE_MEMBER_ONLY", s.REG_SEARCH_EXCLUDE_MEMBER_ONLY);
  for (int n = 0; n < 8; ++n) dw("REG_SEARCH_EXCLUDE_" + format_int(n), s.REG_SEARCH_EXCLUDE[n]);
  dw("REG_GEOCODING_SHOW_RESULT", s.REG_GEOCODING_SHOW_RESULT);
  sz("REG_GEOCODING_URL", s.REG_GEOCODING_URL);
  for (int n = 0; n < 5; ++n) sz("REG_GEOCODING_URL_" + format_int(n), s.REG_GEOCODING_URLS[n]);
  sz("REG_CACHE_DIRECTORY", s.REG_CACHE_DIRECTORY);
  dw("REG_CACHE_ELAPSED_DAYS_MAX", s.REG_CACHE_ELAPSED_DAYS_MAX);
  dw("REG_CACHE_LOG_MAX", s.REG_CACHE_LOG_MAX);
  dw("REG_CACHE_DOWNLOAD_MAX", s.REG_CACHE_DOWNLOAD_MAX);
  dw("REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_CACHE", s.REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_CACHE);
  dw("REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_IMAGE", s.REG_DOWNLOAD_ALL_SKIP_DOWNLOADED_IMAGE);
  dw("REG_DOWNLOAD_ALL_SKIP_SPOILER_DESCRIPTION", s.REG_DOWNLOAD_ALL_SKIP_SPOILER_DESCRIPTION);
  dw("REG_DOWNLOAD_ALL_SKIP_SPOILER_LOG", s.REG_DOWNLOAD_ALL_SKIP_SPOILER_LOG);
  dw("REG_RELOAD_SKIP_DOWNLOADED_IMAGE", s.REG_RELOAD_SKIP_DOWNLOADED_IMAGE);
  dw("REG_RELOAD_SKIP_SPOILER_DESCRIPTION", s.REG_RELOAD_SKIP_SPOILER_DESCRIPTION);
  dw("REG_RELOAD_SKIP_SPOILER_LOG", s.REG_RELOAD_SKIP_SPOILER_LOG);
  dw("REG_OFFLINE_MODE", s.REG_OFFLINE_MODE);
  dw("REG_GPS_MONITOR_TOUCH_UI", s.REG_GPS_MONITOR_TOUCH_UI);
  for (int k = 0; k < 6; ++k) dw(std::string("REG_STATIC_MAP_") + kMapSizes[k], s.REG_STATIC_MAP[k]);
  for (int k = 0; k < 6; ++k)
    dw(std::string("REG_STATIC_MAP_ZOOM_LEVEL_") + kMapSizes[k], s.REG_STATIC_MAP_ZOOM_LEVEL[k]);
  for (int k = 0; k < 6; ++k) dw(std::string("REG_STATIC_MAP_TYPE_") + kMapSizes[k], s.REG_STATIC_MAP_TYPE[k]);
  sz("REG_POI_DIRECTORY", s.REG_POI_DIRECTORY);
  dw("REG_POI_MERGE_ALL_CACHE_IN_ONE", s.REG_POI_MERGE_ALL_CACHE_IN_ONE);
  sz("REG_GPX_DIRECTORY", s.REG_GPX_DIRECTORY);
  sz("REG_OZIEXPLORER_DIRECTORY", s.REG_OZIEXPLORER_DIRECTORY);
  dw("REG_NIGHT_VIEW", s.REG_NIGHT_VIEW);
  return t;
}

// Hands back a copy of the entry, but its pointers still lead into `s`, so a write through them
// changes the setting itself.
std::optional<SettingRef> find_setting(Settings& s, std::string_view name) {
  for (auto& r : setting_table(s))
    if (r.name == name) return r;
  return std::nullopt;
}

// Moves the filled entries to the front in their old order and empties the rest: "", "a", "", "b"
// becomes "a", "b", "", "". The copy in `packed` keeps entries from being overwritten before they
// are read.
void pack_history(std::u16string (&entries)[kHistoryEntries]) {
  std::u16string packed[kHistoryEntries];
  int n = 0;
  for (auto& e : entries)
    if (!e.empty()) packed[n++] = e;
  for (int i = 0; i < kHistoryEntries; ++i) entries[i] = packed[i];
}

// ------------------------------------------------------------------ password

std::optional<std::string> encrypt_password(std::u16string_view password) {
  auto clear = wide_to_ansi(password);
  if (!clear) return std::nullopt;
  // The closing zero is encrypted along with the text because decrypt_password checks for it. It
  // counts toward the room of 256, which leaves 255 bytes for the password.
  clear->push_back('\0');
  if (clear->size() > kPasswordRoom) return std::nullopt;
  std::string cipher;
  if (!rc4_with_pass_phrase(install_setting("security.pass_phrase"), *clear, cipher)) return std::nullopt;
  return cipher;
}

std::optional<std::u16string> decrypt_password(std::string_view cipher) {
  // Refuses an empty cipher up front, since the check of the last character below needs at least
  // one.
  if (cipher.empty() || cipher.size() > kPasswordRoom) return std::nullopt;
  std::string clear;
  if (!rc4_with_pass_phrase(install_setting("security.pass_phrase"), cipher, clear)) return std::nullopt;
  // The clear text carries its terminating zero; a wrong pass phrase almost
  // never ends in one.
  if (clear.back() != '\0') return std::nullopt;
  clear.pop_back();
  // A zero inside the text is another sign of a wrong pass phrase, as a password is stored with
  // just the one at its end.
  if (clear.find('\0') != std::string::npos) return std::nullopt;
  return ansi_to_wide(clear);
}

namespace {
// The registry file's path is part of the name, so runs with different registry files keep
// separate passwords.
SecretName password_secret(const Registry& reg) { return {u16_to_utf8(reg.file()), "REG_LOGIN_PW"}; }

// The password the keyring holds for a registry file, as this process last
// read or wrote it: saving an unchanged password asks the keyring nothing.
struct KeyringCopy {
  std::mutex lock;
  std::u16string file, password;
  // Tells an empty password that was stored from one that was not read yet; `lock` guards the
  // three fields together.
  bool known = false;
};
KeyringCopy& keyring_copy() {
  static KeyringCopy copy;
  return copy;
}
}  // namespace

void load_keyring_password(Settings& s, const Registry& reg) {
  // A password still in the registry wins, and the keyring is not asked. The next save tries to
  // move it over.
  if (reg.query(kSettingsKey, "REG_LOGIN_PW")) return;
  std::string secret;
  if (lookup_secret(password_secret(reg), secret) != SecretResult::Done) return;
  s.REG_LOGIN_PW = cut_to_capacity(utf8_to_u16(secret), kSettingTextCapacity);
  std::fill(secret.begin(), secret.end(), '\0');
  auto& copy = keyring_copy();
  std::lock_guard guard(copy.lock);
  copy.file = reg.file(), copy.password = s.REG_LOGIN_PW, copy.known = true;
}

// Must run after save_settings has put the encrypted value into `reg` and before reg.save(): once
// the keyring has the password, that value is removed again and does not reach the file. If the
// keyring fails, it stays there as the fallback.
void move_password_to_keyring(Registry& reg, std::u16string_view password) {
  auto& copy = keyring_copy();
  std::lock_guard guard(copy.lock);
  bool kept = copy.known && copy.file == reg.file() && copy.password == password;
  if (!kept) {
    const auto name = password_secret(reg);
    if (password.empty()) {
      // An empty password is kept by having no secret, so each result but NoService counts as
      // success here, while storing needs Done.
      kept = clear_secret(name) != SecretResult::NoService;
    } else {
      std::string secret = u16_to_utf8(password);
      kept = store_secret(name, "Tovik login password", secret) == SecretResult::Done;
      std::fill(secret.begin(), secret.end(), '\0');
    }
    if (kept) copy.file = reg.file(), copy.password = std::u16string(password), copy.known = true;
  }
  if (kept) reg.remove(kSettingsKey, "REG_LOGIN_PW");
}

// ------------------------------------------------------------------ load, save

void adjust_loaded_settings(Settings& s) {
  uint32_t& list_max = s.REG_CACHE_LIST_MAX;
  // Rounds down to a full hundred and then limits: 1250 becomes 1200, 99 becomes 0 and then 100,
  // 5000 becomes 3000.
  list_max = std::clamp<uint32_t>(list_max / 100 * 100, 100, 3000);
  if (s.REG_CACHE_LOG_MAX > 6) s.REG_CACHE_LOG_MAX = 0;
  if (s.REG_CACHE_DOWNLOAD_MAX > 8) s.REG_CACHE_DOWNLOAD_MAX = 0;
  // A short list allows fewer download choices: a maximum of 300 caps the value at 6, one of 100
  // caps it at 4.
  if (list_max < 500) s.REG_CACHE_DOWNLOAD_MAX = std::min<uint32_t>(s.REG_CACHE_DOWNLOAD_MAX, list_max / 100 + 3);
  for (auto& type : s.REG_STATIC_MAP_TYPE)
    if (type > 3) type = 0;
  // Set to 0 whatever the registry holds, so the next save writes 0 as well.
  s.REG_GPS_MONITOR_TOUCH_UI = 0;
  // Values that index a table get their default when out of range.
  const Settings d;
  if (s.REG_GPS_COM_PORT > 18) s.REG_GPS_COM_PORT = d.REG_GPS_COM_PORT;
  if (s.REG_GPS_BAUD_RATE > 9) s.REG_GPS_BAUD_RATE = d.REG_GPS_BAUD_RATE;
  if (s.REG_GPS_TRAIL_POINT > 5) s.REG_GPS_TRAIL_POINT = d.REG_GPS_TRAIL_POINT;
  if (s.REG_SEARCH_MODE >= kSearchModes) s.REG_SEARCH_MODE = d.REG_SEARCH_MODE;
  if (s.REG_SEARCH_MODE_LAST >= kSearchModes) s.REG_SEARCH_MODE_LAST = d.REG_SEARCH_MODE_LAST;
  for (int k = 0; k < 6; ++k)
    if (s.REG_STATIC_MAP_ZOOM_LEVEL[k] > 21) s.REG_STATIC_MAP_ZOOM_LEVEL[k] = d.REG_STATIC_MAP_ZOOM_LEVEL[k];
  // Minutes are turned into milliseconds in 32 bits.
  s.REG_GPS_MAXIMUM_AGE = std::min<uint32_t>(s.REG_GPS_MAXIMUM_AGE, 0xFFFFFFFFu / 60000u);
}

void load_settings(Settings& s, const Registry& reg) {
  // Starting from defaults means that a value missing from the registry gets its default, not what
  // `s` held before. Without the settings key the defaults stand and need no adjusting.
  s = Settings();
  if (reg.has_key(kSettingsKey)) {
    for (auto& r : setting_table(s)) {
      switch (r.kind) {
        case SettingKind::Dword:
          if (auto v = reg.query_dword(kSettingsKey, r.name)) *r.dword = *v;
          break;
        case SettingKind::Sz:
          if (auto v = reg.query_sz(kSettingsKey, r.name, kSzRoom)) *r.text = cut_to_capacity(*v, kSettingTextCapacity);
          break;
        case SettingKind::Password:
          if (auto v = reg.query_binary(kSettingsKey, r.name, kPasswordRoom)) {
            auto clear = decrypt_password(*v);
            // A stored password that cannot be decrypted loads as empty; the load goes on.
            r.text->assign(clear ? cut_to_capacity(*clear, kSettingTextCapacity) : u"");
          }
          break;
      }
    }
    adjust_loaded_settings(s);
  }
  if (reg.has_key(kHistoryKey)) {
    for (int m = 0; m < kSearchModes; ++m) {
      // Mode 2 has no stored history, here or when saving, so no names beginning with "03_" are
      // used.
      if (m == 2) continue;
      int next = 0;
      for (int j = 0; j < kHistoryEntries; ++j) {
        auto v = reg.query_sz(kHistoryKey, u16_to_utf8(history_value_name(m, j)), kSzRoom);
        // `next` moves on only for filled slots, which closes gaps: texts in slots 1 and 3 load as
        // entries 0 and 1.
        if (v && !v->empty()) s.history[m][next++] = cut_to_capacity(*v, kSettingTextCapacity);
      }
    }
  }
}

// Fills `reg` only; the caller writes the file. It also changes `s`, by taking over the shown
// search mode and resetting out-of-range values.
void save_settings(Settings& s, Registry& reg, bool with_history) {
  reg.create_key(kSettingsKey);
  if (shown_search_mode >= 0) s.REG_SEARCH_MODE_LAST = static_cast<uint32_t>(shown_search_mode);
  if (s.REG_CACHE_LOG_MAX > 6) s.REG_CACHE_LOG_MAX = 0;
  if (s.REG_CACHE_DOWNLOAD_MAX > 8) s.REG_CACHE_DOWNLOAD_MAX = 0;
  for (auto& r : setting_table(s)) {
    if (r.read_only) continue;
    switch (r.kind) {
      case SettingKind::Dword: reg.set(kSettingsKey, r.name, RegValue::dword(*r.dword)); break;
      case SettingKind::Sz:
        reg.set(kSettingsKey, r.name, RegValue::sz(cut_to_capacity(*r.text, kSettingTextCapacity)));
        break;
      case SettingKind::Password:
        // Without a working encryption the old stored value remains.
        if (auto cipher = encrypt_password(*r.text)) reg.set(kSettingsKey, r.name, RegValue::binary(*cipher));
        break;
    }
  }
  if (with_history) {
    reg.create_key(kHistoryKey);
    for (int m = 0; m < kSearchModes; ++m) {
      if (m == 2) continue;
      // Empty entries are written too, so that a text stored earlier in that slot does not come
      // back on the next load.
      for (int j = 0; j < kHistoryEntries; ++j)
        reg.set(kHistoryKey, u16_to_utf8(history_value_name(m, j)),
                RegValue::sz(cut_to_capacity(s.history[m][j], kSettingTextCapacity)));
    }
  }
}

// ------------------------------------------------------------------ process-wide

namespace {
std::u16string& registry_path_override() {
  static std::u16string p;
  return p;
}
}  // namespace

std::u16string registry_file_path() {
  if (!registry_path_override().empty()) return registry_path_override();
  return xdg_config_home() + u"/tovik/registry";
}

// Takes effect at the next load or save, as each asks for the path anew. Set it before
// load_settings(), or the snapshot comes from another file than the one saved to. An empty path
// restores the default.
void set_registry_file_path(std::u16string path) { registry_path_override() = std::move(path); }

namespace {
// The settings as this process last loaded or saved them: a value that still
// equals its entry here was not changed by this process.
Settings& settings_as_known() {
  static Settings known;
  return known;
}
}  // namespace

// Also creates the folder, open to the user alone, because save_settings locks it before a
// registry file need exist. A bare file name gives ".".
std::u16string registry_folder() {
  std::u16string file = registry_file_path();
  auto slash = file.rfind(u'/');
  std::u16string folder = slash == std::u16string::npos || slash == 0 ? u"." : file.substr(0, slash);
  make_folders(folder, 0700);
  return folder;
}

void load_settings() {
  Registry reg(registry_file_path());
  // An unreadable or damaged registry reads as one without the settings key.
  if (!reg.load()) reg = Registry(registry_file_path());
  load_settings(settings, reg);
  load_keyring_password(settings, reg);
  // Taken last, after the keyring: a password read from there must count as known, not as a change
  // by this process.
  settings_as_known() = settings;
}

bool save_settings(bool with_history) {
  // Another process (tovik-cli beside tovik) saves between our load and this
  // save: what it set stays unless this process changed the same value.
  FolderLock lock(registry_folder());
  Registry reg(registry_file_path());
  // Keep what else the file holds; a damaged file is replaced.
  if (!reg.load()) reg = Registry(registry_file_path());
  // Applied before the comparison below, so a newly shown mode counts as a change of this process
  // and wins over the file.
  if (shown_search_mode >= 0) settings.REG_SEARCH_MODE_LAST = static_cast<uint32_t>(shown_search_mode);
  if (settings.REG_CACHE_LOG_MAX > 6) settings.REG_CACHE_LOG_MAX = 0;
  if (settings.REG_CACHE_DOWNLOAD_MAX > 8) settings.REG_CACHE_DOWNLOAD_MAX = 0;
  Settings in_file;
  load_settings(in_file, reg);
  Settings out = settings;
  Settings& known = settings_as_known();
  auto ours = setting_table(settings), before = setting_table(known), theirs = setting_table(in_file),
       written = setting_table(out);
  // Merges value by value. With 5 in the snapshot, 5 here and 8 in the file, 8 is written; with 6
  // here, 6 is written whatever the file has. All four tables must list the same names at the same
  // index.
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (!reg.query(kSettingsKey, ours[i].name)) continue;  // not in the file yet: ours goes in
    if (ours[i].dword && *ours[i].dword == *before[i].dword) *written[i].dword = *theirs[i].dword;
    if (ours[i].text && *ours[i].text == *before[i].text) *written[i].text = *theirs[i].text;
  }
  // A mode's history is merged as a whole: one changed entry makes the whole list ours. Without a
  // history key the file's lists are empty, so ours are kept.
  for (int m = 0; m < kSearchModes; ++m) {
    bool unchanged = std::equal(std::begin(settings.history[m]), std::end(settings.history[m]),
                                std::begin(known.history[m]));
    if (unchanged && reg.has_key(kHistoryKey))
      std::copy(std::begin(in_file.history[m]), std::end(in_file.history[m]), std::begin(out.history[m]));
  }
  int saved_mode = shown_search_mode;
  shown_search_mode = -1;  // applied above; the merged value stands
  save_settings(out, reg, with_history);
  shown_search_mode = saved_mode;
  move_password_to_keyring(reg, out.REG_LOGIN_PW);
  // Returning before the snapshot is renewed keeps unsaved changes marked as ours, and the next
  // save tries them again.
  if (!reg.save()) return false;
  // Takes `settings`, not the merged `out`, because values adopted from the file are not copied
  // into `settings`. If the file's 8 became the snapshot while 5 stayed here, the next save would
  // take 5 for our change and overwrite the 8.
  known = settings;
  return true;
}

}  // namespace tovik

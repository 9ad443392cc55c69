/*
 * Checks how settings travel between a Settings object and the registry. Loading starts from the
 * defaults, takes the stored values and corrects those out of range; saving writes the settings
 * table and, on request, the search history. Local Registry objects serve as the store, and one
 * test goes through the registry file and the global settings. The fixture sets a pass phrase
 * first, because the login password is stored encrypted under it. The last test covers the
 * allocation of the cache list arrays.
 */
#include <gtest/gtest.h>

#include "platform/install_config.hpp"
#include "platform/registry.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {
class SettingsTest : public ::testing::Test {
 protected:
  // The installation settings are process-wide and some tests change the pass phrase, so each test
  // starts from a clean set with a known phrase.
  void SetUp() override {
    reset_install_config();
    set_install_setting("security.pass_phrase", "Ab3dE5gH");
  }
  void TearDown() override { reset_install_config(); }

  // Stores the given numbers in a fresh registry and loads it, so the result shows the corrections
  // made on loading, with defaults for all settings not given.
  Settings loaded_with(std::initializer_list<std::pair<const char*, uint32_t>> dwords) {
    Registry reg;
    reg.create_key(kSettingsKey);
    for (auto& [name, v] : dwords) reg.set(kSettingsKey, name, RegValue::dword(v));
    Settings s;
    load_settings(s, reg);
    return s;
  }
};
}  // namespace

TEST_F(SettingsTest, RegistryWithoutTheSettingsKeyGivesExactlyTheDefaults) {
  Registry empty;
  Settings s;
  // These two values must be gone after loading, which proves that the object is reset first and
  // not merely filled up.
  s.REG_CACHE_LIST_MAX = 1234;
  s.REG_LOGIN_ID = u"someone";
  load_settings(s, empty);
  Settings defaults;
  auto a = setting_table(s), b = setting_table(defaults);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A table row points at either a number or a text, and a null dword marks a text row. Both
    // tables come from the same function, so rows with the same index belong together.
    if (a[i].dword)
      EXPECT_EQ(*a[i].dword, *b[i].dword) << a[i].name;
    else
      EXPECT_EQ(*a[i].text, *b[i].text) << a[i].name;
  }
  EXPECT_EQ(s.REG_CACHE_LIST_MAX, 500u);
  EXPECT_EQ(s.REG_MAIN_TXT[1], u"GC3VWRT");
  EXPECT_EQ(s.REG_MAIN_LAT_TXT, u"35 41.638");
  EXPECT_EQ(s.REG_STATIC_MAP_ZOOM_LEVEL[5], 21u);
  EXPECT_EQ(s.REG_STATIC_MAP_TYPE[4], 1u);
  EXPECT_EQ(s.history[0][0], u"");
}

TEST_F(SettingsTest, LoadAdjustments) {
  // A row stores some values and names the one setting to compare after loading. The list size is
  // brought to a full step and kept between 100 and 3000: 250 becomes 200 and 50 becomes 100. It
  // also limits the downloads: a stored 8 becomes 4 with a list of 100, 6 with 300, and stays 8
  // with 500. A download value of 9 is out of range and becomes 0.
  struct Case {
    std::initializer_list<std::pair<const char*, uint32_t>> stored;
    const char* name;
    // The greatest age follows from the limit of 32 bits: 71582 x 60000 = 4294920000 still fits
    // below 4294967296, while 71583 x 60000 = 4294980000 does not.
    uint32_t expected;
  } cases[] = {
      {{{"REG_CACHE_LIST_MAX", 250}}, "REG_CACHE_LIST_MAX", 200},
      {{{"REG_CACHE_LIST_MAX", 50}}, "REG_CACHE_LIST_MAX", 100},
      {{{"REG_CACHE_LIST_MAX", 5000}}, "REG_CACHE_LIST_MAX", 3000},
      {{{"REG_CACHE_LIST_MAX", 3000}}, "REG_CACHE_LIST_MAX", 3000},
      {{{"REG_CACHE_LIST_MAX", 100}, {"REG_CACHE_DOWNLOAD_MAX", 8}}, "REG_CACHE_DOWNLOAD_MAX", 4},
      {{{"REG_CACHE_LIST_MAX", 300}, {"REG_CACHE_DOWNLOAD_MAX", 8}}, "REG_CACHE_DOWNLOAD_MAX", 6},
      {{{"REG_CACHE_LIST_MAX", 500}, {"REG_CACHE_DOWNLOAD_MAX", 8}}, "REG_CACHE_DOWNLOAD_MAX", 8},
      {{{"REG_CACHE_LIST_MAX", 100}, {"REG_CACHE_DOWNLOAD_MAX", 2}}, "REG_CACHE_DOWNLOAD_MAX", 2},
      {{{"REG_CACHE_DOWNLOAD_MAX", 9}}, "REG_CACHE_DOWNLOAD_MAX", 0},
      {{{"REG_CACHE_LOG_MAX", 9}}, "REG_CACHE_LOG_MAX", 0},
      {{{"REG_CACHE_LOG_MAX", 6}}, "REG_CACHE_LOG_MAX", 6},
      {{{"REG_STATIC_MAP_TYPE_LARGE", 4}}, "REG_STATIC_MAP_TYPE_LARGE", 0},
      {{{"REG_STATIC_MAP_TYPE_LARGE", 3}}, "REG_STATIC_MAP_TYPE_LARGE", 3},
      {{{"REG_GPS_MONITOR_TOUCH_UI", 1}}, "REG_GPS_MONITOR_TOUCH_UI", 0},
      // Values that index a table fall back to their default.
      {{{"REG_GPS_COM_PORT", 19}}, "REG_GPS_COM_PORT", 0},
      {{{"REG_GPS_COM_PORT", 18}}, "REG_GPS_COM_PORT", 18},
      {{{"REG_GPS_BAUD_RATE", 10}}, "REG_GPS_BAUD_RATE", 0},
      {{{"REG_GPS_TRAIL_POINT", 6}}, "REG_GPS_TRAIL_POINT", 3},
      {{{"REG_SEARCH_MODE", 9}}, "REG_SEARCH_MODE", 0},
      {{{"REG_SEARCH_MODE_LAST", 0xFFFFFFFF}}, "REG_SEARCH_MODE_LAST", 0},
      {{{"REG_STATIC_MAP_ZOOM_LEVEL_SMALL", 22}}, "REG_STATIC_MAP_ZOOM_LEVEL_SMALL", 18},
      // 60000 x the age in minutes must fit 32 bits.
      {{{"REG_GPS_MAXIMUM_AGE", 100000}}, "REG_GPS_MAXIMUM_AGE", 71582},
      {{{"REG_GPS_MAXIMUM_AGE", 5}}, "REG_GPS_MAXIMUM_AGE", 5},
  };
  for (auto& c : cases) {
    Settings s = loaded_with(c.stored);
    auto ref = find_setting(s, c.name);
    ASSERT_TRUE(ref);
    EXPECT_EQ(*ref->dword, c.expected) << c.name << " from " << c.stored.begin()->second;
  }
}

TEST_F(SettingsTest, StoredTypeIsNotCheckedAndTextsMustFitTheirRoom) {
  Registry reg;
  // The room is 512 bytes. 255 characters and the closing zero take 2 x 256 = 512, and one
  // character more takes 514.
  reg.set(kSettingsKey, "REG_LOGIN_ID", RegValue::sz(std::u16string(255, u'a')));    // 512 bytes: fits
  // On a little-endian machine the number lies in memory as 47 00 00 00. Read as a UTF-16 text
  // that is G followed by a zero, which ends the text.
  reg.set(kSettingsKey, "REG_SKIN_LOCALE", RegValue::dword(0x0047));                 // 'G' and zeros
  reg.set(kSettingsKey, "REG_MAIN_TXT_4", RegValue::sz(std::u16string(256, u'b')));  // 514 bytes: too big
  Settings s;
  load_settings(s, reg);
  EXPECT_EQ(s.REG_LOGIN_ID.size(), 255u);
  EXPECT_EQ(s.REG_SKIN_LOCALE, u"G");
  // A text that is too big is refused whole and not cut, so the default stays.
  EXPECT_EQ(s.REG_MAIN_TXT[4], u"Riverside Lantern Bridge");
}

TEST_F(SettingsTest, HistoryIsPackedAndModeTwoIgnored) {
  Registry reg;
  // The name holds the mode and the place, both counted from 01, so 01_xx goes to history[0].
  // Empty entries and gaps are closed up: 01_02 and 01_07 land in places 0 and 1, and 09_15
  // becomes the first entry of history[8].
  reg.set(kHistoryKey, "01_01", RegValue::sz(u""));
  reg.set(kHistoryKey, "01_02", RegValue::sz(u"first"));
  reg.set(kHistoryKey, "01_07", RegValue::sz(u"second"));
  reg.set(kHistoryKey, "03_01", RegValue::sz(u"never read"));
  reg.set(kHistoryKey, "09_15", RegValue::sz(u"last"));
  Settings s;
  load_settings(s, reg);
  EXPECT_EQ(s.history[0][0], u"first");
  EXPECT_EQ(s.history[0][1], u"second");
  EXPECT_EQ(s.history[0][2], u"");
  EXPECT_EQ(s.history[2][0], u"");
  EXPECT_EQ(s.history[8][0], u"last");
}

TEST_F(SettingsTest, SaveWritesTheTableAndHistoryOnlyWhenAsked) {
  Registry reg;
  reg.set(kHistoryKey, "01_01", RegValue::sz(u"kept"));
  Settings s;
  s.REG_CACHE_LIST_MAX = 1000;  // read only: never written
  // This value and the next are out of range. Saving corrects them as loading does, so 0 is
  // written for both.
  s.REG_CACHE_LOG_MAX = 7;
  s.REG_CACHE_DOWNLOAD_MAX = 9;
  s.history[0][0] = u"new";
  // Saving takes REG_SEARCH_MODE_LAST from this global and not from s. It is set for this one call
  // and put back to -1 for the tests that follow.
  shown_search_mode = 4;
  save_settings(s, reg, false);
  shown_search_mode = -1;
  EXPECT_FALSE(reg.query(kSettingsKey, "REG_CACHE_LIST_MAX"));
  EXPECT_FALSE(reg.query(kSettingsKey, "REG_SKIN_LOCALE"));
  EXPECT_EQ(reg.query_dword(kSettingsKey, "REG_CACHE_LOG_MAX"), 0u);
  EXPECT_EQ(reg.query_dword(kSettingsKey, "REG_CACHE_DOWNLOAD_MAX"), 0u);
  EXPECT_EQ(reg.query_dword(kSettingsKey, "REG_SEARCH_MODE_LAST"), 4u);
  EXPECT_EQ(reg.query(kSettingsKey, "REG_MAIN_TXT_0")->bytes.size(), 2 * (8 + 1u));  // with its zero
  // Without the history flag the old entry survives, although s holds a new one.
  EXPECT_EQ(reg.query_sz(kHistoryKey, "01_01", 512), u"kept");

  save_settings(s, reg, true);
  EXPECT_EQ(reg.query_sz(kHistoryKey, "01_01", 512), u"new");
  EXPECT_EQ(reg.query_sz(kHistoryKey, "01_15", 512), u"");  // empty ones are written too
  // The third mode is left out on saving just as on loading.
  EXPECT_FALSE(reg.query(kHistoryKey, "03_01"));
}

TEST_F(SettingsTest, PasswordRoundTripsEncrypted) {
  // The empty password is tried too, because it must also be stored and read back.
  for (std::u16string pw : {u"s3cret p\u00E4ss", u""}) {
    Registry reg;
    Settings s;
    s.REG_LOGIN_PW = pw;
    save_settings(s, reg, false);
    auto stored = reg.query_binary(kSettingsKey, "REG_LOGIN_PW", 256);
    ASSERT_TRUE(stored);
    // Encryption does not lengthen the text. The first password has 11 characters, each one byte
    // in the code page, and is stored in 12 bytes; the empty one takes 1.
    EXPECT_EQ(stored->size(), pw.size() + 1);  // code page bytes and the zero
    if (!pw.empty()) {
      EXPECT_EQ(stored->find("s3cret"), std::string::npos);
    }
    Settings back;
    load_settings(back, reg);
    EXPECT_EQ(back.REG_LOGIN_PW, pw);
  }
}

TEST_F(SettingsTest, PasswordReadsBackOnlyUnderTheSamePassPhrase) {
  Registry reg;
  Settings s;
  s.REG_LOGIN_PW = u"hunter22";
  save_settings(s, reg, false);
  // Under another phrase the stored bytes must come back as an empty password and not as wrong
  // text.
  set_install_setting("security.pass_phrase", "Zz9yX8wV");
  Settings other;
  load_settings(other, reg);
  EXPECT_EQ(other.REG_LOGIN_PW, u"");
  // Without a pass phrase nothing is encrypted and the old value stays.
  set_install_setting("security.pass_phrase", "");
  auto before = reg.query(kSettingsKey, "REG_LOGIN_PW")->bytes;
  s.REG_LOGIN_PW = u"changed";
  save_settings(s, reg, false);
  EXPECT_EQ(reg.query(kSettingsKey, "REG_LOGIN_PW")->bytes, before);
}

TEST_F(SettingsTest, ProcessWideSaveAndLoadGoThroughTheRegistryFile) {
  tovik::test::TempDir dir;
  // The folder tovik does not exist yet, so saving has to create it before the file.
  set_registry_file_path(dir.upath() + u"/tovik/registry");
  settings = Settings();
  settings.REG_DISTANCE_MEASURE = 0;
  settings.history[4][0] = u"Bridge";
  ASSERT_TRUE(save_settings(true));
  // The global is reset between saving and loading, so the bridge entry can come only from the
  // file.
  settings = Settings();
  load_settings();
  EXPECT_EQ(settings.REG_DISTANCE_MEASURE, 0u);
  EXPECT_EQ(settings.history[4][0], u"Bridge");
  set_registry_file_path(u"");
  settings = Settings();
}

TEST(CacheListArrays, AllocationThatCannotBeHadLeavesThemEmpty) {
  EXPECT_TRUE(tovik::allocate_cache_list(200));
  EXPECT_EQ(tovik::cache_list.capacity(), 200u);
  // The failed request also gives up the 200 entries from before. A caller must not count on the
  // old arrays after false.
  EXPECT_FALSE(tovik::allocate_cache_list(SIZE_MAX / 2));
  EXPECT_EQ(tovik::cache_list.capacity(), 0u);
  EXPECT_EQ(tovik::cache_list.sort_keys.size(), 0u);
}

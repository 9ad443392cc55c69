#include <gtest/gtest.h>

#include "platform/install_config.hpp"
#include "support/test_support.hpp"

using namespace tovik;

TEST(InstallConfig, FileValuesOverrideDefaultsAndMalformedLinesAreRefused) {
  reset_install_config();
  EXPECT_EQ(install_setting("device.code_page"), "windows-1252");
  EXPECT_EQ(install_setting("no.such_key"), "");
  ASSERT_TRUE(parse_install_config("# comment\n[site]\nname = \"Example Listings\"\n\n[network]\nconnect_timeout=7\n"));
  EXPECT_EQ(install_setting("site.name"), "Example Listings");
  EXPECT_EQ(install_setting_int("network.connect_timeout", 0), 7);
  for (const char* bad : {"name = x\n", "[site\n", "[site]\njust words\n", "[site]\n= value\n"})
    EXPECT_FALSE(parse_install_config(bad)) << bad;
  reset_install_config();
}

// The example users read documents every key with its default.
TEST(InstallConfig, ExampleFileListsEveryKeyWithItsDefault) {
  std::string example = test::read_text_file(test::source_path("resources/tovik.conf.example"));
  ASSERT_FALSE(example.empty());
  reset_install_config();
  ASSERT_TRUE(parse_install_config(example));
  for (const auto& info : install_setting_table()) {
    std::string key = info.key;
    std::string section = key.substr(0, key.find('.')), name = key.substr(key.find('.') + 1);
    EXPECT_NE(example.find("[" + section + "]"), std::string::npos) << key;
    EXPECT_NE(example.find("\n" + name + " = " + info.default_value + "\n"), std::string::npos) << key;
  }
  reset_install_config();
}

TEST(InstallConfig, NewFileHasARandomPassPhrase) {
  std::string a = new_install_config_text(), b = new_install_config_text();
  reset_install_config();
  ASSERT_TRUE(parse_install_config(a));
  std::string phrase = install_setting("security.pass_phrase");
  EXPECT_EQ(phrase.size(), 8u);
  ASSERT_TRUE(parse_install_config(b));
  EXPECT_NE(install_setting("security.pass_phrase"), phrase);
  reset_install_config();
}

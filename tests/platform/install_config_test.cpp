/*
 * Checks the install configuration, a table of settings shared by the whole process:
 * parse_install_config or load_install_config fills it, and install_setting reads it back under
 * "section.name". Values outlive the test that parsed them, so the tests put the defaults back
 * with reset_install_config as their last step.
 */
#include <gtest/gtest.h>

#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "support/test_support.hpp"

using namespace tovik;

TEST(InstallConfig, FileValuesOverrideDefaultsAndMalformedLinesAreRefused) {
  reset_install_config();
  EXPECT_EQ(install_setting("device.code_page"), "windows-1252");
  EXPECT_EQ(install_setting("no.such_key"), "");
  // The section and the name join into the key, so connect_timeout under [network] is read as
  // network.connect_timeout. Quotes around a value are dropped, and spaces around the equals sign
  // are optional.
  ASSERT_TRUE(parse_install_config("# comment\n[site]\nname = \"Example Listings\"\n\n[network]\nconnect_timeout=7\n"));
  EXPECT_EQ(install_setting("site.name"), "Example Listings");
  EXPECT_EQ(install_setting_int("network.connect_timeout", 0), 7);
  // Each refusal names its line, counted from 1 with the blank and comment lines.
  const struct {
    const char* text;
    int line;
  } bad[] = {{"name = x\n", 1}, {"[site\n", 1}, {"[site]\n\n# c\njust words\n", 4}, {"[site]\n= value\n", 2}};
  for (const auto& b : bad) {
    // Lines count from 1, so a refusal that leaves this 0 untouched fails the comparison below.
    int line = 0;
    EXPECT_FALSE(parse_install_config(b.text, &line)) << b.text;
    EXPECT_EQ(line, b.line) << b.text;
  }
  reset_install_config();
}

TEST(InstallConfig, ARelativeCaFileIsBesideTheConfigFile) {
  test::TempDir dir;
  const struct {
    const char* value;
    std::string expected;
  } cases[] = {{"ca.pem", dir.file("ca.pem")}, {"certs/ca.pem", dir.file("certs/ca.pem")},
               {"/etc/ssl/ca.pem", "/etc/ssl/ca.pem"}, {"", ""}};
  for (const auto& c : cases) {
    // The empty value must stay empty: joined to the folder like the relative ones, it would name
    // the folder itself.
    test::write_text_file(dir.file("tovik.conf"), std::string("[site]\nca_file = ") + c.value + "\n");
    ASSERT_TRUE(load_install_config(utf8_to_u16(dir.file("tovik.conf"))));
    EXPECT_EQ(install_setting("site.ca_file"), c.expected) << c.value;
  }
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
    // The newlines at both ends make this match a whole line, so a commented-out key or a default
    // with more text after it does not count.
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

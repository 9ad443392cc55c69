// The login password in the desktop's keyring. The Keyring tests need a
// Secret Service: ctest runs them once more on a private session bus with
// its own gnome-keyring (tests/platform/keyring_session.sh), where
// TOVIK_KEYRING_SESSION is set; elsewhere they skip. Every other test runs
// with a session bus address that leads nowhere, the fallback.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/install_config.hpp"
#include "platform/registry.hpp"
#include "platform/secret.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::read_text_file;
using tovik::test::run_program;
using tovik::test::TempDir;

namespace {

class PasswordStore : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_install_config();
    set_install_setting("security.pass_phrase", "Ab3dE5gH");
    set_registry_file_path(dir.upath() + u"/config/tovik/registry");
    settings = Settings();
  }
  void TearDown() override {
    set_registry_file_path(u"");
    settings = Settings();
    reset_install_config();
  }
  std::string registry_text() const { return read_text_file(dir.file("config/tovik/registry")); }
  SecretName password_name() const { return {dir.file("config/tovik/registry"), "REG_LOGIN_PW"}; }

  TempDir dir;
};

class Keyring : public PasswordStore {
 protected:
  void SetUp() override {
    if (!std::getenv("TOVIK_KEYRING_SESSION")) GTEST_SKIP() << "needs the private keyring session";
    PasswordStore::SetUp();
  }
};

// What the keyring's own command-line tool finds for a registry's password.
std::string secret_tool_lookup(const std::string& registry) {
  std::string command = "secret-tool lookup store '" + registry + "' setting REG_LOGIN_PW";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "(no secret-tool)";
  std::string out;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

}  // namespace

TEST_F(Keyring, SecretsRoundTripAndEachStoreHasItsOwn) {
  SecretName a{dir.file("a/registry"), "REG_LOGIN_PW"}, b{dir.file("b/registry"), "REG_LOGIN_PW"};
  std::string found;
  EXPECT_EQ(lookup_secret(a, found), SecretResult::NotFound);
  EXPECT_EQ(clear_secret(a), SecretResult::NotFound);
  ASSERT_EQ(store_secret(a, "test", "first \xC3\xA9"), SecretResult::Done);
  ASSERT_EQ(store_secret(b, "test", "other"), SecretResult::Done);
  ASSERT_EQ(lookup_secret(a, found), SecretResult::Done);
  EXPECT_EQ(found, "first \xC3\xA9");
  // A second store replaces the item instead of adding one beside it.
  ASSERT_EQ(store_secret(a, "test", "second"), SecretResult::Done);
  EXPECT_EQ(secret_tool_lookup(a.store), "second");
  EXPECT_EQ(clear_secret(a), SecretResult::Done);
  EXPECT_EQ(lookup_secret(a, found), SecretResult::NotFound);
  ASSERT_EQ(lookup_secret(b, found), SecretResult::Done);
  EXPECT_EQ(found, "other");
}

TEST_F(Keyring, SettingsKeepThePasswordInTheKeyringAndOutOfTheRegistry) {
  settings.REG_LOGIN_ID = u"mossfinder";
  settings.REG_LOGIN_PW = u"Tr0ub4dor&3";
  ASSERT_TRUE(save_settings(false));
  EXPECT_EQ(registry_text().find("REG_LOGIN_PW"), std::string::npos) << registry_text();
  EXPECT_NE(registry_text().find("REG_LOGIN_ID"), std::string::npos);
  EXPECT_EQ(secret_tool_lookup(password_name().store), "Tr0ub4dor&3");
  settings = Settings();
  load_settings();
  EXPECT_EQ(settings.REG_LOGIN_PW, u"Tr0ub4dor&3");

  // A copy in the registry was left by a save that found no keyring: it is
  // newer than the keyring's, wins, and moves there with the next save.
  Registry reg(registry_file_path());
  ASSERT_TRUE(reg.load());
  reg.set(kSettingsKey, "REG_LOGIN_PW", RegValue::binary(*encrypt_password(u"newer one")));
  ASSERT_TRUE(reg.save());
  load_settings();
  EXPECT_EQ(settings.REG_LOGIN_PW, u"newer one");
  ASSERT_TRUE(save_settings(false));
  EXPECT_EQ(registry_text().find("REG_LOGIN_PW"), std::string::npos);
  EXPECT_EQ(secret_tool_lookup(password_name().store), "newer one");

  // An emptied password leaves nothing behind in either place.
  settings.REG_LOGIN_PW.clear();
  ASSERT_TRUE(save_settings(false));
  std::string found;
  EXPECT_EQ(lookup_secret(password_name(), found), SecretResult::NotFound);
  EXPECT_EQ(registry_text().find("REG_LOGIN_PW"), std::string::npos);
  load_settings();
  EXPECT_EQ(settings.REG_LOGIN_PW, u"");
}

TEST_F(Keyring, CliStoresThePasswordInTheKeyringAndNeverShowsIt) {
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir.file("cli"), "XDG_DATA_HOME=" + dir.file("data"),
                                        "TOVIK_CONFIG="};
  auto r = run_program("tovik-cli", {"settings", "set", "REG_LOGIN_PW"}, "Tr0ub4dor\n", env);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string registry = dir.file("cli/tovik/registry");
  EXPECT_EQ(read_text_file(registry).find("REG_LOGIN_PW"), std::string::npos) << read_text_file(registry);
  EXPECT_EQ(secret_tool_lookup(registry), "Tr0ub4dor");
  r = run_program("tovik-cli", {"settings", "get", "REG_LOGIN_PW"}, "", env);
  EXPECT_EQ(r.out, "(set)\n");
  r = run_program("tovik-cli", {"--json", "settings", "list"}, "", env);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ((r.out + r.err).find("Tr0ub4dor"), std::string::npos);
}

TEST_F(PasswordStore, WithoutAServiceThePasswordStaysInTheRegistry) {
  // No bus to be had: no address and no desktop bus, an address of a socket
  // that is not there, or of a file that is no socket.
  tovik::test::write_text_file(dir.file("not-a-socket"), "");
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  const std::vector<std::string> addresses = {"", "unix:path=/nonexistent/bus",
                                              "unix:path=/nonexistent/bus,guid=0123456789abcdef",
                                              "unix:path=" + dir.file("not-a-socket")};
  for (const auto& address : addresses) {
    SCOPED_TRACE(address);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    std::string found;
    EXPECT_EQ(store_secret(password_name(), "test", "x"), SecretResult::NoService);
    EXPECT_EQ(lookup_secret(password_name(), found), SecretResult::NoService);
    EXPECT_EQ(clear_secret(password_name()), SecretResult::NoService);
  }

  settings.REG_LOGIN_PW = u"Tr0ub4dor&3";
  ASSERT_TRUE(save_settings(false));
  EXPECT_NE(registry_text().find("\"REG_LOGIN_PW\"=hex(3):"), std::string::npos) << registry_text();
  EXPECT_EQ(registry_text().find("Tr0ub4dor"), std::string::npos);
  settings = Settings();
  load_settings();
  EXPECT_EQ(settings.REG_LOGIN_PW, u"Tr0ub4dor&3");
}

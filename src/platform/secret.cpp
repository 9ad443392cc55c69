#include "platform/secret.hpp"

#include <libsecret/secret.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shared_library.hpp"

namespace tovik {

namespace {

// libsecret is opened on the first call (platform/shared_library.hpp): a
// command that never meets a session bus does not load it and GIO below it.
// Without the library every call answers NoService.
template <class F>
F secret_function(const char* name) {
  return reinterpret_cast<F>(shared_library_function(TOVIK_LIBSECRET_SONAME, name));
}
// Each function is looked up once, the first time it is needed.
#define TOVIK_SECRET_FUNCTION(var, name) static const auto var = secret_function<decltype(&::name)>(#name)

std::atomic<bool> service_disabled{false};

const SecretSchema* password_schema() {
  static const SecretSchema schema = {
      "tovik.Password",
      SECRET_SCHEMA_NONE,
      {
          {"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"setting", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

bool is_socket(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Whether a session bus can be there at all: the address names a socket that
// exists, or without an address the desktop's usual one does
// ($XDG_RUNTIME_DIR/bus). Without one the service is not asked: GIO would
// start its worker threads and try to launch a bus of its own for nothing.
bool session_bus_possible() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && is_socket(std::string(runtime) + "/bus");
  }
  std::string_view a(address);
  constexpr std::string_view kUnixPath = "unix:path=";
  // Other forms (abstract sockets, lists of addresses, escaped paths) are
  // left to GIO.
  if (!a.starts_with(kUnixPath) || a.find_first_of(";%") != std::string_view::npos) return true;
  a.remove_prefix(kUnixPath.size());
  return is_socket(std::string(a.substr(0, a.find(','))));  // ",guid=…" may follow
}

bool service_usable() { return !service_disabled && session_bus_possible(); }

// Any error of the service (no bus, no daemon, a refused unlock) means the
// secret is not there to be had; the message is dropped, it may name the item.
SecretResult failed(GError* error) {
  TOVIK_SECRET_FUNCTION(free_error, g_error_free);
  if (free_error) free_error(error);
  return SecretResult::NoService;
}

}  // namespace

void disable_secret_service() { service_disabled = true; }

SecretResult store_secret(const SecretName& name, std::string_view label, std::string_view secret) {
  if (!service_usable()) return SecretResult::NoService;
  TOVIK_SECRET_FUNCTION(store, secret_password_store_sync);
  if (!store) return SecretResult::NoService;
  std::string label_text(label), secret_text(secret);
  GError* error = nullptr;
  gboolean ok = store(password_schema(), SECRET_COLLECTION_DEFAULT, label_text.c_str(), secret_text.c_str(), nullptr,
                      &error, "store", name.store.c_str(), "setting", name.setting.c_str(), nullptr);
  std::memset(secret_text.data(), 0, secret_text.size());
  if (error) return failed(error);
  return ok ? SecretResult::Done : SecretResult::NoService;
}

SecretResult lookup_secret(const SecretName& name, std::string& secret) {
  if (!service_usable()) return SecretResult::NoService;
  TOVIK_SECRET_FUNCTION(lookup, secret_password_lookup_nonpageable_sync);
  TOVIK_SECRET_FUNCTION(free_secret, secret_password_free);
  if (!lookup || !free_secret) return SecretResult::NoService;
  GError* error = nullptr;
  gchar* found = lookup(password_schema(), nullptr, &error, "store", name.store.c_str(), "setting",
                        name.setting.c_str(), nullptr);
  if (error) return failed(error);
  if (!found) return SecretResult::NotFound;
  secret.assign(found);
  free_secret(found);
  return SecretResult::Done;
}

SecretResult clear_secret(const SecretName& name) {
  if (!service_usable()) return SecretResult::NoService;
  TOVIK_SECRET_FUNCTION(clear, secret_password_clear_sync);
  if (!clear) return SecretResult::NoService;
  GError* error = nullptr;
  gboolean removed = clear(password_schema(), nullptr, &error, "store", name.store.c_str(), "setting",
                           name.setting.c_str(), nullptr);
  if (error) return failed(error);
  return removed ? SecretResult::Done : SecretResult::NotFound;
}

}  // namespace tovik

#include "platform/secret.hpp"

#include <libsecret/secret.h>

#include <atomic>
#include <cstring>

namespace tovik {

namespace {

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

// Any error of the service (no bus, no daemon, a refused unlock) means the
// secret is not there to be had; the message is dropped, it may name the item.
SecretResult failed(GError* error) {
  g_error_free(error);
  return SecretResult::NoService;
}

}  // namespace

void disable_secret_service() { service_disabled = true; }

SecretResult store_secret(const SecretName& name, std::string_view label, std::string_view secret) {
  if (service_disabled) return SecretResult::NoService;
  std::string label_text(label), secret_text(secret);
  GError* error = nullptr;
  gboolean ok = secret_password_store_sync(password_schema(), SECRET_COLLECTION_DEFAULT, label_text.c_str(),
                                           secret_text.c_str(), nullptr, &error, "store", name.store.c_str(),
                                           "setting", name.setting.c_str(), nullptr);
  std::memset(secret_text.data(), 0, secret_text.size());
  if (error) return failed(error);
  return ok ? SecretResult::Done : SecretResult::NoService;
}

SecretResult lookup_secret(const SecretName& name, std::string& secret) {
  if (service_disabled) return SecretResult::NoService;
  GError* error = nullptr;
  gchar* found = secret_password_lookup_nonpageable_sync(password_schema(), nullptr, &error, "store",
                                                         name.store.c_str(), "setting", name.setting.c_str(), nullptr);
  if (error) return failed(error);
  if (!found) return SecretResult::NotFound;
  secret.assign(found);
  secret_password_free(found);
  return SecretResult::Done;
}

SecretResult clear_secret(const SecretName& name) {
  if (service_disabled) return SecretResult::NoService;
  GError* error = nullptr;
  gboolean removed = secret_password_clear_sync(password_schema(), nullptr, &error, "store", name.store.c_str(),
                                                "setting", name.setting.c_str(), nullptr);
  if (error) return failed(error);
  return removed ? SecretResult::Done : SecretResult::NotFound;
}

}  // namespace tovik

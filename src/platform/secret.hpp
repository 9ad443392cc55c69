// The desktop's Secret Service (the keyring), for the login password. Only
// this file talks to it. Every call answers NoService when no service runs
// on the session bus (no bus, no keyring daemon, a locked keyring that
// cannot be unlocked): the caller then keeps the secret elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

enum class SecretResult { Done, NotFound, NoService };

// One secret is named by the settings store it belongs to (the registry
// file's path) and the setting's name, so two registries never share one.
struct SecretName {
  std::string store;
  std::string setting;
};

// Stores (or replaces) the UTF-8 secret under `name`; `label` is what the
// keyring's own window shows for it.
SecretResult store_secret(const SecretName& name, std::string_view label, std::string_view secret);
// Done with `secret` filled, NotFound when the service holds none.
SecretResult lookup_secret(const SecretName& name, std::string& secret);
// Done when a stored secret was removed, NotFound when there was none.
SecretResult clear_secret(const SecretName& name);

// Turns every call into NoService for the rest of the process (a throw-away
// run whose settings must not reach the user's keyring).
void disable_secret_service();

}  // namespace tovik

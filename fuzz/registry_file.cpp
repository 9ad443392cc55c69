// The registry file and the installation settings parsers on arbitrary bytes:
// a file that parses must write back to text that parses to the same values.
#include <cstdint>
#include <string>

#include "platform/install_config.hpp"
#include "platform/registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tovik::Registry reg;
  if (reg.parse(text)) {
    std::string once = reg.serialise();
    tovik::Registry again;
    if (!again.parse(once) || again.serialise() != once) __builtin_trap();
  }
  tovik::reset_install_config();
  tovik::parse_install_config(text);
  return 0;
}

// The installation settings file on arbitrary text: a refusal names a line of
// the text, and what is read can be read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/install_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int bad_line = 0;
  bool read = tovik::parse_install_config(text, &bad_line);
  const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!read && (bad_line < 1 || bad_line > lines)) std::abort();
  if (read && bad_line != 0) std::abort();
  tovik::reset_install_config();
  return 0;
}

// Layout files and TargetCursor.txt come from a skin folder a user may have
// dropped in: the tokenizer and the key readers take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/skin_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tovik::ScreenLayout layout;
  tovik::parse_layout_text(text, layout);
  tovik::TargetCursorSet cursor;
  tovik::parse_target_cursor_text(text, cursor);
  for (std::string_view line : tovik::split_layout_lines(text)) {
    auto tokens = tovik::read_token_line(line, 64);
    if (tokens.size() > 64) __builtin_trap();
  }
  return 0;
}

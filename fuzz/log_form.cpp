// The log form reader on arbitrary bytes, decoded as a page is, and the body
// built from what it read.
#include <cstdint>
#include <string>

#include "platform/text.hpp"
#include "site/log_form.hpp"
#include "site/log_post.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string page = tovik::utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  tovik::LogForm form;
  if (!tovik::read_log_form(page, form)) {
    if (!form.types.empty()) __builtin_trap();
    return 0;
  }
  if (form.types.empty() || form.types.size() > 10 || form.inventory.size() > 20) __builtin_trap();
  for (int v : form.types)
    if (!tovik::is_known_log_value(v)) __builtin_trap();
  for (auto& item : form.inventory) {
    if (item.value.size() > 9 || item.tracking_code.size() > 255 || item.name.size() > 255) __builtin_trap();
    item.action = tovik::TrackableAction::Visited;
  }
  form.type = form.types[0];
  // Whatever the page said, the body's values stay form-encoded: no raw "&"
  // or "=" gets in from the inventory.
  std::string body = tovik::build_log_body({"v", ""}, form, "c");
  std::size_t fields = 0;
  for (char c : body) fields += c == '&';
  if (fields != (form.inventory.empty() ? 12u : 13u)) __builtin_trap();
  return 0;
}

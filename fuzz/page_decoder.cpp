// The page decoder on arbitrary bytes: the body is given without a terminator
// (a truncated sequence at its end must not read past it), decoded whole and
// into a small destination, and checked against the program's UTF-8 decoder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text.hpp"
#include "site/encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so any read past the body is caught.
  std::unique_ptr<char[]> body(new char[size ? size : 1]);
  std::copy(data, data + size, body.get());
  std::string_view bytes(body.get(), size);

  std::string_view until_nul = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
  std::u16string want = tovik::utf8_to_u16(until_nul);
  std::size_t counted = tovik::decode_page_text(nullptr, 0, bytes, true, true);
  if (counted != want.size()) std::abort();

  std::unique_ptr<char16_t[]> whole(new char16_t[counted + 1]);
  if (tovik::decode_page_text(whole.get(), counted + 1, bytes, false, true) != counted) std::abort();
  if (std::u16string_view(whole.get(), counted) != want || whole[counted] != 0) std::abort();

  // A destination smaller than the text holds a prefix, terminated, never a
  // half pair.
  std::size_t capacity = size ? data[0] % 16 + 1 : 1;
  std::unique_ptr<char16_t[]> small(new char16_t[capacity]);
  std::size_t n = tovik::decode_page_text(small.get(), capacity, bytes, false, true);
  if (n >= capacity || small[n] != 0 || std::u16string_view(small.get(), n) != std::u16string_view(want).substr(0, n))
    std::abort();
  if (n > 0 && small[n - 1] >= 0xD800 && small[n - 1] <= 0xDBFF) std::abort();

  // And back: the encoder agrees with the program's, and stays in its capacity.
  std::string utf8 = tovik::u16_to_utf8(want);
  if (tovik::encode_utf8_into(nullptr, 0, want) != utf8.size()) std::abort();
  std::unique_ptr<char[]> out(new char[capacity]);
  std::size_t m = tovik::encode_utf8_into(out.get(), capacity, want);
  if (m > capacity || std::string_view(out.get(), m) != std::string_view(utf8).substr(0, m)) std::abort();
  return 0;
}

/*
 * Converts text between UTF-16 and UTF-8 or ANSI bytes in buffers whose size the caller gives. The
 * UTF-8 routines go character by character and stop before one that would not fit whole, while the
 * ANSI pair converts the whole text first and copies it only if it fits with its terminator. No
 * state is shared, so the calls need no order.
 */
#include "site/encoding.hpp"

#include <algorithm>

#include "platform/codepage.hpp"
#include "platform/text.hpp"

namespace tovik {

namespace {

// The cast drops the bits that the left shift moves above 16, so 0x20AC becomes 0xAC20.
char16_t maybe_swap(char16_t u, bool no_swap) { return no_swap ? u : static_cast<char16_t>((u >> 8) | (u << 8)); }

// The needed size includes the terminator, as the capacity does.
Step refuse(std::size_t needed, std::size_t capacity) {
  return Message::formatted(1140, u"[%d/%d]", {static_cast<long long>(needed), static_cast<long long>(capacity)});
}

}  // namespace

std::size_t encode_utf8_into(char* dest, std::size_t capacity, std::u16string_view text) {
  if (capacity > 0 && !dest) return 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char out[4];
    std::size_t len = encode_utf8_char(next_utf16_char(text, i), out);
    if (capacity > 0) {
      // written never exceeds capacity, so the unsigned subtraction cannot wrap. With capacity 4,
      // "aé€" stores 1 + 2 bytes, stops at the three-byte "€" and returns 3.
      if (len > capacity - written) break;
      std::copy(out, out + len, dest + written);
    }
    written += len;
  }
  return written;
}

std::size_t decode_page_text(char16_t* dest, std::size_t capacity, std::string_view bytes, bool count_only,
                             bool no_swap) {
  if (!count_only && (capacity == 0 || !dest)) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin();
  std::size_t units = 0;
  for (std::size_t i = 0; i < n;) {
    char32_t cp;
    std::size_t used = decode_utf8_char(s, n, i, cp);
    std::size_t need = cp >= 0x10000 ? 2 : 1;
    if (!count_only) {
      // One unit stays reserved for the terminator; capacity is at least 1 here and units at most
      // capacity - 1, so nothing wraps.
      if (need > capacity - 1 - units) break;
      if (need == 2) {
        // U+1F600 gives v = 0xF600, hence the pair D83D DE00.
        char32_t v = cp - 0x10000;
        dest[units] = maybe_swap(static_cast<char16_t>(0xD800 + (v >> 10)), no_swap);
        dest[units + 1] = maybe_swap(static_cast<char16_t>(0xDC00 + (v & 0x3FF)), no_swap);
      } else {
        dest[units] = maybe_swap(static_cast<char16_t>(cp), no_swap);
      }
    }
    units += need;
    i += used;
  }
  if (!count_only) dest[units] = 0;
  return units;
}

std::size_t copy_wide_bounded(char16_t* dest, std::u16string_view source, std::size_t n) {
  if (n == 0 || !dest) return 0;
  std::size_t count = std::min(source.size(), n - 1);
  std::copy(source.begin(), source.begin() + count, dest);
  dest[count] = 0;
  return count;
}

void copy_wide_bounded(std::u16string& dest, std::u16string_view source, std::size_t n) {
  // Here n = 0 empties the field, whereas the buffer version leaves its destination untouched.
  dest.assign(source.substr(0, n == 0 ? 0 : std::min(source.size(), n - 1)));
}

Step wide_to_ansi(std::u16string_view text, char* dest, std::size_t capacity) {
  if (!dest || capacity == 0) return refuse(text.size() + 1, capacity);
  dest[0] = 0;
  auto bytes = tovik::wide_to_ansi(text);
  // A failed conversion has no size to report, so the source length plus one stands in for it.
  if (!bytes) return refuse(text.size() + 1, capacity);
  if (bytes->size() + 1 > capacity) return refuse(bytes->size() + 1, capacity);
  std::copy(bytes->begin(), bytes->end(), dest);
  dest[bytes->size()] = 0;
  return {};
}

Step ansi_to_wide(std::string_view bytes, char16_t* dest, std::size_t capacity) {
  if (!dest || capacity == 0) return refuse(bytes.size() + 1, capacity);
  dest[0] = 0;
  auto text = tovik::ansi_to_wide(bytes);
  if (!text) return refuse(bytes.size() + 1, capacity);
  if (text->size() + 1 > capacity) return refuse(text->size() + 1, capacity);
  std::copy(text->begin(), text->end(), dest);
  dest[text->size()] = 0;
  return {};
}

}  // namespace tovik

#include "site/encoding.hpp"

#include <algorithm>

#include "platform/codepage.hpp"
#include "platform/text.hpp"

namespace tovik {

namespace {

// One character of UTF-8 at s[i] (i < n): its code point and the bytes it
// takes. A malformed or truncated sequence is U+FFFD taking one byte.
std::size_t decode_one(const unsigned char* s, std::size_t n, std::size_t i, char32_t& cp) {
  unsigned char c = s[i];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, min = 0x10000;
  }
  bool ok = len > 0 && len <= n - i;
  for (std::size_t k = 1; ok && k < len; ++k) {
    if ((s[i + k] & 0xC0) != 0x80)
      ok = false;
    else
      cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
  if (!ok) {
    cp = 0xFFFD;
    return 1;
  }
  return len;
}

char16_t maybe_swap(char16_t u, bool no_swap) { return no_swap ? u : static_cast<char16_t>((u >> 8) | (u << 8)); }

bool refuse(Owner owner, std::size_t needed, std::size_t capacity) {
  show_message(owner, 1140, BoxStyle::Warning, u"[%d/%d]",
               {static_cast<long long>(needed), static_cast<long long>(capacity)});
  return false;
}

}  // namespace

std::size_t utf16_to_utf8(char* dest, std::size_t capacity, std::u16string_view text) {
  if (capacity > 0 && !dest) return 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    unsigned char out[4];
    std::size_t len;
    if (cp < 0x80) {
      out[0] = static_cast<unsigned char>(cp);
      len = 1;
    } else if (cp < 0x800) {
      out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
      out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      len = 2;
    } else if (cp < 0x10000) {
      out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
      out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      len = 3;
    } else {
      out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      len = 4;
    }
    if (capacity > 0) {
      if (len > capacity - written) break;
      std::copy(out, out + len, dest + written);
    }
    written += len;
  }
  return written;
}

std::size_t utf8_to_utf16(char16_t* dest, std::size_t capacity, std::string_view bytes, bool count_only, bool no_swap) {
  if (!count_only && (capacity == 0 || !dest)) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin();
  std::size_t units = 0;
  for (std::size_t i = 0; i < n;) {
    char32_t cp;
    std::size_t used = decode_one(s, n, i, cp);
    std::size_t need = cp >= 0x10000 ? 2 : 1;
    if (!count_only) {
      if (need > capacity - 1 - units) break;
      if (need == 2) {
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
  dest.assign(source.substr(0, n == 0 ? 0 : std::min(source.size(), n - 1)));
}

bool wide_to_ansi(Owner owner, std::u16string_view text, char* dest, std::size_t capacity) {
  if (!dest || capacity == 0) return refuse(owner, text.size() + 1, capacity);
  dest[0] = 0;
  auto bytes = tovik::wide_to_ansi(text);
  if (!bytes) return refuse(owner, text.size() + 1, capacity);
  if (bytes->size() + 1 > capacity) return refuse(owner, bytes->size() + 1, capacity);
  std::copy(bytes->begin(), bytes->end(), dest);
  dest[bytes->size()] = 0;
  return true;
}

bool ansi_to_wide(Owner owner, std::string_view bytes, char16_t* dest, std::size_t capacity) {
  if (!dest || capacity == 0) return refuse(owner, bytes.size() + 1, capacity);
  dest[0] = 0;
  auto text = tovik::ansi_to_wide(bytes);
  if (!text) return refuse(owner, bytes.size() + 1, capacity);
  if (text->size() + 1 > capacity) return refuse(owner, text->size() + 1, capacity);
  std::copy(text->begin(), text->end(), dest);
  dest[text->size()] = 0;
  return true;
}

}  // namespace tovik

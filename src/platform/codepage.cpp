#include "platform/codepage.hpp"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "platform/text.hpp"

namespace tovik {

namespace {
std::mutex cp_mutex;
std::string& cp_name() {
  static std::string name = "WINDOWS-1252";
  return name;
}
// Whether the code page reads every ASCII byte as itself, once known (see
// reads_ascii_as_itself); guarded by cp_mutex.
std::optional<bool>& cp_ascii() {
  static std::optional<bool> ascii;
  return ascii;
}

// One conversion with a replacement for what the target cannot hold.
std::optional<std::string> convert(const std::string& to, const std::string& from, std::string_view in,
                                   std::string_view replacement, std::size_t unit) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char buf[4096];
  while (src_left > 0) {
    char* dst = buf;
    std::size_t dst_left = sizeof buf;
    std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace one input unit and go on.
      std::size_t skip = std::min(unit, src_left);
      src += skip;
      src_left -= skip;
      out.append(replacement);
    }
  }
  iconv_close(cd);
  return out;
}

// Whether the code page converts each of the 128 ASCII bytes to itself, as
// windows-1252 and its kin do and Shift_JIS, the escape-driven and the
// Unicode forms do not.
bool reads_ascii_as_itself(const std::string& name) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
  auto out = convert("UTF-16LE", name, ascii, std::string_view("\xFD\xFF", 2), 1);
  if (!out || out->size() != 2 * ascii.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i)
    if ((*out)[2 * i] != ascii[i] || (*out)[2 * i + 1] != 0) return false;
  return true;
}
}  // namespace

bool set_code_page(std::string_view name) {
  std::string n(name);
  iconv_t cd = iconv_open("UTF-16LE", n.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  std::lock_guard lock(cp_mutex);
  cp_name() = n;
  cp_ascii().reset();
  return true;
}

const std::string& code_page() { return cp_name(); }

std::optional<std::string> wide_to_ansi(std::u16string_view text) {
  std::string utf16le;
  utf16le.reserve(text.size() * 2);
  for (char16_t c : text) {
    // A lone surrogate cannot convert; make it a replacement first.
    utf16le.push_back(static_cast<char>(c & 0xFF));
    utf16le.push_back(static_cast<char>(c >> 8));
  }
  std::string name;
  {
    std::lock_guard lock(cp_mutex);
    name = cp_name();
  }
  return convert(name, "UTF-16LE", utf16le, "?", 2);
}

std::optional<std::u16string> ansi_to_wide(std::string_view bytes) {
  std::string name;
  bool ascii;
  {
    std::lock_guard lock(cp_mutex);
    name = cp_name();
    if (!cp_ascii()) cp_ascii() = reads_ascii_as_itself(name);
    ascii = *cp_ascii();
  }
  // Opening a converter costs far more than the short texts most callers
  // convert (a layout file converts each of its tokens): ASCII in a code page
  // that reads it as itself is widened as it stands.
  if (ascii && std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::u16string(bytes.begin(), bytes.end());
  auto out = convert("UTF-16LE", name, bytes, std::string_view("\xFD\xFF", 2), 1);
  if (!out) return std::nullopt;
  std::u16string r;
  r.reserve(out->size() / 2);
  for (std::size_t i = 0; i + 1 < out->size(); i += 2)
    r.push_back(char16_t(uint8_t((*out)[i]) | (uint8_t((*out)[i + 1]) << 8)));
  return r;
}

}  // namespace tovik

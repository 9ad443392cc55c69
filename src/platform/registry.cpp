/*
 * Keeps values as raw bytes in a sorted map of keys, each holding a sorted map of names, and
 * converts them to and from a line-based text. The typed reads interpret whatever bytes are stored
 * and ignore the type, while the writer picks a readable form only for values whose bytes fit it
 * and falls back to hex. Changes stay in memory until they are saved, and loading replaces the
 * whole content, leaving nothing behind when the text is malformed.
 */
#include "platform/registry.hpp"

#include <cstdio>

#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace tovik {

// Lowest byte first: 500 (0x1f4) is stored as f4 01 00 00.
RegValue RegValue::dword(uint32_t v) {
  RegValue r;
  r.type = RegType::Dword;
  for (int i = 0; i < 4; ++i) r.bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return r;
}

// Two bytes for each UTF-16 unit, low byte first, then two zero bytes: "A" becomes 41 00 00 00.
RegValue RegValue::sz(std::u16string_view text) {
  RegValue r;
  r.type = RegType::Sz;
  for (char16_t c : text) {
    r.bytes.push_back(static_cast<char>(c & 0xFF));
    r.bytes.push_back(static_cast<char>(c >> 8));
  }
  r.bytes.append(2, '\0');
  return r;
}

RegValue RegValue::binary(std::string_view data) {
  RegValue r;
  r.type = RegType::Binary;
  r.bytes.assign(data);
  return r;
}

bool Registry::has_key(std::string_view key) const { return keys_.count(std::string(key)) != 0; }

// Indexing the map inserts an empty key if there is none and leaves an existing key's values
// alone.
void Registry::create_key(std::string_view key) { keys_[std::string(key)]; }

// Removes the key and everything below it. The backslash in the prefix protects siblings: deleting
// "A" takes "A\B" but not "AB".
void Registry::delete_key(std::string_view key) {
  std::string prefix = std::string(key) + "\\";
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == key || it->first.rfind(prefix, 0) == 0)
      it = keys_.erase(it);
    else
      ++it;
  }
}

// The pointer refers into the map, so it must not be used after the value or its key is removed or
// the registry is reloaded.
const RegValue* Registry::query(std::string_view key, std::string_view name) const {
  auto k = keys_.find(std::string(key));
  if (k == keys_.end()) return nullptr;
  auto v = k->second.find(std::string(name));
  return v == k->second.end() ? nullptr : &v->second;
}

// Creates the key when it is missing and replaces a value of the same name, including its type.
void Registry::set(std::string_view key, std::string_view name, RegValue value) {
  keys_[std::string(key)][std::string(name)] = std::move(value);
}

void Registry::remove(std::string_view key, std::string_view name) {
  auto k = keys_.find(std::string(key));
  if (k != keys_.end()) k->second.erase(std::string(name));
}

std::vector<std::string> Registry::value_names(std::string_view key) const {
  std::vector<std::string> names;
  auto k = keys_.find(std::string(key));
  if (k != keys_.end())
    for (auto& [n, v] : k->second) names.push_back(n);
  return names;
}

std::optional<uint32_t> Registry::query_dword(std::string_view key, std::string_view name) const {
  const RegValue* v = query(key, name);
  // Fewer than four bytes are accepted and the missing high bytes read as zero, so an empty value
  // gives 0.
  if (!v || v->bytes.size() > 4) return std::nullopt;
  uint32_t r = 0;
  for (std::size_t i = 0; i < v->bytes.size(); ++i) r |= uint32_t(uint8_t(v->bytes[i])) << (8 * i);
  return r;
}

// The room is compared with the stored size, terminator included: "AB" needs 6 bytes. Decoding
// stops at the first zero unit or at the end of the bytes, and an odd last byte is ignored.
std::optional<std::u16string> Registry::query_sz(std::string_view key, std::string_view name, std::size_t room) const {
  const RegValue* v = query(key, name);
  if (!v || v->bytes.size() > room) return std::nullopt;
  std::u16string s;
  for (std::size_t i = 0; i + 1 < v->bytes.size(); i += 2) {
    char16_t c = char16_t(uint8_t(v->bytes[i]) | (uint8_t(v->bytes[i + 1]) << 8));
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

std::optional<std::string> Registry::query_binary(std::string_view key, std::string_view name, std::size_t room) const {
  const RegValue* v = query(key, name);
  if (!v || v->bytes.size() > room) return std::nullopt;
  return v->bytes;
}

// ------------------------------------------------------------------ text form

static void put_quoted(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char c : s) {
    switch (c) {
      // Line breaks have to be escaped because the parser splits the text into lines before it
      // looks at quotes.
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out.push_back(c);
    }
  }
  out.push_back('"');
}

static void put_hex(std::string& out, std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(',');
    uint8_t b = uint8_t(bytes[i]);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
}

// Both maps are sorted, so the same content always gives the same text.
std::string Registry::serialise() const {
  std::string out = "; Tovik registry of the current user. Edit only while Tovik is not running.\n";
  for (auto& [key, values] : keys_) {
    out += "\n[" + key + "]\n";
    for (auto& [name, v] : values) {
      put_quoted(out, name);
      out.push_back('=');
      bool plain_sz = false;
      // Checks for an even length and a final zero unit; a text with a zero unit in the middle
      // passes here, but decodes shorter and fails the comparison below, so it goes out as hex.
      if (v.type == RegType::Sz && v.bytes.size() % 2 == 0 && v.bytes.size() >= 2 && v.bytes[v.bytes.size() - 1] == 0 &&
          v.bytes[v.bytes.size() - 2] == 0) {
        auto text = query_sz(key, name, SIZE_MAX);
        // Plain form only when it reproduces the bytes exactly.
        if (text && RegValue::sz(*text).bytes == v.bytes) {
          out += "sz:";
          put_quoted(out, u16_to_utf8(*text));
          plain_sz = true;
        }
      }
      if (plain_sz) {
      } else if (v.type == RegType::Dword && v.bytes.size() == 4) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08x", *query_dword(key, name));
        out += "dword:";
        out += buf;
      } else {
        out += "hex(" + format_int(static_cast<long long>(v.type)) + "):";
        put_hex(out, v.bytes);
      }
      out.push_back('\n');
    }
  }
  return out;
}

namespace {
// A read position within one line. It never moves past the end, which the substr in eat relies on,
// since substr throws for a start beyond the end.
struct Cursor {
  std::string_view s;
  std::size_t i = 0;
  bool eat(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  bool eat(std::string_view w) {
    if (s.substr(i, w.size()) == w) return i += w.size(), true;
    return false;
  }
  // Undoes put_quoted, appending to out. An unknown escape or a missing closing quote fails, and
  // out may then hold part of the text.
  bool quoted(std::string& out) {
    if (!eat('"')) return false;
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i >= s.size()) return false;
      char e = s[i++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case '0': out.push_back('\0'); break;
        case '"':
        case '\\': out.push_back(e); break;
        default: return false;
      }
    }
    return false;
  }
  bool done() const { return i == s.size(); }
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Clears the registry first and again on every malformed line, so a failure never leaves half the
// content. Repeated headers add to the same key, and for a repeated name the last value wins.
bool Registry::parse(std::string_view text) {
  keys_.clear();
  std::string current;
  bool have_key = false;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') {
      // The last line has no newline after it, so end equals the text size there; the same test
      // closes the loop below.
      if (end == text.size()) break;
      continue;
    }
    if (line[0] == '[') {
      if (line.size() < 2 || line.back() != ']') return keys_.clear(), false;
      current = std::string(line.substr(1, line.size() - 2));
      // Creates the key at its header, so a key without values survives saving and loading.
      keys_[current];
      have_key = true;
    } else {
      if (!have_key) return keys_.clear(), false;
      Cursor c{line};
      std::string name;
      if (!c.quoted(name) || !c.eat('=')) return keys_.clear(), false;
      RegValue v;
      if (c.eat("dword:")) {
        std::string_view digits = line.substr(c.i);
        // Exactly eight digits are required, which also rules out trailing text and overflow of
        // the 32-bit value.
        if (digits.size() != 8) return keys_.clear(), false;
        uint32_t n = 0;
        for (char d : digits) {
          int h = hex_digit(d);
          if (h < 0) return keys_.clear(), false;
          n = n << 4 | uint32_t(h);
        }
        v = RegValue::dword(n);
      } else if (c.eat("sz:")) {
        std::string s;
        if (!c.quoted(s) || !c.done()) return keys_.clear(), false;
        v = RegValue::sz(utf8_to_u16(s));
      } else if (c.eat("hex(")) {
        std::size_t close = line.find("):", c.i);
        if (close == std::string_view::npos) return keys_.clear(), false;
        auto type = parse_int(line.substr(c.i, close - c.i));
        // Type numbers outside the enum are accepted and kept, and written back as the same
        // number.
        if (!type || *type < 0 || *type > 0xFFFF) return keys_.clear(), false;
        v.type = static_cast<RegType>(*type);
        std::string_view hex = line.substr(close + 2);
        for (std::size_t k = 0; k < hex.size();) {
          if (k + 1 >= hex.size()) return keys_.clear(), false;
          int hi = hex_digit(hex[k]), lo = hex_digit(hex[k + 1]);
          if (hi < 0 || lo < 0) return keys_.clear(), false;
          v.bytes.push_back(static_cast<char>(hi << 4 | lo));
          k += 2;
          // After a pair comes either the end or a comma with more behind it, so "0a,1b" passes
          // while "0a," and "0a1b" fail. Nothing after the colon gives an empty value.
          if (k < hex.size() && !(hex[k] == ',' && ++k < hex.size())) return keys_.clear(), false;
        }
      } else {
        return keys_.clear(), false;
      }
      keys_[current][name] = std::move(v);
    }
    if (end == text.size()) break;
  }
  return true;
}

bool Registry::load() {
  // Cleared before reading, so a missing or unreadable file also leaves no earlier content in
  // memory.
  keys_.clear();
  std::string text;
  switch (read_file(file_, text, 16 * 1024 * 1024)) {
    case ReadResult::NotFound: return true;
    case ReadResult::Failed: return false;
    case ReadResult::Ok: break;
  }
  return parse(text);
}

bool Registry::save() const {
  auto slash = file_.rfind(u'/');
  // A bare file name or a file directly under the root has no folder to create.
  if (slash != std::u16string::npos && slash > 0 && !make_folders(file_.substr(0, slash), 0700)) return false;
  return write_file_atomic(file_, serialise(), 0600);
}

}  // namespace tovik

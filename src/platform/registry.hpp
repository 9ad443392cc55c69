// The registry of the current user: a small typed key store kept in one file
// under $XDG_CONFIG_HOME/tovik. Keys are paths with "\" between their parts
// ("Software\Orvane\Tovik\HISTORY"); values are DWORD, SZ or binary, kept as
// the bytes a registry would hold (an SZ is UTF-16LE with its terminating zero).
//
// The file is text, one value a line under "[key]" headers:
//   "NAME"=dword:000001f4
//   "NAME"=sz:"text with \" and \\ escaped, \n for a line break"
//   "NAME"=hex(TYPE):0a,1b,...
// Saving writes a temporary file and renames it; the file is mode 0600 and its
// folder 0700.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

enum class RegType : uint32_t { Sz = 1, Binary = 3, Dword = 4 };

struct RegValue {
  RegType type = RegType::Binary;
  std::string bytes;

  static RegValue dword(uint32_t v);
  static RegValue sz(std::u16string_view text);
  static RegValue binary(std::string_view data);
};

class Registry {
 public:
  Registry() = default;
  explicit Registry(std::u16string file) : file_(std::move(file)) {}

  // Reads the file. A missing file is an empty registry (true); an unreadable
  // or malformed file leaves the registry empty and returns false.
  bool load();
  // Writes the whole registry atomically. False leaves the old file.
  bool save() const;

  const std::u16string& file() const { return file_; }

  bool has_key(std::string_view key) const;
  void create_key(std::string_view key);
  void delete_key(std::string_view key);
  // nullptr when the key or value does not exist.
  const RegValue* query(std::string_view key, std::string_view name) const;
  void set(std::string_view key, std::string_view name, RegValue value);
  void remove(std::string_view key, std::string_view name);
  std::vector<std::string> value_names(std::string_view key) const;

  // Typed reads the way a registry query with a buffer of `room` bytes answers:
  // no check of the stored type, failure when the value is missing or does not
  // fit.
  std::optional<uint32_t> query_dword(std::string_view key, std::string_view name) const;
  std::optional<std::u16string> query_sz(std::string_view key, std::string_view name, std::size_t room_bytes) const;
  std::optional<std::string> query_binary(std::string_view key, std::string_view name, std::size_t room_bytes) const;

  // The text form of the file, and its parser (false on a malformed line).
  std::string serialise() const;
  bool parse(std::string_view text);

 private:
  std::u16string file_;
  std::map<std::string, std::map<std::string, RegValue>> keys_;
};

}  // namespace tovik

#include "store/settings_file.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

namespace {

constexpr std::size_t kValueCapacity = 256;  // 255 characters

// Tag names: the table's value names; the history as HISTORY_mm_jj with mm the
// mode + 1 and jj the entry 1..15.
// Made once: a file is read and written by all of them.
const std::u16string& history_tag(int mode, int slot) {
  static const auto tags = [] {
    std::array<std::array<std::u16string, kHistoryEntries>, kSearchModes> t;
    for (int m = 0; m < kSearchModes; ++m)
      for (int j = 0; j < kHistoryEntries; ++j) t[m][j] = format_text(u"HISTORY_%02d_%02d", {m + 1, j + 1});
    return t;
  }();
  return tags[static_cast<std::size_t>(mode)][static_cast<std::size_t>(slot)];
}

bool in_file(const SettingRef& r) {
  return r.kind != SettingKind::Password && r.name != "REG_SEARCH_EXCLUDE_MEMBER_ONLY";
}

// A value is written with "&", "<" and ">" as "&amp;", "&lt;" and "&gt;", so
// no value (a search text, a folder) can close its line's tag or open another
// setting's; reading turns the three back. A file written before values were
// escaped reads the same unless a value held one of the three references.
std::u16string escape_value(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  for (char16_t c : value) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string unescape_value(std::u16string_view value) {
  static constexpr struct {
    std::u16string_view reference;
    char16_t character;
  } kReferences[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};
  std::u16string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    bool replaced = false;
    if (value[i] == u'&')
      for (const auto& r : kReferences)
        if (value.substr(i, r.reference.size()) == r.reference) {
          out += r.character;
          i += r.reference.size() - 1;
          replaced = true;
          break;
        }
    if (!replaced) out += value[i];
  }
  return out;
}

void append_line(std::u16string& out, std::u16string_view name, std::u16string_view value) {
  out += open_tag(name);
  out += escape_value(value);
  out += close_tag(name);
  out += u"\r\n";
}

// The value of a line, escapes undone, at most 255 characters.
// The file's values by name. A value lies after the first opening tag of its
// name, up to the first closing tag after that; the opening tags are found in
// one pass over the file, which is read for some two hundred names.
class FileValues {
 public:
  explicit FileValues(std::u16string_view text) : text_(text) {
    constexpr std::u16string_view open = u"<Tvk_";
    for (std::size_t at = find_text(text, open); at != std::u16string_view::npos; at = find_text(text, open, at + 1)) {
      std::u16string_view rest = text.substr(at + open.size(), kLongestName + 1);
      std::size_t gt = rest.find(u'>');
      if (gt != std::u16string_view::npos) first_open_.try_emplace(rest.substr(0, gt), at);
    }
  }
  // Nothing when the file has no such line.
  std::optional<std::u16string> value(std::u16string_view name) const {
    auto it = first_open_.find(name);
    if (it == first_open_.end()) return std::nullopt;
    std::size_t begin = it->second + open_tag(name).size();
    std::size_t end = find_text(text_, close_tag(name), begin);
    if (end == std::u16string_view::npos) return std::nullopt;
    // An escaped value of 255 characters takes up to 5 times as many in the file.
    std::u16string_view raw = text_.substr(begin, std::min(end - begin, 5 * kValueCapacity - 1));
    return cut_to_capacity(unescape_value(raw), kValueCapacity);
  }

 private:
  static constexpr std::size_t kLongestName = 128;  // the longest name is 30
  std::u16string_view text_;
  std::unordered_map<std::u16string_view, std::size_t> first_open_;
};

}  // namespace

std::u16string compose_settings_file(Settings& s) {
  std::u16string out;
  for (const auto& r : setting_table(s)) {
    if (!in_file(r)) continue;
    std::u16string name = utf8_to_u16(r.name);
    if (r.kind == SettingKind::Dword)
      append_line(out, name, format_int16(static_cast<int32_t>(*r.dword)));
    else
      append_line(out, name, *r.text);
  }
  for (int m = 0; m < kSearchModes; ++m) {
    if (m == 2) continue;
    for (int j = 0; j < kHistoryEntries; ++j) append_line(out, history_tag(m, j), s.history[m][j]);
  }
  return out;
}

bool apply_settings_file(std::u16string_view text, Settings& s) {
  Settings next = s;
  bool any = false;
  const FileValues file(text);
  for (auto& r : setting_table(next)) {
    if (!in_file(r)) continue;
    auto value = file.value(utf8_to_u16(r.name));
    if (!value) continue;
    any = true;
    if (r.kind == SettingKind::Dword)
      *r.dword = static_cast<uint32_t>(leading_int(*value));  // a negative number wraps as in a DWORD
    else
      *r.text = std::move(*value);
  }
  for (int m = 0; m < kSearchModes; ++m) {
    if (m == 2) continue;
    for (int j = 0; j < kHistoryEntries; ++j) {
      auto value = file.value(history_tag(m, j));
      if (!value) continue;
      any = true;
      next.history[m][j] = std::move(*value);
    }
  }
  if (!any) return false;
  adjust_loaded_settings(next);
  // Never saved, so they keep what the registry gave them.
  next.REG_CACHE_LIST_MAX = s.REG_CACHE_LIST_MAX;
  next.REG_SKIN_LOCALE = s.REG_SKIN_LOCALE;
  s = std::move(next);
  return true;
}

std::u16string settings_file_path() { return data_path(kSettingsFileName); }

bool is_cut_settings_text(std::string_view bytes) {
  std::u16string text = from_store_bytes(bytes);
  std::size_t last_open = text.rfind(u"<Tvk_");
  if (last_open == std::u16string::npos) return false;  // no settings file at all
  if (bytes.size() % 2 != 0) return true;               // half a character at the end
  std::size_t gt = text.find(u'>', last_open);
  if (gt == std::u16string::npos) return true;
  // The last line's closing tag must follow its opening one.
  std::u16string_view name = std::u16string_view(text).substr(last_open + 5, gt - last_open - 5);
  return text.find(close_tag(name), gt) == std::u16string::npos;
}

Outcome export_settings(const std::u16string& path) {
  auto slash = path.rfind(u'/');
  if (slash != std::u16string::npos && slash > 0 && !make_folders(path.substr(0, slash)))
    return Outcome::failed(1010, path);
  // The file holds the login name and the folders: readable by the user only.
  if (!write_file_atomic(path, to_store_bytes(compose_settings_file(settings)), 0600))
    return Outcome::failed(1013, path);
  return Outcome::done({.stored = 1});
}

Outcome import_settings(const std::u16string& path) {
  std::string bytes;
  switch (read_file(path, bytes, kSettingsFileMaxBytes)) {
    case ReadResult::Ok: break;
    case ReadResult::NotFound: return Outcome::failed(1010, path);
    case ReadResult::Failed: return Outcome::failed(1014, path);
  }
  // A file cut short (a copy that stopped, a full disk) would import the
  // lines before the cut and leave the rest as it was: nothing is taken.
  if (is_cut_settings_text(bytes))
    return Outcome::failed(Message::formatted(1011, u"[%s SIZE:%d]", {path, static_cast<long long>(bytes.size())}));
  Settings next = settings;
  if (!apply_settings_file(from_store_bytes(bytes), next)) return Outcome::failed(1130, u"Settings");
  settings = std::move(next);
  if (!save_settings(true)) return Outcome::failed(1013, registry_file_path());
  return Outcome::done({.stored = 1});
}

}  // namespace tovik

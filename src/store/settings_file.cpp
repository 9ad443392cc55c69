#include "store/settings_file.hpp"

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

namespace {

constexpr std::size_t kValueCapacity = 256;  // 255 characters

// Tag names: the table's value names; the history as HISTORY_mm_jj with mm the
// mode + 1 and jj the entry 1..15.
std::u16string history_tag(int mode, int slot) { return format_text(u"HISTORY_%02d_%02d", {mode + 1, slot + 1}); }

bool in_file(const SettingRef& r) {
  return r.kind != SettingKind::Password && r.name != "REG_SEARCH_EXCLUDE_MEMBER_ONLY";
}

void append_line(std::u16string& out, std::u16string_view name, std::u16string_view value) {
  out += open_tag(name);
  out += value;
  out += close_tag(name);
  out += u"\r\n";
}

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
  for (auto& r : setting_table(next)) {
    if (!in_file(r)) continue;
    std::u16string name = utf8_to_u16(r.name);
    if (!find_between(text, open_tag(name), close_tag(name))) continue;
    any = true;
    std::u16string value = read_text_field(text, name, kValueCapacity, kValueCapacity);
    if (r.kind == SettingKind::Dword)
      *r.dword = static_cast<uint32_t>(leading_int(value));  // a negative number wraps as in a DWORD
    else
      *r.text = value;
  }
  for (int m = 0; m < kSearchModes; ++m) {
    if (m == 2) continue;
    for (int j = 0; j < kHistoryEntries; ++j) {
      std::u16string name = history_tag(m, j);
      if (!find_between(text, open_tag(name), close_tag(name))) continue;
      any = true;
      next.history[m][j] = read_text_field(text, name, kValueCapacity, kValueCapacity);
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

bool export_settings(Owner owner, const std::u16string& path) {
  auto slash = path.rfind(u'/');
  if (slash != std::u16string::npos && slash > 0 && !make_folders(path.substr(0, slash)))
    return fail(owner, 1010, path);
  // The file holds the login name and the folders: readable by the user only.
  if (!write_file_atomic(path, to_store_bytes(compose_settings_file(settings)), 0600)) return fail(owner, 1013, path);
  return true;
}

bool import_settings(Owner owner, const std::u16string& path) {
  std::string bytes;
  switch (read_file(path, bytes, kSettingsFileMaxBytes)) {
    case ReadResult::Ok: break;
    case ReadResult::NotFound: return fail(owner, 1010, path);
    case ReadResult::Failed: return fail(owner, 1014, path);
  }
  if (!apply_settings_file(from_store_bytes(bytes), settings)) return fail(owner, 1130, u"Settings");
  if (!save_settings(true)) return fail(owner, 1013, registry_file_path());
  return true;
}

}  // namespace tovik

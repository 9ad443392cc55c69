/*
 * Turns cache codes and list titles into paths under the data root, refusing any that cannot stand
 * as a single file name. Each path builder runs is_safe_file_name before it joins anything.
 * Writing a cache's files takes three steps: cache_folder_for_write names the folder to write in,
 * the caller puts its files there, and publish_cache_folder moves that folder into place if it was
 * a temporary one.
 */
#include "store/cache_paths.hpp"

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"

namespace tovik {

namespace {
// Nothing the program writes under the data root goes through a link planted there.
const bool kLinkGuard = (set_link_guard(&data_root), true);
}  // namespace

// Counts the UTF-8 size while scanning the UTF-16 units, because the limit is in bytes: 100
// characters of three bytes each make 300 and are refused, though the text is only 100 units long.
bool is_safe_file_name(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') return false;
    // A high surrogate must be followed by a low one. The pair counts as four bytes and the extra
    // ++i steps over its second half, which would otherwise be refused below as unpaired.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      bytes += 4;
      ++i;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
  }
  return bytes <= 255;
}

Checked<std::u16string> cache_folder_path(std::u16string_view code) {
  if (!is_safe_file_name(code)) return Message::of(1130, u"Cache");
  return data_path(format_text(u"/%s/%s", {kCacheDbFolder, code}));
}

// With the extension "idx" a code of 251 ASCII letters gives 255 bytes and passes; one of 252
// gives 256 and is refused, although cache_folder_path still accepts it.
Checked<std::u16string> cache_path(std::u16string_view code, std::u16string_view ext) {
  // The whole file name must fit as well, extension included.
  if (!is_safe_file_name(code) || !is_safe_file_name(std::u16string(code) + u"." + std::u16string(ext)))
    return Message::of(1130, u"Cache");
  return cache_file_path(kCacheDbFolder, code, ext);
}

Step create_cache_folder(std::u16string_view code) {
  auto folder = cache_folder_path(code);
  if (!folder) return folder.step();
  // The parent comes first, since the cache's own folder is made inside it.
  if (Step made = create_data_folder(kCacheDbFolder); !made) return made;
  switch (path_kind(*folder)) {
    case PathKind::Folder: return {};
    case PathKind::Missing:
      if (make_folder(*folder)) return {};
      break;
    default: break;  // a link or a file in its place is refused, never followed
  }
  return Step::refused(1016, *folder);
}

// The result may differ from cache_folder_path(code), so callers must write into the returned
// folder and hand that same path to publish_cache_folder.
Checked<std::u16string> cache_folder_for_write(std::u16string_view code) {
  auto folder = cache_folder_path(code);
  if (!folder) return folder;
  if (Step made = create_data_folder(kCacheDbFolder); !made) return made.why();
  switch (path_kind(*folder)) {
    case PathKind::Folder: return folder;
    case PathKind::Missing: {
      std::u16string building = building_name(*folder);
      if (make_folder(building)) return building;
      break;
    }
    default: break;
  }
  return Message::of(1016, *folder);
}

Step publish_cache_folder(std::u16string_view code, std::u16string_view written_folder) {
  auto folder = cache_folder_path(code);
  // Files written straight into the cache's existing folder need no rename.
  if (!folder || *folder == written_folder) return {};
  if (publish_folder(written_folder, *folder)) return {};
  return Step::refused(1016, *folder);
}

// The title is tested by itself as well as with its extension: an empty title would give ".xml",
// which passes as a file name.
Checked<std::u16string> saved_list_path(std::u16string_view title) {
  std::u16string file = std::u16string(title) + u".xml";
  if (!is_safe_file_name(title) || !is_safe_file_name(file)) return Message::of(1017, title);
  return data_file_path(kCacheListFolder, file);
}

// Replaces one character by one, so the length stays the same: "A:1/2" becomes "A_1_2". Empty
// texts, "..", control characters and overlong names are left as they are, so the result still has
// to pass is_safe_file_name.
void make_file_name_safe(std::u16string& text) {
  for (char16_t& c : text) {
    switch (c) {
      case u'\\':
      case u'/':
      case u':':
      case u',':
      case u';':
      case u'*':
      case u'?':
      case u'"':
      case u'<':
      case u'>':
      case u'|': c = u'_'; break;
      default: break;
    }
  }
}

}  // namespace tovik

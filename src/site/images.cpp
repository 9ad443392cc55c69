/*
 * Finds the images that document text refers to, downloads them into the image folders, and finds
 * the stored files again when a viewer asks. plan_images classifies each address, derives folder
 * and file name and appends what is wanted to a plan; fetch_planned_images downloads the plan in
 * parallel through temporary files; add_image_results books the outcome. locate_stored_image
 * repeats the same classify, folder and name steps without the network, so a change to the naming
 * loses files already stored. Downloads also share the pacing state, which is asked before a job
 * starts and told of refusals.
 */
#include "site/images.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/details_page.hpp"
#include "site/download.hpp"
#include "site/pace.hpp"
#include "site/transport.hpp"
#include "store/cache_paths.hpp"

namespace tovik {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

bool contains(std::u16string_view text, std::u16string_view part) { return find_text(text, part) != npos; }

bool is_web_address(std::u16string_view address) {
  return starts_with_ascii_nocase(address, u"http://") || starts_with_ascii_nocase(address, u"https://");
}

void replace_every(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement) {
  std::size_t pos = 0;
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // matched again and the loop ends.
  while ((pos = find_text(text, pattern, pos)) != npos) {
    text.replace(pos, pattern.size(), replacement);
    pos += replacement.size();
  }
}

// The name rule of area maps applied to a name whose "&" and "?" are already "_".
bool is_area_map_name(std::u16string_view name) {
  // All five parts must be present. The size is part of the test because is_broken_area_map judges
  // a stored map by exactly that size.
  return contains(name, u"staticmap_center=") && contains(name, u"_zoom=") && contains(name, u"_size=640x640") &&
         contains(name, u"_maptype=") && contains(name, u"_format=jpg");
}

std::u16string plain_name(std::u16string_view address) {
  std::u16string name(last_path_component(address));
  replace_every(name, u"&", u"_");
  replace_every(name, u"?", u"_");
  replace_every(name, u"%20", u"_");
  return name;
}

// Works on a name that plain_name has made. With the key K configured,
// "staticmap_center=1,2_zoom=13_size=640x640_maptype=mobile_format=jpg_key=K" becomes
// "staticmap_c=1,2_z=13_t=m.jpg".
void shorten_area_map_name(std::u16string& name) {
  replace_every(name, u"staticmap_center=", u"staticmap_c=");
  replace_every(name, u"_zoom=", u"_z=");
  replace_every(name, u"_size=640x640", u"");
  replace_every(name, u"_maptype=mobile", u"_t=m");
  replace_every(name, u"_maptype=satellite", u"_t=s");
  replace_every(name, u"_maptype=terrain", u"_t=t");
  replace_every(name, u"_maptype=hybrid", u"_t=h");
  replace_every(name, u"_format=jpg", u".jpg");
  std::u16string key = utf8_to_u16(install_setting("maps.static_map_key"));
  // Dropping the key gives an address the same file name with or without it, and keeps the key out
  // of the folder listing.
  if (!key.empty()) replace_every(name, u"_key=" + key, u"");
  // An address written with an empty key ends in "_key=".
  if (ends_with(name, u"_key=")) name.resize(name.size() - 5);
  // Handles an empty key with more text behind it: ".jpg_key=_x" becomes ".jpg_x". It relies on
  // "_format=jpg" having been turned into ".jpg" above.
  replace_every(name, u".jpg_key=", u".jpg");
}

// Addresses come from pages written by cache owners: the name may only ever
// name a file inside its folder.
void make_plain_file_name(std::u16string& name) {
  for (char16_t& c : name)
    if (c == u'\\' || c == u'/' || c < 0x20 || c == 0x7f) c = u'_';
  // Runs after the separators are gone, so an empty name and the two directory names are the
  // remaining cases that do not name a file.
  if (name.empty() || name == u"." || name == u"..") name = u"_";
  // At most 255 bytes of UTF-8, never cutting a character (or a surrogate pair) in two.
  std::size_t bytes = 0, keep = 0;
  while (keep < name.size()) {
    char16_t c = name[keep];
    std::size_t units = (c >= 0xD800 && c <= 0xDBFF && keep + 1 < name.size()) ? 2 : 1;
    std::size_t size = units == 2 ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    // Stops at the first character that does not fit, so the result is a prefix of the name. With
    // 254 bytes kept, a two-byte "é" would make 256 and ends the loop.
    if (bytes + size > 255) break;
    bytes += size;
    keep += units;
  }
  name.resize(keep);
}

char16_t lower_ascii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool starts_with_nocase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower_ascii(text[i]) != lower_ascii(prefix[i])) return false;
  return true;
}

// An image must never take the place of a file the store keeps in a cache
// folder (CODE.xml, CODE.idx, the markers …, and their temporary files), nor
// look like a temporary file that a sweep removes. Such a name gets a prefix
// (or suffix) that no store file has; the rule depends on the name alone, so
// a stored document finds its image again.
void keep_clear_of_store_names(std::u16string& name, std::u16string_view folder) {
  static constexpr std::u16string_view kStoreExtensions[] = {u"xml", u"idx", u"wpt", u"txt", u"fnd",
                                                             u"dnf", u"fit", u"dis", u"fav"};
  // The folder's last component serves as the code, so the rule needs no code passed in and works
  // alike for every folder.
  std::u16string_view code = last_path_component(folder);
  for (auto ext : kStoreExtensions) {
    std::u16string own = std::u16string(code) + u"." + std::u16string(ext);
    // The extension must end the name or be followed by a dot. In folder CODE, "code.XML" and
    // "CODE.xml.tmp7" are guarded, while "CODE.xmlx" and "CODE.jpg" stay as they are.
    if (starts_with_nocase(name, own) && (name.size() == own.size() || name[own.size()] == u'.')) {
      name.insert(0, kStoreNameGuard);
      break;
    }
  }
  // Tested after the prefix step, because a prefixed name can still end like a temporary file and
  // then needs both changes.
  if (is_temporary_file_name(name)) name += u'_';
}

std::u16string folder_under_root(std::u16string_view folder) { return data_path(folder); }

// A file whose size cannot be read counts as broken too, which makes plan_images fetch it again
// even when images are otherwise skipped.
bool is_broken_area_map(std::u16string_view path) {
  auto size = image_file_size(path);
  return !size || !(size->width == kLargestShownImage && size->height == kLargestShownImage);
}

uint32_t be32(const unsigned char* p) {
  // Each byte is widened to uint32_t first; as a promoted int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

ClassifiedImage classify_image_address(std::u16string_view address) {
  ClassifiedImage out;
  out.address = std::u16string(address);
  const std::u16string base = site_base_address();
  if (!is_web_address(address)) {
    // Whatever stands before "/images/" is dropped, so "../images/icons/a.gif" becomes the base
    // address plus "/images/icons/a.gif". A relative address without that part stays unchanged and
    // ends up not fetchable.
    std::size_t at = address.find(u"/images/");
    if (at != npos) out.address = base + std::u16string(address.substr(at));
  }
  // This view points into out.address, so the address must not be changed from here on.
  std::u16string_view a = out.address;
  // The three special folders are tested before the general "/images/", which would match their
  // addresses as well.
  if (contains(a, base + u"/images/icons/"))
    out.kind = ImageKind::Smiley;
  else if (contains(a, base + u"/images/attributes/"))
    out.kind = ImageKind::Attribute;
  else if (contains(a, base + u"/images/WptTypes/"))
    out.kind = ImageKind::WaypointType;
  else if (contains(a, base + u"/images/"))
    out.kind = ImageKind::SiteImage;
  else
    out.kind = ImageKind::CacheImage;
  out.fetchable = is_web_address(a);
  return out;
}

std::optional<std::u16string> image_folder(ImageKind kind, std::u16string_view code) {
  switch (kind) {
    case ImageKind::Smiley: return folder_under_root(kSmileyFolder);
    case ImageKind::Attribute:
    case ImageKind::SiteImage: return folder_under_root(kAttributesFolder);
    case ImageKind::WaypointType: return folder_under_root(kWptTypesFolder);
    case ImageKind::CacheImage: {
      // The code matters for this kind alone; the shared folders ignore it.
      auto folder = cache_folder_path(code);
      return folder ? std::optional<std::u16string>(*folder) : std::nullopt;
    }
  }
  return std::nullopt;
}

// The order of the steps matters. An area map is shortened before the length cap, so a long key is
// gone before anything is cut, and the guard compares the name in its cleaned form. The guard can
// lengthen the name, hence the second cleaning.
std::u16string stored_image_name(std::u16string_view address, std::u16string_view folder) {
  std::u16string name = plain_name(address);
  if (is_area_map_name(name)) shorten_area_map_name(name);
  make_plain_file_name(name);
  keep_clear_of_store_names(name, folder);
  make_plain_file_name(name);  // still at most 255 bytes
  return join_path(folder, name);
}

bool is_area_map_address(std::u16string_view address) { return is_area_map_name(plain_name(address)); }

std::u16string fetch_address(std::u16string_view address) {
  std::u16string out(address);
  std::u16string key = utf8_to_u16(install_setting("maps.static_map_key"));
  // The key is added only at the moment of the request, so plans and documents can hold the
  // address without it. An address that already carries a key parameter is left alone.
  if (!key.empty() && is_area_map_address(address) && !contains(address, u"&key=")) out += u"&key=" + key;
  return out;
}

std::optional<ImageSize> image_data_size(std::string_view bytes) {
  auto b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  // The signature takes 8 bytes, then come the chunk length and "IHDR" at 12, the width at 16 and
  // the height at 20, so 24 bytes are enough.
  if (n >= 24 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && bytes.substr(12, 4) == "IHDR") {
    uint32_t w = be32(b + 16), h = be32(b + 20);
    // The upper bound also keeps the casts to int below within range.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
  }
  if (n >= 10 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")) {
    // GIF stores both numbers low byte first: the bytes 80 02 give 0x0280, which is 640.
    int w = b[6] | (b[7] << 8), h = b[8] | (b[9] << 8);
    if (w == 0 || h == 0) return std::nullopt;
    return ImageSize{w, h};
  }
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    std::size_t pos = 2;
    // Walks the segments until a frame header turns up. Four bytes are needed at each step: the
    // marker pair and the two-byte length.
    while (pos + 4 <= n) {
      if (b[pos] != 0xFF) return std::nullopt;
      unsigned char marker = b[pos + 1];
      // Extra 0xFF bytes may pad the space before a marker; moving one byte keeps the last of them
      // as the marker's start.
      if (marker == 0xFF) {
        ++pos;
        continue;
      }
      // These markers stand alone without a length field, so reading one would misplace every
      // later step.
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
        pos += 2;
        continue;
      }
      // At the end marker or the start of scan data no frame header can be expected any more.
      if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
      std::size_t length = (std::size_t(b[pos + 2]) << 8) | b[pos + 3];
      // The length includes its own two bytes, so a smaller value is malformed.
      if (length < 2) return std::nullopt;
      // 0xC0 to 0xCF are frame headers except for three codes in that range that mark other
      // segments.
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        if (pos + 9 > n) return std::nullopt;
        // Behind marker, length and one precision byte comes the height, then the width, which
        // makes the nine bytes tested above.
        int h = (b[pos + 5] << 8) | b[pos + 6], w = (b[pos + 7] << 8) | b[pos + 8];
        if (w == 0 || h == 0) return std::nullopt;
        return ImageSize{w, h};
      }
      // A segment at 2 with length 16 puts the next marker at 20.
      pos += 2 + length;
    }
  }
  return std::nullopt;
}

std::optional<ImageSize> image_file_size(std::u16string_view path) {
  std::string bytes;
  // Headers are small; a JPEG's frame header may follow large metadata.
  if (read_file(path, bytes, 1 << 20) != ReadResult::Ok) return std::nullopt;
  return image_data_size(bytes);
}

ImageSize fit_image_size(ImageSize s) {
  if (s.width <= kLargestShownImage && s.height <= kLargestShownImage) return s;
  // Returning here keeps a zero height or width from becoming a divisor below.
  if (s.width <= 0 || s.height <= 0) return s;
  // Height is fitted first: 960x1280 gives 480x640. For 1280x960 the width would be 853, so the
  // width is fitted instead and gives 640x480. A very thin image such as 1x2000 would round to a
  // width of 0 and is held at 1.
  long long w = static_cast<long long>(s.width) * kLargestShownImage / s.height;
  if (w <= kLargestShownImage) return {static_cast<int>(w < 1 ? 1 : w), kLargestShownImage};
  long long h = static_cast<long long>(s.height) * kLargestShownImage / s.width;
  return {kLargestShownImage, static_cast<int>(h < 1 ? 1 : h)};
}

// Decides on content, so an error page sent with status 200 is not stored as an image. BMP passes
// here although image_data_size reads no size from it.
bool is_image_body(std::string_view head) {
  auto b = reinterpret_cast<const unsigned char*>(head.data());
  std::size_t n = head.size();
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return true;  // JPEG
  if (n >= 8 && head.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return true;
  if (n >= 6 && (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a")) return true;
  if (n >= 2 && head.substr(0, 2) == "BM") return true;  // BMP
  return false;
}

namespace {

std::size_t image_size_limit() {
  // A zero or negative setting means the default, not a limit that refuses everything.
  long long limit = install_setting_int("download.image_max_bytes", kDefaultImageMaxBytes);
  return static_cast<std::size_t>(limit > 0 ? limit : kDefaultImageMaxBytes);
}

int parallel_fetches() {
  // A setting of 0 gives 1 and a setting of 20 gives 8. The preparation and the fetch both ask
  // here, so they agree on the number of handles.
  return static_cast<int>(std::clamp<long long>(install_setting_int("download.parallel_images", 4), 1, 8));
}

}  // namespace

void prepare_image_fetches(HttpSession* internet) {
  if (internet) internet->prepare_file_handles(parallel_fetches());
}

ImageResults fetch_planned_images(HttpSession* internet, const ProxyValues& proxy, std::vector<PlannedImage>& plan,
                                  bool count) {
  ImageResults results;
  if (plan.empty()) return results;
  // jobs, temporaries and plan are linked by index, and the pace callback works out that index
  // from a job's address. None of them may be resized while the fetch runs.
  std::vector<HttpFileJob> jobs(plan.size());
  std::vector<std::string> temporaries(plan.size());
  const std::size_t limit = image_size_limit();
  for (std::size_t k = 0; k < plan.size(); ++k) {
    HttpFileJob& job = jobs[k];
    job.url = u16_to_utf8(fetch_address(plan[k].address));
    job.max_bytes = limit;
    if (!proxy.server.empty()) {
      job.proxy_user = u16_to_utf8(proxy.user);
      job.proxy_password = u16_to_utf8(proxy.password);
    }
  }
  // What killed runs left of these files goes first, one look per folder.
  {
    std::vector<std::u16string> folders;
    for (const auto& p : plan)
      if (std::find(folders.begin(), folders.end(), p.folder) == folders.end()) folders.push_back(p.folder);
    for (const auto& f : folders) {
      if (!make_folders(f)) continue;  // its jobs fail at their start (the cache's folder is made here)
      std::vector<std::u16string> names;
      for (const auto& p : plan)
        if (p.folder == f) names.emplace_back(last_path_component(p.path));
      remove_stale_temporaries_of(f, names);
    }
  }
  // A temporary file is made when its job starts, so only a few are open at once.
  // A refusal that has come stops its kind before the next job of it starts.
  auto note_refusal = [&](std::size_t k) {
    const HttpFileJob& job = jobs[k];
    if (job.status == 429)
      pace_stop(PaceKind::Site, 429, last_path_component(plan[k].path), job.retry_after_s);
    else if (job.status == 403 && pace_kind_of(plan[k].address) == PaceKind::Map)
      pace_stop(PaceKind::Map, 403, u"staticmap", job.retry_after_s);
  };
  // Returns 0 to let the job start, passes on a nonzero answer of pace_try, and returns -1 when
  // there is no session or no temporary file. The pace is asked first, so a job held back leaves
  // no file behind.
  auto pace = [&](const HttpFileJob& job) -> long {
    std::size_t k = static_cast<std::size_t>(&job - jobs.data());
    for (std::size_t done = 0; done < k; ++done) note_refusal(done);
    long wait = pace_try(pace_kind_of(plan[k].address));
    if (wait != 0) return wait;
    if (!internet) return -1;
    jobs[k].fd = create_temporary_beside(plan[k].path, temporaries[k]);
    return jobs[k].fd < 0 ? -1 : 0;
  };
  // The load and the store are separate steps, so the total needs a single writer at a time.
  auto progress = [count](std::size_t n) {
    if (count) download_counters.image_bytes.store(download_counters.image_bytes.load() + static_cast<double>(n));
  };
  if (internet) internet->fetch_files(jobs, parallel_fetches(), pace, progress);
  for (std::size_t k = 0; k < plan.size(); ++k) {
    HttpFileJob& job = jobs[k];
    PlannedImage& image = plan[k];
    // Everything must hold at once: a completed transfer, a 2xx status, a body that is not empty,
    // and the first bytes of an image.
    bool ok = job.ok() && job.status >= 200 && job.status <= 299 && job.bytes > 0 && is_image_body(job.head);
    // close stands first in its condition, so the descriptor is released even after a failed
    // fetch. An error from close fails the image too, because a write error may show only there.
    if (job.fd >= 0) {
      // Images can be fetched again: no flush to disk, only the rename that
      // never leaves half a file in place of the old one.
      ok = ::close(job.fd) == 0 && ok;
      job.fd = -1;
      if (ok)
        ok = commit_temporary(temporaries[k], image.path, 0);  // 0644 as created, less the umask
      else
        remove_file(utf8_to_u16(temporaries[k]));
    }
    // Reports refusals of the last jobs as well, which no later pace call has looked at, so the
    // next fetch knows of them.
    note_refusal(k);
    if (ok) {
      // A success counts once per mention in the text, a failure once per file. A stored
      // WaypointType image adds to none of these totals.
      if (image.kind == ImageKind::Smiley) results.smileys += image.repeats;
      if (image.kind == ImageKind::Attribute || image.kind == ImageKind::SiteImage) results.attributes += image.repeats;
      if (image.kind == ImageKind::CacheImage) results.images += image.repeats;
    } else {
      ++results.failed;
      if (image.map) ++results.maps_failed;
    }
  }
  return results;
}

bool download_file(HttpSession* internet, const ProxyValues& proxy, std::u16string_view address,
                   std::u16string_view folder, std::u16string_view path, bool count) {
  if (!internet || !is_web_address(address)) return false;
  std::vector<PlannedImage> plan(1);
  plan[0].address = std::u16string(address);
  plan[0].folder = std::u16string(folder);
  plan[0].path = std::u16string(path);
  // The kind stays at its default, CacheImage. The results are not added to the run's counters
  // here; only the bytes are, when count is set.
  plan[0].map = is_area_map_address(address);
  ImageResults r = fetch_planned_images(internet, proxy, plan, count);
  return r.failed == 0;
}

void plan_images(std::u16string_view text, bool skip, std::u16string_view code, std::vector<PlannedImage>& plan) {
  // Compares paths, not addresses: two addresses that lead to the same file share one entry, and
  // the first address is the one fetched. The pointer is valid only until the plan grows.
  auto planned = [&plan](const std::u16string& path) -> PlannedImage* {
    for (auto& p : plan)
      if (p.path == path) return &p;
    return nullptr;
  };
  // Each form scans the text from its start, so entries are grouped by form and follow the text
  // within each.
  for (int form = 0; form < kImageSourceForms; ++form) {
    std::size_t pos = 0;
    while (auto source = next_image_source(text, form, pos)) {
      pos = source->end + 1;
      ClassifiedImage image = classify_image_address(text.substr(source->begin, source->end - source->begin));
      if (!image.fetchable) continue;  // file:, data:, javascript: and relative addresses
      auto folder = image_folder(image.kind, code);
      if (!folder) continue;
      std::u16string path = stored_image_name(image.address, *folder);
      PlannedImage* earlier = planned(path);
      bool exists = earlier || path_is_file(path);
      if (image.kind != ImageKind::CacheImage) {
        // Site images ignore both skip and the option for existing files; being stored or planned
        // already is all that holds them back.
        if (exists) continue;  // a site image is fetched once
        plan.push_back({image.address, *folder, path, image.kind, false, 1});
        continue;
      }
      bool map = is_area_map_address(image.address);
      // The file is opened only for a map that is on disk and not yet planned.
      bool broken_map = map && !earlier && exists && is_broken_area_map(path);
      if (skip && !broken_map) continue;
      // A planned file counts as existing. With this option on, a picture named three times keeps
      // one repeat; with it off, it reaches the next test and ends with three.
      if (download_options.skip_existing_images && exists && !broken_map) continue;
      if (earlier) {
        ++earlier->repeats;  // the same file again counts again, as a second fetch would
        continue;
      }
      plan.push_back({image.address, *folder, path, image.kind, map, 1});
    }
  }
}

void add_image_results(const ImageResults& r) {
  download_counters.images += r.images;
  download_counters.smileys += r.smileys;
  download_counters.attributes += r.attributes;
  download_counters.images_failed += r.failed;
  download_counters.maps_failed += r.maps_failed;
}

void download_images(HttpSession* internet, const ProxyValues& proxy, std::u16string_view text, bool skip, bool count,
                     std::u16string_view code) {
  std::vector<PlannedImage> plan;
  // The plan is complete before the first fetch, so its existence checks see the folders as they
  // were before this text's downloads.
  plan_images(text, skip, code, plan);
  add_image_results(fetch_planned_images(internet, proxy, plan, count));
}

void download_images(HttpSession* internet, const ProxyValues& proxy, std::u16string_view text, bool skip, bool count) {
  // current_cache must already be the cache that the text belongs to.
  download_images(internet, proxy, text, skip, count, current_cache.cache_code);
}

bool download_image_on_demand(std::u16string_view address, std::u16string_view path) {
  SiteSession site;
  establish_connection(site);
  InternetHandle internet = open_internet(site);
  if (!internet) return false;
  auto folder = cache_folder_path(current_cache.cache_code);
  if (!folder) return false;
  pace_begin();
  // The viewer's name goes through the same guard as every stored image name.
  std::u16string name(last_path_component(path));
  // Only the last component of the viewer's path is used, so the target stays in the current
  // cache's folder. A name guarded earlier, such as "img_CODE.xml", passes unchanged.
  keep_clear_of_store_names(name, *folder);
  std::u16string target = join_path(*folder, name);
  return download_file(internet.get(), site.proxy, address, *folder, target, false);
}

StoredImage locate_stored_image(std::u16string_view address, std::u16string_view code, int scale) {
  StoredImage out;
  struct Icon {
    std::u16string_view marker;
    bool waypoint;
  };
  static const Icon icons[] = {{u"###TVK_CACHE_LOG_TYPE###", false},
                               {u"###TVK_TRACKABLE_LOG_TYPE###", false},
                               {u"###TVK_WAYPOINT_TYPE###", true}};
  // Icon markers are looked for first, since such an address names a strip cell and has no stored
  // file.
  for (const Icon& icon : icons) {
    std::size_t at = address.find(icon.marker);
    if (at == npos) continue;
    long long cell = leading_int(address.substr(at + icon.marker.size()));
    if (icon.waypoint) {
      // The waypoint list's own strip, on every screen.
      out.source = StoredImage::Source::WaypointIconCell;
      out.path = common_skin_path(u"LARGE_ICON_QVGA.png");
      out.cells_across = 2;
    } else {
      out.source = StoredImage::Source::LogIconCell;
      out.path = common_skin_path(scale >= 2 ? u"CACHE_LOG_TYPE_ICON_VGA.png" : u"CACHE_LOG_TYPE_ICON_QVGA.png");
      out.cells_across = 21;
    }
    // The number follows the marker directly: "###TVK_CACHE_LOG_TYPE###7" selects cell 7. A number
    // outside the strip, such as 21 of 21 cells, falls back to cell 0.
    out.cell = cell >= 0 && cell < out.cells_across ? static_cast<int>(cell) : 0;
    return out;
  }
  ClassifiedImage image = classify_image_address(address);
  auto folder = image_folder(image.kind, code);
  // Uses the rebuilt address, as plan_images does; both must derive the same name.
  if (folder) out.path = stored_image_name(image.address, *folder);
  // The disk is asked on every call, so an image stored later replaces the default the next time.
  if (!folder || !path_is_file(out.path)) {
    out.path = common_skin_path(image.kind == ImageKind::Smiley ? u"NO_SMILEY.gif" : u"NO_IMAGE.png");
    out.is_default = true;
  }
  return out;
}

}  // namespace tovik

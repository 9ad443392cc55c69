// Images of the detail documents: the area-map section, downloading what a
// document refers to into the image folders, the names of the stored files,
// and finding the stored file (or the skin's default image, or a cell of an
// icon strip) when the HTML viewer asks for an image. Documents keep the web
// addresses; the stored file is found from the address whenever it is needed.
#pragma once

#include "site/transport.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.hpp"
#include "store/cache_document.hpp"
#include "store/cache_record.hpp"

namespace tovik {

inline constexpr std::u16string_view kSmileyFolder = u"Smiley";
inline constexpr std::u16string_view kAttributesFolder = u"Attributes";
inline constexpr std::u16string_view kWptTypesFolder = u"WptTypes";
inline constexpr int kLargestShownImage = 640;

enum class ImageKind {
  Smiley,        // the site's /images/icons/: folder Smiley
  Attribute,     // the site's /images/attributes/: folder Attributes
  WaypointType,  // the site's /images/WptTypes/: folder WptTypes
  SiteImage,     // any other image of the site's /images/: folder Attributes
  CacheImage,    // anything else: the cache's own folder
};

struct ClassifiedImage {
  ImageKind kind = ImageKind::CacheImage;
  std::u16string address;  // absolute when it was a relative address of the site's images
  bool fetchable = false;  // an http or https address
};
ClassifiedImage classify_image_address(std::u16string_view address);

// The folder of a kind: data root/Smiley, …, or data root/Cache_DB/CODE.
// Nothing for a cache image of a code that cannot name a folder.
std::optional<std::u16string> image_folder(ImageKind kind, std::u16string_view code);

// The prefix of an image whose name would be one of the store's own files.
inline constexpr std::u16string_view kStoreNameGuard = u"img_";

// folder/name of an address: its last path component with "&", "?" and "%20"
// as "_", area maps shortened ("staticmap_c=LAT,LON_z=Z_t=m.jpg", the key
// dropped), and made a plain file name of the folder: "\", "/" and control
// characters as "_", "", "." and ".." as "_", at most 255 bytes. A name that
// is (without case) one of the store's files of a cache folder (CODE.xml,
// CODE.idx …, CODE.xml.tmp…) gets kStoreNameGuard in front, one that looks like
// a temporary file (NAME.tmpNNN) a "_" behind.
std::u16string stored_image_name(std::u16string_view address, std::u16string_view folder);
// Whether the address is one of the static map service's area maps.
bool is_area_map_address(std::u16string_view address);
// The address actually requested: an area map gets the service's key.
std::u16string fetch_address(std::u16string_view address);

struct ImageSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};
// The pixel size from the header of a PNG, GIF or JPEG file; nothing for any
// other or unreadable file.
std::optional<ImageSize> image_file_size(std::u16string_view path);
std::optional<ImageSize> image_data_size(std::string_view bytes);
// The size an image is shown at: unchanged up to 640 x 640, else scaled to fit
// keeping its aspect ratio (height 640, unless the width would exceed 640).
ImageSize fit_image_size(ImageSize size);

// The largest image body kept (download.image_max_bytes).
inline constexpr long long kDefaultImageMaxBytes = 20LL * 1024 * 1024;

// Whether a body's first bytes are those of a JPEG, PNG, GIF or BMP file.
bool is_image_body(std::string_view head);

// One image to fetch: where it goes and how it counts.
struct PlannedImage {
  std::u16string address;  // as classified (absolute)
  std::u16string folder;
  std::u16string path;
  ImageKind kind = ImageKind::CacheImage;
  bool map = false;  // an area map
  int repeats = 1;   // the text names the same file this many times; each counts
};
struct ImageResults {
  int images = 0, smileys = 0, attributes = 0;
  int failed = 0;       // planned images that were not stored (maps among them)
  int maps_failed = 0;  // area maps among them
};

// The images a text refers to that the run's options want fetched, appended
// to the plan in the order of the text (see download_images); a file already
// in the plan is not planned twice.
void plan_images(std::u16string_view text, bool skip, std::u16string_view code, std::vector<PlannedImage>& plan);
// Fetches the plan a few at a time (download.parallel_images, 4) at the
// pace of the settings. Each body streams into a temporary file beside its
// path, up to download.image_max_bytes; only a complete 2xx body that is an
// image by its first bytes replaces the stored file. A 407 is answered once
// with the proxy credentials; a 429 (or the map service's 403) stops that
// kind of request (site/pace.hpp) and the rest of that kind is not fetched.
// count adds the bytes to the run's image byte total.
ImageResults fetch_planned_images(HttpSession* internet, const ProxyValues& proxy, std::vector<PlannedImage>& plan,
                                  bool count);
// Makes the handles that fetch_planned_images uses on this session, before
// another thread may use the session's page handle.
void prepare_image_fetches(HttpSession* internet);
// Adds the results to the run's counters.
void add_image_results(const ImageResults& results);

// One image into path (its folder is created), as fetch_planned_images
// fetches it: true only when it was stored. Shows nothing.
bool download_file(HttpSession* internet, const ProxyValues& proxy, std::u16string_view address,
                   std::u16string_view folder, std::u16string_view path, bool count);

// Downloads every image the text refers to (see the download options of the
// run); counts successful and failed downloads in the run's counters. code:
// the cache whose folder takes its own images.
void download_images(HttpSession* internet, const ProxyValues& proxy, std::u16string_view text, bool skip, bool count,
                     std::u16string_view code);
void download_images(HttpSession* internet, const ProxyValues& proxy, std::u16string_view text, bool skip, bool count);

// One image into the current cache's folder with a connection of its own.
bool download_image_on_demand(std::u16string_view address, std::u16string_view path);

// What the HTML viewer is handed for an image address.
struct StoredImage {
  enum class Source {
    File,             // the file at `path`, shown scaled by fit_image_size
    LogIconCell,      // cell `cell` of the log type icon strip at `path` (21 cells)
    WaypointIconCell  // cell `cell` of the large icon strip at `path` (2 cells)
  } source = Source::File;
  std::u16string path;
  int cell = 0;
  int cells_across = 1;
  bool is_default = false;  // the skin's default image stands in for a missing file
};
// scale: the screen unit (1 below 480 pixels, 2 on VGA).
StoredImage locate_stored_image(std::u16string_view address, std::u16string_view code, int scale);

}  // namespace tovik

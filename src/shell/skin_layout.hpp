// Skins and screen layouts, the part without a toolkit: which size class a
// device screen belongs to, which layout file and which image files serve it,
// the layout file tokenizer, the layout values of both orientations, the
// target cursor of the GPS monitor and the scale of the screen.
//
// The skin lives under the program folder: Skin/COMMON holds the layout files,
// TargetCursor.txt and most images; Skin/<REG_SKIN_LOCALE> (ENG by default)
// holds the images that carry words (the search mode header strip and the
// cache detail buttons). The images themselves are loaded by ui/platform/skin.hpp.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/messages.hpp"

namespace tovik {

// ------------------------------------------------------------ screen size

// Size classes of the skin. Unsupported is a square screen other than 240 x 240
// and 320 x 320 (the program does not start on it).
enum class SizeClass { Unsupported, S240, S320, S220, QVGA, VGA };

// "240", "320", "220", "QVGA", "VGA" ("" for Unsupported): the part of the
// image file names that names the class.
std::u16string_view size_class_name(SizeClass c);

// The class of a device screen of width x height pixels (the screen given to
// the program, not the desktop).
SizeClass size_class(int width, int height);

// 2 for the VGA class, 1 otherwise.
int class_scale(SizeClass c);

// The screen unit of the loaded skin: 1, or 2 on VGA screens. Views multiply
// line widths, spacings and bar heights by it. Set by load_skin.
int scale();
void set_scale(int value);

// "%dx%d" with the larger dimension first: 480 x 640 and 640 x 480 are both
// "640x480".
std::u16string screen_size_text(int width, int height);

// Landscape when the width is greater than the height (a square is portrait).
inline bool is_landscape(int width, int height) { return width > height; }

// ------------------------------------------------------------ skin folders

enum class SkinFolder { Common, Locale };

// The skin root: program folder + "/Skin", unless a test set another one.
std::u16string skin_root();
// Points the skin at another root ("" = back to the program folder's).
void set_skin_root(std::u16string root);

// Skin/COMMON, or Skin/ + REG_SKIN_LOCALE.
std::u16string skin_folder_path(SkinFolder kind);
std::u16string skin_file_path(SkinFolder kind, std::u16string_view file);
// True when the file exists (and is not a folder).
bool skin_file_exists(SkinFolder kind, std::u16string_view file);

// Tells whether a skin file exists; the default asks the file system. Tests and
// the choice functions below take one so that they can be checked without a
// skin on disk.
using SkinFileProbe = std::function<bool(SkinFolder, std::u16string_view)>;

// The layout file (in Skin/COMMON) for a size text: the size's _CUSTOM or _STD
// file when the skin has one ("320x320", "640x480" take _CUSTOM; "320x240",
// "220x176" take _STD), else the size text followed by ".txt".
std::u16string layout_file_name(std::u16string_view size_text, const SkinFileProbe& exists);

// ------------------------------------------------------------ images

// The images the views draw, one file per role and size class.
enum class SkinRole {
  Logo,               // search screen logo
  SearchHeader,       // 9 frames stacked vertically, frame m names search mode m
  SearchBody,         // drawn under the header frame
  SearchArrows,       // 2 columns (left, right) x 2 rows (normal, pressed)
  StatusIcon,         // 3 frames stacked vertically: GPS off, on, on and logging
  GpsMonitorIcon,     // 4 cells across: own position, own position alternate,
                      // target flag, sun; white is transparent
  LargeIcon,          // 2 cells across: cache waypoint, user waypoint
  CacheCompassIcon,   // 9 cells across: no bearing, N, NE, E, SE, S, SW, W, NW
  CacheTypeIcon,      // 25 cells across: type codes 0-14, then status cells
  CacheSizeIcon,      // 8 cells across: size codes 0-7
  CacheIcon,          // 4 cells across: member only, new, stored fresh, stored old
  CacheStarIcon,      // 11 cells across: rating codes 0-10 (half stars)
  DetailButton,       // 12 cells across x 3 rows (normal, pressed, disabled)
  DetailButtonFocus,  // one cell, drawn over the focused detail button
  LogTypeIcon,        // 21 cells across: log type codes 0-20 (20 is the photo mark)
  SmileyIcon,         // 21 cells across: smileys 0-19, then delete-last
  SmileyFrame,        // one image drawn over the selected smiley
};
inline constexpr int kSkinRoleCount = 17;

// How a role's image is cut into equal cells.
struct CellGrid {
  int columns;
  int rows;
};
CellGrid skin_role_grid(SkinRole role);

struct SkinImageFile {
  SkinFolder folder;
  std::u16string name;  // file name inside the folder
};

// The file of a role for a size class, with the _CUSTOM variants taken when the
// skin has them. Unsupported gives an empty name.
SkinImageFile skin_image_file(SkinRole role, SizeClass c, const SkinFileProbe& exists);

// ------------------------------------------------------------ layout files

// The tokenizer of layout files. `line` is one line of 8-bit text in the device
// code page (without its LF). A token ends at white space (any byte below "!"),
// at "," and at ";", "<", "=", ">"; a token in double quotes may hold any of
// these, with "\\" and "\"" escaping a backslash and a quote, and "" is an empty
// token. A ";" where a token would begin ends the line, so a line beginning
// with ";" is a comment. At most `maximum` tokens are returned, each converted
// to UTF-16 from the code page.
std::vector<std::u16string> read_token_line(std::string_view line, std::size_t maximum);

// Splits a layout file into its lines: at LF, a line longer than 255 bytes
// continues as the next line, at most 1024 lines.
std::vector<std::string_view> split_layout_lines(std::string_view text);

inline constexpr std::size_t kLayoutLineBytes = 255;
inline constexpr std::size_t kLayoutMaxLines = 1024;
// Texts of the layout (button captions) keep at most this many units less one.
inline constexpr std::size_t kLayoutTextCapacity = 64;

struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A button with its caption.
struct LayoutButton {
  LayoutRect rect;
  std::u16string text;
};

// A drop-down list with the width of its dropped list.
struct LayoutList {
  LayoutRect rect;
  int drop_width = 0;
};

// The switch button: its caption while the history is hidden and while shown.
struct LayoutSwitch {
  LayoutRect rect;
  std::u16string text_hidden;
  std::u16string text_shown;
};

// The search screen of one orientation: one member per key of the layout file
// (the key is the member's name after PORTLAIT_ or LANDSCAPE_). A key that no
// line gives keeps 0 and an empty text.
struct OrientationLayout {
  int HEIGHT_MARGIN = 0;
  int ORVANE_LOGO_TOP = 0;
  LayoutRect MAIN_SEARCH_TXT;
  LayoutRect MAIN_SEARCH_LAT;
  LayoutRect MAIN_SEARCH_LAT_TXT;
  LayoutRect MAIN_SEARCH_LON;
  LayoutRect MAIN_SEARCH_LON_TXT;
  LayoutButton MAIN_SEARCH_BTN;
  LayoutList MAIN_SEARCH_LST;
  LayoutList MAIN_SEARCH_HST;
  LayoutButton MAIN_SEARCH_ADD;
  LayoutButton MAIN_SEARCH_GPS_BTN;
  LayoutSwitch MAIN_SEARCH_SWT;
};

struct ScreenLayout {
  OrientationLayout portrait;   // PORTLAIT_ keys
  OrientationLayout landscape;  // LANDSCAPE_ keys
  const OrientationLayout& for_screen(int width, int height) const {
    return is_landscape(width, height) ? landscape : portrait;
  }
};

// Applies every line of a layout file to `layout` (lines with unknown keys or
// the wrong number of tokens are ignored).
void parse_layout_text(std::string_view text, ScreenLayout& layout);

// Chooses and reads the layout file of a screen (from skin_root()). On failure
// shows 1010, 1011 or 1012 with the file, then 1100 with the size text, and
// returns false.
bool load_screen_layout(Owner owner, int width, int height, ScreenLayout& layout);

// ------------------------------------------------------------ target cursor

// The GPS monitor's target arrow: three points (x1, y1, x2, y2, x3, y3)
// relative to its centre, per class and orientation.
struct TargetCursorSet {
  std::array<int, 6> TARGET_CURSOR_VGA_PORT{};
  std::array<int, 6> TARGET_CURSOR_VGA_LAND{};
  std::array<int, 6> TARGET_CURSOR_QVGA_PORT{};
  std::array<int, 6> TARGET_CURSOR_QVGA_LAND{};
  // The entry the GPS monitor uses on a screen of this scale and orientation.
  const std::array<int, 6>& for_screen(int scale, bool landscape) const;
};

// Gives the two entries of the scale their defaults (the other two are left).
void set_target_cursor_defaults(TargetCursorSet& set, int scale);
void parse_target_cursor_text(std::string_view text, TargetCursorSet& set);
// Defaults for the scale, then Skin/COMMON/TargetCursor.txt when it exists.
TargetCursorSet load_target_cursor(int scale);

// ------------------------------------------------------------ search screen

// The search mode the search screen opens with: REG_SEARCH_MODE_LAST when
// REG_SEARCH_MODE_REMEMBER_LAST is 1, else REG_SEARCH_MODE; 0 when out of range.
int initial_search_mode();

}  // namespace tovik

/*
 * Keeps the window zoom as a whole percentage in a small registry file, so 1.25 is stored as 125
 * and read back as 1.25.
 */
#include "shell/window_state.hpp"

#include <cmath>

#include "platform/registry.hpp"
#include "shell/settings.hpp"

namespace tovik {

namespace {
constexpr const char* kKey = "Window";
constexpr const char* kZoom = "ZoomPercent";
}  // namespace

std::u16string window_state_file_path() {
  std::u16string registry = registry_file_path();
  std::size_t slash = registry.rfind(u'/');
  return (slash == std::u16string::npos ? std::u16string() : registry.substr(0, slash + 1)) + u"window";
}

double load_window_zoom() {
  Registry reg(window_state_file_path());
  if (!reg.load()) return 1.0;
  auto percent = reg.query_dword(kKey, kZoom);
  // Zero or more than 1000 percent is taken as unusable and gives the normal zoom.
  if (!percent || *percent == 0 || *percent > 1000) return 1.0;
  return *percent / 100.0;
}

bool save_window_zoom(double zoom) {
  Registry reg(window_state_file_path());
  // A file that cannot be loaded is replaced by an empty registry; otherwise its other values are
  // kept.
  if (!reg.load()) reg = Registry(window_state_file_path());
  reg.set(kKey, kZoom, RegValue::dword(static_cast<uint32_t>(std::lround(zoom * 100))));
  return reg.save();
}

}  // namespace tovik

// Work of the first window that does not need the window's thread, done on
// threads of their own while that thread builds the window: the first
// control that measures text, the accessibility bridge and the search
// screen's pictures then find what they need ready instead of waiting.
#pragma once

#include <thread>
#include <vector>

#include "shell/skin_layout.hpp"

namespace tovik {

// Reads the system's font configuration, the longest part of the first font
// lookup, on a thread of its own. It needs no application object, so it runs
// while that is made. Joined when it goes.
class FontConfigurationAhead {
 public:
  FontConfigurationAhead();
  FontConfigurationAhead(const FontConfigurationAhead&) = delete;
  FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;
  ~FontConfigurationAhead();

 private:
  std::thread thread_;
};

class StartUpAhead {
 public:
  StartUpAhead() = default;
  StartUpAhead(const StartUpAhead&) = delete;
  StartUpAhead& operator=(const StartUpAhead&) = delete;
  // Joins what still runs.
  ~StartUpAhead();

  // Connects to the session bus and lists the installed fonts. After the
  // application object.
  void start_toolkit();
  // Decodes these images of the loaded skin (the first loads the image format
  // plugins). Join before the skin is loaded again.
  void start_skin(std::vector<SkinRole> roles);
  // Waits for both.
  void join();

 private:
  std::thread bus_;
  std::thread toolkit_;
  std::thread skin_;
};

}  // namespace tovik

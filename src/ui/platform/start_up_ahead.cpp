#include "ui/platform/start_up_ahead.hpp"

#include <fontconfig/fontconfig.h>
#include <QDBusConnection>
#include <QFontDatabase>

#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"

namespace tovik {

// The toolkit reads the configuration through the same call: it then finds it
// read (the library makes one configuration if both ask at once).
FontConfigurationAhead::FontConfigurationAhead() : thread_([] { FcInit(); }) {}

FontConfigurationAhead::~FontConfigurationAhead() {
  if (thread_.joinable()) thread_.join();
}

StartUpAhead::~StartUpAhead() { join(); }

void StartUpAhead::start_toolkit() {
  if (toolkit_.joinable()) return;
  // The substitution table is written here, before a thread looks a font up.
  register_font_substitutes();
  // The first control whose text changes tells the accessibility bridge,
  // which waits then for the connection to the session bus: made here, the
  // bridge finds it made.
  bus_ = std::thread([] { QDBusConnection::sessionBus(); });
  // The font database is one for the program and locked; its first use lists
  // every installed font. (The fonts themselves are opened by each thread for
  // itself.)
  toolkit_ = std::thread([] { QFontDatabase::families(); });
}

void StartUpAhead::start_skin(std::vector<SkinRole> roles) {
  if (skin_.joinable()) return;
  skin_ = std::thread([roles = std::move(roles)] {
    for (SkinRole role : roles) skin.image(role);
  });
}

void StartUpAhead::join() {
  if (bus_.joinable()) bus_.join();
  if (toolkit_.joinable()) toolkit_.join();
  if (skin_.joinable()) skin_.join();
}

}  // namespace tovik

/*
 * Builds the menu tables on first use from an included list, then searches them: a menu by its id,
 * a command depth first through the submenus.
 */
#include "shell/menus.hpp"

#include <functional>

namespace tovik {

namespace {
const std::vector<MenuResource>& resources() {
#define MENU(id, ...) MenuResource{id, std::vector<MenuItem> __VA_ARGS__},
  static const std::vector<MenuResource> all = {
#include "resources/menus.inc"
  };
#undef MENU
  return all;
}

const MenuItem* find_in(const std::vector<MenuItem>& items, int command) {
  for (auto& item : items) {
    // Submenus carry command 0, so a search for 0 must match nothing instead of returning the
    // first submenu.
    if (item.command == command && command != 0) return &item;
    if (auto* found = find_in(item.children, command)) return found;
  }
  return nullptr;
}
}  // namespace

const MenuResource* menu_resource(int id) {
  for (auto& m : resources())
    if (m.id == id) return &m;
  return nullptr;
}

const MenuItem* find_menu_command(const MenuResource& menu, int command) { return find_in(menu.items, command); }

}  // namespace tovik

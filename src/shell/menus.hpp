// Menu resources as data: the soft-key menus of every view are built from
// these tables, with the command id on each item.
#pragma once

#include <string>
#include <vector>

namespace tovik {

struct MenuItem {
  int command = 0;  // 0 = a submenu
  std::u16string text;
  std::vector<MenuItem> children;
};

struct MenuResource {
  int id = 0;
  std::vector<MenuItem> items;
};

// nullptr for an unknown id.
const MenuResource* menu_resource(int id);
// The item of a command anywhere in the menu, or nullptr.
const MenuItem* find_menu_command(const MenuResource& menu, int command);

}  // namespace tovik

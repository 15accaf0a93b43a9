#pragma once
// Gives the menu manager the makers of the telescope menus, each made anew at every
// opening, by its icon or the map tools' request: the telescope view (tag 6) and the
// control pad (tag 7).
namespace velmora {

class MenuManager;

void registerTelescopeMenus(MenuManager& menuManager);

}  // namespace velmora

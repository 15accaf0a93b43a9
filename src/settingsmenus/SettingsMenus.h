#pragma once
// Gives the menu manager the menus of this library: the map themes (icon tag 3).
namespace velmora {

class MenuManager;

void registerSettingsMenus(MenuManager& menuManager);

}  // namespace velmora

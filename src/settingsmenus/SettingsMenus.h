#pragma once
// Gives the menu manager the menus of this library: display settings (icon tag 1), place
// and time (icon tag 2) and the
// map themes (icon tag 3).
namespace velmora {

class MenuManager;

void registerSettingsMenus(MenuManager& menuManager);

}  // namespace velmora

#pragma once
// Gives the menu manager its makers of the stories menu (icon tag 4) and the downloads
// menu (icon tag 5).
namespace velmora {

class MenuManager;

void registerShopMenus(MenuManager& menuManager);

}  // namespace velmora

/*
 * Hands the menu manager one maker per shop menu, keyed by tag; each call of a maker builds a new
 * menu.
 */
#include "shopmenus/ShopMenus.h"

#include "menus/MenuManager.h"
#include "shopmenus/DownloadsMenu.h"
#include "shopmenus/StoriesMenu.h"

namespace velmora {

void registerShopMenus(MenuManager& menuManager) {
  menuManager.setMenuMaker(StoriesMenu::kTag, [] { return std::make_shared<StoriesMenu>(); });
  menuManager.setMenuMaker(DownloadsMenu::kTag, [] { return std::make_shared<DownloadsMenu>(); });
}

}  // namespace velmora

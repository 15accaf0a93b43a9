/*
 * Hands the menu manager one maker per icon tag; a maker captures nothing, and each call of it
 * builds a new menu owned by the returned shared pointer.
 */
#include "settingsmenus/SettingsMenus.h"

#include "menus/MenuManager.h"
#include "settingsmenus/LocationMenu.h"
#include "settingsmenus/MapAppearanceMenu.h"
#include "settingsmenus/SettingsMenu.h"

namespace velmora {

void registerSettingsMenus(MenuManager& menuManager) {
  menuManager.setMenuMaker(SettingsMenu::kTag, [] { return std::make_shared<SettingsMenu>(); });
  menuManager.setMenuMaker(LocationMenu::kTag, [] { return std::make_shared<LocationMenu>(); });
  menuManager.setMenuMaker(MapAppearanceMenu::kTag, [] { return std::make_shared<MapAppearanceMenu>(); });
}

}  // namespace velmora

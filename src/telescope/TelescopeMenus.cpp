/*
 * Registers each maker under its menu's own kTag, so the manager can create either menu without
 * knowing its class.
 */
#include "telescope/TelescopeMenus.h"

#include "menus/MenuManager.h"
#include "telescope/TelescopeControlMenu.h"
#include "telescope/TelescopeMenu.h"

namespace velmora {

void registerTelescopeMenus(MenuManager& menuManager) {
  menuManager.setMenuMaker(TelescopeMenu::kTag, [] { return std::make_shared<TelescopeMenu>(); });
  menuManager.setMenuMaker(TelescopeControlMenu::kTag, [] { return std::make_shared<TelescopeControlMenu>(); });
}

}  // namespace velmora

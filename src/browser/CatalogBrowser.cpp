#include "browser/CatalogBrowser.h"

#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPhone.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuManager.h"

namespace velmora {

void registerCatalogBrowser(MenuManager& menuManager) {
  CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
  menuManager.setMenuMaker(MenuManager::kFindIconTag, []() -> std::shared_ptr<Menu> {
    if (MenuAppearanceProxy::proxy().isIPad()) return nullptr;
    return std::make_shared<CatalogsMenuIPhone>();
  });
  menuManager.setCatalogObjectMenuMaker([](const Value& object, char kind, bool useShortView) -> std::shared_ptr<Menu> {
    if (MenuAppearanceProxy::proxy().isIPad()) return nullptr;
    return std::make_shared<CatalogsMenuIPhone>(object, kind, useShortView);
  });
}

}  // namespace velmora

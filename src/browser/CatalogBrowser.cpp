#include "browser/CatalogBrowser.h"

#include "browser/CatalogObjectLists.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPhone.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuManager.h"

namespace velmora {

void registerCatalogBrowser(MenuManager& menuManager) {
  CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
  CatalogRootView::registerCatalogPage("Stars", [] { return std::make_shared<CatalogMainStarsView>(); });
  CatalogRootView::registerCatalogPage("Planets", [] { return std::make_shared<CatalogPlanetsView>(); });
  CatalogRootView::registerCatalogPage("DwarfPlanets", [] { return std::make_shared<CatalogDwarfPlanetsView>(); });
  CatalogRootView::registerCatalogPage("Constellations", [] { return std::make_shared<CatalogConstellationsView>(); });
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

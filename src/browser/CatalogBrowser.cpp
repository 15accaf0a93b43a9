/*
 * Wires the catalogue into the menu system by registering makers and handlers rather than finished
 * pages. registerCatalogBrowser installs the search observer, the typing target and the menu
 * makers, and has registerCatalogPages fill the root list's table of pages, keyed by id. Requested
 * searches and typed letters both open the menu through openCatalogueMenu, which asks the manager
 * for the menu of the find icon's tag and so depends on the maker installed for that tag. The
 * device is tested each time a handler or maker runs, and the answer picks the tablet or the phone
 * class.
 */
#include "browser/CatalogBrowser.h"

#include "browser/BestObjectsFiltersModalView.h"
#include "browser/CatalogAsteroidsView.h"
#include "browser/CatalogBestObjectsListView.h"
#include "browser/CatalogByConstellationsViews.h"
#include "browser/CatalogCometsViews.h"
#include "browser/CatalogDeepskyIdSectionView.h"
#include "browser/CatalogDeepskyIdSubsectionView.h"
#include "browser/CatalogMeteorsView.h"
#include "browser/CatalogMoonViews.h"
#include "browser/CatalogObjectLists.h"
#include "browser/CatalogPhotosView.h"
#include "browser/CatalogRecentListView.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogSatellitesViews.h"
#include "browser/CatalogsMenuIPad.h"
#include "browser/CatalogsMenuIPhone.h"
#include "browser/ObjectDetailPage.h"
#include "menus/IconContainer.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/TimeSliderContainer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace velmora {

namespace {

// The catalogue menu, opened as the find icon opens it; null (logged) when the device has
// none of this kind.
template <class CatalogsMenu>
CatalogsMenu* openCatalogueMenu(MenuManager& manager) {
  MenuContainer& container = manager.menuContainer();
  // The cast comes before any change to the container, so a missing menu, or one of the other
  // device's class, leaves the screen as it was.
  auto made = std::dynamic_pointer_cast<CatalogsMenu>(manager.menuForTag(MenuManager::kFindIconTag));
  if (!made) {
    logLine("CatalogBrowser: no catalogue menu to search in on this device");
    return nullptr;
  }
  container.setMenu(made);
  manager.addChildViewController(made);
  container.selectIconWithTag(MenuManager::kFindIconTag);
  // The raw pointer owns nothing: it stays valid only while the container or the manager holds the
  // shared pointer handed over above, so callers use it at once and do not store it.
  return made.get();
}

// Searches in the menu on show when it is the catalogue menu. Any other menu, or none, makes the
// cast give null, and a catalogue menu is then opened first.
template <class CatalogsMenu>
void searchInCatalogueMenu(MenuManager& manager, const std::string& text) {
  auto* menu = dynamic_cast<CatalogsMenu*>(manager.menuContainer().menu());
  if (!menu) menu = openCatalogueMenu<CatalogsMenu>(manager);
  if (!menu || !menu->searchBar()) return;
  // searchBarRequiresSearch takes no text, so the bar's field has to hold it beforehand: the bar
  // is opened, then the text set, then the search asked for. A bar that is already open is not
  // opened again.
  if (!menu->searchBarIsOpen()) menu->searchBarRequiresOpenning();
  menu->searchBar()->searchedText()->setText(text);
  menu->searchBarRequiresSearch();
}

// A name typed on the map (no menu, panel or slider open, the icon bar in view): the
// catalogue menu opens as the find icon opens it, and its search takes the letters. With
// anything else open the letters mean nothing (they are no commands either).
template <class CatalogsMenu>
ui::View* beginTypingAName(MenuManager& manager) {
  MenuContainer& container = manager.menuContainer();
  if (container.menu() || manager.presentedViewController() || container.iconContainer().iconsHidden() ||
      !container.timeSliderContainer().isHidden())
    return nullptr;
  // Unlike searchInCatalogueMenu, there is no current menu to try first: the test above has just
  // established that none is set.
  CatalogsMenu* menu = openCatalogueMenu<CatalogsMenu>(manager);
  if (!menu || !menu->searchBar()) return nullptr;
  menu->openedOnItsSearch();
  return menu->searchBar()->beginTyping();
}

// Registers a maker that builds a new Page on each call, so two calls never share a page's state.
// Page needs a default constructor.
template <class Page>
void registerPage(const char* id) {
  CatalogRootView::registerCatalogPage(id, [] { return std::make_shared<Page>(); });
}

// The identifier catalogues; the object pages find their default parents here by the same ids.
void registerDeepskyIdPages() {
  registerPage<CatalogNGCSectionView>("NGC");
  registerPage<CatalogICSectionView>("IC");
  registerPage<CatalogLBNSectionView>("LBN");
  registerPage<CatalogBarnardSectionView>("BND");
  registerPage<CatalogLDNSectionView>("LDN");
  registerPage<CatalogDCLdSectionView>("DCLd");
  registerPage<CatalogMessierSubsectionView>("Messier");
  registerPage<CatalogCaldwellSubsectionView>("Caldwell");
  registerPage<CatalogAbellSubsectionView>("Abell");
  registerPage<CatalogGalaxyClustersSubsectionView>("GalaxyClusters");
  registerPage<CatalogSH2SubsectionView>("SH-2");
  registerPage<CatalogVdBSubsectionView>("VDB");
  const std::pair<const char*, DeepskyFamily> families[] = {{"Galaxies", DeepskyFamily::Galaxies},
                                                            {"OpenClusters", DeepskyFamily::OpenClusters},
                                                            {"GlobularClusters", DeepskyFamily::GlobularClusters},
                                                            {"Nebulae", DeepskyFamily::Nebulae},
                                                            {"PlanetaryNebulae", DeepskyFamily::PlanetaryNebulae}};
  for (const auto& [id, family] : families) {
    // The maker runs after this loop and its local table are gone, so it must hold the family by
    // value. The named copy is there because a structured binding cannot portably be captured by a
    // lambda before C++20.
    const DeepskyFamily f = family;
    CatalogRootView::registerCatalogPage(id, [f] { return std::make_shared<CatalogDeepskyByConstellationsView>(f); });
  }
  registerPage<CatalogDoubleStarsByConstellationsView>("DoubleStars");
}

}  // namespace

void registerCatalogPages() {
  CatalogsMenuContent::setRootPageMaker([] { return std::make_shared<CatalogRootView>(); });
  CatalogRootView::registerCatalogPage("Recent", [] { return std::make_shared<CatalogRecentListView>(); });
  CatalogRootView::registerCatalogPage("Stars", [] { return std::make_shared<CatalogMainStarsView>(); });
  CatalogRootView::registerCatalogPage("Planets", [] { return std::make_shared<CatalogPlanetsView>(); });
  CatalogRootView::registerCatalogPage("DwarfPlanets", [] { return std::make_shared<CatalogDwarfPlanetsView>(); });
  CatalogRootView::registerCatalogPage("Constellations", [] { return std::make_shared<CatalogConstellationsView>(); });
  CatalogRootView::registerCatalogPage("Photos", [] { return std::make_shared<CatalogPhotosView>(); });
  CatalogRootView::registerCatalogPage("Meteors", [] { return std::make_shared<CatalogMeteorsView>(); });
  CatalogRootView::registerCatalogPage("MoonElements", [] { return std::make_shared<CatalogMoonElementsView>(); });
  CatalogRootView::registerCatalogPage("Comets", [] { return std::make_shared<CatalogCometsView>(); });
  CatalogRootView::registerCatalogPage("Asteroids", [] { return std::make_shared<CatalogAsteroidsView>(); });
  CatalogRootView::registerCatalogPage("Satellites", [] { return std::make_shared<CatalogSatellitesTypesView>(); });
  CatalogRootView::registerCatalogPage("BestObjects", [] { return std::make_shared<CatalogBestObjectsListView>(); });
  registerDeepskyIdPages();
  // The Sun and the Moon open their own object page straight from the root list; on a
  // tablet that page stands beside the root list, which is its way back.
  for (const auto& [id, index] : {std::pair<const char*, std::uint32_t>{"Sun", 0}, {"Moon", 2}}) {
    // Held by value for the same reason as the family above: the maker runs after the loop has
    // ended. "Sun" gives body 0 and "Moon" gives body 2.
    const std::uint32_t body = index;
    CatalogRootView::registerCatalogPage(id, [body]() -> std::shared_ptr<CatalogsMenuContent> {
      auto page = objectDetailPageForKind("P", body);
      // A null page is passed on as null to whoever asked for it; the back button is set only on a
      // page that was made.
      if (page) page->setHasBackButton(!MenuAppearanceProxy::proxy().isIPad());
      return page;
    });
  }
}

// The manager must already be owned by a shared pointer when this is called. Otherwise
// weak_from_this gives an empty pointer, and the search and typing handlers below do nothing.
void registerCatalogBrowser(MenuManager& menuManager) {
  // The token is allocated once and never freed, so its destructor does not run at program exit,
  // when the notification centre may already have been destroyed.
  static ObserverToken& searchRequests = *new ObserverToken();
  // The handlers are registered with program-wide objects, so they hold the manager weakly; a
  // shared pointer in them would keep it alive after its owners let it go.
  std::weak_ptr<ui::ViewController> manager = menuManager.weak_from_this();
  searchRequests = NotificationCenter::defaultCenter().addObserver(
      kCatalogSearchRequested, nullptr, [manager](const Notification& n) {
        // The weak pointer is to the ViewController base, hence the cast back. A request is
        // dropped when the manager is gone or when "text" is absent or not a string.
        auto alive = std::dynamic_pointer_cast<MenuManager>(manager.lock());
        const Value& text = n.userInfo["text"];
        if (!alive || !text.isString()) return;
        if (MenuAppearanceProxy::proxy().isIPad())
          searchInCatalogueMenu<CatalogsMenuIPad>(*alive, text.string());
        else
          searchInCatalogueMenu<CatalogsMenuIPhone>(*alive, text.string());
      });
  ui::Application::shared().setDefaultTypingTarget([manager]() -> ui::View* {
    auto alive = std::dynamic_pointer_cast<MenuManager>(manager.lock());
    if (!alive) return nullptr;
    if (MenuAppearanceProxy::proxy().isIPad()) return beginTypingAName<CatalogsMenuIPad>(*alive);
    return beginTypingAName<CatalogsMenuIPhone>(*alive);
  });
  registerCatalogPages();
  CatalogsMenuIPhone::setTonightFiltersPageMaker([] { return std::make_shared<BestObjectsFiltersModalView>(); });
  // The class chosen here must be the one the handlers above name for the same device, or the cast
  // in openCatalogueMenu gives null and no search opens.
  menuManager.setMenuMaker(MenuManager::kFindIconTag, []() -> std::shared_ptr<Menu> {
    if (MenuAppearanceProxy::proxy().isIPad()) return std::make_shared<CatalogsMenuIPad>();
    return std::make_shared<CatalogsMenuIPhone>();
  });
  menuManager.setCatalogObjectMenuMaker([](const Value& object, char kind, bool useShortView) -> std::shared_ptr<Menu> {
    if (MenuAppearanceProxy::proxy().isIPad()) return std::make_shared<CatalogsMenuIPad>(object, kind, useShortView);
    return std::make_shared<CatalogsMenuIPhone>(object, kind, useShortView);
  });
}

}  // namespace velmora

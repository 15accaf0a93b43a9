// The pictures the catalogue browser asks the bundle for: the hologram of every list the
// root list opens and of the first list each of those opens, on both devices, and the
// menus' own lines, bars and buttons in both orientations, by day and in night vision.
#include <gtest/gtest.h>

#include <set>

#include "BrowserTestSupport.h"
#include "browser/CatalogBrowser.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPad.h"
#include "browser/CatalogsMenuIPhone.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/RootCatalog.h"
#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/TableView.h"
#include "services/SettingsManager.h"

using namespace velmora;

namespace {

// Keeps the list pages a page pushes.
class PushedLists : public CatalogsMenuContentManager {
 public:
  // Owns the pushed pages, so they can still be asked for their picture after the selection that
  // made them has returned.
  std::vector<std::shared_ptr<CatalogsMenuContent>> lists;
  void pushContentView(std::shared_ptr<CatalogsMenuContent> p) override { lists.push_back(p); }
  void popContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override {}
};

// Searches depth first, beginning with the view itself, and returns the first table met or null
// when there is none.
std::shared_ptr<ui::TableView> firstTable(const std::shared_ptr<ui::View>& view) {
  if (auto table = std::dynamic_pointer_cast<ui::TableView>(view)) return table;
  for (const auto& sub : view->subviews())
    if (auto table = firstTable(sub)) return table;
  return nullptr;
}

// The lookup gives an empty path for a name the bundle does not hold.
bool inBundle(const std::string& name) { return !Paths::bundleResource(name).empty(); }

// The program's own pages for the root list's ids, put away after each test.
class CatalogPicturesTest : public ::testing::Test {
 protected:
  // Done before each test, because TearDown takes the registrations away again.
  void SetUp() override { registerCatalogPages(); }
  void TearDown() override {
    // An empty maker under each root id undoes the registration. The selected id and night vision
    // are program-wide as well and would otherwise reach the next test.
    for (const Value& row : RootCatalog::catalogContent())
      CatalogRootView::registerCatalogPage(row.dictionary().get("id").string(), {});
    SettingsManager::sharedManager().removeObjectForKey(kCatalogRootViewSelectedId);
    MenuAppearanceProxy::proxy().setNightVision(false);
  }
};

}  // namespace

TEST_F(CatalogPicturesTest, EveryListOfTheRootShowsAPictureTheBundleHolds) {
  for (ui::UserInterfaceIdiom idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
    velmora::testing::BrowserEnvironment env(idiom);
    velmora::testing::RecentObjectsKept recents;
    SCOPED_TRACE(idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone");
    std::vector<std::string> missing;
    // Holds the ids whose page named a picture at all. A page that names none is not an error in
    // the check, so the ids that must have one are compared with this set afterwards.
    std::set<std::string> named;
    auto check = [&](const std::string& id, const CatalogsMenuContent& page) {
      const std::string name = page.holographicImageName();
      if (name.empty()) return;
      named.insert(id);
      if (!inBundle(name)) missing.push_back(id + " (" + page.className() + "): " + name);
    };
    for (const Value& row : RootCatalog::catalogContent()) {
      const std::string id = row.dictionary().get("id").string();
      if (id == "Sun" || id == "Moon") continue;  // object pages: no hologram
      auto page = CatalogRootView::catalogsMenuContentForKey(id);
      // Fatal, since the page is dereferenced in the next line.
      ASSERT_TRUE(page) << id;
      check(id, *page);
      // One level down: the list the first row opens, where it opens one.
      PushedLists menu;
      // The menu lives for one pass only and is declared after the page, so it is destroyed first.
      // That is why the page's pointer to it is cleared at the end of the pass.
      page->setCatalogsMenuContentManager(&menu);
      page->view();
      page->viewWillAppear(false);
      page->viewDidAppear(false);
      auto table = firstTable(page->view());
      // Pages without a table, without a delegate or with an empty first section are passed over.
      // The selection goes through the delegate, as a tap would, and may push a list, an object
      // page or nothing.
      if (table && table->delegate() && table->numberOfRowsInSection(0) > 0)
        table->delegate()->didSelectRowAtIndexPath(*table, {0, 0});
      // The suffix keeps these names apart from the root ids, so a picture on the inner list
      // cannot stand in for one missing on the root's own list.
      for (const auto& list : menu.lists) check(id + " > first row", *list);
      page->setCatalogsMenuContentManager(nullptr);
    }
    env.advance(0);
    // Checked once after the loop, so a failure prints all the missing pictures of the device
    // together.
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    // The deep-sky families, the double stars, the galaxy clusters and the dark nebulae have theirs.
    for (const char* id : {"Galaxies", "OpenClusters", "GlobularClusters", "Nebulae", "PlanetaryNebulae", "DoubleStars",
                           "GalaxyClusters", "LDN", "DCLd"})
      EXPECT_TRUE(named.count(id)) << id;
  }
}

TEST_F(CatalogPicturesTest, TheMenusLinesBarsAndButtonsAreInTheBundle) {
  // Two orientations by day and by night make four passes, and each builds a tablet menu and a
  // phone menu.
  const ui::InterfaceOrientation orientations[] = {ui::InterfaceOrientation::Portrait,
                                                   ui::InterfaceOrientation::LandscapeLeft};
  for (ui::InterfaceOrientation o : orientations)
    for (bool night : {false, true}) {
      SCOPED_TRACE(std::string(ui::isLandscape(o) ? "landscape" : "portrait") + (night ? " night" : " day"));
      {
        // The inner block ends the tablet's environment before the phone's is set up below, so the
        // two do not overlap.
        velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad, o);
        // Switched before the menu is built, so that its pictures are asked for in the mode under
        // test from the start.
        MenuAppearanceProxy::proxy().setNightVision(night);
        auto menu = std::make_shared<CatalogsMenuIPad>();
        menu->view();
        menu->viewWillAppear(false);
        EXPECT_TRUE(menu->verticalSeparator1()->image());
        EXPECT_TRUE(menu->verticalSeparator2()->image());
        // Expected in portrait too, so the bar must have its picture whether or not the
        // orientation calls for it.
        EXPECT_TRUE(menu->landscapeMenuBar()->image());
        EXPECT_TRUE(menu->backButton()->currentImage());
      }
      velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Phone, o);
      MenuAppearanceProxy::proxy().setNightVision(night);
      auto menu = std::make_shared<CatalogsMenuIPhone>();
      menu->view();
      // The pictures are looked at only after this call, so they may be set while the view is
      // built or when it is about to appear.
      menu->viewWillAppear(false);
      EXPECT_TRUE(menu->verticalSeparator()->image());
      EXPECT_TRUE(menu->backButton()->currentImage());
    }
}

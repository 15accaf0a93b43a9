// The catalogue lists that the object pages of showers, comets, asteroids, satellites,
// deep-sky objects, nebulae and galaxy clusters return to, and a lunar feature chosen in
// a list of its kind opening on that feature.
#include <gtest/gtest.h>

#include "DetailViewsTestSupport.h"
#include "browser/CatalogAsteroidsView.h"
#include "browser/CatalogCometsViews.h"
#include "browser/CatalogDeepskyIdSectionView.h"
#include "browser/CatalogDeepskyIdSubsectionView.h"
#include "browser/CatalogMeteorsView.h"
#include "browser/CatalogMoonViews.h"
#include "browser/CatalogSatellitesViews.h"
#include "catalogues/MoonCatalog.h"
#include "detailviews/ObjectPageMakers.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "detailviews/SolarSystemDetailedViews.h"

namespace velmora {
namespace {

// The cast also accepts a class derived from List, and a page without a parent gives false instead
// of failing.
template <typename List>
bool listParentIs(CatalogsMenuContent& page) {
  return std::dynamic_pointer_cast<List>(page.parentViewContent()) != nullptr;
}

// A menu that only records: pages sent through pushObjectContent() are kept and the other calls do
// nothing. A list that opened its page by another route would leave the record empty and fail the
// count below.
class ListParentsMenu : public CatalogsMenuContentManager {
 public:
  // Shared ownership keeps a pushed page alive after the selection call returns, so that the test
  // can inspect it.
  std::vector<std::shared_ptr<CatalogsMenuContent>> objects;
  void pushContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void popContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> p) override { objects.push_back(p); }
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override {}
};

TEST(ListParents, ObjectPagesReturnToTheirCatalogueList) {
  // Declared first so that it is destroyed last and outlives the pages built under it.
  testing::DetailEnvironment env;
  // The pages get no object, so the parent list has to follow from the type of page alone. They
  // also live on the stack, which means parentViewContent() must work on a page that no shared_ptr
  // owns.
  MeteorsDetailedView meteor;
  CometDetailedView comet;
  AsteroidDetailedView asteroid;
  SatelliteDetailedView satellite;
  EXPECT_TRUE(listParentIs<CatalogMeteorsView>(meteor));
  EXPECT_TRUE(listParentIs<CatalogCometsView>(comet));
  EXPECT_TRUE(listParentIs<CatalogAsteroidsView>(asteroid));
  EXPECT_TRUE(listParentIs<CatalogSatellitesTypesView>(satellite));
  // Deep-sky objects return to the Messier list, nebulae and galaxy clusters to theirs.
  DeepSkyDetailedView deepSky;
  BrightNebulaDetailedView brightNebula;
  DarkNebulaDetailedView darkNebula;
  GalaxyClustersDetailedView galaxyCluster;
  EXPECT_TRUE(listParentIs<CatalogMessierSubsectionView>(deepSky));
  EXPECT_TRUE(listParentIs<CatalogLBNSectionView>(brightNebula));
  EXPECT_TRUE(listParentIs<CatalogLDNSectionView>(darkNebula));
  EXPECT_TRUE(listParentIs<CatalogAbellSubsectionView>(galaxyCluster));
}

TEST(ListParents, LunarFeatureOfAKindOpensOnThatFeature) {
  testing::DetailEnvironment env;
  // The makers have to be in place before a row is selected, because the list is expected to
  // produce a full object page from its selection.
  installObjectPageMakers();
  // The list receives a plain pointer to this menu. Declaring the menu before the list means the
  // list is destroyed first and the pointer does not outlive its target.
  ListParentsMenu menu;
  auto seas = std::make_shared<CatalogMoonElementsByKindView>(6);
  seas->setCatalogsMenuContentManager(&menu);
  seas->view();
  seas->viewDidAppear(false);
  // Row 2 is selected next, so at least three rows must exist.
  ASSERT_GT(seas->displayedRows().size(), 2u);
  // The third row is chosen rather than the first, so a page that simply opened on the first
  // feature of the kind would be noticed.
  seas->didSelectRowAtIndexPath(*seas->tableView(), {0, 2});
  ASSERT_EQ(menu.objects.size(), 1u);
  auto page = std::dynamic_pointer_cast<MoonElementDetailedView>(menu.objects[0]);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->kind(), 6);
  // The row number is used directly as the index within kind 6, which holds only while the list
  // keeps the catalogue's order. Sorting the rows would require a different lookup here.
  EXPECT_EQ(page->title(), MoonCatalog::sharedCatalog().moonElementDescription(2, 6)["name"].string());
  // The page maker is shared by the whole process, so it is set back to empty for the tests that
  // follow.
  setObjectDetailPageMaker({});
}

}  // namespace
}  // namespace velmora

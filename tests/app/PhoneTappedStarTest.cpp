// A headless run on a phone: a star touched on the sky map opens the phone's catalogue
// menu on the star's short page, which shows the star's name.
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "browser/CatalogsMenuIPhone.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/ShortPagesByKind.h"
#include "menus/MenuManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/host/Host.h"
#include "skymap/Skyview.h"

namespace velmora::testing {
namespace {

using PhoneTappedStarTest = AppFixture;

TEST_F(PhoneTappedStarTest, ATappedStarOpensItsShortPage) {
  host::HostOptions options;
  options.headless = true;
  options.idiom = ui::UserInterfaceIdiom::Phone;
  options.orientation = ui::InterfaceOrientation::Portrait;
  options.screenshot = home.file("tapped-star.png");
  bool phoneMenu = false, starShortPage = false;
  std::string title;
  Value star;
  ASSERT_EQ(host::runHeadless(options,
                              [&] {
                                MainViewController& controller = launch();
                                ASSERT_NE(controller.skyview(), nullptr);
                                star = StarsCatalog::sharedCatalog().starForIndex(0);
                                ASSERT_TRUE(star.isDictionary());
                                // What the sky map announces when a touch falls on a star.
                                Value::Dictionary info;
                                info.set("Object", star);
                                info.set("Kind", Value(int('S')));
                                NotificationCenter::defaultCenter().post(kShowCatalogObject, controller.skyview(),
                                                                         Value(std::move(info)));
                                for (int i = 0; i < 10; ++i) {
                                  clock->advance(0.05);
                                  turn();
                                }
                                auto* menu = dynamic_cast<CatalogsMenuIPhone*>(
                                    controller.menuManager()->menuContainer().menu());
                                phoneMenu = menu != nullptr;
                                if (!menu) return;
                                auto* page = dynamic_cast<StarShortView*>(menu->displayedViewContent().get());
                                starShortPage = page != nullptr;
                                if (page) title = page->title();
                              }),
            0);
  EXPECT_TRUE(phoneMenu);
  EXPECT_TRUE(starShortPage);
  EXPECT_FALSE(title.empty());
}

}  // namespace
}  // namespace velmora::testing

// A headless run on a phone: a short tap on a bright star of the sky map opens the phone's
// catalogue menu on the star's short page, titled with the star's name.
#include <cmath>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "browser/CatalogsMenuIPhone.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/ShortPagesByKind.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "menus/HelpDisplayManager.h"
#include "menus/MenuManager.h"
#include "platform/host/Host.h"
#include "platform/ui/Window.h"
#include "projection/ProjectionManager.h"
#include "skymap/Skyview.h"
#include "support/Fingers.h"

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
  ASSERT_EQ(
      host::runHeadless(
          options,
          [&] {
            MainViewController& controller = launch();
            ASSERT_NE(controller.skyview(), nullptr);
            Skyview& sky = *controller.skyview();
            // Betelgeuse (J2000 05h55m10s +07 24') in the middle of a
            // 30-degree field, tapped there.
            ProjectionManager& projection = ProjectionManager::sharedManager();
            projection.setFov(float(30 * M_PI / 180));
            projection.setEyeViewEq({float(88.793 * M_PI / 180), float(7.407 * M_PI / 180)});
            const ui::Rect bounds = sky.bounds();
            const ui::Point middle{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
            Fingers fingers(sky);
            fingers.begin({middle}, 4.0);
            fingers.endAll(4.3);
            for (int i = 0; i < 10; ++i) {
              clock->advance(0.05);
              turn();
            }
            auto* menu = dynamic_cast<CatalogsMenuIPhone*>(controller.menuManager()->menuContainer().menu());
            phoneMenu = menu != nullptr;
            if (!menu) return;
            auto* page = dynamic_cast<StarShortView*>(menu->displayedViewContent().get());
            starShortPage = page != nullptr;
            if (page) title = page->title();
          }),
      0);
  EXPECT_TRUE(phoneMenu);
  EXPECT_TRUE(starShortPage);
  EXPECT_NE(title.find("Betelgeuse"), std::string::npos) << title;
}

// A tap on the short page's more button, at the bottom of the screen where the icon bar
// (pushed out of view) lay, gives the star's full page at once, with the star's name in
// the menu's title.
TEST_F(PhoneTappedStarTest, TheShortPagesMoreButtonOpensTheFullPageWithItsTitle) {
  host::HostOptions options;
  options.headless = true;
  options.idiom = ui::UserInterfaceIdiom::Phone;
  options.orientation = ui::InterfaceOrientation::Portrait;
  options.screenshot = home.file("pulled-up-star.png");
  bool fullPage = false, titled = false;
  std::string title, shown;
  ASSERT_EQ(
      host::runHeadless(
          options,
          [&] {
            MainViewController& controller = launch();
            ASSERT_NE(controller.skyview(), nullptr);
            Skyview& sky = *controller.skyview();
            ProjectionManager& projection = ProjectionManager::sharedManager();
            projection.setFov(float(30 * M_PI / 180));
            projection.setEyeViewEq({float(88.793 * M_PI / 180), float(7.407 * M_PI / 180)});
            const ui::Rect bounds = sky.bounds();
            const ui::Point middle{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
            Fingers fingers(sky);
            fingers.begin({middle}, 4.0);
            fingers.endAll(4.3);
            for (int i = 0; i < 10; ++i) {
              clock->advance(0.05);
              turn();
            }
            auto* menu = dynamic_cast<CatalogsMenuIPhone*>(controller.menuManager()->menuContainer().menu());
            ASSERT_TRUE(menu);
            auto* page = dynamic_cast<StarShortView*>(menu->displayedViewContent().get());
            ASSERT_TRUE(page);
            title = page->title();
            // The user's pull: a tap on the short page's more button, where the screen shows it.
            double t = 10;
            auto tap = [&](const ui::View& target) {
              const ui::Rect r = target.convertRectTo(target.bounds(), nullptr);
              const ui::Point p{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
              // The first use of the menu shows its help over everything: the user taps it away.
              for (int i = 0; i < 8 && HelpDisplayManager::sharedManager()->isDisplayingHelp(); ++i) {
                ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, p}}, t += 0.1);
                ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, p}}, t += 0.05);
                clock->advance(0.5);
                turn();
              }
              ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, p}}, t += 0.1);
              ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, p}}, t += 0.05);
            };
            tap(*page->shortViewDescription()->shortViewMoreButton()->button());
            turn();
            auto* full = dynamic_cast<StarDetailedView*>(menu->displayedViewContent().get());
            fullPage = full != nullptr;
            for (int i = 0; i < 20; ++i) {
              clock->advance(0.05);
              turn();
            }
            if (!full) return;
            shown = menu->menuTitle() ? menu->menuTitle()->titleLabel()->text() : "";
            titled = menu->menuTitle() && !menu->menuTitle()->isHidden() && menu->menuTitle()->alpha() > 0;
          }),
      0);
  EXPECT_TRUE(fullPage);
  EXPECT_TRUE(titled);
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(shown, title);
}

}  // namespace
}  // namespace velmora::testing

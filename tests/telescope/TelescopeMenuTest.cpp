/*
 * Checks how the telescope menu moves between its map, selection and edition modes, which field of
 * view it gives the shared projection, which touches it takes, and in what order its helps appear.
 * Time is a manual clock: advance() moves it in small steps and runs the main loop after each, so
 * positions are read once a transition has ended. The menu works with shared managers, so the
 * fixture prepares the screen, the clock and the eyepiece services before a test opens it.
 */
#include <gtest/gtest.h>

#include "menus/HelpDisplayManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "support/TemporaryFolder.h"
#include "telescope/OpticsManager.h"
#include "telescope/TelescopeMenu.h"

namespace velmora {
namespace {

class TelescopeViewMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    Clock::setCurrent(clock_);
    // The margin is handed over as a function, so it is read when it is asked for and not at this
    // moment.
    ProjectionManager::setSharedEyepieceServices(&OpticsManager::sharedManager().eyepieceOptics(),
                                                 [] { return MenuAppearanceProxy::proxy().menuItemsMargin(); });
  }
  // The menu is dropped while the manual clock is still the current one; the clock is detached
  // after that.
  void TearDown() override {
    menu_.reset();
    Clock::setCurrent(nullptr);
  }
  // Splits the time into ten steps, so advance(0.5) is ten times 0.05 s with a run loop pass after
  // each. A single jump would give timers and animations one pass for the whole span. runFor(0)
  // adds no waiting of its own.
  void advance(double seconds) {
    for (int i = 0; i < 10; ++i) {
      clock_->advance(seconds / 10);
      RunLoop::main().runFor(0);
    }
  }
  // Unless helps is true, both helps are marked as already shown before the menu is made.
  // Otherwise a help would be open and take the touches, as the last test shows.
  TelescopeMenu& openMenu(bool helps = false) {
    if (!helps) {
      auto& help = *HelpDisplayManager::sharedManager();
      help.helpHasBeenDisplayedForKey("TelescopeMenu_SelectAndEditConfiguration_help");
      help.helpHasBeenDisplayedForKey("TelescopeMenu_Horizon_help");
    }
    menu_ = std::make_shared<TelescopeMenu>();
    menu_->view();
    return *menu_;
  }

  // Declared first, so the temporary home exists before the clock and the menu do and is removed
  // after them.
  testing::TemporaryHome home_{"scopemenu"};
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(8.0e8);
  std::shared_ptr<TelescopeMenu> menu_;
};

TEST_F(TelescopeViewMenuTest, ModesGoMapSelectionEditionMapAndStrayRequestsAreIgnored) {
  TelescopeMenu& menu = openMenu();
  const double sw = ui::Screen::main().bounds().width();
  const double W = MenuAppearanceProxy::proxy().standardMenuColumWidth();
  EXPECT_EQ(menu.tag(), 6);
  EXPECT_EQ(menu.telescopeMenuMode(), TelescopeMenu::kMapMode);
  EXPECT_EQ(menu.eyepieceMasking()->frame().x(), 0);
  EXPECT_EQ(menu.opticsConfigurationSelector()->frame().x(), sw) << "the list waits off screen";

  menu.opticsConfigurationSelectorRequiresEdition();
  advance(0.5);
  EXPECT_EQ(menu.telescopeMenuMode(), TelescopeMenu::kMapMode) << "no edition from the map";

  menu.selectionButtonPressed();
  advance(0.5);
  EXPECT_EQ(menu.telescopeMenuMode(), TelescopeMenu::kSelectionMode);
  // Mask and list move together by one column: the mask goes from 0 to -W while the list comes in
  // from sw to sw - W.
  EXPECT_EQ(menu.eyepieceMasking()->frame().x(), -W);
  EXPECT_EQ(menu.opticsConfigurationSelector()->frame().x(), sw - W);
  EXPECT_EQ(menu.opticsConfigurationSelector()->mode(), OpticsConfigurationSelector::kSelectionMode);

  menu.opticsConfigurationSelectorRequiresEdition();
  advance(0.5);
  EXPECT_EQ(menu.telescopeMenuMode(), TelescopeMenu::kEditionMode);
  EXPECT_EQ(menu.opticsConfigurationSelector()->mode(), OpticsConfigurationSelector::kEditionMode);
  // For the edition the mask goes on from -W to -sw, a full screen width, and so leaves the
  // screen.
  EXPECT_EQ(menu.eyepieceMasking()->frame().x(), -sw);
  EXPECT_EQ(menu.editionCloseButton()->alpha(), 1);
  EXPECT_EQ(menu.menuTitle()->alpha(), 1);

  // The list button during the edition goes back to the map.
  menu.selectionButtonPressed();
  advance(0.5);
  EXPECT_EQ(menu.telescopeMenuMode(), TelescopeMenu::kMapMode);
  EXPECT_EQ(menu.eyepieceMasking()->frame().x(), 0);
}

TEST_F(TelescopeViewMenuTest, ShowingAppliesTheSelectedFieldAndHidingRestoresTheMap) {
  ProjectionManager& projection = ProjectionManager::sharedManager();
  // Read before the menu exists, because showing the menu changes the shared projection and this
  // is the value that must come back.
  const float mapFov = projection.fov();
  ASSERT_NE(OpticsManager::sharedManager().selectedOpticsElement(), nullptr);
  TelescopeMenu& menu = openMenu();
  menu.viewDidAppear(false);
  EXPECT_TRUE(projection.eyePieceIsDisplayed());
  EXPECT_NE(projection.fov(), mapFov);
  // The map's field is back as soon as the menu is about to go; the test does not need
  // viewDidDisappear for it.
  menu.viewWillDisappear(false);
  EXPECT_FALSE(projection.eyePieceIsDisplayed());
  EXPECT_FLOAT_EQ(projection.fov(), mapFov);
}

TEST_F(TelescopeViewMenuTest, TheInfoViewShowsPointingAndFieldAndTouchesFollowTheMask) {
  TelescopeMenu& menu = openMenu();
  const std::string text = menu.telescopeInfoView()->coordinatesAndTimeLabel().text();
  // The labels and their order are checked, the figures between them are not.
  EXPECT_EQ(text.rfind("R.A. ", 0), 0u) << text;
  EXPECT_NE(text.find("  De. "), std::string::npos) << text;
  EXPECT_NE(text.find("\nFov "), std::string::npos) << text;
  const ui::Point c = menu.eyepieceMasking()->circleCenter();
  // This point is about 14 from the centre, inside the clear circle, so the menu declines it and
  // the touch can reach the map. The point (3, 3) near the corner lies on the mask and belongs to
  // the menu.
  EXPECT_FALSE(menu.pointInside({c.x + 10, c.y + 10})) << "the clear circle is the map's";
  EXPECT_TRUE(menu.pointInside({3, 3}));
}

TEST_F(TelescopeViewMenuTest, TheListHelpComesBeforeTheMapHelp) {
  TelescopeMenu& menu = openMenu(true);
  auto& help = *HelpDisplayManager::sharedManager();
  EXPECT_TRUE(help.isDisplayingHelp());
  // Being on display is not enough: a help counts as needed until it has been acknowledged.
  EXPECT_TRUE(help.helpNeededForKey("TelescopeMenu_SelectAndEditConfiguration_help"));
  EXPECT_TRUE(menu.pointInside({ui::Screen::main().bounds().width() / 2, 300})) << "a help takes every touch";
  // Acknowledging 0 settles the list help and brings up the map help; acknowledging 1 settles that
  // one and leaves none open.
  menu.helpHasBeenAcknownleged(0);
  EXPECT_FALSE(help.helpNeededForKey("TelescopeMenu_SelectAndEditConfiguration_help"));
  EXPECT_TRUE(help.isDisplayingHelp()) << "the map help follows";
  menu.helpHasBeenAcknownleged(1);
  EXPECT_FALSE(help.helpNeededForKey("TelescopeMenu_Horizon_help"));
  EXPECT_FALSE(help.isDisplayingHelp());
}

}  // namespace
}  // namespace velmora

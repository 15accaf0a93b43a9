/*
 * Drives the switch between the sky map and the space view, by direct requests and by menu icons.
 * A request posts its will-change notification and detaches the old main view at once; the new
 * view is stacked only when the old one is destroyed and its release notification arrives. Anyone
 * holding a shared pointer to the old view therefore delays the second half, which the tests use
 * to look at the state in between. Elsewhere turn() lets the switch finish before the result is
 * checked.
 */
#include "AppTestSupport.h"
#include "menus/DynamicBehavior.h"
#include "menus/MapOverlay.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GLContext.h"
#include "projection/FOVComputer.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"
#include "spaceview/SpaceView.h"

namespace velmora::testing {
namespace {

// Collects the names of both will-change notifications in the order they arrive. The observers are
// added before a test calls launch(), so a notification posted by the start itself would show up
// in posted too.
class ViewSwitchTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    for (const char* name : {kViewModeWillChangeToSkyview, kViewModeWillChangeToSpaceview}) {
      tokens.push_back(NotificationCenter::defaultCenter().addObserver(
          name, nullptr, [this](const Notification& n) { posted.push_back(n.name); }));
    }
  }
  std::string displayMode() { return SettingsManager::sharedManager().objectForKey(kMapDisplayMode).toString(); }
  std::vector<ObserverToken> tokens;
  std::vector<std::string> posted;
};

TEST_F(ViewSwitchTest, RequestsThatDoNotMatchTheShownViewChangeNothing) {
  MainViewController& c = launch();
  Skyview* sky = c.skyview();
  c.skyViewRequested();
  turn();
  EXPECT_EQ(c.skyview(), sky);
  EXPECT_TRUE(posted.empty());

  c.spaceViewRequested();
  // With the first switch unfinished, this request and the opposite one after it are both dropped:
  // three calls leave one name in posted and one attitude pause.
  c.spaceViewRequested();  // while the switch is under way
  c.skyViewRequested();
  EXPECT_EQ(posted, std::vector<std::string>{kViewModeWillChangeToSpaceview});
  EXPECT_EQ(attitudePauses, 1);
  turn();
  ASSERT_NE(c.spaceView(), nullptr);
  // Emptied so that the next check sees only what a request for the view already shown would post.
  posted.clear();
  c.spaceViewRequested();
  turn();
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(c.view()->subviews().size(), 3u);
}

TEST_F(ViewSwitchTest, NewViewComesOnlyWithTheOldViewsReleaseNotification) {
  MainViewController& c = launch();
  // Someone still holds the sky view when it leaves the screen.
  std::shared_ptr<ui::View> holder = c.skyview()->shared_from_this();
  c.spaceViewRequested();
  // Neither view is up between the two halves, so code running now must cope with both pointers
  // being null.
  EXPECT_EQ(c.skyview(), nullptr);
  EXPECT_EQ(c.spaceView(), nullptr);
  turn();
  EXPECT_EQ(c.spaceView(), nullptr);
  // The overlay changes over with the request, but the stored mode keeps its old value until the
  // new view is in place.
  EXPECT_EQ(displayMode(), "skyview");
  EXPECT_FALSE(c.mapOverlay()->viewModeIsSkyview());

  // Dropping the last owner destroys the view inside this call, so the space view is expected
  // without another turn().
  holder.reset();  // the sky view goes now and tells it
  ASSERT_NE(c.spaceView(), nullptr);
  auto& layers = c.view()->subviews();
  ASSERT_EQ(layers.size(), 3u);
  // The new main view has to go in at index 0; appended at the end it would lie after the overlay
  // and the menus.
  EXPECT_EQ(layers[0].get(), c.spaceView());
  EXPECT_EQ(layers[1].get(), c.mapOverlay());
  EXPECT_EQ(displayMode(), "spaceview");

  // A stray release notification while a main view is up stacks nothing more.
  NotificationCenter::defaultCenter().post(kSkyviewHasBeenReleased, nullptr);
  EXPECT_EQ(c.view()->subviews().size(), 3u);
  EXPECT_EQ(c.skyview(), nullptr);
}

TEST_F(ViewSwitchTest, BackToTheSkyMapClearsTheFieldOfViewRegistryAndRestartsAttitude) {
  MainViewController& c = launch();
  auto& fov = FOVComputer::sharedComputer();
  const uint32_t skyMapFactors = fov.nbParameters();  // what the sky map's layers register
  c.spaceViewRequested();
  turn();
  ASSERT_NE(c.spaceView(), nullptr);
  EXPECT_EQ(attitudeStarts, 1);

  // Leaves an entry in the registry while the space view is up, so that there is something for the
  // way back to clear.
  ASSERT_NE(fov.fovMulitplierWithFov00(10, 20, 30, 40, 0, 0), nullptr);
  ASSERT_GT(fov.nbParameters(), 0u);

  // Besides delaying the release, the holder keeps the raw pointer below valid once the controller
  // has let go of the view.
  std::shared_ptr<ui::View> holder = c.spaceView()->shared_from_this();
  auto* space = static_cast<SpaceView*>(holder.get());
  // A camera script is playing when the user leaves: its timer (which would keep the
  // view alive) is stopped before the view is removed.
  Value::Array script{Value(Value::Dictionary{{"type", 9}, {"duration", 30.0f}})};
  NotificationCenter::defaultCenter().post("ADD_ANIMATIONS_TO_SPACEVIEW", nullptr,
                                           Value(Value::Dictionary{{"animations", Value(script)}}));
  ASSERT_TRUE(space->animationTimerIsRunning());
  c.skyViewRequested();
  // Checked before turn(), so the timer has to be stopped within the request itself.
  EXPECT_FALSE(space->animationTimerIsRunning());
  EXPECT_EQ(posted.back(), kViewModeWillChangeToSkyview);
  EXPECT_TRUE(c.mapOverlay()->viewModeIsSkyview());
  turn();
  EXPECT_EQ(c.skyview(), nullptr);
  EXPECT_GT(fov.nbParameters(), 0u);  // not before the release

  holder.reset();
  ASSERT_NE(c.skyview(), nullptr);
  // The clearing has to come before the new sky map registers its layers. Done later, it would
  // drop their factors as well and the count would fall short of skyMapFactors.
  EXPECT_EQ(fov.nbParameters(), skyMapFactors) << "only the new sky map's own factors";
  // One start came with the launch and one with the return; the space view added none, as the
  // check for 1 above shows.
  EXPECT_EQ(attitudeStarts, 2);
  EXPECT_EQ(displayMode(), "skyview");
  EXPECT_EQ(c.skyview()->mapTargetTools(), c.mapOverlay()->mapTargetToolsSkyView());
  EXPECT_EQ(c.view()->subviews()[0].get(), c.skyview());
  EXPECT_EQ(c.view()->subviews().size(), 3u);
}

TEST_F(ViewSwitchTest, MenuIconsDriveTheSwitch) {
  MainViewController& c = launch();
  MenuManager& menus = *c.menuManager();
  // Reads the tags of the displayed set afresh at each call, because a switch changes both the
  // icons and the number of sets.
  auto shownTags = [&] {
    std::vector<int> tags;
    auto& bar = menus.menuContainer().iconContainer();
    for (auto& icon : bar.iconsSets()[bar.displayedSetIndex()]) tags.push_back(icon->tag());
    return tags;
  };
  EXPECT_EQ(shownTags(), (std::vector<int>{MenuManager::kFindIconTag, MenuManager::kSpaceViewIconTag}));
  EXPECT_EQ(graphics::GLContext::liveCount(), 1);
  ASSERT_TRUE(pressMenuIcon(c, MenuManager::kSpaceViewIconTag));
  EXPECT_FALSE(menus.showsSkyViewIcons());
  EXPECT_EQ(shownTags(), (std::vector<int>{MenuManager::kFindIconTag, MenuManager::kSkyViewIconTag}));
  EXPECT_EQ(menus.menuContainer().iconContainer().iconsSets().size(), 2u);
  turn();
  EXPECT_TRUE(c.spaceViewIsDisplayed());
  // Building the new view before the old one is gone would give 2 here.
  EXPECT_EQ(graphics::GLContext::liveCount(), 1) << "one drawing context at a time";
  ASSERT_TRUE(pressMenuIcon(c, MenuManager::kSkyViewIconTag));
  EXPECT_TRUE(menus.showsSkyViewIcons());
  EXPECT_EQ(menus.menuContainer().iconContainer().iconsSets().size(), 3u);
  turn();
  EXPECT_TRUE(c.skyViewIsDisplayed());
  EXPECT_EQ(graphics::GLContext::liveCount(), 1);
  ASSERT_TRUE(pressMenuIcon(c, MenuManager::kFindIconTag));  // not a view icon
  turn();
  EXPECT_TRUE(c.skyViewIsDisplayed());
  // One notification for each of the two switches; the find icon added none.
  EXPECT_EQ(posted.size(), 2u);
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kMenuIconsHaveBeenSwappedOnce));
}

// A bare menu for tag 1, with the same behaviour and the same initial position of 400 in portrait
// and landscape, so the test does not hang on the screen's orientation.
class ViewSwitchTestMenu : public Menu {
 public:
  ViewSwitchTestMenu() : Menu("ViewSwitchTestMenu") {
    tag_ = 1;
    dynamicBehaviorPortrait_ = std::make_unique<FullOnlyBehavior>(400);
    dynamicBehaviorLandscape_ = std::make_unique<FullOnlyBehavior>(400);
    dynamicBehaviorLandscape_->setLandscapeMode(true);
    dynamicBehaviorPortrait_->setInitialPosition(400);
    dynamicBehaviorLandscape_->setInitialPosition(400);
  }
};

TEST_F(ViewSwitchTest, AnOpenMenuPausesThePlayingMapAnimation) {
  MainViewController& c = launch();
  MenuManager& menus = *c.menuManager();
  // The maker has to be set before the icon is pressed, since the press is what asks for the menu
  // of tag 1.
  menus.setMenuMaker(1, [] { return std::make_shared<ViewSwitchTestMenu>(); });
  NotificationCenter::defaultCenter().post(kEnableAnimationTimer, nullptr);  // a story animation plays
  ASSERT_TRUE(c.skyview()->animationTimerIsRunning());
  menus.menuContainer().iconContainer().swipePreviousAnimation();  // the settings icons come in
  ASSERT_TRUE(pressMenuIcon(c, 1));
  ASSERT_EQ(menus.menuContainer().displayedTag(), 1);
  EXPECT_FALSE(c.skyview()->animationTimerIsRunning());
  ASSERT_TRUE(pressMenuIcon(c, 1));  // the same icon closes it
  // Closing takes time on the test clock; displayedTag() is expected at -1, no menu, only after
  // this step.
  advance(0.3);
  EXPECT_EQ(menus.menuContainer().displayedTag(), -1);
  // The timer runs again without a second kEnableAnimationTimer post: closing the menu resumes
  // what opening it paused.
  EXPECT_TRUE(c.skyview()->animationTimerIsRunning());
}

}  // namespace
}  // namespace velmora::testing

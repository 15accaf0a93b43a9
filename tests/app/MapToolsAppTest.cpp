// The time slider and the scale slider in the running application: a drag of the wheel
// moves the stars of the sky map, and a lift on the scale slider flies the space view's
// camera to the distance under the finger. The mouse wheel zooms the map under a
// first-use help; Esc closes the ring of map tools.
#include <stdlib.h>

#include <cmath>

#include "AppTestSupport.h"
#include "content/share/VelmoraSharePhotoSlider.h"
#include "menus/HelpDisplayManager.h"
#include "menus/MapOverlay.h"
#include "menus/MapTargetToolsSkyView.h"
#include "menus/SkyviewTimeSliderView.h"
#include "menus/SpaceViewSlider.h"
#include "menus/TimeSliderContainer.h"
#include "platform/ui/Window.h"
#include "projection/ProjectionManager.h"
#include "projection/SpaceProjectionManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"
#include "support/Fingers.h"

namespace velmora::testing {
namespace {

class MapToolsAppTest : public AppFixture {
 protected:
  void advance(double seconds) { AppFixture::advance(seconds, 0.01); }
  // The first-use helps of a fresh home, acknowledged one after the other.
  static void acknowledgeFirstUseHelps() {
    HelpDisplayManager& help = *HelpDisplayManager::sharedManager();
    for (int i = 0; i < 8; ++i) {
      ui::Application::shared().layoutIfNeeded();
      if (!help.acknowledgeShownHelp()) break;
    }
  }
};

TEST_F(MapToolsAppTest, DraggingTheWheelMovesTheStars) {
  MainViewController& c = launch();
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider, nullptr);
  advance(0.4);
  SkyviewTimeSliderView* slider = c.menuManager()->menuContainer().timeSliderContainer().skyviewTimeSliderView();
  ASSERT_NE(slider, nullptr);
  ASSERT_TRUE(c.skyview()->timeSliderIsActive());
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  auto before = app.composeScreen();
  ASSERT_NE(before, nullptr);
  const Date start = TimeManager::sharedManager().date();

  // Hour mode: 100 points are one hour, the sky turns by 15 degrees.
  Fingers fingers(slider->flyWheelView());
  fingers.begin({ui::Point{300, 20}}, 10);
  fingers.move(ui::Point{400, 20}, 12);
  fingers.endAll(12.01);
  EXPECT_NEAR(TimeManager::sharedManager().date() - start, 3600, 1e-3);
  advance(0.1);
  app.layoutIfNeeded();
  auto after = app.composeScreen();
  ASSERT_NE(after, nullptr);
  // Above the slider and below the texts, the star field is not where it was.
  int changed = 0;
  for (int y = 120; y < after->pixelHeight() - 200; y += 2)
    for (int x = 0; x < after->pixelWidth(); x += 2) {
      const auto p = before->pixel(x, y), q = after->pixel(x, y);
      changed += std::abs(int(p.r) - q.r) + std::abs(int(p.g) - q.g) + std::abs(int(p.b) - q.b) > 60;
    }
  EXPECT_GT(changed, 50);
}

// A fresh home greets the user with a help over the whole screen; the wheel turned over
// the map zooms it as it would without the help (the wheel is no touch: the help stays).
TEST_F(MapToolsAppTest, TheWheelZoomsTheMapUnderAFirstUseHelp) {
  MainViewController& c = launch();
  advance(1.0);
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  HelpDisplayManager& help = *HelpDisplayManager::sharedManager();
  ASSERT_TRUE(help.isDisplayingHelp()) << "no first-use help in a fresh home";
  ProjectionManager& projection = ProjectionManager::sharedManager();
  const ui::Rect sky = c.skyview()->convertRectTo(c.skyview()->bounds(), nullptr);
  const ui::Point at{sky.origin.x + sky.size.width * 0.7, sky.origin.y + sky.size.height * 0.3};
  const float before = projection.fov();
  EXPECT_TRUE(app.scrollWheel(at, 0, -2, clock->monotonic()));  // two notches away from the user
  EXPECT_NEAR(projection.fov(), before / (1.1f * 1.1f), 1e-3 * before);
  EXPECT_TRUE(help.isDisplayingHelp());
}

// The ring of tools a press held still opens on the map closes on Esc (the program's
// back), as on its close button; a second Esc has nothing more to close.
TEST_F(MapToolsAppTest, EscClosesTheRingOfMapTools) {
  MainViewController& c = launch();
  advance(0.5);
  auto& app = ui::Application::shared();
  acknowledgeFirstUseHelps();
  ASSERT_FALSE(HelpDisplayManager::sharedManager()->isDisplayingHelp());
  SkyMapTools* tools = c.skyview()->mapTargetTools();
  ASSERT_NE(tools, nullptr);
  const ui::Rect sky = c.skyview()->convertRectTo(c.skyview()->bounds(), nullptr);
  const ui::Point at{sky.origin.x + sky.size.width * 0.6, sky.origin.y + sky.size.height * 0.4};
  app.sendTouches({{1, ui::TouchPhase::Began, at}}, clock->monotonic());
  advance(0.8);
  app.sendTouches({{1, ui::TouchPhase::Ended, at}}, clock->monotonic());
  advance(0.1);
  ASSERT_TRUE(tools->isActive()) << "the held press opened no tools";
  EXPECT_TRUE(app.goBack());
  advance(0.5);
  EXPECT_FALSE(tools->isActive());
  EXPECT_FALSE(app.goBack()) << "nothing was left open";
}

// The photo strip opened from the map tools without a photo-sharing service says so on
// a dark backing (not faint, straight on the stars); Esc closes it as its close button
// does, and the icon bar comes back.
TEST_F(MapToolsAppTest, EscClosesThePhotoStripWhoseWordsStandOnABacking) {
  unsetenv("VELMORA_SHARE_SERVER");
  MainViewController& c = launch();
  advance(0.5);
  auto& app = ui::Application::shared();
  acknowledgeFirstUseHelps();
  MenuContainer& container = c.menuManager()->menuContainer();
  NotificationCenter::defaultCenter().post("TARGET_TOOL_TOGGLE_VELMORASHARE_SLIDER", nullptr);
  advance(1.0);
  app.layoutIfNeeded();
  auto* strip = dynamic_cast<VelmoraShareSliderContainer*>(container.photoSliderContainer());
  ASSERT_NE(strip, nullptr);
  ASSERT_FALSE(strip->sliderIsHidden());
  VelmoraSharePhotoSlider* slider = strip->slider();
  ASSERT_NE(slider, nullptr);
  ASSERT_EQ(slider->status(), VelmoraSharePhotoSlider::Status::NoService);
  // Drawn on their own (the strip's snapshot over nothing), the words' room is dark: the
  // sky does not show through behind them.
  const ui::Label& words = slider->statusLabel();
  ASSERT_FALSE(words.isHidden());
  auto shot = slider->snapshot();
  ASSERT_NE(shot, nullptr);
  const ui::Rect r = words.frame();
  int covered = 0, all = 0;
  for (int y = int(r.minY()) + 1; y < int(r.maxY()) - 1; ++y)
    for (int x = int(r.minX()) + 1; x < int(r.maxX()) - 1; ++x, ++all) covered += shot->pixel(x, y).a >= 200;
  ASSERT_GT(all, 0);
  EXPECT_GT(covered, all * 9 / 10) << "the words lie straight on the sky";

  // Esc, as the window passes it on when no text is being typed.
  ASSERT_FALSE(app.pressKey(ui::KeyboardKey::Escape));
  EXPECT_TRUE(app.goBack());
  advance(0.5);
  EXPECT_TRUE(strip->sliderIsHidden()) << "Esc left the strip open";
  EXPECT_FALSE(container.iconContainer().iconsHidden());
  EXPECT_FALSE(app.goBack()) << "nothing was left open";
}

TEST_F(MapToolsAppTest, ScaleSliderLiftFliesTheCameraThere) {
  MainViewController& c = launch();
  c.spaceViewRequested();
  turn();
  ASSERT_NE(c.spaceView(), nullptr);
  c.mapOverlay()->layoutIfNeeded();
  auto* slider = dynamic_cast<SpaceViewSlider*>(c.mapOverlay()->spaceViewSlider());
  ASSERT_NE(slider, nullptr);
  const double H = slider->bounds().size.height;
  // The middle of the slider (2.9e-3 light years) lies beyond the solar system's reach,
  // where the space view stops its camera (0.00158128 light years, 100 AU); Sirius's
  // 8.6 light years lie inside the neighbourhood's.
  struct Case {
    double y;
    double cameraLightYears;
  };
  const Case cases[] = {{H / 2, 0.00158128}, {H * (1 - SpaceViewSlider::sliderFromDistance(8.6f)), 8.6}};
  double t = 10;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cameraLightYears);
    Fingers fingers(*slider);
    fingers.begin({ui::Point{25, k.y}}, t);
    fingers.endAll(t += 0.1);
    advance(15);
    // The camera's distance from what it looks at, light years.
    const SpaceProjectionManager& space = SpaceProjectionManager::sharedManager();
    EXPECT_NEAR(space.cameraDistance() * space.mainViewUnitScale() / k.cameraLightYears, 1, 0.02);
  }
}

}  // namespace
}  // namespace velmora::testing

// The telescope's eyepiece view and the Telrad rings in the running application, as the
// user sees them on the composed screen: the map tools' telescope request covers the map
// but for a clear circle around the selected optics' field, and the rings switched on
// in the settings are drawn around the centre of a wide map.
#include <cmath>
#include <cstdlib>

#include "AppTestSupport.h"
#include "menus/MapTargetToolsSkyView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"
#include "telescope/EyepieceMasking.h"
#include "telescope/OpticsManager.h"
#include "telescope/TelescopeMenu.h"

namespace velmora::testing {
namespace {

class EyepieceAppTest : public AppFixture {
 protected:
  std::shared_ptr<graphics::Image> screen(const char* keepAs) {
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();
    auto shot = app.composeScreen();
    if (shot)
      if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS")) shot->writePNG(std::string(keep) + "/" + keepAs);
    return shot;
  }
  static int brightness(const graphics::Image& image, double x, double y) {
    const auto p = image.pixel(int(std::lround(x)), int(std::lround(y)));
    return int(p.r) + p.g + p.b;
  }
};

TEST_F(EyepieceAppTest, TheTelescopeRequestMasksTheMapAroundTheEyepieceField) {
  MainViewController& c = launch();
  ASSERT_NE(OpticsManager::sharedManager().selectedOpticsElement(), nullptr);
  ProjectionManager& projection = ProjectionManager::sharedManager();
  const float mapFov = projection.fov();
  NotificationCenter::defaultCenter().post(kTargetToolRequestTelescope, nullptr, Value(Value::Dictionary{{"tag", 6}}));
  advance(1.0);
  // Looking at the Pleiades, where the eyepiece's field holds bright stars.
  projection.setEyeViewEq({float(56.75 * M_PI / 180), float(24.12 * M_PI / 180)});
  c.skyview()->dispatchEyeViewChange();
  advance(0.5);
  auto* menu = dynamic_cast<TelescopeMenu*>(c.menuManager()->menuContainer().menu());
  ASSERT_NE(menu, nullptr) << "the telescope menu is on display";
  ASSERT_TRUE(projection.eyePieceIsDisplayed());
  EXPECT_LT(projection.fov(), mapFov) << "the eyepiece's field is narrower than the map's";
  EyepieceMasking* mask = menu->eyepieceMasking();
  ASSERT_TRUE(mask->hasCircle());

  auto shot = screen("eyepiece-view.png");
  ASSERT_NE(shot, nullptr);
  const ui::Point centre = mask->circleCenter();
  const double r = mask->circleRadius();
  // Outside the circle, the mask is one plain colour: the same at both sides and below.
  const auto left = shot->pixel(int(centre.x - r - 30), int(centre.y));
  const auto right = shot->pixel(int(centre.x + r + 30), int(centre.y));
  EXPECT_EQ(left.r, right.r);
  EXPECT_EQ(left.g, right.g);
  EXPECT_EQ(left.b, right.b);
  // Inside, the map shows: stars brighter than the mask somewhere in the circle.
  int brightest = 0;
  for (double y = centre.y - 0.7 * r; y < centre.y + 0.7 * r; y += 2)
    for (double x = centre.x - 0.7 * r; x < centre.x + 0.7 * r; x += 2)
      brightest = std::max(brightest, brightness(*shot, x, y));
  EXPECT_GT(brightest, int(left.r) + left.g + left.b + 150) << "no star inside the eyepiece's circle";

  // Closing the menu gives the map its own field back.
  c.menuManager()->menuContainer().removeMenu(false);
  advance(1.0);
  EXPECT_FALSE(projection.eyePieceIsDisplayed());
  EXPECT_FLOAT_EQ(projection.fov(), mapFov);
}

TEST_F(EyepieceAppTest, TelradRingsShowAroundTheCentreOfAWideMap) {
  MainViewController& c = launch();
  ProjectionManager& projection = ProjectionManager::sharedManager();
  projection.setEyeView({float(60 * M_PI / 180), float(90 * M_PI / 180)});
  projection.setFov(float(30 * M_PI / 180));
  c.skyview()->dispatchFovChange();
  c.skyview()->dispatchEyeViewChange();
  advance(0.5);
  auto before = screen("telrad-off.png");
  ASSERT_NE(before, nullptr);

  SettingsManager::sharedManager().setBool("Telrad", true);
  advance(1.0);
  auto after = screen("telrad-on.png");
  ASSERT_NE(after, nullptr);

  // The outer ring lies at the projection's Telrad radius around the centre of the map,
  // with gaps on the axes: sample it along the diagonals, where it is drawn.
  const double R = projection.telradRadiusInPixels();
  ASSERT_GT(R, 20);
  const double cx = after->pixelWidth() / 2.0, cy = after->pixelHeight() / 2.0;
  int lit = 0;
  for (double angle : {45.0, 135.0, 225.0, 315.0}) {
    const double a = angle * M_PI / 180;
    int best = 0;
    for (double d = R - 2; d <= R + 2; d += 1)
      best = std::max(best, brightness(*after, cx + d * std::cos(a), cy + d * std::sin(a)) -
                                brightness(*before, cx + d * std::cos(a), cy + d * std::sin(a)));
    lit += best > 60;
  }
  EXPECT_EQ(lit, 4) << "the outer ring is not drawn at " << R << " points on every diagonal";
  // Halfway between the outer and middle rings nothing was added.
  const double between = 0.8 * R;
  EXPECT_LT(brightness(*after, cx + between * M_SQRT1_2, cy + between * M_SQRT1_2) -
                brightness(*before, cx + between * M_SQRT1_2, cy + between * M_SQRT1_2),
            60);
}

}  // namespace
}  // namespace velmora::testing

#include <gtest/gtest.h>

#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "support/Fingers.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "telescope/EyepieceMasking.h"
#include "telescope/OpticsManager.h"

namespace velmora {
namespace {

constexpr double kMaskDegree = M_PI / 180;

class EyepieceMaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  }
  // A mask over the whole screen, with or without a reticle element selected.
  std::shared_ptr<EyepieceMasking> makeMask(bool reticle) {
    OpticsManager& optics = OpticsManager::sharedManager();
    OpticElementPtr element;
    for (const OpticElementPtr& e : optics.elementsOfKind(kOpticsElementReticle)) element = e;
    optics.deselectAllElementsOfKind(kOpticsElementReticle);
    if (reticle && element) optics.selectOpticElement(element);
    auto mask = std::make_shared<EyepieceMasking>(ui::Screen::main().bounds());
    mask->setFrameAngles(0.3f, 1.0f);
    return mask;
  }
  testing::TemporaryHome home_{"eyepiece"};
};

TEST_F(EyepieceMaskTest, TheCircleIsClearAndTheSurroundIsTheMenuBackground) {
  auto mask = makeMask(false);
  ASSERT_TRUE(mask->hasCircle());
  const ui::Rect screen = ui::Screen::main().bounds();
  const double m = MenuAppearanceProxy::proxy().menuItemsMargin();
  EXPECT_EQ(mask->circleCenter(), (ui::Point{screen.width() / 2, screen.height() / 2}));
  EXPECT_DOUBLE_EQ(mask->circleRadius(), (std::min(screen.width(), screen.height()) - 2 * m) / 2);
  auto shot = mask->snapshot();
  const graphics::Color background = MenuAppearanceProxy::proxy().backgroundColor();
  const int cx = int(screen.width() / 2), cy = int(screen.height() / 2);
  EXPECT_EQ(shot->pixel(cx, cy).a, 0) << "the map shows through the centre";
  EXPECT_EQ(shot->pixel(cx + 100, cy - 60).a, 0);
  graphics::RGBA8 corner = shot->pixel(2, 2);
  EXPECT_NEAR(corner.a, std::lround(background.alpha * 255), 2);
  EXPECT_NEAR(corner.r, std::lround(background.red * background.alpha * 255), 3);
  // Without a reticle: no handles, so every touch inside the circle reaches the map.
  EXPECT_FALSE(mask->showReticle());
  EXPECT_FALSE(mask->pointInsideWindow({cx + mask->circleRadius() - 1, double(cy)}));
  EXPECT_TRUE(mask->pointInsideWindow({4, 4}));
}

TEST_F(EyepieceMaskTest, TheCrossHairSnapsToTheNearerFrameEquatorialFirst) {
  auto mask = makeMask(true);
  ASSERT_TRUE(mask->showReticle()) << "the default optics hold a reticle";
  struct Case {
    double angleDegrees, equatorialDegrees, azimuthalDegrees, drawnDegrees;
  };
  const Case cases[] = {
      {17, 10, 60, 10},      // 7 degrees from the equatorial frame
      {99, 10, 60, 10},      // 89 from it: 1 degree off a quarter turn
      {55, 80, 60, 60},      // only the alt-azimuth frame is near
      {35, 40, 30, 40},      // both near: the equatorial frame wins
      {40, 10, 60, 40},      // 30 and 20 degrees off: drawn as dragged
      {-82, 10, 60, 10},     // a negative angle, a quarter turn away
      {20.5, 10, 80, 20.5},  // 10.5 degrees off: no snap
  };
  for (const Case& c : cases) {
    mask->setFrameAngles(float(c.equatorialDegrees * kMaskDegree), float(c.azimuthalDegrees * kMaskDegree));
    mask->setReticleAngle(float(c.angleDegrees * kMaskDegree));
    EXPECT_NEAR(mask->drawAngle() / kMaskDegree, c.drawnDegrees, 1e-4) << c.angleDegrees;
  }
}

TEST_F(EyepieceMaskTest, HandlesTurnTheCrossHairAndTheAngleSurvivesReopening) {
  auto mask = makeMask(true);
  ASSERT_TRUE(mask->showReticle());
  mask->setReticleAngle(0);
  const ui::Point c = mask->circleCenter();
  const double r = mask->circleRadius();
  // On the handle at angle 0, and 21 points outside the circle at the same angle.
  EXPECT_TRUE(mask->reticleHandleIsTouched({c.x + r + 19, c.y}));
  EXPECT_FALSE(mask->reticleHandleIsTouched({c.x + r + 21, c.y}));
  EXPECT_FALSE(mask->reticleHandleIsTouched({c.x + r * std::cos(0.5), c.y + r * std::sin(0.5)}));
  EXPECT_TRUE(mask->pointInsideWindow({c.x + r - 5, c.y})) << "a handle inside the circle is the mask's";
  EXPECT_FALSE(mask->pointInsideWindow({c.x + r / 2, c.y + r / 3})) << "the rest of the circle is the map's";

  // A drag from the right handle a quarter of the way round turns the cross-hair by 90.
  testing::Fingers finger(*mask);
  finger.begin({{c.x + r, c.y}}, 0);
  finger.move({c.x + r * std::cos(0.6), c.y + r * std::sin(0.6)}, 0.1);
  finger.move({c.x, c.y + r}, 0.2);
  finger.endAll(0.3);
  EXPECT_NEAR(mask->reticleAngle(), M_PI / 2, 1e-5);
  // A drag that begins off the handles turns nothing.
  finger.begin({{c.x + r / 2, c.y + r / 3}}, 1);
  finger.move({c.x - r / 2, c.y}, 1.1);
  finger.endAll(1.2);
  EXPECT_NEAR(mask->reticleAngle(), M_PI / 2, 1e-5);

  mask.reset();
  auto reopened = makeMask(true);
  EXPECT_NEAR(reopened->reticleAngle(), M_PI / 2, 1e-5);
}

TEST_F(EyepieceMaskTest, ASlidMaskTakesItsCircleAlong) {
  auto mask = makeMask(true);
  mask->setReticleAngle(0);
  const ui::Rect screen = ui::Screen::main().bounds();
  mask->setFrame({-300, 0, screen.width(), screen.height()});
  // The circle is drawn where the handles are looked for.
  const ui::Point c = mask->circleCenter();
  EXPECT_DOUBLE_EQ(c.x, screen.width() / 2);
  auto shot = mask->snapshot();
  EXPECT_EQ(shot->pixel(int(c.x), int(c.y)).a, 0);
  EXPECT_TRUE(mask->reticleHandleIsTouched({c.x + mask->circleRadius(), c.y}));
}

// Optics that define no field (no telescope left) leave nothing true to see through the
// circle: the mask covers the map whole, takes every touch, and says what is missing
// (here and in the log), until the optics give a field again.
TEST_F(EyepieceMaskTest, OpticsWithoutAFieldCoverTheMapAndSayWhatIsMissing) {
  OpticsManager& optics = OpticsManager::sharedManager();
  OpticElementPtr telescope = optics.selectedElementOfKind(kOpticsElementTelescope);
  ASSERT_TRUE(telescope);
  for (const OpticElementPtr& e : optics.elementsOfKind(kOpticsElementTelescope)) optics.deleteOpticElement(e);
  ASSERT_FALSE(optics.selectedOpticsElement());
  testing::LogCapture log;
  auto mask = makeMask(true);
  EXPECT_FALSE(mask->isHidden());
  EXPECT_FALSE(mask->hasField());
  EXPECT_FALSE(mask->missingOpticsLabel().isHidden());
  EXPECT_EQ(mask->missingOpticsLabel().text(), "Eye piece \"9mm\" needs a telescope: select one in the optics list.");
  EXPECT_TRUE(log.contains("no field of view: Eye piece \"9mm\" needs a telescope"));
  const ui::Rect screen = ui::Screen::main().bounds();
  EXPECT_TRUE(mask->pointInsideWindow({screen.width() / 2, screen.height() / 2}));
  auto shot = mask->snapshot();
  const graphics::Color background = MenuAppearanceProxy::proxy().backgroundColor();
  graphics::RGBA8 centre = shot->pixel(int(screen.width() / 2), 4 + int(screen.height() / 2 - mask->circleRadius()));
  EXPECT_NEAR(centre.a, std::lround(background.alpha * 255), 2) << "no clear circle over a map without a field";

  // A telescope again: the circle and the map are back, the words gone.
  optics.addOpticElement(telescope);
  optics.selectOpticElement(telescope);
  EXPECT_TRUE(mask->hasField());
  EXPECT_TRUE(mask->missingOpticsLabel().isHidden());
  EXPECT_FALSE(mask->pointInsideWindow({screen.width() / 2, screen.height() / 2}));
}

}  // namespace
}  // namespace velmora

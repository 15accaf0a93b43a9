// The ruler over the real sky projection: the angle between two stars, grabbing and
// dragging its handles, its text kept upright, and what a layout or a lost finger does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "MenusTestSupport.h"
#include "menus/MapTargetToolsSkyView.h"
#include "menus/RulerOverlay.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "support/Fingers.h"

namespace velmora {
namespace {

constexpr double kRulerDeg = std::numbers::pi / 180;

// Degrees, minutes and seconds of a "+DD° MM' SS\"" text, as degrees.
double rulerDegreesOf(const std::string& text) {
  int d = 0, m = 0, s = 0;
  char sign = '+';
  if (std::sscanf(text.c_str(), "%c%d\u00b0 %d' %d", &sign, &d, &m, &s) != 4) return NAN;
  return (sign == '-' ? -1 : 1) * (d + m / 60.0 + s / 3600.0);
}

class RulerOverlayTest : public ::testing::Test {
 public:
  void SetUp() override {
    SettingsManager::sharedManager().setBool(kShowRulerKey, true);
    projection_.setFrame(ui::Rect(0, 0, 1024, 768));
    ruler_ = std::make_shared<RulerOverlay>(ui::Rect(0, 0, 1024, 768), projection_);
    fingers_ = std::make_unique<testing::Fingers>(*ruler_);
  }
  // The view point of a place of date (right ascension in hours, declination in degrees).
  ui::Point pixelOf(double raHours, double deDeg) const {
    const double ra = raHours * 15 * kRulerDeg, de = deDeg * kRulerDeg;
    const vecteur3d<float> v{
        {float(std::cos(de) * std::cos(ra)), float(std::cos(de) * std::sin(ra)), float(std::sin(de))}};
    const vecteur3d<float> f = projection_.flatVectorFromEquatorialVec(v);
    return {1024 / 2.0 + f[0], 768 / 2.0 - f[1]};
  }
  // Drags from `from` to `to`: the handle follows the previous location, so the finger
  // stays a moment at the end.
  void drag(ui::Point from, ui::Point to) {
    fingers_->begin(std::vector<ui::Point>{from}, t_);
    fingers_->move(to, t_ += 0.05);
    fingers_->move(to, t_ += 0.05);
    fingers_->endAll(t_ += 0.05);
  }

  testing::MenusEnvironment environment_;
  ProjectionManager& projection_ = ProjectionManager::sharedManager();
  std::shared_ptr<RulerOverlay> ruler_;
  std::unique_ptr<testing::Fingers> fingers_;
  double t_ = 1;
};

// Dubhe (11h 03m 43.7s, +61° 45' 03") and Merak (11h 01m 50.5s, +56° 22' 57") are
// 5.37° apart; places of date move both alike, so the separation holds to the second.
TEST_F(RulerOverlayTest, HandlesOnDubheAndMerakReadTheirSeparation) {
  projection_.setFov(float(20 * kRulerDeg));
  projection_.setEyeViewEq({float(11.04 * 15 * kRulerDeg), float(59 * kRulerDeg)});
  const ui::Point dubhe = pixelOf(11 + 3 / 60.0 + 43.7 / 3600, 61 + 45 / 60.0 + 3 / 3600.0);
  const ui::Point merak = pixelOf(11 + 1 / 60.0 + 50.5 / 3600, 56 + 22 / 60.0 + 57 / 3600.0);
  drag(ruler_->handlePoint1(), dubhe);
  drag(ruler_->handlePoint2(), merak);
  EXPECT_NEAR(ruler_->handlePoint1().x, dubhe.x, 1e-9);
  EXPECT_NEAR(ruler_->handlePoint2().y, merak.y, 1e-9);
  EXPECT_NEAR(rulerDegreesOf(ruler_->distanceString()), 5.37, 0.02) << ruler_->distanceString();

  // A handle dragged off the sky has no direction: the text empties.
  drag(ruler_->handlePoint2(), {-1e6, 200});
  EXPECT_EQ(ruler_->distanceString(), "");
}

TEST_F(RulerOverlayTest, GrabReachIsUnderTwentyPointsAndHandleOneWinsATie) {
  const ui::Point h1 = ruler_->handlePoint1(), h2 = ruler_->handlePoint2();
  EXPECT_EQ(h1, (ui::Point{512 - 50, 384}));
  EXPECT_EQ(h2, (ui::Point{512 + 50, 384}));
  struct Case {
    double offset;
    bool grabs;
  };
  for (Case c : {Case{19, true}, Case{19.9, true}, Case{20, false}, Case{30, false}}) {
    SCOPED_TRACE(c.offset);
    const ui::Point at{h1.x, h1.y + c.offset};
    EXPECT_EQ(ruler_->pointInside(at, nullptr), c.grabs);
    fingers_->begin(std::vector<ui::Point>{at}, t_);
    EXPECT_EQ(ruler_->handleIsMoved(1), c.grabs);
    EXPECT_FALSE(ruler_->handleIsMoved(2));
    fingers_->endAll(t_);
  }
  // Both handles within reach: the first one moves.
  drag(h2, {h1.x + 10, h1.y});
  EXPECT_EQ(ruler_->handlePoint2(), (ui::Point{h1.x + 10, h1.y}));
  drag({h1.x + 5, h1.y}, {100, 100});
  EXPECT_EQ(ruler_->handlePoint1(), (ui::Point{100, 100}));
  EXPECT_EQ(ruler_->handlePoint2(), (ui::Point{h1.x + 10, h1.y}));
  // A layout brings them back either side of the centre.
  ruler_->setFrame(ui::Rect(0, 0, 1024, 768));
  EXPECT_EQ(ruler_->handlePoint1(), h1);
  EXPECT_EQ(ruler_->handlePoint2(), h2);

  // Hidden, the ruler claims nothing.
  SettingsManager::sharedManager().setBool(kShowRulerKey, false);
  EXPECT_FALSE(ruler_->pointInside(h1, nullptr));
}

TEST_F(RulerOverlayTest, CancelledTouchEndsTheDrag) {
  const ui::Point h1 = ruler_->handlePoint1();
  fingers_->begin(std::vector<ui::Point>{h1}, t_);
  EXPECT_TRUE(ruler_->handleIsMoved(1));
  fingers_->cancel({0}, t_ + 0.05);
  EXPECT_FALSE(ruler_->handleIsMoved(1));
  // A later touch elsewhere moves no handle.
  drag({700, 700}, {650, 650});
  EXPECT_EQ(ruler_->handlePoint1(), h1);
}

// The text runs along the line and is never upside down, whichever handle is left.
TEST_F(RulerOverlayTest, TextStaysUpright) {
  projection_.setFov(float(40 * kRulerDeg));
  projection_.setEyeView({float(45 * kRulerDeg), 0});
  ruler_->updateDistanceString();
  ASSERT_FALSE(ruler_->distanceString().empty());
  EXPECT_NEAR(ruler_->textAngle(), 0, 1e-9);
  drag(ruler_->handlePoint2(), {400, 384});  // handle 2 now left of handle 1
  EXPECT_NEAR(ruler_->textAngle(), 0, 1e-6);
  drag(ruler_->handlePoint2(), {300, 284});  // up and to the left: the text descends to the right
  EXPECT_NEAR(ruler_->textAngle(), std::atan2(100.0, 162.0), 1e-6);

  // Drawn: the line and the text are there, level text across the middle.
  ruler_->setFrame(ui::Rect(0, 0, 1024, 768));
  ruler_->updateDistanceString();
  auto shot = ruler_->snapshot();
  ASSERT_NE(shot, nullptr);
  int lit = 0, below = 0;
  for (int x = 470; x < 554; ++x)
    for (int y = 370; y < 410; ++y)
      if (shot->pixel(x, y).a > 100) (y > 386 ? below : lit)++;
  EXPECT_GT(lit, 0) << "the line";
  EXPECT_GT(below, 20) << "the text hangs below the line";
}

// What the screen shows of the ruler: switched on it draws its angle at once, and a
// zoom redraws the angle of the new field without a touch on a handle.
TEST_F(RulerOverlayTest, SwitchingOnAndZoomingRedrawTheAngle) {
  projection_.setFov(float(40 * kRulerDeg));
  projection_.setEyeView({float(45 * kRulerDeg), 0});
  SettingsManager::sharedManager().setBool(kShowRulerKey, false);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto ruler = std::make_shared<RulerOverlay>(ui::Rect(0, 0, 768, 768), projection_);
  window->addSubview(ruler);
  // The text under the middle of the line, as lit pixels of the composed screen.
  auto textPixels = [&] {
    auto screen = ui::Application::shared().composeScreen();
    std::vector<bool> lit;
    for (int y = 386; y < 410; ++y)
      for (int x = 350; x < 418; ++x) {  // between the handles' rings
        graphics::RGBA8 p = screen->pixel(x, y);
        lit.push_back(p.r + p.g + p.b > 150);
      }
    return lit;
  };
  auto count = [](const std::vector<bool>& lit) { return std::count(lit.begin(), lit.end(), true); };
  EXPECT_EQ(count(textPixels()), 0) << "the ruler is off";
  SettingsManager::sharedManager().setBool(kShowRulerKey, true);
  const std::vector<bool> wide = textPixels();
  EXPECT_GT(count(wide), 20) << "switched on, the ruler shows its angle";
  const double before = rulerDegreesOf(ruler->distanceString());
  projection_.setFov(float(20 * kRulerDeg));
  EXPECT_NEAR(rulerDegreesOf(ruler->distanceString()), before / 2, before * 0.1) << ruler->distanceString();
  const std::vector<bool> narrow = textPixels();
  EXPECT_GT(count(narrow), 20);
  EXPECT_NE(narrow, wide) << "the angle drawn is the new one";
  SettingsManager::sharedManager().setBool(kShowRulerKey, false);
  EXPECT_EQ(count(textPixels()), 0) << "switched off again, nothing of it is left on the screen";
  EXPECT_FALSE(ruler->holdsDrawing());
}

}  // namespace
}  // namespace velmora

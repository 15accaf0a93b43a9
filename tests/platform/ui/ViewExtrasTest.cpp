// View extras: hidden state answered by subclasses, layer borders and rounded corners,
// snapshots, and the tilt effect.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/sensors/MotionProvider.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;
using graphics::RGBA8;

namespace {

// A container that counts as hidden while it holds nothing, and takes every touch of its
// bounds once it holds something.
class EmptyCountsAsHidden : public View {
 public:
  using View::View;
  // The answer changes with the subviews without any setter being called, so hit-testing and
  // drawing must ask this method, not a stored flag; setHidden still counts through the base call.
  bool isHidden() const override { return subviews().empty() || View::isHidden(); }
  bool pointInside(Point p, const Event*) const override { return bounds().contains(p); }
};

int luminance(RGBA8 c) { return (c.r + c.g + c.b) / 3; }

}  // namespace

TEST(ViewExtras, HiddenAnsweredBySubclassStopsTouchesAndDrawing) {
  // Screen::main() is one shared object and screenWindow() takes its bounds, so it is set up
  // first; at scale 1 a pixel is a point.
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 1);
  auto window = screenWindow();
  auto below = std::make_shared<View>(Rect{0, 0, 400, 400});
  below->setBackgroundColor(Color::rgba(0, 0, 1));
  auto container = std::make_shared<EmptyCountsAsHidden>(Rect{0, 0, 400, 400});
  container->setBackgroundColor(Color::rgba(1, 0, 0));
  window->addSubview(below);
  window->addSubview(container);
  EXPECT_EQ(window->hitTest({10, 10}, nullptr), below.get());
  EXPECT_EQ(Application::shared().composeScreen()->pixel(10, 10), (RGBA8{0, 0, 255, 255}));
  // The child lies far from the probed (10, 10), so what changes there comes from the container no
  // longer being empty.
  container->addSubview(std::make_shared<View>(Rect{300, 300, 10, 10}));
  EXPECT_EQ(window->hitTest({10, 10}, nullptr), container.get());
  EXPECT_EQ(Application::shared().composeScreen()->pixel(10, 10), (RGBA8{255, 0, 0, 255}));
}

TEST(ViewExtras, HalfPointBorderWithRadiusLiesOnTheEdgePixels) {
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 2);
  auto window = screenWindow();
  auto box = std::make_shared<View>(Rect{100, 100, 60, 20});  // pixels 200..320 x 200..240
  box->setBackgroundColor(std::nullopt);
  // At scale 2 half a point is one pixel, so rows 200 and 239 and columns 200 and 319 are lit;
  // with no background, the pixels next to them stay dark.
  box->setBorderWidth(0.5);
  box->setBorderColor(Color::whiteColor());
  box->setCornerRadius(3);
  window->addSubview(box);
  auto screen = Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  struct Probe {
    int x, y;
    bool lit;
    const char* where;
  };
  for (const Probe& p : std::vector<Probe>{{260, 200, true, "top edge"},
                                           {260, 239, true, "bottom edge"},
                                           {200, 220, true, "left edge"},
                                           {319, 220, true, "right edge"},
                                           {260, 199, false, "above"},
                                           {260, 201, false, "inside the top"},
                                           {201, 220, false, "inside the left"},
                                           {320, 220, false, "right of it"},
                                           {200, 200, false, "rounded corner"},
                                           {319, 239, false, "rounded corner"}}) {
    int l = luminance(screen->pixel(p.x, p.y));
    if (p.lit)
      EXPECT_GT(l, 230) << p.where;
    else
      EXPECT_LT(l, 40) << p.where;
  }
  // The corner's curve: 5.5 pixels around (206, 206), so it crosses the diagonal near 202.
  EXPECT_GT(luminance(screen->pixel(202, 202)), 90);
}

TEST(ViewExtras, RoundedClipHidesTheSubviewsCorners) {
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 1);
  auto window = screenWindow();
  auto card = std::make_shared<View>(Rect{50, 50, 100, 100});
  card->setCornerRadius(50);  // a circle
  card->setClipsToBounds(true);
  card->setBackgroundColor(std::nullopt);
  auto fill = std::make_shared<View>(card->bounds());
  fill->setBackgroundColor(Color::rgba(0, 1, 0));
  card->addSubview(fill);
  window->addSubview(card);
  auto screen = Application::shared().composeScreen();
  EXPECT_EQ(screen->pixel(100, 100), (RGBA8{0, 255, 0, 255}));
  // About 67 points from the centre (100, 100), beyond the radius of 50: the fill's corner is cut
  // and the black window shows.
  EXPECT_EQ(screen->pixel(52, 52), (RGBA8{0, 0, 0, 255}));
  EXPECT_EQ(screen->pixel(147, 147), (RGBA8{0, 0, 0, 255}));
}

TEST(ViewExtras, SnapshotEqualsTheComposedScreenForThatView) {
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 2);
  auto window = screenWindow();
  auto panel = std::make_shared<View>(Rect{37, 21, 180, 70});
  panel->setBackgroundColor(Color::rgba(0.1, 0.2, 0.5));
  panel->setCornerRadius(8);
  panel->setBorderWidth(1);
  panel->setBorderColor(Color::rgba(1, 0.8, 0.2));
  auto label = std::make_shared<Label>(Rect{10, 10, 160, 30});
  label->setText("Andromeda");
  label->setTextColor(Color::whiteColor());
  label->setBackgroundColor(std::nullopt);
  panel->addSubview(label);
  // Reaches 10 points past the panel's right and 15 past its bottom; the snapshot keeps the
  // panel's own size, 360 x 140 pixels, so just the part inside is compared.
  auto marker = std::make_shared<View>(Rect{150, 45, 40, 40});  // partly outside: not clipped
  marker->setBackgroundColor(Color::rgba(1, 0, 0, 0.5));
  panel->addSubview(marker);
  window->addSubview(panel);
  auto screen = Application::shared().composeScreen();
  auto shot = panel->snapshot();
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->pixelWidth(), 360);
  ASSERT_EQ(shot->pixelHeight(), 140);
  int worst = 0;
  for (int y = 0; y < shot->pixelHeight(); ++y)
    for (int x = 0; x < shot->pixelWidth(); ++x) {
      // The panel's origin (37, 21) at scale 2 is pixel (74, 42).
      RGBA8 s = shot->pixel(x, y), c = screen->pixel(74 + x, 42 + y);
      // The snapshot is transparent where the screen shows the black under it.
      int over[3] = {s.r * s.a / 255, s.g * s.a / 255, s.b * s.a / 255};
      worst = std::max({worst, std::abs(over[0] - c.r), std::abs(over[1] - c.g), std::abs(over[2] - c.b)});
    }
  EXPECT_LE(worst, 2);
  // Text was drawn: the label's area is not plain background.
  int lit = 0;
  // Row 50 is 25 points down, mid-label and above the marker, which starts at row 90; the
  // background's luminance is about 68, so values over 200 come from the white text.
  for (int x = 20; x < 200; ++x) lit += luminance(shot->pixel(x, 50)) > 200;
  EXPECT_GT(lit, 5);
}

TEST(ViewExtras, TiltEffectMovesTheShownCentreOnlyWhileFed) {
  // Declared before the views' pointers, so the manual clock is still current while those are let
  // go.
  ManualTime time;
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::Portrait, 1);
  auto window = screenWindow();
  auto follows = std::make_shared<View>(Rect{100, 100, 50, 50});
  follows->setMotionEffect(MotionEffect::both(-20, 20));
  auto against = std::make_shared<View>(Rect{300, 100, 50, 50});
  against->setMotionEffect(MotionEffect::both(20, -20));
  window->addSubview(follows);
  window->addSubview(against);
  auto shift = [](View& v) { return v.presentationFrame().origin - v.frame().origin; };

  // No sensors: nothing moves however long we wait.
  time.advance(2, 60);
  EXPECT_EQ(shift(*follows), (Point{0, 0}));

  MotionProvider& motion = MotionProvider::shared();
  motion.setSensorsAvailable(true, true);
  DeviceMotion flat;
  motion.setAttitude(flat);
  time.advance(0.1, 3);
  EXPECT_NEAR(shift(*follows).x, 0, 1e-9);  // the rest attitude is where the device was found

  DeviceMotion tilted = flat;
  tilted.roll = MotionEffect::kFullTilt / 2;  // half-way to full tilt, to the right
  motion.setAttitude(tilted);
  // Clears the mark left by the steps before, so the one taken next can come from this tilt alone.
  takeScreenNeedsDisplay();
  time.advance(1.0 / 30);
  EXPECT_TRUE(takeScreenNeedsDisplay());
  // Half of 20 is 10; the slack leaves room for the rest attitude starting to follow within the
  // step.
  EXPECT_NEAR(shift(*follows).x, 10, 0.3);
  EXPECT_NEAR(shift(*follows).y, 0, 1e-9);
  EXPECT_NEAR(shift(*against).x, -10, 0.3);
  EXPECT_EQ(follows->frame(), (Rect{100, 100, 50, 50}));  // the model stays
  // The view is shown from about x = 110, yet (101, 101) hits it: hit-testing uses the frame, not
  // the shown place.
  EXPECT_EQ(window->hitTest({101, 101}, nullptr), follows.get());

  tilted.roll = 1.5;
  tilted.pitch = -1.5;
  motion.setAttitude(tilted);
  time.advance(1.0 / 30);
  EXPECT_NEAR(shift(*follows).x, 20, 0.01);  // never beyond the range
  EXPECT_NEAR(shift(*follows).y, -20, 0.01);

  // Held still, the new attitude becomes the rest one.
  time.advance(30, 900);
  EXPECT_NEAR(shift(*follows).x, 0, 0.5);

  // The feed stops: back to rest at once.
  motion.setAttitude(flat);
  time.advance(1.0 / 30);
  // Flat is now a tilt away from the adopted rest attitude, so the view shifts; the sign is left
  // open.
  EXPECT_GT(std::abs(shift(*follows).x), 5);
  motion.clearAttitude();
  time.advance(1.0 / 30);
  // Exact zero, not near it: without an attitude the shift is dropped, not eased away.
  EXPECT_EQ(shift(*follows), (Point{0, 0}));
}

TEST(ViewExtras, ActivityIndicatorTurnsOnlyWhileAnimatingInAWindow) {
  ManualTime time;
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 1);
  auto window = screenWindow();
  auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
  EXPECT_EQ(spinner->bounds().size, (Size{37, 37}));
  // Centred in a 200 x 100 frame at the window's origin, so the spokes turn about (100, 50), which
  // red() relies on.
  spinner->setFrame({0, 0, 200, 100});  // drawn at its own size in the middle
  spinner->setColor(Color::rgba(1, 0, 0));
  window->addSubview(spinner);
  EXPECT_TRUE(spinner->isHidden());  // stopped
  spinner->startAnimating();
  EXPECT_FALSE(spinner->isHidden());
  // Spokes at the top (0) and one step clockwise (1), 12.5 points from the centre (100, 50).
  auto red = [&](int spoke) {
    // Clockwise from the top, as y grows downward: with 12 spokes, spoke 1 is at 30 degrees, near
    // pixel (106, 39). Each call composes the screen anew, so it sees the current phase.
    double a = 2 * M_PI * spoke / ActivityIndicator::kSpokes;
    return int(Application::shared()
                   .composeScreen()
                   ->pixel(int(std::lround(100 + 12.5 * std::sin(a))), int(std::lround(50 - 12.5 * std::cos(a))))
                   .r);
  };
  EXPECT_GT(red(0), 200);
  EXPECT_LT(red(1), 90);
  // The extra millisecond takes the clock past the step's boundary, so rounding cannot leave the
  // phase at 0.
  time.advance(ActivityIndicator::kTurnSeconds / ActivityIndicator::kSpokes + 0.001);
  EXPECT_EQ(spinner->phase(), 1);
  EXPECT_GT(red(1), 200);
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
  EXPECT_EQ(red(1), 0);
  // Out of a window it does not turn.
  spinner->removeFromSuperview();
  spinner->startAnimating();
  time.advance(0.5, 6);
  EXPECT_EQ(spinner->phase(), 0);
  window->addSubview(spinner);
  time.advance(0.25, 3);
  // The phase comes from the time since startAnimating(), not from counted ticks: 0.5 s out of the
  // window plus 0.25 s in it is 0.75 of a one-second turn, and 0.75 x 12 = 9.
  EXPECT_EQ(spinner->phase(), 9);  // three quarters of a turn since it started
}

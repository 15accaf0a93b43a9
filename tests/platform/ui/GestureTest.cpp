// Gesture recognisers fed with synthetic touches through the application's dispatch.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/GestureRecognizer.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;
using State = GestureRecognizer::State;

namespace {

// Sends synthetic touches with hand-written timestamps to gesture recognisers attached to a view,
// and checks both what they report and what the view still receives. GestureFixture supplies the
// window and a 600 x 600 TouchCounter, and each case adds its own recognisers to that view. A
// recognised gesture shows up there as a cancelled touch instead of an ended one. Touch timestamps
// and the ManualTime clock are separate, so a case that depends on a timeout moves both.
class TouchCounter : public View {
 public:
  using View::View;
  // These count calls, not touches: one call carrying two touches adds one.
  int began = 0, ended = 0, cancelled = 0;
  void touchesBegan(const TouchSet&, const Event&) override { ++began; }
  void touchesEnded(const TouchSet&, const Event&) override { ++ended; }
  void touchesCancelled(const TouchSet&, const Event&) override { ++cancelled; }
};

// Members are built in this order, so the manual clock is in place before the window and view
// exist, and it is destroyed last.
struct GestureFixture {
  ManualTime time;
  std::shared_ptr<Window> window = screenWindow();
  std::shared_ptr<TouchCounter> view = std::make_shared<TouchCounter>(Rect{0, 0, 600, 600});
  GestureFixture() {
    // The pinch case needs this, since it puts two fingers on the same view.
    view->setMultipleTouchEnabled(true);
    window->addSubview(view);
  }
};

}  // namespace

TEST(Gestures, SingleAndDoubleTap) {
  GestureFixture f;
  int singles = 0, doubles = 0;
  auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++singles; });
  auto dbl = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
  dbl->numberOfTapsRequired = 2;
  // Lets the double tap be recognised even though the single tap has already fired on the same
  // touches.
  dbl->shouldRecognizeSimultaneously = [](GestureRecognizer&, GestureRecognizer&) { return true; };
  f.view->addGestureRecognizer(single);
  f.view->addGestureRecognizer(dbl);
  double t = 1;
  // Leaves t at the moment of release, so whatever is added to t before the next call is the gap
  // between two taps.
  auto tap = [&](Point p, double hold = 0.05) {
    touch(1, TouchPhase::Began, p, t);
    touch(1, TouchPhase::Ended, p, t + hold);
    t += hold;
  };
  tap({100, 100});
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(f.view->cancelled, 1);  // the recognised tap took its touch from the view
  EXPECT_EQ(f.view->ended, 0);
  t += 0.1;
  tap({102, 101});
  EXPECT_EQ(doubles, 1);
  // A second tap that comes too late: the double-tap recogniser failed meanwhile.
  t += 1;
  tap({100, 100});
  // Moves the clock as well as t, so that timers run out and not just the timestamps grow.
  f.time.advance(0.5);
  t += 0.5;
  tap({100, 100});
  EXPECT_EQ(doubles, 1);
  // All four taps count as single ones, including both halves of the double tap.
  EXPECT_EQ(singles, 4);
  // A tap that moves fails.
  touch(1, TouchPhase::Began, {100, 100}, t += 2);
  // 30 points sideways is too far for a tap, whereas the 2 point shift between the taps above was
  // accepted.
  touch(1, TouchPhase::Moved, {130, 100}, t += 0.05);
  touch(1, TouchPhase::Ended, {130, 100}, t += 0.05);
  EXPECT_EQ(singles, 4);
  EXPECT_EQ(f.view->ended, 1);  // that one reached the view
}

TEST(Gestures, PanReportsTranslationAndVelocity) {
  GestureFixture f;
  std::vector<State> states;
  Point translation, velocity;
  // The values are read inside the callback, because the recogniser has gone back to Possible by
  // the time the touches are over.
  auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
    states.push_back(g.state());
    auto& p = static_cast<PanGestureRecognizer&>(g);
    translation = p.translationInView(f.view.get());
    velocity = p.velocityInView(f.view.get());
  });
  f.view->addGestureRecognizer(pan);
  touch(1, TouchPhase::Began, {100, 100}, 1.0);
  touch(1, TouchPhase::Moved, {105, 100}, 1.1);  // within the hysteresis: nothing yet
  EXPECT_TRUE(states.empty());
  touch(1, TouchPhase::Moved, {130, 110}, 1.2);
  touch(1, TouchPhase::Moved, {150, 120}, 1.3);
  touch(1, TouchPhase::Ended, {150, 120}, 1.4);
  EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
  // Measured from the first touch at (100, 100), not from the point where the pan was recognised:
  // 150 - 100 = 50 and 120 - 100 = 20.
  EXPECT_NEAR(translation.x, 50, 1e-9);
  EXPECT_NEAR(translation.y, 20, 1e-9);
  // The release at the same point 0.1 s later does not bring the velocity down to 0.
  EXPECT_NEAR(velocity.x, 200, 1e-6);        // 20 points in 0.1 s
  EXPECT_EQ(pan->state(), State::Possible);  // reset after the touches left
  EXPECT_EQ(f.view->cancelled, 1);
}

TEST(Gestures, PinchScalesWithTheDistance) {
  GestureFixture f;
  std::vector<double> scales;
  auto pinch = std::make_shared<PinchGestureRecognizer>(
      [&](GestureRecognizer& g) { scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale()); });
  f.view->addGestureRecognizer(pinch);
  // The fingers start 100 points apart, which is scale 1. The moves to 150 and 200 points give 1.5
  // and 2.
  touches({{1, TouchPhase::Began, {200, 300}}, {2, TouchPhase::Began, {300, 300}}}, 1);
  touches({{1, TouchPhase::Moved, {175, 300}}, {2, TouchPhase::Moved, {325, 300}}}, 1.1);
  touches({{1, TouchPhase::Moved, {150, 300}}, {2, TouchPhase::Moved, {350, 300}}}, 1.2);
  EXPECT_EQ(pinch->state(), State::Changed);
  EXPECT_NEAR(pinch->velocity(), 5.0, 1e-6);  // from 1.5 to 2 in 0.1 s
  // Lifting one finger ends the pinch, but it returns to Possible only when the second has left
  // too.
  touches({{1, TouchPhase::Ended, {150, 300}}}, 1.3);
  EXPECT_EQ(pinch->state(), State::Ended);
  touches({{2, TouchPhase::Ended, {350, 300}}}, 1.4);
  ASSERT_EQ(scales.size(), 3u);
  EXPECT_NEAR(scales[0], 1.5, 1e-9);
  EXPECT_NEAR(scales[1], 2.0, 1e-9);
  EXPECT_EQ(pinch->state(), State::Possible);
}

TEST(Gestures, SwipesInTheirDirectionsOnlyAndQuickly) {
  GestureFixture f;
  unsigned seen = 0;
  auto swipe = std::make_shared<SwipeGestureRecognizer>(
      [&](GestureRecognizer& g) { seen |= static_cast<SwipeGestureRecognizer&>(g).recognizedDirection(); });
  // The direction is a bit mask, so one recogniser can accept several directions and
  // recognizedDirection tells which one was made.
  swipe->direction = SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Up;
  f.view->addGestureRecognizer(swipe);
  struct Case {
    Point to;
    double duration;
    unsigned expected;
  } cases[] = {
      {{240, 300}, 0.2, SwipeGestureRecognizer::Left},  // 60 points left
      {{300, 230}, 0.2, SwipeGestureRecognizer::Up},
      {{360, 300}, 0.2, 0},  // right is not asked for
      {{240, 250}, 0.2, 0},  // too slanted
      {{200, 300}, 0.8, 0},  // too slow
  };
  double t = 1;
  for (const auto& c : cases) {
    // The callback only adds bits, so this must be cleared for each case. A value still 0
    // afterwards means that nothing was recognised.
    seen = 0;
    touch(1, TouchPhase::Began, {300, 300}, t);
    touch(1, TouchPhase::Moved, c.to, t + c.duration);
    touch(1, TouchPhase::Ended, c.to, t + c.duration + 0.01);
    EXPECT_EQ(seen, c.expected) << c.to.x << "," << c.to.y;
    // Keeps the cases well apart in time, so that no touch is taken together with the one before.
    t += 5;
  }
  // shouldBegin can refuse.
  swipe->shouldBegin = [](GestureRecognizer&) { return false; };
  seen = 0;
  touch(1, TouchPhase::Began, {300, 300}, t);
  // 100 points left in 0.1 s is longer and quicker than the first accepted case, so only
  // shouldBegin holds it back.
  touch(1, TouchPhase::Moved, {200, 300}, t + 0.1);
  touch(1, TouchPhase::Ended, {200, 300}, t + 0.2);
  EXPECT_EQ(seen, 0u);
}

// Scroll views under synthetic touches and the manual clock: drags, flings, bounces,
// animated offsets, scrolling a rectangle into view, and touches taken from the content.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;

namespace {

struct ScrollRecorder : ScrollViewDelegate {
  int scrolls = 0, beginDrags = 0, endDrags = 0, beginDecels = 0, endDecels = 0, endAnimations = 0;
  bool lastWillDecelerate = false;
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
  void scrollViewWillBeginDragging(ScrollView&) override { ++beginDrags; }
  void scrollViewDidEndDragging(ScrollView&, bool d) override {
    ++endDrags;
    lastWillDecelerate = d;
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { ++beginDecels; }
  void scrollViewDidEndDecelerating(ScrollView&) override { ++endDecels; }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++endAnimations; }
};

// A 400 x 300 scroll view at (100, 100) on the screen over 3000 points of content.
struct ScrollFixture {
  ManualTime time;
  std::shared_ptr<Window> window;
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{100, 100, 400, 300});
  ScrollRecorder delegate;
  double t = 10;  // touch timestamps (seconds)

  ScrollFixture() {
    Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 1);
    window = screenWindow();
    scroll->setContentSize({400, 3000});
    scroll->setDelegate(&delegate);
    window->addSubview(scroll);
  }
  ~ScrollFixture() { scroll->setDelegate(nullptr); }
  double maxY() const { return scroll->maximumContentOffset().y; }

  // A finger from `from` to `to` (screen points) in `steps` moves over `seconds`, resting
  // `rest` seconds before it lifts. The clock moves with the touches.
  void drag(Point from, Point to, int steps, double seconds, double rest = 0) {
    touch(1, TouchPhase::Began, from, t);
    for (int i = 1; i <= steps; ++i) {
      double f = double(i) / steps;
      t += seconds / steps;
      time.advance(seconds / steps);
      touch(1, TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, t);
    }
    t += rest;
    if (rest > 0) time.advance(rest);
    touch(1, TouchPhase::Ended, to, t);
  }
  void tap(Point p) {
    touch(1, TouchPhase::Began, p, t);
    touch(1, TouchPhase::Ended, p, t + 0.05);
    t += 0.5;
  }
  // Runs the motions for `seconds` at 60 frames a second.
  void run(double seconds) { time.advance(seconds, int(std::ceil(seconds * 60))); }
};

}  // namespace

TEST(Scroll, FlingCoastsAndStopsInsideTheContent) {
  ScrollFixture f;
  // 200 points up in 0.1 s: 2000 points a second when the finger lifts.
  f.drag({300, 350}, {300, 150}, 10, 0.1);
  EXPECT_EQ(f.delegate.beginDrags, 1);
  EXPECT_TRUE(f.delegate.lastWillDecelerate);
  EXPECT_TRUE(f.scroll->isDecelerating());
  double start = f.scroll->contentOffset().y, last = start;
  EXPECT_NEAR(start, 180, 1);  // the first move (20 points) only told a drag from a tap
  bool monotonic = true;
  for (int i = 0; i < 360 && f.scroll->isDecelerating(); ++i) {
    f.time.advance(1.0 / 60);
    monotonic = monotonic && f.scroll->contentOffset().y >= last;
    last = f.scroll->contentOffset().y;
  }
  EXPECT_TRUE(monotonic);
  EXPECT_FALSE(f.scroll->isDecelerating());
  EXPECT_EQ(f.delegate.endDecels, 1);
  // It coasts v / k = 2000 / (1000 ln(1 / 0.998)) points further.
  EXPECT_NEAR(last - start, 2000 / (-1000 * std::log(ScrollView::kDecelerationNormal)), 3);
  EXPECT_GE(last, 0);
  EXPECT_LE(last, f.maxY());

  // Near the bottom a fling runs past the edge and comes back to rest on it.
  f.scroll->setContentOffset({0, f.maxY() - 100});
  f.drag({300, 350}, {300, 150}, 10, 0.1);
  double furthest = 0;
  for (int i = 0; i < 360 && f.scroll->isDecelerating(); ++i) {
    f.time.advance(1.0 / 60);
    furthest = std::max(furthest, f.scroll->contentOffset().y);
  }
  EXPECT_GT(furthest, f.maxY() + 5);
  EXPECT_LT(furthest, f.maxY() + 100);
  EXPECT_EQ(f.scroll->contentOffset().y, f.maxY());
  EXPECT_EQ(f.delegate.endDecels, 2);
}

TEST(Scroll, FingerThatRestsBeforeLiftingLeavesTheContentStill) {
  ScrollFixture f;
  f.drag({300, 350}, {300, 150}, 10, 0.1, 0.3);
  EXPECT_FALSE(f.delegate.lastWillDecelerate);
  EXPECT_FALSE(f.scroll->isDecelerating());
  double at = f.scroll->contentOffset().y;
  f.run(1);
  EXPECT_EQ(f.scroll->contentOffset().y, at);
}

TEST(Scroll, DragPastTheEdgeStretchesAndBouncesBack) {
  ScrollFixture f;
  // Pulled 200 points down from the top, the content shows 300 (1 - 1 / (1 + 0.55 * 200 / 300)).
  f.drag({300, 150}, {300, 360}, 20, 1.0, 0.3);
  double pulled = -f.scroll->contentOffset().y;
  EXPECT_NEAR(pulled, 300 * (1 - 1 / (1 + 0.55 * 200 / 300)), 1);
  EXPECT_TRUE(f.delegate.lastWillDecelerate);
  f.run(1);
  EXPECT_EQ(f.scroll->contentOffset().y, 0);
  EXPECT_EQ(f.delegate.endDecels, 1);

  // Without bounces the content stops at the edge.
  f.scroll->setBounces(false);
  f.drag({300, 150}, {300, 360}, 20, 1.0, 0.3);
  EXPECT_EQ(f.scroll->contentOffset().y, 0);
  EXPECT_FALSE(f.delegate.lastWillDecelerate);
}

TEST(Scroll, AnimatedOffsetEndsOnTarget) {
  ScrollFixture f;
  f.scroll->setContentOffset({0, 900}, true);
  EXPECT_TRUE(f.scroll->isScrollAnimating());
  EXPECT_EQ(f.scroll->contentOffset().y, 0);
  f.time.advance(ScrollView::kScrollAnimationDuration / 2, 9);
  EXPECT_NEAR(f.scroll->contentOffset().y, 450, 1);
  f.time.advance(ScrollView::kScrollAnimationDuration / 2 + 0.02, 10);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 900}));
  EXPECT_FALSE(f.scroll->isScrollAnimating());
  EXPECT_EQ(f.delegate.endAnimations, 1);
  EXPECT_GT(f.delegate.scrolls, 10);
  // A new offset from code during the animation wins.
  f.scroll->setContentOffset({0, 100}, true);
  f.time.advance(0.1, 6);
  f.scroll->setContentOffset({0, 50});
  f.run(0.5);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 50}));
  EXPECT_EQ(f.delegate.endAnimations, 1);
}

TEST(Scroll, ScrollRectToVisibleMovesAsLittleAsNeeded) {
  struct Case {
    const char* what;
    double startY;
    Rect rect;
    double wantY;
  };
  for (const Case& c : std::vector<Case>{
           {"below the fold: its bottom at the bottom", 0, {0, 500, 400, 40}, 240},
           {"above: its top at the top", 1000, {0, 700, 400, 40}, 700},
           {"already seen: nothing moves", 1000, {0, 1100, 400, 40}, 1000},
           {"taller than the view: its top", 0, {0, 800, 400, 900}, 800},
           {"past the end: the last offset", 0, {0, 2990, 400, 40}, 2700},
           {"not finite: ignored", 300, {0, NAN, 400, 40}, 300},
       }) {
    ScrollFixture f;
    f.scroll->setContentOffset({0, c.startY});
    f.scroll->scrollRectToVisible(c.rect, false);
    EXPECT_EQ(f.scroll->contentOffset().y, c.wantY) << c.what;
  }
  // Animated, it gets there too.
  ScrollFixture f;
  f.scroll->scrollRectToVisible({0, 500, 400, 40}, true);
  f.run(0.5);
  EXPECT_EQ(f.scroll->contentOffset().y, 240);
}

TEST(Scroll, DragTakesTheTouchFromTheButtonUnderIt) {
  ScrollFixture f;
  auto button = std::make_shared<Button>(Rect{50, 50, 200, 60});  // screen (150..350, 150..210)
  f.scroll->addSubview(button);
  std::vector<std::string> events;
  button->addTarget([&](Control&) { events.push_back("down"); }, kTouchDown);
  button->addTarget([&](Control&) { events.push_back("up-inside"); }, kTouchUpInside);
  button->addTarget([&](Control&) { events.push_back("cancel"); }, kTouchCancel);
  f.tap({200, 180});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
  events.clear();
  touch(1, TouchPhase::Began, {200, 180}, f.t);
  EXPECT_TRUE(button->isHighlighted());
  touch(1, TouchPhase::Moved, {200, 176}, f.t + 0.02);  // a little: still the button's
  EXPECT_TRUE(button->isHighlighted());
  touch(1, TouchPhase::Moved, {200, 150}, f.t + 0.04);
  EXPECT_FALSE(button->isHighlighted());
  touch(1, TouchPhase::Moved, {200, 120}, f.t + 0.06);
  touch(1, TouchPhase::Ended, {200, 120}, f.t + 0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
  EXPECT_NEAR(f.scroll->contentOffset().y, 30, 1e-9);  // moved by the drag after it began
  f.t += 1;

  // Across the axis it scrolls along, the drag is not the scroll view's: a swipe on the
  // superview takes it, and the content stays.
  int swipes = 0;
  auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
  swipe->direction = SwipeGestureRecognizer::Right;
  f.window->addGestureRecognizer(swipe);
  f.drag({150, 250}, {300, 252}, 5, 0.1);
  EXPECT_EQ(swipes, 1);
  EXPECT_NEAR(f.scroll->contentOffset().y, 30, 1e-9);
  EXPECT_EQ(f.delegate.beginDrags, 1);
}

TEST(Scroll, TouchOnMovingContentStopsItAndReachesNothingElse) {
  ScrollFixture f;
  auto button = std::make_shared<Button>(Rect{0, 0, 400, 3000});
  f.scroll->addSubview(button);
  int ups = 0;
  button->addTarget([&](Control&) { ++ups; }, kTouchUpInside);
  f.drag({300, 350}, {300, 150}, 10, 0.1);
  EXPECT_EQ(ups, 0);
  f.time.advance(0.2, 12);
  ASSERT_TRUE(f.scroll->isDecelerating());
  f.tap({300, 250});
  EXPECT_FALSE(f.scroll->isDecelerating());
  EXPECT_EQ(f.delegate.endDecels, 1);
  EXPECT_EQ(ups, 0);
  double at = f.scroll->contentOffset().y;
  f.run(1);
  EXPECT_EQ(f.scroll->contentOffset().y, at);
  f.tap({300, 250});  // still content now: the button has it
  EXPECT_EQ(ups, 1);

  // A tap that stops a bounce lets it finish when the finger lifts.
  f.scroll->setContentOffset({0, 0});
  f.drag({300, 150}, {300, 360}, 20, 1.0, 0.3);
  f.time.advance(0.05, 3);
  f.tap({300, 250});
  f.run(1);
  EXPECT_EQ(f.scroll->contentOffset().y, 0);
}

TEST(Scroll, UntrustedSizesAndOffsetsAreClamped) {
  ScrollFixture f;
  f.scroll->setContentSize({-5, NAN});
  EXPECT_EQ(f.scroll->contentSize(), (Size{0, 0}));
  f.scroll->setContentSize({INFINITY, 1000});
  EXPECT_EQ(f.scroll->contentSize(), (Size{0, 1000}));
  f.scroll->setContentInset({-10, NAN, INFINITY, 4});
  EXPECT_EQ(f.scroll->contentInset(), (EdgeInsets{0, 0, 0, 4}));
  f.scroll->setContentOffset({0, 200});
  f.scroll->setContentOffset({NAN, 50});
  f.scroll->setContentOffset({0, -INFINITY}, true);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 200}));
  EXPECT_EQ(f.scroll->maximumContentOffset(), (Point{0, 700}));
  f.scroll->setDecelerationRate(NAN);
  EXPECT_EQ(f.scroll->decelerationRate(), ScrollView::kDecelerationNormal);
  // Content smaller than the view: nothing to scroll, no drag begins.
  f.scroll->setContentSize({100, 100});
  f.scroll->setContentOffset({0, 0});
  f.drag({300, 350}, {300, 150}, 10, 0.1);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 0}));
  EXPECT_EQ(f.delegate.beginDrags, 0);
}

// The mouse wheel over a scroll view moves the content a step a notch within its resting
// offsets (the delegate hears it), from wherever the pointer is over the content; a
// strip that only scrolls sideways takes the vertical wheel sideways; a view with
// nothing to scroll passes the wheel on to its superview.
TEST(Scroll, TheWheelScrollsWithinTheContentAndOtherwisePassesOn) {
  ScrollFixture f;
  auto& app = Application::shared();
  const double step = ScrollView::kWheelStep;
  struct Case {
    double dx, dy, expectedY;
  } cases[] = {{0, 3, 3 * step}, {0, -1, 2 * step}, {0, -10, 0}, {0, 0.5, step / 2}, {0, 1000, f.maxY()}};
  for (const Case& c : cases) {
    EXPECT_TRUE(app.scrollWheel({300, 250}, c.dx, c.dy, f.t)) << c.dy;
    EXPECT_DOUBLE_EQ(f.scroll->contentOffset().y, c.expectedY) << c.dy;
  }
  EXPECT_EQ(f.delegate.scrolls, 5);
  EXPECT_EQ(f.delegate.beginDrags, 0);

  // A row of buttons that only scrolls sideways: the wheel turns it along.
  auto strip = std::make_shared<ScrollView>(Rect{600, 100, 300, 50});
  strip->setContentSize({1200, 50});
  f.window->addSubview(strip);
  EXPECT_TRUE(app.scrollWheel({700, 120}, 0, 2, f.t));
  EXPECT_DOUBLE_EQ(strip->contentOffset().x, 2 * step);

  // Nothing to scroll: the superview (a view that takes the wheel) hears it.
  struct Taker : View {
    using View::View;
    int turns = 0;
    bool scrollWheel(const WheelInput&) override { return ++turns > 0; }
  };
  auto taker = std::make_shared<Taker>(Rect{100, 450, 400, 200});
  auto full = std::make_shared<ScrollView>(Rect{0, 0, 400, 200});
  full->setContentSize({400, 100});
  taker->addSubview(full);
  f.window->addSubview(taker);
  EXPECT_TRUE(app.scrollWheel({200, 500}, 0, 1, f.t));
  EXPECT_EQ(taker->turns, 1);
  EXPECT_DOUBLE_EQ(full->contentOffset().y, 0);
  // Over nothing that takes the wheel, it is not used.
  EXPECT_FALSE(app.scrollWheel({50, 700}, 0, 1, f.t));
}

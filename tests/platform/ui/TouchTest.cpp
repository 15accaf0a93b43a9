// Touch routing: hit views, locations through transforms, tap counts, the responder
// chain, multiple touch, and controls.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Control.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;

namespace {

// Views hold this by reference and append to it in call order, so a test declares its Log before
// its views and lets them die first.
struct Log {
  std::vector<std::string> lines;
};

class RecordingView : public View {
 public:
  RecordingView(Rect f, Log& log, std::string name) : View(f), log_(log), name_(std::move(name)) {}
  void touchesBegan(const TouchSet& t, const Event&) override { record("began", t); }
  void touchesMoved(const TouchSet& t, const Event&) override { record("moved", t); }
  void touchesEnded(const TouchSet& t, const Event&) override { record("ended", t); }
  void touchesCancelled(const TouchSet& t, const Event&) override { record("cancelled", t); }
  TouchSet last;

 private:
  // Keeps the set for later queries, then logs its size with the first touch's place and tap
  // count. The place is in this view's own space even when a subview was hit; t must not be empty,
  // as front() is read.
  void record(const char* what, const TouchSet& t) {
    last = t;
    Point p = t.front()->locationInView(this);
    // The tap count stays last and a single digit: TapCountsGrowForQuickNearbyTaps reads it back
    // as the line's last character.
    log_.lines.push_back(name_ + " " + what + " " + std::to_string(t.size()) + " at " +
                         std::to_string(int(std::round(p.x))) + "," + std::to_string(int(std::round(p.y))) + " taps " +
                         std::to_string(t.front()->tapCount()));
  }
  Log& log_;
  std::string name_;
};

// Overrides no touch handler, so what it is sent goes on to its superview by the inherited
// behaviour.
class Forwarding : public View {
 public:
  using View::View;
};

}  // namespace

TEST(Touches, GoToTheHitViewWithLocationsInItsTransformedSpace) {
  Log log;
  auto window = screenWindow();
  auto panel = std::make_shared<RecordingView>(Rect{100, 100, 200, 100}, log, "panel");
  panel->setTransform(AffineTransform::scale(2, 2));  // covers (0, 50) to (400, 250)
  window->addSubview(panel);
  // Scaling is about the centre (200, 150): (20, 60) lies (-180, -90) from it, halved (-90, -45),
  // and adding the local centre (100, 50) gives (10, 5).
  touch(1, TouchPhase::Began, {20, 60}, 1.0);
  touch(1, TouchPhase::Moved, {40, 80}, 1.1);
  touch(1, TouchPhase::Ended, {40, 80}, 1.2);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0], "panel began 1 at 10,5 taps 1");
  EXPECT_EQ(log.lines[1], "panel moved 1 at 20,15 taps 1");
  EXPECT_EQ(log.lines[2], "panel ended 1 at 20,15 taps 1");
  // The touch ended where its last move had been, so the previous place is that move's 20, not the
  // 10 it began at.
  Point previous = panel->last.front()->previousLocationInView(panel.get());
  EXPECT_NEAR(previous.x, 20, 1e-9);
  EXPECT_DOUBLE_EQ(panel->last.front()->timestamp(), 1.2);
  EXPECT_EQ(Application::shared().activeTouchCount(), 0u);
}

TEST(Touches, TapCountsGrowForQuickNearbyTaps) {
  Log log;
  auto window = screenWindow();
  auto v = std::make_shared<RecordingView>(Rect{0, 0, 500, 500}, log, "v");
  window->addSubview(v);
  double t = 10;
  auto tap = [&](Point p) {
    touch(1, TouchPhase::Began, p, t);
    touch(1, TouchPhase::Ended, p, t + 0.05);
    t += 0.2;
  };
  tap({100, 100});
  tap({105, 100});
  tap({104, 98});
  tap({300, 300});  // far away: a new count
  t += 1;
  tap({300, 300});  // too late: a new count
  // A drag that ends next to where the next touch begins is no tap.
  touch(1, TouchPhase::Began, {100, 300}, t);
  // The lift lands on the next tap's spot 0.1 s before it, so time and distance alone would give
  // that tap a count of 2; the 200 points moved rule it out.
  touch(1, TouchPhase::Moved, {300, 300}, t + 0.05);
  touch(1, TouchPhase::Ended, {300, 300}, t + 0.1);
  t += 0.2;
  tap({300, 300});
  std::vector<int> counts;
  for (auto& l : log.lines)
    if (l.find("began") != std::string::npos) counts.push_back(l.back() - '0');
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 1, 1, 1}));
}

TEST(Touches, UnhandledTouchesClimbTheResponderChain) {
  Log log;
  auto window = screenWindow();
  auto parent = std::make_shared<RecordingView>(Rect{0, 0, 300, 300}, log, "parent");
  // The touch hits the child at its local (10, 10); the parent logs (20, 20) since it converts to
  // its own space.
  auto child = std::make_shared<Forwarding>(Rect{10, 10, 50, 50});
  parent->addSubview(child);
  window->addSubview(parent);
  touch(1, TouchPhase::Began, {20, 20}, 1);
  touch(1, TouchPhase::Ended, {20, 20}, 1.1);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], "parent began 1 at 20,20 taps 1");
  EXPECT_EQ(log.lines[1].rfind("parent ended", 0), 0u);
}

TEST(Touches, MultipleTouchOnlyWhereEnabled) {
  Log log;
  auto window = screenWindow();
  auto single = std::make_shared<RecordingView>(Rect{0, 0, 300, 300}, log, "single");
  auto multi = std::make_shared<RecordingView>(Rect{400, 0, 300, 300}, log, "multi");
  multi->setMultipleTouchEnabled(true);
  window->addSubview(single);
  window->addSubview(multi);
  // Both fingers arrive in one event; the second on single is dropped and not counted as active,
  // so 1 + 2 = 3 remain below.
  touches({{1, TouchPhase::Began, {10, 10}}, {2, TouchPhase::Began, {20, 20}}}, 1);
  touches({{3, TouchPhase::Began, {410, 10}}, {4, TouchPhase::Began, {420, 20}}}, 1);
  EXPECT_EQ(log.lines[0].rfind("single began 1", 0), 0u);
  EXPECT_EQ(log.lines[1].rfind("multi began 2", 0), 0u);
  EXPECT_EQ(Application::shared().activeTouchCount(), 3u);
  Application::shared().cancelAllTouches(2);
  EXPECT_EQ(Application::shared().activeTouchCount(), 0u);
  EXPECT_NE(log.lines.back().find("cancelled"), std::string::npos);
}

TEST(Touches, ControlsSendTheirEvents) {
  auto window = screenWindow();
  auto button = std::make_shared<Button>(Rect{100, 100, 80, 40});
  window->addSubview(button);
  std::vector<std::string> events;
  button->addTarget([&](Control&) { events.push_back("down"); }, kTouchDown);
  button->addTarget([&](Control&) { events.push_back("up-inside"); }, kTouchUpInside);
  button->addTarget([&](Control&) { events.push_back("up-outside"); }, kTouchUpOutside);
  int exitId = button->addTarget([&](Control&) { events.push_back("exit"); }, kTouchDragExit);
  touch(1, TouchPhase::Began, {120, 120}, 1);
  EXPECT_TRUE(button->isHighlighted());
  // The button ends at (180, 140), so this is 20 points right and 10 below: no exit, and the lift
  // still counts as inside.
  touch(1, TouchPhase::Moved, {200, 150}, 1.1);  // within the 70 points of slack
  touch(1, TouchPhase::Ended, {200, 150}, 1.2);
  EXPECT_FALSE(button->isHighlighted());
  touch(2, TouchPhase::Began, {120, 120}, 3);
  touch(2, TouchPhase::Moved, {400, 400}, 3.1);
  button->removeTarget(exitId);
  // In and out again would send a second exit; with that target gone mid-touch, the list holds
  // just one.
  touch(2, TouchPhase::Moved, {120, 120}, 3.15);
  touch(2, TouchPhase::Moved, {400, 400}, 3.2);
  touch(2, TouchPhase::Ended, {400, 400}, 3.3);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside", "down", "exit", "up-outside"}));
  button->setEnabled(false);
  touch(3, TouchPhase::Began, {120, 120}, 5);
  touch(3, TouchPhase::Ended, {120, 120}, 5.1);
  EXPECT_EQ(events.size(), 5u);
}

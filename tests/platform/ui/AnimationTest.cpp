// View animations under the manual clock: what is shown while they run, completions,
// replacement, and hit-testing on the model.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;

TEST(Animations, ModelChangesAtOnceWhileThePresentationMoves) {
  ManualTime time;
  auto window = screenWindow();
  auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
  window->addSubview(v);
  std::vector<bool> completions;
  AnimationOptions linear{AnimationCurve::Linear};
  View::animate(
      1.0,
      [&] {
        v->setFrame({200, 0, 100, 100});
        v->setAlpha(0.5);
      },
      [&](bool finished) { completions.push_back(finished); }, 0, linear);
  EXPECT_EQ(v->frame(), (Rect{200, 0, 100, 100}));  // the model
  EXPECT_NEAR(v->presentationFrame().x(), 0, 1e-9);
  time.advance(0.25);
  EXPECT_NEAR(v->presentationFrame().x(), 50, 1e-6);
  EXPECT_NEAR(v->presentationAlpha(), 0.875, 1e-6);
  // While it moves the view takes no touches; hit-testing uses the model, so the old
  // place is already empty.
  EXPECT_EQ(window->hitTest({20, 20}, nullptr), window.get());
  EXPECT_EQ(window->hitTest({220, 20}, nullptr), window.get());
  auto interactive = std::make_shared<View>(Rect{0, 300, 100, 100});
  window->addSubview(interactive);
  View::animate(1.0, [&] { interactive->setFrame({200, 300, 100, 100}); }, {}, 0, {AnimationCurve::Linear, true});
  EXPECT_EQ(window->hitTest({220, 320}, nullptr), interactive.get());
  time.advance(0.5, 5);
  EXPECT_TRUE(completions.empty());
  time.advance(0.3, 3);
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_FALSE(v->hasAnimations());
  EXPECT_EQ(window->hitTest({220, 20}, nullptr), v.get());
  EXPECT_NEAR(v->presentationFrame().x(), 200, 1e-9);
}

TEST(Animations, EaseInOutIsSymmetricAndSlowAtTheEnds) {
  ManualTime time;
  auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
  View::animate(1.0, [&] { v->setCenter({105, 5}); });  // from x 5 to 105
  time.advance(0.1);
  double early = v->presentationFrame().midX() - 5;
  time.advance(0.4);
  EXPECT_NEAR(v->presentationFrame().midX() - 5, 50, 1e-6);
  EXPECT_LT(early, 10 * 0.5);  // slower than linear at the start
}

TEST(Animations, ReplacedAndRemovedAnimationsCompleteUnfinished) {
  ManualTime time;
  auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
  std::vector<std::string> done;
  AnimationOptions linear{AnimationCurve::Linear};
  View::animate(
      1.0,
      [&] {
        v->setCenter({105, 5});
      },
      [&](bool f) { done.push_back(f ? "first:yes" : "first:no"); }, 0, linear);
  time.advance(0.5);
  double shown = v->presentationFrame().midX();
  // A new animation of the same property starts from what is shown.
  View::animate(
      1.0,
      [&] {
        v->setCenter({5, 5});
      },
      [&](bool f) { done.push_back(f ? "second:yes" : "second:no"); }, 0, linear);
  EXPECT_NEAR(v->presentationFrame().midX(), shown, 1e-9);
  time.advance(0.01);
  EXPECT_EQ(done, std::vector<std::string>{"first:no"});
  time.advance(1.0, 10);
  EXPECT_EQ(done, (std::vector<std::string>{"first:no", "second:yes"}));
  View::animate(
      1.0, [&] { v->setAlpha(0); }, [&](bool f) { done.push_back(f ? "third:yes" : "third:no"); });
  v->removeAllAnimations();
  EXPECT_NEAR(v->presentationAlpha(), 0, 1e-9);
  time.advance(0.01);
  EXPECT_EQ(done.back(), "third:no");
}

TEST(Animations, NothingToAnimateStillCompletesAtTheNextTurn) {
  ManualTime time;
  auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
  int calls = 0;
  View::animate(
      0.3, [&] { v->setAlpha(1); }, [&](bool f) { calls += f; });  // alpha is already 1
  EXPECT_EQ(calls, 0);
  RunLoop::main().runFor(0);
  EXPECT_EQ(calls, 1);
  // Without animation the change is shown at once.
  View::performWithoutAnimation([&] { View::animate(1, [&] { v->setCenter({50, 50}); }); });
  EXPECT_NEAR(v->presentationFrame().midX(), 50, 1e-9);
  // Delayed animations show the old value until they start.
  View::animate(1, [&] { v->setCenter({150, 50}); }, {}, 0.5, {AnimationCurve::Linear});
  time.advance(0.5);
  EXPECT_NEAR(v->presentationFrame().midX(), 50, 1e-9);
  time.advance(0.5);
  EXPECT_NEAR(v->presentationFrame().midX(), 100, 1e-6);
}

TEST(Animations, LayoutInsideTheBlockAnimatesTheSubviews) {
  ManualTime time;
  auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto child = std::make_shared<View>(Rect{0, 0, 100, 100});
  child->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  parent->addSubview(child);
  View::animate(1, [&] { parent->setFrame({0, 0, 200, 100}); }, {}, 0, {AnimationCurve::Linear});
  time.advance(0.5);
  EXPECT_NEAR(child->presentationFrame().width(), 150, 1e-6);
  EXPECT_NEAR(child->frame().width(), 200, 1e-9);
}

namespace {

// A view that draws itself blue all over.
class AllBlueView : public View {
 public:
  using View::View;
  void drawRect(graphics::Context& c, const Rect& r) override {
    c.setFillColor(Color::rgba(0, 0, 1));
    c.fillRect(r);
  }
};

}  // namespace

// Half-way through a resize a drawn view (a picture's slow zoom) fills the frame shown at
// that moment: neither a band of it left empty nor drawn past its edge.
TEST(Animations, ADrawnViewFillsItsInterpolatedBoundsHalfWayThroughAResize) {
  const struct {
    const char* name;
    Rect from, to;
  } resizes[] = {
      {"growing", {0, 0, 100, 100}, {0, 0, 200, 200}},
      {"shrinking", {0, 0, 200, 200}, {0, 0, 100, 100}},
      {"growing about its centre", {50, 50, 100, 100}, {0, 0, 200, 200}},
  };
  for (const auto& r : resizes) {
    SCOPED_TRACE(r.name);
    ManualTime time;
    auto window = screenWindow();
    window->setBackgroundColor(Color::rgba(0, 0, 0));
    auto view = std::make_shared<AllBlueView>(r.from);
    view->setBackgroundColor(std::nullopt);
    view->setOpaque(false);
    window->addSubview(view);
    Application::shared().composeScreen();
    View::animate(
        1.0, [&] { view->setFrame(r.to); }, {}, 0, AnimationOptions{AnimationCurve::Linear});
    time.advance(0.5);
    const Rect shown = view->presentationFrame();
    ASSERT_NEAR(shown.width(), 150, 1e-6);
    auto screen = Application::shared().composeScreen();
    ASSERT_NE(screen, nullptr);
    const graphics::RGBA8 blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    for (const Point inside : {Point{shown.minX() + 3, shown.minY() + 3}, Point{shown.maxX() - 3, shown.maxY() - 3},
                               Point{shown.midX(), shown.maxY() - 3}})
      EXPECT_EQ(screen->pixel(int(inside.x), int(inside.y)), blue) << inside.x << "," << inside.y;
    for (const Point outside : {Point{shown.maxX() + 3, shown.midY()}, Point{shown.midX(), shown.maxY() + 3}})
      EXPECT_EQ(screen->pixel(int(outside.x), int(outside.y)), black) << outside.x << "," << outside.y;
    view->removeFromSuperview();
  }
}

// A slow animation that moves in steps shows whole steps and has the screen redrawn once
// a step, not at every frame; an animation waiting for its delay has it redrawn not at
// all until it starts.
TEST(Animations, SteppedAndDelayedAnimationsRedrawOnlyWhenWhatIsShownMoves) {
  ManualTime time;
  auto window = screenWindow();
  auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
  window->addSubview(v);
  AnimationOptions stepped{AnimationCurve::Linear};
  stepped.step = 0.05;
  View::animate(
      1.0,
      [&] {
        v->setFrame({200, 0, 100, 100});
      },
      {}, 0, stepped);
  time.advance(0.07);
  EXPECT_NEAR(v->presentationFrame().x(), 10, 1e-6) << "0.05 s of the 1 s path";
  auto redrawsOver = [&](double seconds) {
    takeScreenNeedsDisplay();
    int redraws = 0;
    for (int frame = 0; frame < int(std::lround(seconds * 60)); ++frame) {
      time.advance(1.0 / 60);
      if (takeScreenNeedsDisplay()) ++redraws;
    }
    return redraws;
  };
  int redraws = redrawsOver(0.5);
  EXPECT_GE(redraws, 9);
  EXPECT_LE(redraws, 11) << "ten steps in half a second";
  time.advance(0.5, 10);
  EXPECT_FALSE(v->hasAnimations());
  EXPECT_NEAR(v->presentationFrame().x(), 200, 1e-9);

  auto w = std::make_shared<View>(Rect{0, 200, 100, 100});
  window->addSubview(w);
  View::animate(
      0.5, [&] { w->setAlpha(0); }, {}, 1.0);
  EXPECT_EQ(redrawsOver(0.9), 0) << "nothing moves before the delay is over";
  EXPECT_GE(redrawsOver(0.3), 10) << "a smooth animation redraws at (nearly) every frame";
}

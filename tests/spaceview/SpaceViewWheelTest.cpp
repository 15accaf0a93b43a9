// The mouse wheel over the space view, from the SDL event on: the window host's
// translation, the window's dispatch to the view under the pointer, and the frame
// drawn when the host's frame turn closes.
#include <SDL.h>

#include "SpaceViewTestSupport.h"
#include "platform/host/internal/SdlEvents.h"
#include "platform/ui/GLView.h"
#include "platform/ui/Window.h"

namespace velmora::testing {
namespace {

using namespace CameraStep;

constexpr double kWheelWidth = 480, kWheelHeight = 320;  // points, one pixel each
constexpr double kNotchRatio = 1.2;                      // of the camera distance, a notch
constexpr double kMostNotchesAnEvent = 10;

class SpaceViewWheelTest : public SpaceViewFixture {
 protected:
  // The view filling a shown window, as the program shows it.
  SpaceView& makeWindowedView() {
    window = std::make_shared<ui::Window>(ui::Rect{{0, 0}, {kWheelWidth, kWheelHeight}});
    window->makeKeyAndVisible();
    SpaceView& v = makeView(kWheelWidth, kWheelHeight);
    window->addSubview(view);
    return v;
  }
  void TearDown() override {
    if (view) view->removeFromSuperview();
    window.reset();
    SpaceViewFixture::TearDown();
  }

  // One SDL wheel event over the middle of the window, as SDL reports it: `sdlY` notches
  // (> 0 turned away from the user), or a touchpad's fraction with `precise`; handled
  // as the window host handles it, in one frame turn. The frames drawn by that turn.
  std::uint64_t turnWheel(float sdlY, bool precise = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    if (precise)
      e.wheel.preciseY = sdlY;
    else
      e.wheel.y = Sint32(sdlY);
    e.wheel.mouseX = Sint32(kWheelWidth / 2);
    e.wheel.mouseY = Sint32(kWheelHeight / 2);
    std::vector<std::vector<ui::TouchInput>> touches;
    const std::uint64_t before = view->frameCount();
    {
      ui::FrameTurn turn;
      EXPECT_EQ(input.translate(e, touches), host::HostAction::Wheel);
      const host::WheelTurn& w = input.wheel();
      EXPECT_TRUE(ui::Application::shared().scrollWheel(w.location, w.dx, w.dy, clock->monotonic()));
    }
    EXPECT_TRUE(touches.empty()) << "the wheel is no touch";
    return view->frameCount() - before;
  }

  host::SdlEventTranslator input{1, int(kWheelWidth), int(kWheelHeight)};
  std::shared_ptr<ui::Window> window;
};

// A notch multiplies the camera distance by the wheel's step (turned towards the user:
// farther), as a pinch of that ratio does, and each notch is a frame.
TEST_F(SpaceViewWheelTest, NotchesMoveTheCameraAsAPinchOfTheSameRatioAndDrawAFrameEach) {
  SpaceView& v = makeWindowedView();
  const double step = kNotchRatio;
  struct Case {
    const char* name;
    float sdlY;
    bool precise;
    double ratio;  // of the camera distance
  };
  const Case cases[] = {
      {"towards the user: farther", -1, false, step},
      {"away from the user: nearer", 1, false, 1 / step},
      {"three notches at once", 3, false, std::pow(step, -3)},
      {"a touchpad's quarter notch", -0.25f, true, std::pow(step, 0.25)},
      {"a device gone wrong: at most a burst's worth", -100000, false, std::pow(step, kMostNotchesAnEvent)},
  };
  // What the distance legend reads when told of the change.
  std::vector<float> told;
  ObserverToken legend = camera().addObserver(SPACEVIEW_PROJECTION_HAS_CHANGED, nullptr, [&](const Notification&) {
    told.push_back(camera().sunDistanceToCamera());
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera().setCameraDistance(1.0f);
    told.clear();
    EXPECT_EQ(turnWheel(c.sdlY, c.precise), 1u) << "one frame for the notch";
    EXPECT_NEAR(camera().cameraDistance(), c.ratio, 1e-5 * c.ratio);
    EXPECT_EQ(camera().viewMode(), 0);
    ASSERT_FALSE(told.empty());
    EXPECT_FLOAT_EQ(told.back(), camera().sunDistanceToCamera()) << "the legend read the camera before the notch";
  }

  // The same as two fingers of that ratio: 240 points apart closing to 200.
  camera().setCameraDistance(1.0f);
  Fingers pinch(v);
  pinch.begin({{140, 160}, {380, 160}}, 10);
  pinch.move({0, 1}, {{160, 160}, {360, 160}}, 10.1);
  pinch.endAll(10.2);
  const float pinched = camera().cameraDistance();
  camera().setCameraDistance(1.0f);
  turnWheel(-1);
  EXPECT_FLOAT_EQ(camera().cameraDistance(), pinched);

  // Near a selected body the wheel stops where two fingers do.
  scene().selectBody(6);
  const float closest = camera().minimumCameraDistance();
  ASSERT_GT(closest, 0.0f);
  camera().setCameraDistance(closest * 1.1f);
  EXPECT_EQ(turnWheel(1), 1u);
  EXPECT_EQ(camera().cameraDistance(), closest);
}

// Past a scale's limits a notch starts the transition to the neighbouring scale, which
// no further notch interrupts; the largest distance is a stop.
TEST_F(SpaceViewWheelTest, PastAScaleLimitANotchStartsTheTransitionToTheNeighbouringScale) {
  SpaceView& v = makeWindowedView();
  struct Case {
    int mode;
    float distance;  // view units of the mode
    float sdlY;      // > 0 nearer
    int endMode;     // -1: no transition
  };
  const Case cases[] = {
      {0, 50, -1, -1}, {0, 90, -1, 1},   {1, 0.0045f, 1, 0}, {1, 100, -1, 2}, {2, 0.035f, 1, 1},
      {2, 6, -1, 3},   {3, 0.28f, 1, 2}, {3, 3.5f, -1, 4},   {4, 0.4f, 1, 3}, {4, 15, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " at " << c.distance << ", " << c.sdlY);
    camera().setViewMode(c.mode);
    camera().setCameraDistance(c.distance);
    auto scripts = record(ADD_ANIMATIONS_TO_SPACEVIEW);
    EXPECT_GE(turnWheel(c.sdlY), 1u);
    if (c.endMode < 0) {
      EXPECT_TRUE(scripts->posted.empty());
      EXPECT_FALSE(v.animationTimerIsRunning());
      if (c.mode == 4) EXPECT_FLOAT_EQ(camera().cameraDistance(), 15.687378f) << "the largest distance";
      continue;
    }
    ASSERT_EQ(scripts->posted.size(), 1u);
    ASSERT_TRUE(v.animationTimerIsRunning());
    EXPECT_FALSE(v.animationCanBeInterruptedByTouches());
    const float during = camera().cameraDistance();
    turnWheel(c.sdlY);
    EXPECT_EQ(camera().cameraDistance(), during) << "a notch does not break into the transition";
    EXPECT_TRUE(v.animationTimerIsRunning());
    advance(5, 0.05);
    EXPECT_FALSE(v.animationTimerIsRunning());
    EXPECT_EQ(camera().viewMode(), c.endMode);
  }

  // A step that may be interrupted stops at a notch, which then moves the camera.
  camera().setViewMode(0);
  camera().setCameraDistance(2.0f);
  NotificationCenter::defaultCenter().post(
      ADD_ANIMATIONS_TO_SPACEVIEW, nullptr,
      Value(Value::Dictionary{{kAnimations, Value::Array{step(kPause, 5.0f, {{kInterruptible, true}})}}}));
  ASSERT_TRUE(v.animationTimerIsRunning());
  turnWheel(-1);
  EXPECT_FALSE(v.animationTimerIsRunning());
  EXPECT_NEAR(camera().cameraDistance(), 2.0 * kNotchRatio, 1e-5);
}

}  // namespace
}  // namespace velmora::testing

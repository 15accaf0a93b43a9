// The sky view on a real GL ES 1.1 context: its surface, the frames it draws on
// demand, the change hooks, its notifications, the story-animation timer and the
// map search.
#include <GLES/gl.h>

#include "SkyviewTestSupport.h"
#include "platform/sensors/MotionProvider.h"
#include "projection/FOVComputer.h"
#include "services/AttitudeManager.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/SkyviewAnimation.h"

namespace velmora::testing {
namespace {

using SkyviewTest = SkyviewFixture;

// Writes the name of each hook it receives ("eye", "fov", "color") with its tag.
class HookRecorder : public OpenGLRenderer {
 public:
  HookRecorder(std::string tag, std::vector<std::string>* out) : tag_(std::move(tag)), out_(out) {}
  void updateAfterEyeViewChange() override { out_->push_back(tag_ + ":eye"); }
  void updateAfterFovChange() override { out_->push_back(tag_ + ":fov"); }
  void updateAfterColorChange() override { out_->push_back(tag_ + ":color"); }

 private:
  std::string tag_;
  std::vector<std::string>* out_;
};

// A story animation whose flat list fills a square of 40 points at the view's
// centre in a given colour, and which counts its steps.
class SquareAnimator : public SkyviewAnimation {
 public:
  explicit SquareAnimator(std::vector<std::string>* hooks = nullptr) : hooks_(hooks) {}
  void createObjectsFromDescriptors(const Value& d) override { descriptor_ = d; }
  const Value& animationDescriptor() const override { return descriptor_; }
  void advanceStep() override { ++steps; }
  void drawFlatProjection() override {
    const GLfloat square[] = {-20, -20, 0, 20, -20, 0, -20, 20, 0, 20, 20, 0};
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glVertexPointer(3, GL_FLOAT, 0, square);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Left as a careless layer would leave it: the view's next layers must not care.
    glEnable(GL_TEXTURE_2D);
    restoreOpenGLFlags();
  }
  void updateAfterEyeViewChange() override {
    if (hooks_) hooks_->push_back("animator:eye");
  }
  void updateAfterFovChange() override {
    if (hooks_) hooks_->push_back("animator:fov");
  }
  void updateAfterColorChange() override {
    if (hooks_) hooks_->push_back("animator:color");
  }
  int steps = 0;

 private:
  Value descriptor_;
  std::vector<std::string>* hooks_;
};

Value descriptor(const char* name) {
  Value::Dictionary step;
  step.set("name", name);
  return Value(Value::Array{Value(std::move(step))});
}

void postAnimation(const Value& d, const void* sender) {
  Value::Dictionary info;
  info.set("animationDescriptor", d);
  info.set("bookFolder", "book");
  NotificationCenter::defaultCenter().post(kTheaterSendsAnimation, sender, Value(std::move(info)));
}

TEST_F(SkyviewTest, SurfaceHasTheViewsPixelSizeAndTheReleaseIsAnnouncedOnce) {
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 2);
  auto released = record(kSkyviewHasBeenReleased);
  Skyview& sky = makeView(200, 150);
  EXPECT_EQ(sky.backingWidth(), 400);
  EXPECT_EQ(sky.backingHeight(), 300);
  EXPECT_EQ(projection().viewWidth(), 200);

  // A new frame size re-creates the surface on the next layout.
  sky.setFrame(ui::Rect{{0, 0}, {100, 80}});
  sky.layoutSubviews();
  EXPECT_EQ(sky.backingWidth(), 200);
  EXPECT_EQ(sky.backingHeight(), 160);
  ASSERT_NE(sky.presentedFrame(), nullptr);
  EXPECT_EQ(sky.presentedFrame()->pixelWidth(), 200);

  // Fonts loaded in the view's context go with the view.
  ASSERT_TRUE(sky.context()->makeCurrent());
  ASSERT_NE(FontsManager::sharedManager().fontTexture(0), kNoTexture);

  EXPECT_TRUE(released->posted.empty());
  view.reset();
  EXPECT_FALSE(FontsManager::sharedManager().fontsAreLoaded());
  ASSERT_EQ(released->posted.size(), 1u);
  EXPECT_EQ(released->posted[0].object, nullptr);
}

// Views are rebuilt when the user switches to the space view and back: each rebuild
// registers its layers' zoom factors anew, in place of the gone view's.
TEST_F(SkyviewTest, RebuiltViewsReuseTheZoomFactorSlots) {
  makeView(160, 120);
  const uint32_t once = FOVComputer::sharedComputer().nbParameters();
  ASSERT_GT(once, 0u);
  for (int rebuild = 0; rebuild < 6; ++rebuild) {
    view.reset();
    makeView(160, 120);
    EXPECT_EQ(FOVComputer::sharedComputer().nbParameters(), once) << rebuild;
  }
}

TEST_F(SkyviewTest, EmptySkyIsBlackAndALayerDrawsInItsProjection) {
  SkyviewAnimation::setFactory([](const std::string&) { return std::make_unique<SquareAnimator>(); });
  Skyview& sky = makeView(200, 160);
  // The view's own drawing, without the layers (the theme shows some of them at start).
  for (int slot = 0; slot < kSkyviewSlotCount; ++slot) sky.setRenderer(slot, nullptr);
  sky.drawView();
  auto frame = sky.presentedFrame();
  ASSERT_NE(frame, nullptr);
  for (auto [x, y] : {std::pair{0, 0}, {100, 80}, {199, 159}}) {
    graphics::RGBA8 p = frame->pixel(x, y);
    EXPECT_EQ(p.r + p.g + p.b, 0) << x << "," << y;
    EXPECT_EQ(p.a, 255);
  }

  // The flat group's origin is the view's centre, one unit a point.
  postAnimation(descriptor("square"), this);
  sky.drawView();
  frame = sky.presentedFrame();
  graphics::RGBA8 centre = frame->pixel(100, 80), inside = frame->pixel(100 + 17, 80 - 17),
                  outside = frame->pixel(100 + 23, 80);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(inside.g, 255);
  EXPECT_EQ(outside.g, 0);

  // The next frame starts from the common state again: the square is drawn untextured.
  sky.drawView();
  EXPECT_EQ(sky.presentedFrame()->pixel(100, 80).g, 255);
  GLboolean texturing = GL_TRUE;
  glGetBooleanv(GL_TEXTURE_2D, &texturing);
  EXPECT_EQ(texturing, GL_FALSE);
  SkyviewAnimation::setFactory({});
}

TEST_F(SkyviewTest, DrawsOnDemandAndNothingWhileIdle) {
  Skyview& sky = makeView();
  std::uint64_t frames = sky.frameCount();
  advance(2.0, 0.05);
  EXPECT_EQ(sky.frameCount(), frames) << "frames drawn while nothing changed";

  sky.rendererNeedsDisplay(nullptr);
  EXPECT_EQ(sky.frameCount(), frames + 1);
  advance(1.0, 0.05);
  EXPECT_EQ(sky.frameCount(), frames + 1);

  NotificationCenter::defaultCenter().post(kVelmorashareImageHasChangedOnMap);
  EXPECT_EQ(sky.frameCount(), frames + 2);
}

TEST_F(SkyviewTest, RendererRequestsCloserThanTheFrameIntervalShareAFrame) {
  struct Case {
    double gap;            // seconds between two requests
    int framesAtOnce;      // frames right after the second request
    int framesAfterwards;  // frames once the window has passed
  };
  // The third request, right after the second, is served by one frame at the end
  // of the second's window when the second drew.
  for (Case c : {Case{0.01, 1, 2}, Case{0.019, 1, 2}, Case{0.03, 2, 3}}) {
    view.reset();
    Skyview& sky = makeView();
    advance(0.1);
    std::uint64_t start = sky.frameCount();
    sky.rendererNeedsDisplay(nullptr);
    clock->advance(c.gap);
    sky.rendererNeedsDisplay(nullptr);
    sky.rendererNeedsDisplay(nullptr);
    EXPECT_EQ(sky.frameCount() - start, std::uint64_t(c.framesAtOnce)) << "gap " << c.gap;
    advance(0.1, 0.005);
    EXPECT_EQ(sky.frameCount() - start, std::uint64_t(c.framesAfterwards)) << "gap " << c.gap;
  }
}

TEST_F(SkyviewTest, HooksReachTheRenderersInSlotOrderAndTheAnimatorLast) {
  std::vector<std::string> hooks;
  SkyviewAnimation::setFactory([&hooks](const std::string&) { return std::make_unique<SquareAnimator>(&hooks); });
  Skyview& sky = makeView();
  sky.setRenderer(kHorizonRenderer, std::make_unique<HookRecorder>("horizon", &hooks));
  sky.setRenderer(kPolarGridRenderer, std::make_unique<HookRecorder>("grid", &hooks));
  sky.setRenderer(kStarsRenderer, std::make_unique<HookRecorder>("stars", &hooks));
  EXPECT_EQ(sky.renderer(kStarsRenderer)->delegate(), &sky);
  postAnimation(descriptor("a"), this);

  struct Case {
    const char* notification;  // posted on the default centre, or "" for the projection's
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {kRequestMapColorsRefresh, {"grid:color", "stars:color", "horizon:color", "animator:color"}},
      {"",
       {"grid:fov", "stars:fov", "horizon:fov", "animator:fov", "grid:eye", "stars:eye", "horizon:eye",
        "animator:eye"}},
  };
  for (const Case& c : cases) {
    hooks.clear();
    std::uint64_t frames = sky.frameCount();
    if (*c.notification)
      NotificationCenter::defaultCenter().post(c.notification);
    else
      projection().notificationCenter().post(PROJECTION_MANAGER_PROJECTION_HAS_CHANGED);
    EXPECT_EQ(hooks, c.expected) << c.notification;
    EXPECT_EQ(sky.frameCount(), frames + 1) << c.notification;
  }
  SkyviewAnimation::setFactory({});
}

TEST_F(SkyviewTest, StoryAnimationTimerRunsOnlyWhenThePlayerAllowsIt) {
  Skyview& sky = makeView();
  auto& center = NotificationCenter::defaultCenter();
  struct Step {
    const char* notification;
    bool running;
  };
  const Step steps[] = {
      {kStartAnimationTimer, false},  // not enabled yet
      {kEnableAnimationTimer, true},  // starts even without an animator
      {kStopAnimationTimer, false},    {kStartAnimationTimer, true},
      {kDisableAnimationTimer, false}, {kStartAnimationTimer, false},
  };
  for (const Step& s : steps) {
    center.post(s.notification);
    std::uint64_t frames = sky.frameCount();
    advance(0.2, 0.05);
    EXPECT_EQ(sky.animationTimerIsRunning(), s.running) << s.notification;
    // Each 0.05 s tick draws one frame while the timer runs.
    EXPECT_EQ(sky.frameCount() - frames, s.running ? 4u : 0u) << s.notification;
  }
}

TEST_F(SkyviewTest, OnlyTheSenderOfAnAnimationStopsIt) {
  SquareAnimator* made = nullptr;
  SkyviewAnimation::setFactory([&made](const std::string&) {
    auto a = std::make_unique<SquareAnimator>();
    made = a.get();
    return a;
  });
  Skyview& sky = makeView();
  int itemA = 0, itemB = 0;
  Value d = descriptor("orbit");
  postAnimation(d, &itemA);
  ASSERT_NE(sky.animator(), nullptr);
  EXPECT_TRUE(sky.animationTimerIsRunning()) << "the animation starts its timer unconditionally";
  advance(0.1, 0.05);
  EXPECT_EQ(made->steps, 2);

  auto stop = [&](const Value& which, const void* sender) {
    Value::Dictionary info;
    info.set("animationDescriptor", which);
    NotificationCenter::defaultCenter().post(kTheaterRequestsAnimationStop, sender, Value(std::move(info)));
  };
  std::uint64_t frames = sky.frameCount();
  stop(d, &itemB);  // an equal descriptor from another item
  EXPECT_NE(sky.animator(), nullptr);
  EXPECT_TRUE(sky.animationTimerIsRunning());
  EXPECT_EQ(sky.frameCount(), frames + 1) << "a stop request always redraws";
  stop(descriptor("other"), &itemA);
  EXPECT_NE(sky.animator(), nullptr);
  stop(d, &itemA);
  EXPECT_EQ(sky.animator(), nullptr);
  EXPECT_FALSE(sky.animationTimerIsRunning());

  postAnimation(d, &itemA);
  NotificationCenter::defaultCenter().post(kTheaterRequestsAllAnimationStop);
  EXPECT_EQ(sky.animator(), nullptr);
  EXPECT_FALSE(sky.animationTimerIsRunning());
  SkyviewAnimation::setFactory({});
}

TEST_F(SkyviewTest, MapSearchPointsTheViewUnlessTheMapFollowsTheDevice) {
  // A device with a compass whose user wants the map to follow it (not yet started).
  MotionProvider::shared().setSensorsAvailable(true, true);
  SettingsManager::sharedManager().setBool(kCompassIsActivated, true);
  Skyview& sky = makeView();
  auto search = [](Value ra, Value de) {
    Value::Dictionary info;
    info.set("rightAscension", std::move(ra));
    info.set("declination", std::move(de));
    info.set("searchedObject", Value(Value::Dictionary{}));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
  };
  RaDec vega{float(279.23 * kDeg), float(38.78 * kDeg)};
  std::uint64_t frames = sky.frameCount();
  search(vega.ra, vega.de);
  EXPECT_LT(separation(projection().eyeViewEq(), vega), 0.01 * kDeg);
  // The search draws at once; a layer that asks for a frame of its own on the new eye
  // view (zones arriving from the loader) may add one more.
  EXPECT_GE(sky.frameCount(), frames + 1);

  // Malformed searches leave the map where it is.
  AltAz before = projection().eyeView();
  for (auto [ra, de] : {std::pair<Value, Value>{Value(), Value(0.3)},
                        {Value("x"), Value(0.2)},
                        {Value(NAN), Value(0.1)},
                        {Value(1.0), Value(3.0)}}) {
    search(ra, de);
    EXPECT_FLOAT_EQ(projection().eyeView().az, before.az);
    EXPECT_FLOAT_EQ(projection().eyeView().alt, before.alt);
  }

  // The map follows the device: a search does not move it.
  AttitudeManager::sharedManager().startEvents();
  ASSERT_TRUE(AttitudeManager::sharedManager().mapControlIsActive());
  RaDec sirius{float(101.29 * kDeg), float(-16.72 * kDeg)};
  RaDec centre = projection().eyeViewEq();
  search(sirius.ra, sirius.de);
  // The device's own attitude readings may still nudge the view; the search must not
  // have carried it to Sirius, far from the centre.
  ASSERT_GT(separation(centre, sirius), 30 * kDeg);
  EXPECT_LT(separation(projection().eyeViewEq(), centre), 1 * kDeg);
}

TEST_F(SkyviewTest, AppearanceTransitionsRedrawTheMapUntilTheViewGoes) {
  Skyview& sky = makeView();
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  EXPECT_EQ(appearance.delegate(), &sky);
  advance(0.1);
  std::uint64_t frames = sky.frameCount();
  ASSERT_TRUE(appearance.loadAppearanceTheme("NightMapAppearance", true));
  advance(0.6, 0.05);
  // A 0.5 s transition of 0.05 s steps: one frame a step, and the colour refresh.
  EXPECT_GE(sky.frameCount() - frames, 10u);
  EXPECT_LE(sky.frameCount() - frames, 13u);
  view.reset();
  EXPECT_EQ(appearance.delegate(), nullptr);
}

TEST_F(SkyviewTest, AttitudeUpdatesPointTheMapWithoutRoll) {
  Skyview& sky = makeView();
  projection().setPsi(0.3f);
  std::uint64_t frames = sky.frameCount();
  sky.attitudeManagerHasUpdatedAttitude(AttitudeManager::sharedManager(), {float(40 * kDeg), float(120 * kDeg)});
  EXPECT_NEAR(projection().eyeView().alt, 40 * kDeg, 1e-4);
  EXPECT_NEAR(projection().eyeView().az, 120 * kDeg, 1e-4);
  EXPECT_EQ(projection().psi(), 0.0f);
  EXPECT_EQ(sky.frameCount(), frames + 1);
}

}  // namespace
}  // namespace velmora::testing

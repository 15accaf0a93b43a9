#pragma once
// A space view on a real Mesa GL ES 1.1 context, in a fresh home folder, on a manual
// clock at a fixed date, with the main run loop turned by hand; helpers to place the
// camera, record notifications and read the view's last frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceWiring.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "projection/CameraAnimationScripts.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/SolarSystemBodyPlanetManager.h"
#include "spaceview/SolarSystemBodySunManager.h"
#include "spaceview/SolarSystemObjectManager.h"
#include "spaceview/SpaceView.h"
#include "spaceview/SpaceViewLabels.h"
#include "support/Fingers.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestEnvironment.h"

namespace velmora::testing {

// 2026-03-20 21:30:20 UTC, seconds since 2001.
inline constexpr Date kSpaceTestDate = 795735020.0;

class SpaceViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = beginViewTestEnvironment(kSpaceTestDate);
    camera().setViewMode(0);
    camera().setEyeView({-0.5f, 0.3f});
    camera().setCameraTarget({{0, 0, 0}});
    camera().setCameraDistance(1.0f);
  }
  void TearDown() override {
    view.reset();
    endViewTestEnvironment();
  }

  // The view over (0, 0, width, height) points; the test fails when GL is unusable.
  SpaceView& makeView(double width = 320, double height = 240) {
    view = SpaceView::create(ui::Rect{{0, 0}, {width, height}});
    EXPECT_NE(view, nullptr) << "no OpenGL ES 1.1 context or framebuffer";
    return *view;
  }
  SolarSystemObjectManager& scene() { return *view->solarSystemObjectManager(); }
  static SpaceProjectionManager& camera() { return SpaceProjectionManager::sharedManager(); }
  SolarSystemBodyPlanetManager& body(int bodyIndex) {
    return static_cast<SolarSystemBodyPlanetManager&>(*scene().managerOfBody(bodyIndex));
  }

  // Looks at a body from `distance` AU at the eye view's angles, then lets the view
  // re-evaluate and draw.
  void lookAt(int bodyIndex, float distance, AltAz eye = {-0.3f, 0.4f}) {
    camera().setEyeView(eye);
    camera().setCameraTarget(body(bodyIndex).heliocentricPosition());
    camera().setCameraDistance(distance);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
  }

  // Moves the manual clock on and turns the main loop, in steps of at most `step`.
  void advance(double seconds, double step = 0.01) { advanceClock(*clock, seconds, step); }

  // Pixel (x, y from the top left) of the last frame.
  graphics::RGBA8 pixel(int x, int y) { return view->presentedFrame()->pixel(x, y); }
  // The pixel where a heliocentric point is drawn (view of scale 1).
  ui::Point pixelOf(const vecteur3d<float>& p) {
    graphics::Point f = camera().flatCoordForHeliocentricPosition3f(&p);
    return {(f.x + 1) / 2 * view->bounds().size.width, (1 - f.y) / 2 * view->bounds().size.height};
  }
  static int brightness(graphics::RGBA8 p) { return std::max({int(p.r), int(p.g), int(p.b)}); }
  // How far (pixels) a rectangle of the flat overlay (a name's box) lies from a pixel;
  // 0 when it covers the pixel.
  double pixelsBetween(ui::Point p, const OGLTextDisplay::Box& flat) {
    const double w = view->bounds().size.width, h = view->bounds().size.height;
    const double x0 = (flat.x0 * camera().scaleX() + 1) / 2 * w, x1 = (flat.x1 * camera().scaleX() + 1) / 2 * w;
    const double y0 = (1 - flat.y1 * camera().scaleY()) / 2 * h, y1 = (1 - flat.y0 * camera().scaleY()) / 2 * h;
    return std::hypot(std::clamp(double(p.x), x0, x1) - p.x, std::clamp(double(p.y), y0, y1) - p.y);
  }

  // Every notification of the default centre named `name`, in order.
  std::unique_ptr<NotificationRecorder> record(const char* name) { return recordNotifications(name); }

  // One step dictionary of a camera script.
  static Value step(int type, float duration, Value::Dictionary more = {}) {
    more.set(CameraStep::kType, type);
    more.set(CameraStep::kDuration, duration);
    if (!more.contains(CameraStep::kEaseIn)) more.set(CameraStep::kEaseIn, 5.0f);
    if (!more.contains(CameraStep::kEaseOut)) more.set(CameraStep::kEaseOut, 5.0f);
    return Value(std::move(more));
  }

  TemporaryHome home{"spaceview"};
  LogCapture log;
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<SpaceView> view;
};

}  // namespace velmora::testing

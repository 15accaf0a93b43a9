#pragma once
// A sky view on a real Mesa GL ES 1.1 context, in a fresh home folder, on a manual
// clock, with the main run loop turned by hand; touches built by hand.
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
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "skymap/Skyview.h"
#include "support/Fingers.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "support/ViewTestEnvironment.h"

namespace velmora::testing {

// 2026-03-20 21:30:20 UTC, seconds since 2001.
inline constexpr Date kSkyviewTestDate = 795735020.0;
inline constexpr double kDeg = M_PI / 180.0;

class SkyviewFixture : public ::testing::Test {
 protected:
  void SetUp() override { clock = beginViewTestEnvironment(kSkyviewTestDate); }
  void TearDown() override {
    view.reset();
    endViewTestEnvironment();
  }

  // The view over (0, 0, width, height) points; the test fails when GL is unusable.
  Skyview& makeView(double width = 320, double height = 240) {
    view = Skyview::create(ui::Rect{{0, 0}, {width, height}});
    EXPECT_NE(view, nullptr) << "no OpenGL ES 1.1 context or framebuffer";
    return *view;
  }

  // Moves the manual clock on and turns the main loop, in steps of at most `step`.
  void advance(double seconds, double step = 0.01) { advanceClock(*clock, seconds, step); }

  ProjectionManager& projection() { return ProjectionManager::sharedManager(); }

  // Every notification of the default centre named `name`, in order.
  std::unique_ptr<NotificationRecorder> record(const char* name) { return recordNotifications(name); }

  TemporaryHome home{"skyview"};
  LogCapture log;
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<Skyview> view;
};

// Angle between two sky directions (radians).
inline double separation(RaDec a, RaDec b) {
  double c = std::sin(a.de) * std::sin(b.de) + std::cos(a.de) * std::cos(b.de) * std::cos(a.ra - b.ra);
  return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace velmora::testing

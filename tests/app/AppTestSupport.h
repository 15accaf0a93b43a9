#pragma once
// A launched application in a fresh home folder, on a manual clock, with the
// geolocation and attitude calls recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "maths/SkyTypes.h"
#include "menus/Icon.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

// 2026-03-20 21:30:20 UTC, seconds since 2001.
inline constexpr Date kLaunchDate = 795735020.0;

// Angular distance between two equatorial directions, radians.
inline double separation(RaDec a, RaDec b) {
  const double c = std::sin(a.de) * std::sin(b.de) + std::cos(a.de) * std::cos(b.de) * std::cos(a.ra - b.ra);
  return std::acos(std::clamp(c, -1.0, 1.0));
}

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    clock = std::make_shared<ManualClock>(kLaunchDate);
    Clock::setCurrent(clock);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    MainViewController::setStartupTrace([this](const std::string& step) { steps.push_back(step); });
  }
  void TearDown() override {
    MainViewController::setStartupTrace({});
    UserDefaults::standard().synchronize();
  }

  // The real services, with each call recorded.
  MainViewController::PlaceServices recordingServices() {
    MainViewController::PlaceServices real = MainViewController::defaultPlaceServices();
    MainViewController::PlaceServices s;
    s.attachGeolocation = [this, real](MainViewController& c) {
      steps.push_back("attachGeolocation");
      real.attachGeolocation(c);
    };
    s.detachGeolocation = real.detachGeolocation;
    s.createAttitude = [this, real] {
      steps.push_back("createAttitude");
      real.createAttitude();
    };
    s.createReachability = [this, real] {
      steps.push_back("createReachability");
      real.createReachability();
    };
    s.startGeolocation = [this, real] {
      ++geolocationStarts;
      real.startGeolocation();
    };
    s.startAttitudeEvents = [this, real] {
      ++attitudeStarts;
      real.startAttitudeEvents();
    };
    s.pauseAttitudeEvents = [this, real] {
      ++attitudePauses;
      real.pauseAttitudeEvents();
    };
    return s;
  }

  MainViewController& launch() {
    delegate = std::make_unique<AppDelegate>(recordingServices());
    EXPECT_TRUE(delegate->didFinishLaunching());
    RunLoop::main().runFor(0);
    return *delegate->mainViewController();
  }

  // Presses the menu icon of `tag` in the icon set on display, as a completed touch on it
  // does; false when no shown icon has that tag.
  static bool pressMenuIcon(MainViewController& c, int tag) {
    for (auto& set : c.menuManager()->menuContainer().iconContainer().iconsSets())
      for (auto& icon : set)
        if (icon->tag() == tag && !icon->isHidden()) {
          icon->sendActionsForControlEvents(ui::kTouchUpInside);
          return true;
        }
    return false;
  }

  // Turns the main loop over what is due now (released views go at the end of a turn).
  static void turn() { RunLoop::main().runFor(0); }

  // Moves the manual clock on by `seconds` in steps of `step`, turning the loop after each.
  void advance(double seconds, double step = 0.05) {
    for (long i = 0, n = std::lround(seconds / step); i < n; ++i) {
      clock->advance(step);
      turn();
    }
  }

  TemporaryHome home{"app"};
  std::shared_ptr<ManualClock> clock;
  std::vector<std::string> steps;
  int geolocationStarts = 0, attitudeStarts = 0, attitudePauses = 0;
  std::unique_ptr<AppDelegate> delegate;
};

}  // namespace velmora::testing

#pragma once
// What the menu tests share: a fresh home (so the settings file is the test's own), the
// real bundle, a screen of a given idiom and orientation, a manual clock driving the
// main run loop, and a delegate that records what a behaviour asks of its panel.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "menus/DynamicBehavior.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

// Each test runs in its own process: the home made here is the one the shared settings
// store reads and writes for the whole test.
class MenusEnvironment {
 public:
  explicit MenusEnvironment(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Pad,
                            ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait)
      : home_("menus"), clock_(std::make_shared<ManualClock>(0.0)) {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(idiom, orientation, 1);
  }
  ~MenusEnvironment() {
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
  }
  // Moves time on in steps and turns the main loop over what came due.
  void advance(double seconds, int steps = 10) {
    for (int i = 0; i < steps; ++i) {
      clock_->advance(seconds / steps);
      RunLoop::main().runFor(0);
    }
  }
  const std::string& home() const { return home_.path(); }

 private:
  TemporaryHome home_;
  std::shared_ptr<ManualClock> clock_;
};

// The requests of a behaviour, in order, as short words ("layout 300", "iconsIn" ...).
class RecordingBehaviorDelegate : public DynamicBehaviorDelegate {
 public:
  std::vector<std::string> calls;
  void clear() { calls.clear(); }
  void dynamicBehaviorAnimateToSize(DynamicBehavior&, float s) override { add("animate", s); }
  void dynamicBehaviorLayoutToSize(DynamicBehavior&, float s) override { add("layout", s); }
  void dynamicBehaviorRequestMenuClose(DynamicBehavior&) override { calls.push_back("close"); }
  void dynamicBehaviorRequestsIconsOut(DynamicBehavior&) override { calls.push_back("iconsOut"); }
  void dynamicBehaviorRequestsIconsIn(DynamicBehavior&) override { calls.push_back("iconsIn"); }
  void dynamicBehaviorRequestsShowTitle(DynamicBehavior&) override { calls.push_back("showTitle"); }
  void dynamicBehaviorRequestsHideTitle(DynamicBehavior&) override { calls.push_back("hideTitle"); }
  void dynamicBehaviorRequestCancelTouch(DynamicBehavior&) override { calls.push_back("cancelTouch"); }
  void dynamicBehaviorBecomesMinimal(DynamicBehavior&) override { calls.push_back("minimal"); }
  void dynamicBehaviorBecomesMaximal(DynamicBehavior&) override { calls.push_back("maximal"); }

 private:
  void add(const char* word, float s) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s %g", word, double(s));
    calls.push_back(buffer);
  }
};

}  // namespace velmora::testing

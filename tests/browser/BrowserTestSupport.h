#pragma once
// What the catalogue browser's tests share: a fresh home (the settings file is the test's
// own), the real bundle, a screen of a given idiom and orientation, and a manual clock
// driving the main run loop.
#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

class BrowserEnvironment {
 public:
  explicit BrowserEnvironment(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Phone,
                              ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait)
      : home_("browser"), clock_(std::make_shared<ManualClock>(0.0)) {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(idiom, orientation, 1);
  }
  ~BrowserEnvironment() {
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
  }
  // Moves time on in `steps` equal steps, turning the main loop after each.
  void advance(double seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      clock_->advance(seconds / steps);
      RunLoop::main().runFor(0);
    }
  }

 private:
  TemporaryHome home_;
  std::shared_ptr<ManualClock> clock_;
};

}  // namespace velmora::testing

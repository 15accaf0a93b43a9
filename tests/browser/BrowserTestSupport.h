#pragma once
// What the catalogue browser's tests share: a fresh home (the settings file is the test's
// own), the real bundle, a screen of a given idiom and orientation, and a manual clock
// driving the main run loop.
#include <memory>

#include "catalogues/FavoritesCatalog.h"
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

// The recent objects live for the process: the entries a test's choices file go again when
// it ends. Made after the test's environment (the list is read from the test's home).
class RecentObjectsKept {
 public:
  RecentObjectsKept() : before_(FavoritesCatalog::sharedCatalog().recentObjects().size()) {}
  ~RecentObjectsKept() {
    FavoritesCatalog& favorites = FavoritesCatalog::sharedCatalog();
    while (favorites.recentObjects().size() > before_) favorites.deleteObjectFromRecent(0);
  }

 private:
  std::size_t before_;
};

}  // namespace velmora::testing

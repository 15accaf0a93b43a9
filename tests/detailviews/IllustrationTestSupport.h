#pragma once
// What the picture bands' tests share: a fresh home with the real bundle, a phone screen,
// a manual clock the test moves (animations follow it), waiting on the main loop, small
// masks drawn here in place of the bundle's pictures, and pixel comparison.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

class IllustrationEnvironment {
 public:
  explicit IllustrationEnvironment(bool nightVision = false,
                                   ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait)
      : home_("illustrations"), clock_(std::make_shared<ManualClock>(818737200.0)) {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, orientation, 1);
    MenuAppearanceProxy::proxy().setNightVision(nightVision);
  }
  ~IllustrationEnvironment() {
    MenuAppearanceProxy::proxy().setNightVision(false);
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
  }
  // Moves the clock in small steps, turning the main loop at each (animations end).
  void pass(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      clock_->advance(0.05);
      RunLoop::main().runFor(0);
    }
    RunLoop::main().runFor(0);
  }

 private:
  TemporaryHome home_;
  std::shared_ptr<ManualClock> clock_;
};

inline bool waitFor(const std::function<bool()>& done, double seconds = 20.0) {
  return RunLoop::main().runUntil(done, seconds);
}

// A mask of the given size: opaque where `inside(x, y)` holds (x, y in 0..1), else clear.
inline std::shared_ptr<graphics::Image> drawnMask(int w, int h, const std::function<bool(double, double)>& inside) {
  auto image = graphics::Image::create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inside((x + 0.5) / w, (y + 0.5) / h)) image->setPixel(x, y, {0, 0, 0, 255});
  return image;
}

inline std::shared_ptr<graphics::Image> plainPicture(int w, int h, graphics::RGBA8 colour) {
  auto image = graphics::Image::create(w, h);
  image->fill(colour);
  return image;
}

inline bool samePixels(const graphics::Image& a, const graphics::Image& b) {
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x)
      if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
  return true;
}

}  // namespace velmora::testing

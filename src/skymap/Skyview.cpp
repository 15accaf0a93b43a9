#include "skymap/Skyview.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"

namespace velmora {

Skyview::Skyview(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(skyColor());
  setOpaque(true);
  setMultipleTouchEnabled(true);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
}

Skyview::~Skyview() {
  // The root controller creates the next main view only on this notification, so
  // that at most one main view (and one drawing context) exists at a time.
  NotificationCenter::defaultCenter().post(kSkyviewHasBeenReleased, nullptr);
}

graphics::Color Skyview::skyColor() { return graphics::Color::rgba(0.0, 0.03, 0.10, 1.0); }

void Skyview::refreshAfterTimeChange() {
  ++timeRefreshCount_;
  setNeedsDisplay();
}

void Skyview::rendererNeedsDisplay(const void*) {
  double now = Clock::current()->monotonic();
  if (lastFrameTime_ >= 0 && now - lastFrameTime_ <= 0.02) return;
  lastFrameTime_ = now;
  setNeedsDisplay();
}

}  // namespace velmora

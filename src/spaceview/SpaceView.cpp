#include "spaceview/SpaceView.h"

#include "platform/foundation/NotificationCenter.h"

namespace velmora {

SpaceView::SpaceView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(graphics::Color::black());
  setOpaque(true);
  setMultipleTouchEnabled(true);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
}

SpaceView::~SpaceView() { NotificationCenter::defaultCenter().post(kSpaceviewHasBeenReleased, nullptr); }

void SpaceView::stopAnimationTimer() { ++stopAnimationTimerCount_; }

void SpaceView::refreshAfterTimeChange() {
  ++timeRefreshCount_;
  setNeedsDisplay();
}

}  // namespace velmora

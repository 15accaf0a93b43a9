#include "menus/TimeAndDistanceOverlay.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/OverlayTexts.h"
#include "projection/SpaceProjectionManager.h"

namespace velmora {

SpaceProjectionManager& TimeAndDistanceOverlay::sharedSpaceProjection() {
  return SpaceProjectionManager::sharedManager();
}

TimeAndDistanceOverlay::TimeAndDistanceOverlay(ui::Rect frame, SpaceProjectionManager& space, TimeManager& timeManager)
    : MapTextOverlay(frame, timeManager), space_(space) {
  projectionChanged_ = space_.addObserver(SPACEVIEW_PROJECTION_HAS_CHANGED, nullptr,
                                          [this](const Notification&) { updateRightLabel(); });
  start();
  layoutSubviews();
}

void TimeAndDistanceOverlay::updateRightLabel() {
  rightLabel().setText(distanceLabelText(space_.sunDistanceToCamera()));
}

void TimeAndDistanceOverlay::layoutSubviews() {
  const double w = bounds().size.width, m = proxy_.menuItemsMargin();
  const ui::Size distance = measure(rightLabel(), w - 2 * m);
  rightLabel().setFrame(ui::Rect(w - distance.width - m - 100, 0, distance.width + 100, distance.height));
  const ui::Size time = measure(timeLabel(), w - 2 * m);
  timeLabel().setFrame(ui::Rect(m, 0, time.width, time.height));
}

}  // namespace velmora

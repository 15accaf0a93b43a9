/*
 * Shows the camera's distance from the Sun beside the time and reports where both texts stand. A
 * projection notification rewrites the distance text. layoutSubviews and textFrames both take
 * their sizes from measured(), so they agree on the texts' extent and share its cached results.
 */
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

// Measures again only when the text or the available width differs from the stored pair. The
// initial width of -1 makes the first call measure even an empty label, whose text would already
// match. Callers must pass the same slot for the same label, or the two would keep replacing each
// other's entry.
ui::Size TimeAndDistanceOverlay::measured(const ui::Label& label, int which) const {
  const double width = bounds().size.width - 2 * proxy_.menuItemsMargin();
  Measure& m = measures_[which];
  if (m.width != width || m.text != label.text()) {
    m = {label.text(), width, measure(label, width)};
  }
  return m.size;
}

// Holds zero to two frames, so a lone entry may be either text.
std::vector<ui::Rect> TimeAndDistanceOverlay::textFrames() const {
  const double w = bounds().size.width, m = proxy_.menuItemsMargin();
  std::vector<ui::Rect> frames;
  const ui::Size time = measured(timeLabel(), 0), distance = measured(rightLabel(), 1);
  if (time.width > 0 && time.height > 0) frames.push_back(ui::Rect(m, 0, time.width, time.height));
  if (distance.width > 0 && distance.height > 0)
    frames.push_back(ui::Rect(w - distance.width - m, 0, distance.width, distance.height));
  return frames;
}

void TimeAndDistanceOverlay::layoutSubviews() {
  const double w = bounds().size.width, m = proxy_.menuItemsMargin();
  const ui::Size distance = measured(rightLabel(), 1);
  // The extra 100 points reach only to the left. With w 400, m 10 and a text 90 wide the label
  // runs from 200 to 390, while textFrames() reports 300 to 390.
  rightLabel().setFrame(ui::Rect(w - distance.width - m - 100, 0, distance.width + 100, distance.height));
  const ui::Size time = measured(timeLabel(), 0);
  timeLabel().setFrame(ui::Rect(m, 0, time.width, time.height));
}

}  // namespace velmora

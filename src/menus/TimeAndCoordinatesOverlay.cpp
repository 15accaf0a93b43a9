/*
 * Keeps the coordinates text and the compass in step with the sky projection. Each projection
 * notification rewrites the right label from the current settings and view, then turns the compass
 * to the view's azimuth. The base class is given the time manager, while this class measures and
 * places both labels. The compass is created last in the constructor, so the methods that can run
 * earlier test it for null.
 */
#include "menus/TimeAndCoordinatesOverlay.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/OverlayTexts.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"

namespace velmora {

ProjectionManager& TimeAndCoordinatesOverlay::sharedProjection() { return ProjectionManager::sharedManager(); }

TimeAndCoordinatesOverlay::TimeAndCoordinatesOverlay(ui::Rect frame, ProjectionManager& projection,
                                                     TimeManager& timeManager, AttitudeManager& attitude)
    : MapTextOverlay(frame, timeManager), projection_(projection) {
  projectionChanged_ = projection_.addObserver(SKYMAP_PROJECTION_HAS_CHANGED, nullptr,
                                               [this](const Notification&) { skymapProjectionHasChanged(); });
  // Called from this constructor's body, so any virtual update it makes reaches this class's
  // updateRightLabel(), with projection_ already bound.
  start();
  compass_ = std::make_shared<CompassIconView>(ui::Rect(), attitude);
  // Set by hand, because the observer only reports later changes.
  compass_->setAzimuth(projection_.eyeView().az);
  addSubview(compass_);
  layoutSubviews();
}

void TimeAndCoordinatesOverlay::skymapProjectionHasChanged() {
  updateRightLabel();
  if (compass_) compass_->setAzimuth(projection_.eyeView().az);
}

// The settings are read afresh on each call, so a changed display option shows at the next update.
void TimeAndCoordinatesOverlay::updateRightLabel() {
  const CoordinatesDisplay display{settings_.boolForKey(kAzimuthalCoordinatesKey),
                                   settings_.boolForKey(kEquatorialCoordinatesKey),
                                   settings_.boolForKey(kGalacticCoordinatesKey), settings_.boolForKey(kFOVDisplayKey)};
  rightLabel().setText(coordinatesLabelText(display, projection_.eyeView(), projection_.eyeViewEq(),
                                            projection_.eyeViewGal(), projection_.fov()));
}

void TimeAndCoordinatesOverlay::layoutSubviews() {
  const double w = bounds().size.width, m = proxy_.menuItemsMargin(), k = proxy_.compassIconSize();
  // With w 400, m 10 and k 50 the text may be 330 wide. One measured at 120 gets x = 200 and width
  // 130, ending at 330, which leaves 2 * m before the compass at 350.
  const ui::Size coordinates = measure(rightLabel(), w - 2 * m - k);
  rightLabel().setFrame(
      ui::Rect(w - coordinates.width - 2 * m - k - 10, 0, coordinates.width + 10, coordinates.height));
  const ui::Size time = measure(timeLabel(), w - 2 * m);
  timeLabel().setFrame(ui::Rect(m, 0, time.width + 10, time.height));
  if (compass_) compass_->setFrame(ui::Rect(w - k, 0, k, k));
}

bool TimeAndCoordinatesOverlay::pointInside(ui::Point p, const ui::Event*) const {
  return compass_ && compass_->frame().contains(p);
}

}  // namespace velmora

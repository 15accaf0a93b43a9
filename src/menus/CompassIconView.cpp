/*
 * Draws a ring with a two-part needle and lets a touch switch the compass setting. The needle's
 * paths are built once around the origin and turned at each drawing, while the colours, angle and
 * flat state are read at that moment, so a change needs only a redraw. A touch writes the setting
 * alone; the settings observer then refreshes the cached state and asks for the redraw.
 */
#include "menus/CompassIconView.h"

#include <numbers>

#include "menus/MenuAppearanceProxy.h"
#include "platform/graphics/Context.h"
#include "services/SettingsManager.h"

namespace velmora {

CompassIconView::CompassIconView(ui::Rect frame, AttitudeManager& attitude)
    : ui::View(frame),
      proxy_(MenuAppearanceProxy::proxy()),
      settings_(SettingsManager::sharedManager()),
      attitude_(attitude) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  attitude_.addObserver(this);
  // Needle halves about the icon's centre; the pointing half points down (+y) before
  // the drawing turns it by the azimuth plus a half turn.
  const double h = proxy_.compassIconSize() - 20 - 1;
  // An icon size of 61 gives h = 40: each half is 20 long and reaches 5 to either side of the
  // centre. In a frame of that size the ring is 41 across, so the needle stays just inside it.
  topNeedlePath_.moveTo({-h / 8, 0});
  topNeedlePath_.lineTo({0, h / 2});
  topNeedlePath_.lineTo({h / 8, 0});
  topNeedlePath_.close();
  bottomNeedlePath_.moveTo({-h / 8, 0});
  bottomNeedlePath_.lineTo({0, -h / 2});
  bottomNeedlePath_.lineTo({h / 8, 0});
  bottomNeedlePath_.close();
  compassIsActing_ = settings_.boolForKey(kCompassIsActivated) && attitude_.sensorsAvailable();
  activation_ = settings_.addObserver(kCompassIsActivated, nullptr, [this](const Notification&) {
    compassIsActing_ = settings_.boolForKey(kCompassIsActivated) && attitude_.sensorsAvailable();
    setNeedsDisplay();
  });
  nightVision_ = settings_.addObserver(kNightVision, nullptr, [this](const Notification&) { setNeedsDisplay(); });
}

// Pairs with addObserver in the constructor, so that the manager does not go on calling a
// destroyed view.
CompassIconView::~CompassIconView() { attitude_.removeObserver(this); }

void CompassIconView::setAzimuth(float azimuth) {
  azimuth_ = azimuth;
  setNeedsDisplay();
}

void CompassIconView::drawRect(graphics::Context& context, const ui::Rect&) {
  const double w = bounds().size.width, h = bounds().size.height;
  context.save();
  context.setStrokeColor(proxy_.holo1Color());
  // The ring is stroked before the origin moves, because drawnDisc is in the view's own
  // coordinates.
  context.strokeEllipseInRect(drawnDisc());
  context.translate(w / 2, h / 2);
  // At azimuth 0 the half turn alone brings the pointing half from down to up.
  context.rotate(static_cast<float>(double(azimuth_) + std::numbers::pi));
  context.beginPath();
  context.addPath(bottomNeedlePath_);
  context.strokePath();
  const graphics::Color pointing = compassIsActing_ ? proxy_.actuatorColor() : proxy_.holo1Color();
  context.setFillColor(pointing);
  context.setStrokeColor(pointing);
  if (!attitude_.cancelledForFlatMode()) {
    context.beginPath();
    context.addPath(topNeedlePath_);
    context.fillPath();
  }
  context.beginPath();
  context.addPath(topNeedlePath_);
  context.strokePath();
  context.restore();
}

void CompassIconView::touchesBegan(const ui::TouchSet&, const ui::Event&) {
  // Nothing to follow without the sensors: the stored choice stays for a machine that has them.
  if (!attitude_.sensorsAvailable()) return;
  settings_.setBool(kCompassIsActivated, !compassIsActing_);
}

}  // namespace velmora

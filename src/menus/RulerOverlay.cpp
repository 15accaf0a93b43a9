#include "menus/RulerOverlay.h"

#include <cmath>
#include <numbers>

#include "menus/MapTargetToolsSkyView.h"
#include "menus/MenuAppearanceProxy.h"
#include "projection/ProjectionManager.h"
#include "services/Formatters.h"
#include "services/SettingsManager.h"

namespace velmora {

ProjectionManager& RulerOverlay::sharedProjection() { return ProjectionManager::sharedManager(); }

RulerOverlay::RulerOverlay(ui::Rect frame, ProjectionManager& projection) : ui::View(frame), projection_(projection) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  auto& settings = SettingsManager::sharedManager();
  rulerIsDisplayed_ = settings.boolForKey(kShowRulerKey);
  // Hidden (as it mostly is), the ruler draws nothing: asking it for a picture of its
  // size (the whole map) only to find it blank cost a screen of memory at each redraw,
  // the first composition of the map included.
  setDrawsIntoComposition(!rulerIsDisplayed_);
  RulerOverlay::setFrame(frame);  // the base constructor placed no handles
  // A zoom or a turn of the map changes the angle between the handles: it is drawn anew.
  projectionChanged_ = projection_.addObserver(SKYMAP_PROJECTION_HAS_CHANGED, nullptr, [this](const Notification&) {
    updateDistanceString();
    setNeedsDisplay();
  });
  showRuler_ = settings.notificationCenter().addObserver(kShowRulerKey, nullptr, [this](const Notification&) {
    rulerIsDisplayed_ = SettingsManager::sharedManager().boolForKey(kShowRulerKey);
    setDrawsIntoComposition(!rulerIsDisplayed_);
    updateDistanceString();
    setNeedsDisplay();
  });
  nightVision_ = settings.notificationCenter().addObserver(kNightVision, nullptr,
                                                           [this](const Notification&) { setNeedsDisplay(); });
}

void RulerOverlay::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  if (frame.size.width != 0) {
    const double w = frame.size.width, h = frame.size.height;
    handle1_ = {w / 2 - kHandleHalfSpan, h / 2};
    handle2_ = {w / 2 + kHandleHalfSpan, h / 2};
    updateDistanceString();
  }
  setNeedsDisplay();
}

bool RulerOverlay::handleIsTouched(ui::Point p, ui::Point handle) {
  return std::hypot(p.x - handle.x, p.y - handle.y) < kGrabRadius;
}

bool RulerOverlay::pointInside(ui::Point p, const ui::Event*) const {
  if (!rulerIsDisplayed_) return false;
  return handleIsTouched(p, handle1_) || handleIsTouched(p, handle2_);
}

void RulerOverlay::updateDistanceString() {
  distanceString_.clear();
  bool valid1 = false, valid2 = false;
  const vecteur3d<float> a = projection_.localVectorForPixel(handle1_, &valid1);
  const vecteur3d<float> b = projection_.localVectorForPixel(handle2_, &valid2);
  // A handle off the sky (outside the projection) has no direction: no angle is shown.
  if (!valid1 || !valid2) return;
  const float cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2], cz = a[0] * b[1] - a[1] * b[0];
  const float cross = std::sqrt(cx * cx + cy * cy + cz * cz), dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const double angle = std::atan2(double(cross), double(dot));
  if (!std::isfinite(angle)) return;
  distanceString_ = DMSFormatter::stringForDeclinationInRadian(float(angle));
}

void RulerOverlay::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  const ui::Point p = touches.front()->locationInView(this);
  handle1IsMoved_ = handleIsTouched(p, handle1_);
  handle2IsMoved_ = !handle1IsMoved_ && handleIsTouched(p, handle2_);
}

void RulerOverlay::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  // The handle trails the finger by one event, as it always has.
  const ui::Point p = touches.front()->previousLocationInView(this);
  if (handle1IsMoved_) handle1_ = p;
  if (handle2IsMoved_) handle2_ = p;
  updateDistanceString();
  setNeedsDisplay();
}

void RulerOverlay::touchesEnded(const ui::TouchSet&, const ui::Event&) { endDrag(); }

// A finger taken away by the system ends its drag: the next touch must not move a
// handle it never grabbed.
void RulerOverlay::touchesCancelled(const ui::TouchSet&, const ui::Event&) { endDrag(); }

void RulerOverlay::endDrag() {
  handle1IsMoved_ = handle2IsMoved_ = false;
  setNeedsDisplay();
}

double RulerOverlay::textAngle() const {
  double a = std::atan2(float(handle2_.y - handle1_.y), float(handle2_.x - handle1_.x));
  if (a > std::numbers::pi / 2) a -= std::numbers::pi;
  if (a < -std::numbers::pi / 2) a += std::numbers::pi;
  return a;
}

graphics::TextAttributes RulerOverlay::textAttributes() const {
  auto& proxy = MenuAppearanceProxy::proxy();
  graphics::TextAttributes attributes;
  attributes.font =
      proxy.isIPad() ? graphics::Font::named("HelveticaNeue-Light", 14) : graphics::Font::named("HelveticaNeue", 10);
  attributes.foregroundColor = proxy.textColor();
  return attributes;
}

void RulerOverlay::drawRect(graphics::Context& context, const ui::Rect& rect) {
  if (!rulerIsDisplayed_) return;
  auto& proxy = MenuAppearanceProxy::proxy();
  context.setStrokeColor(proxy.baseColor());
  context.beginPath();
  context.moveTo(handle1_);
  context.lineTo(handle2_);
  context.strokePath();
  const double r = proxy.menuItemsMargin();
  context.setStrokeColor(proxy.actuatorColor());
  for (ui::Point h : {handle1_, handle2_}) context.strokeEllipseInRect(ui::Rect(h.x - r, h.y - r, 2 * r, 2 * r));
  if (distanceString_.empty()) return;
  const graphics::AttributedString text(distanceString_, textAttributes());
  const double w = graphics::measureText(text, rect.size.width).width;
  const double a = textAngle();
  const ui::Point mid{(handle1_.x + handle2_.x) / 2, (handle1_.y + handle2_.y) / 2};
  const ui::Point start{mid.x - w * std::cos(a) / 2, mid.y - w * std::sin(a) / 2};
  context.save();
  context.translate(start.x, start.y);
  context.rotate(a);
  context.drawText(text, ui::Point{0, 0});
  context.restore();
}

}  // namespace velmora

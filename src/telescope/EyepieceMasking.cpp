/*
 * Covers the sky map around a circular eyepiece field, draws the cross-hair with its handles and
 * frame marks, and turns the cross-hair by touch. Optics and projection changes arrive through
 * observers, which re-read the cached state and ask for a redraw; drawRect only reads that state.
 * setFrame computes the circle's centre and radius, which drawing, hit testing and dragging share.
 * The user's angle is kept unsnapped while the view lives and goes to the settings in the
 * destructor.
 */
#include "telescope/EyepieceMasking.h"

#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr double kSnap = 0.17453292519943295;  // 10 degrees
constexpr double kGrab = 20;                   // points around the circle and a handle

// Distance in radians to the nearest quarter turn of the difference: the cross-hair
// looks the same every 90 degrees.
double quarterTurnDistance(float angle, float frame) {
  const float halfPi = static_cast<float>(M_PI / 2);
  // The remainder lies between 0 and a quarter turn, and its upper half is nearer to the next
  // quarter. For angle 1.5 and frame 0 the sum is 7.783, the remainder 1.5 and the result about
  // 0.071, some 4 degrees, which is within kSnap.
  double x = std::fmod(std::fabs(angle - frame + static_cast<float>(2 * M_PI)), halfPi);
  return x > M_PI / 4 ? M_PI / 2 - x : x;
}

}  // namespace

EyepieceMasking::EyepieceMasking(ui::Rect frame, OpticsManager& optics) : ui::View(frame), opticsManager_(optics) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  // A screen-sized picture of a few shapes is not worth keeping.
  setDrawsIntoComposition(true);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  missingLabel_ = std::make_shared<ui::Label>();
  missingLabel_->setBackgroundColor(std::nullopt);
  missingLabel_->setTextColor(proxy.textColor());
  missingLabel_->setFont(proxy.catalogListFontAttributes().font.value_or(graphics::Font::systemFont(14)));
  missingLabel_->setTextAlignment(graphics::TextAlignment::Center);
  missingLabel_->setNumberOfLines(0);
  missingLabel_->setHidden(true);
  addSubview(missingLabel_);
  // The label has to exist before this point, since readField, called below and on optics changes,
  // dereferences it.
  opticsManager_.addObserver(this);
  projectionToken_ = ProjectionManager::sharedManager().notificationCenter().addObserver(
      SKYMAP_PROJECTION_HAS_CHANGED, nullptr, [this](const Notification&) { skymapProjectionHasChanged(); });
  readFrameAngles();
  readReticle();
  readField();
  reticleAngle_ = SettingsManager::sharedManager().floatForKey(kReticleAngleKey);
  // A stored value that is not finite would spoil all later angle arithmetic and be written back
  // on destruction, so it becomes 0.
  if (!std::isfinite(reticleAngle_)) reticleAngle_ = 0;
  // The base constructor has taken the frame but not worked out the circle; only this class's
  // setFrame does that. An empty frame leaves the radius at 0, which means no circle yet.
  if (frame.width() > 0) setFrame(frame);
}

EyepieceMasking::~EyepieceMasking() {
  SettingsManager::sharedManager().setFloat(kReticleAngleKey, reticleAngle_);
  // Both registrations lead back to this object, so they end here, before its members are
  // destroyed.
  projectionToken_.reset();
  opticsManager_.removeObserver(this);
}

void EyepieceMasking::readReticle() {
  OpticElementPtr reticle = opticsManager_.selectedElementOfKind(kOpticsElementReticle);
  showReticle_ = reticle != nullptr;
  // With no reticle selected the old kind stays; it is not drawn, because showReticle_ is false.
  if (reticle) reticleKind_ = reticle->integer("reticleKind", 0);
}

void EyepieceMasking::readField() {
  const OpticElementPtr& selected = opticsManager_.selectedOpticsElement();
  const float fov = selected ? selected->number("fov") : 0.0f;
  const bool has = std::isfinite(fov) && fov > 0;
  const std::string missing = has ? std::string() : opticsManager_.missingOpticsText();
  // Logs only when the field is lost or the missing text changes, not on each update. The test
  // needs the old flag and the old label text, so it must come before both are overwritten.
  // hasField_ starts true, so a first read without a field is logged too.
  if (!has && (hasField_ || missing != missingLabel_->text()))
    logLine("EyepieceMasking: the selected optics give no field of view: %s", missing.c_str());
  hasField_ = has;
  missingLabel_->setText(missing);
  missingLabel_->setHidden(has);
  layoutMissingLabel();
}

void EyepieceMasking::layoutMissingLabel() {
  // Where the circle would be, a margin inside it.
  const double r = circleRadius_ > 0 ? circleRadius_ : std::min(bounds().width(), bounds().height()) / 2;
  // The side of the largest square inside the circle: a radius of 200 gives about 283, with the
  // corners just on the circle.
  const double side = std::max(0.0, r * std::sqrt(2.0));
  const ui::Point c = circleRadius_ > 0 ? circleCenter_ : ui::Point{bounds().width() / 2, bounds().height() / 2};
  missingLabel_->setFrame({c.x - side / 2, c.y - side / 2, side, side});
}

void EyepieceMasking::readFrameAngles() {
  const ProjectionManager& projection = ProjectionManager::sharedManager();
  setFrameAngles(-projection.reticleEquatorialAngle(), -projection.reticleLocalAngle());
}

void EyepieceMasking::setFrameAngles(float equatorial, float azimuthal) {
  equatorialAngle_ = std::isfinite(equatorial) ? equatorial : 0;
  azimuthalAngle_ = std::isfinite(azimuthal) ? azimuthal : 0;
  setNeedsDisplay();
}

void EyepieceMasking::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  const double m = MenuAppearanceProxy::proxy().menuItemsMargin();
  // The screen's centre in the mask, carried along by the mask's own offset: when the
  // menu slides the mask aside the eyepiece circle goes with it. Handles are looked for
  // around the same centre the circle is drawn at.
  const ui::Rect screen = ui::Screen::main().bounds();
  // Without a window and with a 1024 by 768 screen, a mask at x = 100 first gives 412, the true
  // screen centre in its own coordinates. Adding the offset back makes it 512, so on screen the
  // circle sits at 612, moved by the same 100 as the mask.
  ui::Point c{screen.width() / 2, screen.height() / 2};
  if (window())
    c = convertPointFrom(c, nullptr);
  else
    c = {c.x - frame.x(), c.y - frame.y()};
  circleCenter_ = {c.x + frame.x(), c.y + frame.y()};
  // A frame of 1024 by 768 with a margin of 10 gives a radius of 374. A frame smaller than its
  // margins gives 0 and so no circle.
  circleRadius_ = std::max(0.0, std::min(frame.width() - 2 * m, frame.height() - 2 * m) / 2);
  layoutMissingLabel();
  setNeedsDisplay();
}

float EyepieceMasking::drawAngle() const {
  // Only the drawn angle snaps. reticleAngle_ keeps the sum of the small drag steps, so a
  // continued drag can leave the frame again. Returning the frame's own angle instead of the
  // nearest quarter turn from it looks the same.
  if (quarterTurnDistance(reticleAngle_, equatorialAngle_) < kSnap) return equatorialAngle_;
  if (quarterTurnDistance(reticleAngle_, azimuthalAngle_) < kSnap) return azimuthalAngle_;
  return reticleAngle_;
}

void EyepieceMasking::drawRect(graphics::Context& cg, const ui::Rect& rect) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  cg.setFillColor(proxy.backgroundColor());
  // Without a field the map under the circle would show nothing true: all is covered.
  if (!hasCircle() || !hasField_) {
    cg.fillRect(rect);
    return;
  }
  const ui::Point c = circleCenter_;
  const double r = circleRadius_, m = proxy.menuItemsMargin();
  // The surround only: the map under the circle is left as it is.
  cg.beginPath();
  cg.addRect(rect);
  cg.addEllipseInRect({c.x - r, c.y - r, 2 * r, 2 * r});
  // Under the even-odd rule the area inside both shapes counts twice and stays empty, while the
  // rest of the rectangle counts once and is filled.
  cg.fillPath(graphics::FillRule::EvenOdd);
  cg.setStrokeColor(proxy.baseColor());
  cg.setLineWidth(1);
  cg.strokeEllipseInRect({c.x - r, c.y - r, 2 * r, 2 * r});
  // The handles and the frame dots come after this return, so without a reticle only the surround
  // and the outline are drawn.
  if (!showReticle_) return;

  cg.save();
  cg.translate(c.x, c.y);
  // From here the origin is the circle's centre and the axes turn with the cross-hair, so lines
  // and handles can be given as if it were upright.
  cg.rotate(drawAngle());
  std::vector<ui::Point> lines;
  if (reticleKind_ != 0) {
    for (double d : {-4.0, 4.0}) {
      lines.insert(lines.end(), {{d, -r}, {d, r}, {-r, d}, {r, d}});
    }
  } else {
    lines = {{0, -r}, {0, r}, {-r, 0}, {r, 0}};
  }
  cg.setStrokeColor(proxy.baseColor());
  cg.strokeLineSegments(lines);
  // The handles are filled after the lines so that they cover the line ends, and are then
  // outlined.
  cg.beginPath();
  for (ui::Point h : {ui::Point{0, -r}, ui::Point{0, r}, ui::Point{-r, 0}, ui::Point{r, 0}})
    cg.addEllipseInRect({h.x - m, h.y - m, 2 * m, 2 * m});
  cg.setFillColor(proxy.backgroundColor());
  cg.fillPath();
  for (ui::Point h : {ui::Point{0, -r}, ui::Point{0, r}, ui::Point{-r, 0}, ui::Point{r, 0}})
    cg.addEllipseInRect({h.x - m, h.y - m, 2 * m, 2 * m});
  cg.setStrokeColor(proxy.actuatorColor());
  cg.strokePath();
  cg.restore();

  // One dot per frame on the circle.
  cg.setFillColor(proxy.baseColor());
  for (float frameAngle : {equatorialAngle_, azimuthalAngle_}) {
    cg.save();
    cg.translate(c.x, c.y);
    cg.rotate(frameAngle);
    // The dot is placed at (0, r) and carried round the circle by the rotation; its radius is 2
    // points less than a handle's.
    cg.fillEllipseInRect({-(m - 2), r - (m - 2), 2 * (m - 2), 2 * (m - 2)});
    cg.restore();
  }
}

bool EyepieceMasking::pointInsideWindow(ui::Point windowPoint) const {
  if (!hasCircle() || isHidden()) return false;
  // With the map covered whole there is nothing below to reach, so the mask takes the touch
  // wherever it falls.
  if (!hasField_) return true;
  const ui::Point p = convertPointFrom(windowPoint, nullptr);
  const double dx = p.x - circleCenter_.x, dy = p.y - circleCenter_.y;
  if (std::hypot(dx, dy) <= circleRadius_) return reticleHandleIsTouched(p);
  return true;
}

bool EyepieceMasking::reticleHandleIsTouched(ui::Point p) const {
  if (!showReticle_ || !hasCircle()) return false;
  const double dx = p.x - circleCenter_.x, dy = p.y - circleCenter_.y;
  // A quick way out: the handles lie on the circle, so a point farther than kGrab from the circle
  // cannot be within kGrab of a handle.
  if (std::fabs(std::hypot(dx, dy) - circleRadius_) > kGrab) return false;
  for (int k = 0; k < 4; ++k) {
    const double b = reticleAngle_ + k * M_PI / 2;
    const double hx = circleCenter_.x + circleRadius_ * std::cos(b), hy = circleCenter_.y + circleRadius_ * std::sin(b);
    if (std::hypot(p.x - hx, p.y - hy) <= kGrab) return true;
  }
  return false;
}

void EyepieceMasking::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  // A turn starts only on a handle; a drag begun elsewhere leaves the flag false and is ignored by
  // touchesMoved.
  isRotated_ = reticleHandleIsTouched(touches.front()->locationInView(this));
}

void EyepieceMasking::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (!isRotated_ || touches.empty()) return;
  const ui::Point now = touches.front()->locationInView(this), before = touches.front()->previousLocationInView(this);
  const double a1 = std::atan2(now.y - circleCenter_.y, now.x - circleCenter_.x);
  const double a0 = std::atan2(before.y - circleCenter_.y, before.x - circleCenter_.x);
  // Adds the change in the finger's direction, so the cross-hair does not jump to the finger. When
  // the finger crosses the negative x axis the step is off by a full turn, for example 3.13 to
  // -3.13 gives -6.26 instead of 0.023, which leaves the cross-hair looking the same.
  reticleAngle_ += static_cast<float>(a1 - a0);
  setNeedsDisplay();
}

void EyepieceMasking::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  isRotated_ = false;
  setNeedsDisplay();
}

void EyepieceMasking::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  isRotated_ = false;
  setNeedsDisplay();
}

void EyepieceMasking::opticsManagerHasUpdatedConfiguration() {
  readReticle();
  readField();
  setNeedsDisplay();
}

void EyepieceMasking::skymapProjectionHasChanged() { readFrameAngles(); }

}  // namespace velmora

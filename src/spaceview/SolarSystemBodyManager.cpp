#include "spaceview/SolarSystemBodyManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/foundation/Localized.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "spaceview/SpaceProjectionFrames.h"

namespace velmora {

namespace {

// The map theme's colour of each body (0 Sun .. 28 Oberon).
constexpr int kBodyColor[29] = {86, 67, 88, 75, 18, 46, 12, 54, 11, 61, 79, 77, 70, 8, 19,
                                21, 83, 20, 2,  56, 89, 81, 49, 33, 22, 62, 35, 16, 45};
constexpr int kPlanetNamesAlphaSlot = 18;
constexpr int kCometColor = 28, kCometAlphaSlot = 12;
constexpr int kAsteroidColor = 31, kAsteroidAlphaSlot = 16;
constexpr int kTrajectoryPoints = 100;
constexpr float kBodyLabelSizePhone = 0.004f, kBodyLabelSizePad = 0.0028571428f;
const vecteur3d<float> kLabelOffset{{-0.03f, -0.04f, 0}};  // flat units: below and left of the body
// A name stands by its body when every other dot is this much farther from it, and this
// many pixels more.
constexpr float kNearerShare = 1.5f, kNearerPixels = 3;

bool finite(const vecteur3d<float>& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

vecteur3d<float> viewpointPosition(const SpaceProjectionManager& camera) {
  const AltAz e = camera.eyeView();
  const float ca = std::cos(e.alt);
  const vecteur3d<float> axis{{-ca * std::sin(e.az), -ca * std::cos(e.az), std::sin(e.alt)}};
  return camera.cameraTarget() + axis * camera.cameraDistance();
}

SolarSystemBodyManager::SolarSystemBodyManager() : trajectoryRotation_(identityMatrice4d<float>()) {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
}

SolarSystemBodyManager::~SolarSystemBodyManager() = default;

void SolarSystemBodyManager::setTrajectoryVertices(PositionSlot slot) {
  trajectoryVertices_ = slot;
  computeTrajectoryRotation();
}

void SolarSystemBodyManager::setColorForIndex(int bodyIndex) {
  if (bodyIndex < 0 || bodyIndex >= 29) return;
  const int c = kBodyColor[bodyIndex];
  colorR_ = mapAppearanceValue(redSlot(c));
  colorG_ = mapAppearanceValue(greenSlot(c));
  colorB_ = mapAppearanceValue(blueSlot(c));
  colorA_ = mapAppearanceValue(kPlanetNamesAlphaSlot);
}

void SolarSystemBodyManager::setColorForComets() {
  colorR_ = mapAppearanceValue(redSlot(kCometColor));
  colorG_ = mapAppearanceValue(greenSlot(kCometColor));
  colorB_ = mapAppearanceValue(blueSlot(kCometColor));
  colorA_ = mapAppearanceValue(kCometAlphaSlot);
}

void SolarSystemBodyManager::setColorForAsteroids() {
  colorR_ = mapAppearanceValue(redSlot(kAsteroidColor));
  colorG_ = mapAppearanceValue(greenSlot(kAsteroidColor));
  colorB_ = mapAppearanceValue(blueSlot(kAsteroidColor));
  colorA_ = mapAppearanceValue(kAsteroidAlphaSlot);
}

void SolarSystemBodyManager::setName(std::string name) {
  name_ = std::move(name);
  bodyLabel_ = std::make_unique<DynamicText>(localized(name_), kFontArial, DynamicText::kLeft);
  bodyLabel_->setColorR(colorR_);
  bodyLabel_->setColorG(colorG_);
  bodyLabel_->setColorB(colorB_);
  bodyLabel_->setColorA(colorA_);
  bodyLabel_->setSize(isIPad() ? kBodyLabelSizePad : kBodyLabelSizePhone);
  nameExtent_ = glyphExtent(*bodyLabel_);
}

void SolarSystemBodyManager::setParentBody(SolarSystemBodyManager* parent) {
  parentBody_ = parent;
  if (parent) parent->addChildrenBody(this);
}

// ------------------------------------------------------------------ orbit visibility

void SolarSystemBodyManager::hideTrajectory() {
  if (isTrajectoryVisible_) *isTrajectoryVisible_ = false;
  for (SolarSystemBodyManager* child : childrenBodies_) child->hideTrajectory();
}

void SolarSystemBodyManager::showTrajectory() {
  if (isTrajectoryVisible_) *isTrajectoryVisible_ = true;
}

void SolarSystemBodyManager::showChildrenTrajectories() {
  showTrajectory();
  for (SolarSystemBodyManager* child : childrenBodies_) child->showTrajectory();
}

void SolarSystemBodyManager::showParentsTrajectories() {
  for (SolarSystemBodyManager* p = parentBody_; p; p = p->parentBody_) p->showTrajectory();
}

void SolarSystemBodyManager::hideSubtree() {
  bodyAlpha_ = 0;
  levelOfDetails_ = 0;
  canBeSelected_ = false;
  for (SolarSystemBodyManager* child : childrenBodies_) child->hideSubtree();
}

// ------------------------------------------------------------------ measures

vecteur3d<float> SolarSystemBodyManager::heliocentricPosition() const {
  const vecteur3d<float>* p = presentHeliocentricPosition();
  return p ? *p : vecteur3d<float>{{0, 0, 0}};
}

void SolarSystemBodyManager::computeTrajectoryRotation() {
  const vecteur3d<float>* points = trajectoryPoints();
  if (!points) return;
  vecteur3d<float> d = normalized(points[51] - points[50]);
  float horizontal = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  vecteur3d<float> n{{-d[1] / horizontal, d[0] / horizontal, 0}};
  vecteur3d<float> m = cross(d, n);
  // A body that did not move between the two points (or moved straight along the
  // ecliptic pole) gives no direction: the previous rotation stays rather than NaN.
  if (!finite(d) || !finite(n) || !finite(m)) return;
  matrice4d<float> r{};
  for (int i = 0; i < 3; ++i) {
    r.r[i] = d[i];
    r.r[4 + i] = n[i];
    r.r[8 + i] = m[i];
  }
  r.r[15] = 1;
  trajectoryRotation_ = r;
}

void SolarSystemBodyManager::setNightVisionAwareColor(float a) const {
  if (nightVision_)
    glColor4f(red() + green() + blue(), 0, 0, a);
  else
    glColor4f(red(), green(), blue(), a);
}

// ------------------------------------------------------------------ label

void SolarSystemBodyManager::updateAfterEyeViewChange() {
  if (!bodyLabel_ || bodyAlpha_ == 0) return;
  const vecteur3d<float>* p = presentHeliocentricPosition();
  if (!p) return;
  nameInsertionPoints_ = *p;
  spaceProjectionManager().setFlatCoordinates(nameInsertionPoints_.v, flatPoint_.v, 1);
  nameFlatInsertionPoints_ = flatPoint_ + kLabelOffset;
  bodyLabel_->setInsertionPoint(nameFlatInsertionPoints_);
}

bool SolarSystemBodyManager::nameIsDrawable() const {
  for (const SolarSystemBodyManager* b = this; b; b = b->parentBody_)
    if (b->bodyAlpha_ == 0) return false;
  return bodyLabel_ && presentHeliocentricPosition() && finite(flatPoint_);
}

bool SolarSystemBodyManager::symbolIsDrawn() const {
  for (const SolarSystemBodyManager* b = this; b; b = b->parentBody_)
    if (b->bodyAlpha_ == 0) return false;
  return presentHeliocentricPosition() && finite(flatPoint_) && flatPoint_[2] < 0;
}

SolarSystemBodyManager::Symbol SolarSystemBodyManager::symbol() {
  const float reach = symbolRadius(), clearance = nameClearance();
  return {this, flatPoint_[0], flatPoint_[1], std::isfinite(reach) ? std::max(reach, 0.0f) : 0.0f,
          levelOfDetails_ == 0 && !(clearance > 0)};
}

SolarSystemBodyManager::NameBox SolarSystemBodyManager::nameBox() const {
  const float s = bodyLabel_ ? bodyLabel_->size() * bodyLabel_->dynamicTextScale() : 0;
  const vecteur3d<float>& at = nameFlatInsertionPoints_;
  return {at[0] + nameExtent_.x0 * s, at[1] + nameExtent_.y0 * s, at[0] + nameExtent_.x1 * s,
          at[1] + nameExtent_.y1 * s};
}

SolarSystemBodyManager::NameBox SolarSystemBodyManager::clearanceBox() {
  // Behind the camera the point's projection is mirrored into the view: nothing to keep clear.
  const float c = nameIsDrawable() && flatPoint_[2] < 0 ? nameClearance() : 0;
  if (!(c > 0)) return {0, 0, 0, 0};
  return {flatPoint_[0] - c, flatPoint_[1] - c, flatPoint_[0] + c, flatPoint_[1] + c};
}

namespace {

float distanceToBox(float x, float y, const SolarSystemBodyManager::NameBox& b) {
  return std::hypot(std::clamp(x, b.x0, b.x1) - x, std::clamp(y, b.y0, b.y1) - y);
}

}  // namespace

void SolarSystemBodyManager::placeName(std::vector<NameBox>& taken, const std::vector<NameBox>& keepClear,
                                       const std::vector<Symbol>& symbols) {
  nameShown_ = true;
  if (!nameIsDrawable()) return;
  const float s = bodyLabel_->size() * bodyLabel_->dynamicTextScale();
  const float width = (nameExtent_.x1 - nameExtent_.x0) * s, height = (nameExtent_.y1 - nameExtent_.y0) * s;
  // Where the box's lower left corner may stand from the body's point: the usual place
  // below and left, then right of the body, left of it, above and below it; all of them
  // beyond the square the body keeps clear (the Sun's glow).
  const float c = std::max(nameClearance(), 0.0f);
  constexpr float kBeside = 0.015f;
  const float kGap = kBeside + c;
  const float usualX = kLabelOffset[0] + nameExtent_.x0 * s, usualY = kLabelOffset[1] + nameExtent_.y0 * s - c;
  std::vector<std::array<float, 2>> corners{{{usualX, usualY},
                                             {kGap, -height / 2},
                                             {kGap, kGap},
                                             {kGap, -kGap - height},
                                             {-kGap - width, -height / 2},
                                             {-kGap - width, kGap},
                                             {-kGap - width, -kGap - height},
                                             {-width / 2, kGap},
                                             {-width / 2, -kGap - height}}};
  // A body seen as a point within another's glow: its name just beyond the glow, level
  // with the body or straight above or below it, the nearest side first. (A body drawn
  // as a disc there stands in front of the glow and keeps to its own places.)
  const float px = flatPoint_[0], py = flatPoint_[1];
  for (const NameBox& k : levelOfDetails_ == 0 ? keepClear : std::vector<NameBox>{}) {
    if (!(px > k.x0 && px < k.x1 && py > k.y0 && py < k.y1)) continue;
    std::array<std::pair<float, std::array<float, 2>>, 4> sides{{
        {k.x1 - px, {k.x1 + kBeside - px, -height / 2}},
        {px - k.x0, {k.x0 - kBeside - width - px, -height / 2}},
        {k.y1 - py, {-width / 2, k.y1 + kBeside - py}},
        {py - k.y0, {-width / 2, k.y0 - kBeside - height - py}},
    }};
    std::sort(sides.begin(), sides.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& side : sides) corners.push_back(side.second);
  }
  // What is drawn at this body's point reads as the body as far as it reaches.
  float ownReach = 0;
  for (const Symbol& m : symbols)
    if (m.body == this) ownReach = m.reach;
  // A body past the view's edge (nothing of its drawing in the view) or behind the camera
  // is not named: its name would stand beside nothing seen.
  const NameBox view = visibleFlatBox();
  const NameBox drawing{px - ownReach, py - ownReach, px + ownReach, py + ownReach};
  if (!(flatPoint_[2] < 0) || !(drawing.intersects(view) || view.contains(px, py))) {
    nameShown_ = false;
    nameFlatInsertionPoints_ = flatPoint_ + kLabelOffset;
    bodyLabel_->setInsertionPoint(nameFlatInsertionPoints_);
    return;
  }
  // A place is this body's when it covers no other body's drawing and every other dot is
  // clearly farther from it: half as far again, and a few pixels more.
  const float margin = kNearerPixels * flatUnitsPerPixel(spaceProjectionManager());
  auto coversADrawing = [&](const NameBox& box) {
    for (const Symbol& m : symbols) {
      const NameBox drawn{m.x - m.reach, m.y - m.reach, m.x + m.reach, m.y + m.reach};
      if (m.body != this && m.reach > 0 && drawn.intersects(box)) return true;
    }
    return false;
  };
  auto nearerAnotherDot = [&](const NameBox& box) {
    const float own = std::max(distanceToBox(px, py, box) - ownReach, 0.0f);
    for (const Symbol& m : symbols)
      if (m.body != this && m.pointLike && distanceToBox(m.x, m.y, box) - m.reach <= own * kNearerShare + margin)
        return true;
    return false;
  };
  // The selected body's name is always drawn: where no place is clearly its own, at its
  // first place that covers nothing. Never cut by the view's edge: a fragment ("ranus")
  // reads as another word or as none.
  std::optional<vecteur3d<float>> fallback;
  for (const auto& corner : corners) {
    nameFlatInsertionPoints_ = flatPoint_;
    nameFlatInsertionPoints_[0] += corner[0] - nameExtent_.x0 * s;
    nameFlatInsertionPoints_[1] += corner[1] - nameExtent_.y0 * s;
    const NameBox box = nameBox();
    if (!view.holds(box) ||
        std::any_of(taken.begin(), taken.end(), [&](const NameBox& t) { return t.intersects(box); }) ||
        coversADrawing(box))
      continue;
    if (!nearerAnotherDot(box)) {
      bodyLabel_->setInsertionPoint(nameFlatInsertionPoints_);
      taken.push_back(box);
      return;
    }
    if (isSelected_ && !fallback) fallback = nameFlatInsertionPoints_;
  }
  if (fallback) {
    nameFlatInsertionPoints_ = *fallback;
    bodyLabel_->setInsertionPoint(nameFlatInsertionPoints_);
    taken.push_back(nameBox());
    return;
  }
  nameShown_ = false;
  nameFlatInsertionPoints_ = flatPoint_ + kLabelOffset;
  bodyLabel_->setInsertionPoint(nameFlatInsertionPoints_);
}

void SolarSystemBodyManager::drawName() {
  if (!bodyLabel_ || bodyAlpha_ == 0) return;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  setFlatDisplayMode(spaceProjectionManager());
  // A body without a position (or a position that is no number) shows no label, nor
  // one whose name would cover a name placed before it.
  if (nameShown_ && finite(nameFlatInsertionPoints_) && presentHeliocentricPosition()) bodyLabel_->drawText();
  for (SolarSystemBodyManager* child : childrenBodies_) child->drawName();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
}

// ------------------------------------------------------------------ orbit line

void SolarSystemBodyManager::drawTrajectory() {
  const vecteur3d<float>* toParent = presentPositionToParent();
  const vecteur3d<float>* points = trajectoryPoints();
  if (!toParent || !points || !trajectoryIsShown()) return;
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glVertexPointer(3, GL_FLOAT, 0, points);
  glColor4f(red(), green(), blue(), bodyAlpha_ * 0.4f);
  glDrawArrays(GL_LINE_STRIP, 0, kTrajectoryPoints);
  glPushMatrix();
  glTranslatef((*toParent)[0], (*toParent)[1], (*toParent)[2]);
  for (SolarSystemBodyManager* child : childrenBodies_) child->drawTrajectory();
  glPopMatrix();
}

}  // namespace velmora

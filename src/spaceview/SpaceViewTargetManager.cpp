#include "spaceview/SpaceViewTargetManager.h"

#include <cmath>

#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/MapAppearanceProxy.h"
#include "spaceview/SpaceViewLabels.h"

namespace velmora {

namespace {
constexpr int kTargetColor = 87, kTargetAlphaSlot = 51;  // the finder's colour and alpha
}  // namespace

SpaceViewTargetManager::SpaceViewTargetManager() {
  targetImage_.setSilhouetteImageName("finderTargetTexture.png");
  targetImage_.setColor(mapAppearanceValue(redSlot(kTargetColor)), mapAppearanceValue(greenSlot(kTargetColor)),
                        mapAppearanceValue(blueSlot(kTargetColor)), &alpha_);
  targetImage_.setWidth(kTargetSize);
  targetImage_.setHeight(kTargetSize);
  targetImage_.setDrawingMode(DynamicImageRenderer::kFlatDrawing);
  setCanBeRendered(false);
}

void SpaceViewTargetManager::setPosition(const vecteur3d<float>& point) {
  equatorialVec_ = point;
  show();
}

void SpaceViewTargetManager::setPositionRa(float ra, float de, float distance) {
  const double r = ra, d = de, k = distance;
  equatorialVec_ = {
      {float(k * std::cos(d) * std::cos(r)), float(k * std::cos(d) * std::sin(r)), float(k * std::sin(d))}};
  show();
}

void SpaceViewTargetManager::show() {
  setCanBeRendered(true);
  // Placed between camera moves: projected at once.
  updateAfterEyeViewChange();
  settingsManager().setBool(kFinderTargetKey, true);
}

void SpaceViewTargetManager::updateAfterEyeViewChange() {
  spaceProjectionManager().setFlatCoordinates(equatorialVec_.v, flatVec_.v, 1);
  targetImage_.setInsertionPoint(flatVec_);
}

void SpaceViewTargetManager::setNamedLabel(OGLTextDisplay* label) {
  if (namedLabel_ && namedLabel_ != label) namedLabel_->setClearance(0);
  namedLabel_ = label;
  // The sprite's square (the texture's -1..1 scaled by its width and height) reaches
  // kTargetSize from its point every way: the name starts beyond its corner, off the ring.
  if (namedLabel_) namedLabel_->setClearance(kTargetSize * std::sqrt(2.0f));
}

OGLTextDisplay::Box SpaceViewTargetManager::ringBox() const {
  const float x = flatVec_[0], y = flatVec_[1];
  return {x - kTargetSize, y - kTargetSize, x + kTargetSize, y + kTargetSize};
}

void SpaceViewTargetManager::appendMark(std::vector<LabelMark>& marks) const {
  if (!canBeRendered() || !(flatVec_[2] < 0)) return;
  marks.push_back({ringBox(), namedLabel_, true});
}

void SpaceViewTargetManager::drawTarget() {
  // Behind the camera the projection would be mirrored into the view.
  if (!canBeRendered() || !(flatVec_[2] < 0)) return;
  // The theme's opacity of the finder, not the live slot: the sky map fades that slot
  // out when a tap ends its search, and no fade brings it back while the map is gone.
  alpha_ = MapAppearanceProxy::sharedProxy().themeValueForIndex(kTargetAlphaSlot);
  targetImage_.draw();
}

}  // namespace velmora

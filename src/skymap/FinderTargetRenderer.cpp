#include "skymap/FinderTargetRenderer.h"

#include <cmath>

#include "projection/ProjectionManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/LabelPlacement.h"

namespace velmora {

namespace {

// Colour 87: red 325, green 233, blue 141.
constexpr MapMark::Setup kFinderTargetMark{"FinderTarget", 51, 87, "finderTargetTexture.png", 35, 35};
// The picture's ring reaches 58 texels of its 64 from the centre.
constexpr float kRingReach = 58.0f / 64;

}  // namespace

bool flatPointIsShown(const vecteur3d<float>& flat) {
  // The depth is minus the cosine of the angle from the centre of view; the fold of
  // the projection is at 120 degrees (depth -0.5).
  return std::isfinite(flat[0]) && std::isfinite(flat[1]) && flat[2] > -0.25f;
}

FinderTargetRenderer::FinderTargetRenderer() : mark_(std::make_unique<MapMark>(*this, kFinderTargetMark)) {
  mark_->observeMapSearch([this](const Value& userInfo) { mapSearchRequested(userInfo); },
                          [this] { mapSearchRequestStop(); });
  setCanBeRendered(false);
}

FinderTargetRenderer::~FinderTargetRenderer() { mark_.reset(); }

void FinderTargetRenderer::finderTargetChanged() { mark_->fade().keyHasChanged(); }
void FinderTargetRenderer::fadeIn() { mark_->fade().fadeIn(); }
void FinderTargetRenderer::fadeOut() { mark_->fade().fadeOut(); }
AnimatedValue& FinderTargetRenderer::colorA() { return mark_->fade().animatedValue(); }

void FinderTargetRenderer::mapSearchRequested(const Value& userInfo) {
  // The map tools' finder posts a search without a place when none was stored: the ring
  // has nowhere to go (it would land on right ascension and declination 0).
  const std::optional<RaDec> place = MapMark::searchedPlace(userInfo);
  if (!place) return;
  // A body, comet or asteroid moves on with the map time: the ring follows it.
  searchedObject_ = MapMark::placeOfMovingObject(userInfo["searchedObject"]) ? userInfo["searchedObject"] : Value();
  placeAt(*place);
  setCanBeRendered(true);
  mark_->setKey(true);
}

void FinderTargetRenderer::placeAt(RaDec p) {
  equatorialVec_ = {{std::cos(p.de) * std::cos(p.ra), std::cos(p.de) * std::sin(p.ra), std::sin(p.de)}};
  updateAfterEyeViewChange();
}

void FinderTargetRenderer::updateAfterTimeChange() {
  if (const std::optional<RaDec> place = MapMark::placeOfMovingObject(searchedObject_)) placeAt(*place);
}

void FinderTargetRenderer::mapSearchRequestStop() { mark_->setKey(false); }

void FinderTargetRenderer::updateAfterEyeViewChange() {
  projectionManager().setFlatEquatorialCoordinates(equatorialVec_.v, flatVec_.v, 1);
  mark_->image().setInsertionPoint({{flatVec_[0], flatVec_[1], 0}});
}

void FinderTargetRenderer::drawFinderTarget() {
  if (!canBeRendered() || !flatPointIsShown(flatVec_)) return;
  mark_->image().draw();
}

void FinderTargetRenderer::markRing(LabelPlacement& placement) {
  if (!canBeRendered() || !flatPointIsShown(flatVec_) || !(mark_->fade().alpha() > 0)) return;
  // The ring marks what stands at its heart, not all it holds on a wide view.
  const float r = kFinderTargetMark.width * kRingReach;
  placement.markDisc(flatVec_[0], flatVec_[1], r, r / 4);
}

}  // namespace velmora

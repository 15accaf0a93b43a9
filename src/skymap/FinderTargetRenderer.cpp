#include "skymap/FinderTargetRenderer.h"

#include <cmath>

#include "projection/ProjectionManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/GridLineFade.h"

namespace velmora {

namespace {

// Colour 87: red 325, green 233, blue 141.
constexpr MapMark::Setup kFinderTargetMark{"FinderTarget", 51, 87, "finderTargetTexture.png", 35, 35};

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
  if (!userInfo["rightAscension"].isNumber() || !userInfo["declination"].isNumber()) return;
  const float ra = MapMark::angleOf(userInfo, "rightAscension"), de = MapMark::angleOf(userInfo, "declination");
  equatorialVec_ = {{std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)}};
  updateAfterEyeViewChange();
  setCanBeRendered(true);
  mark_->setKey(true);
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

}  // namespace velmora

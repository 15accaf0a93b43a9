/*
 * Keeps one mark on a chosen place, stored as an equatorial unit vector and projected again to the
 * flat map whenever the eye view changes. Selecting and time changes both go through placeAt,
 * which rebuilds that vector and moves the image. The can-be-rendered flag tells whether a
 * selection exists; the mark's fade is separate from it.
 */
#include "skymap/SelectionTargetRenderer.h"

#include <cmath>

#include "projection/ProjectionManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/LabelPlacement.h"

namespace velmora {

namespace {

// Colour 57: red 295, green 203, blue 111.
constexpr MapMark::Setup kSelectionMark{"SelectionTarget", 31, 57, "selectionTargetTexture.png", 15, 15};
// The picture's corners reach 29 texels of its 32 from the centre.
constexpr float kCornersReach = 29.0f / 32;

}  // namespace

SelectionTargetRenderer::SelectionTargetRenderer() : mark_(std::make_unique<MapMark>(*this, kSelectionMark)) {
  setCanBeRendered(false);
}

SelectionTargetRenderer::~SelectionTargetRenderer() { mark_.reset(); }

void SelectionTargetRenderer::select(RaDec p, const Value& object) {
  // A place of no number would put the mark nowhere: keep the selection as it was.
  if (!std::isfinite(p.ra) || !std::isfinite(p.de)) return;
  // Only an object with a moving place is kept; for others null is stored, so a previously
  // followed body cannot pull the new mark away.
  followed_ = MapMark::placeOfMovingObject(object) ? object : Value();
  placeAt(p);
  setCanBeRendered(true);
}

void SelectionTargetRenderer::placeAt(RaDec p) {
  // Right ascension 0 and declination 0 give (1, 0, 0).
  equatorialVec_ = {{std::cos(p.de) * std::cos(p.ra), std::cos(p.de) * std::sin(p.ra), std::sin(p.de)}};
  updateAfterEyeViewChange();
}

void SelectionTargetRenderer::deselect() {
  setCanBeRendered(false);
  // Without this, a later time change would go on moving the hidden mark.
  followed_ = Value();
}

void SelectionTargetRenderer::updateAfterTimeChange() {
  if (const std::optional<RaDec> place = MapMark::placeOfMovingObject(followed_)) placeAt(*place);
}

void SelectionTargetRenderer::updateAfterEyeViewChange() {
  projectionManager().setFlatEquatorialCoordinates(equatorialVec_.v, flatVec_.v, 1);
  mark_->image().setInsertionPoint({{flatVec_[0], flatVec_[1], 0}});
}

void SelectionTargetRenderer::drawSelectionTarget() {
  if (!canBeRendered() || !flatPointIsShown(flatVec_)) return;
  mark_->image().draw();
}

void SelectionTargetRenderer::markTarget(LabelPlacement& placement) {
  // A fully faded mark keeps no names away, even while its selection lasts.
  if (!canBeRendered() || !flatPointIsShown(flatVec_) || !(mark_->fade().alpha() > 0)) return;
  // With width 15, r is about 13.6 and r / 4 about 3.4.
  const float r = kSelectionMark.width * kCornersReach;
  placement.markBox({flatVec_[0] - r, flatVec_[1] - r, flatVec_[0] + r, flatVec_[1] + r}, r / 4);
}

void SelectionTargetRenderer::selectionTargetChanged() { mark_->fade().keyHasChanged(); }
void SelectionTargetRenderer::fadeIn() { mark_->fade().fadeIn(); }
void SelectionTargetRenderer::fadeOut() { mark_->fade().fadeOut(); }
AnimatedValue& SelectionTargetRenderer::colorA() { return mark_->fade().animatedValue(); }

}  // namespace velmora

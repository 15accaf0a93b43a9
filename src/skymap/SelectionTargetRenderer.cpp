#include "skymap/SelectionTargetRenderer.h"

#include <cmath>

#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "platform/foundation/Value.h"
#include "skymap/AnimatedValue.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/MapAppearanceProxy.h"

namespace velmora {

namespace {

constexpr int kAlphaSlot = 31;
constexpr int kColour = 57;  // red 295, green 203, blue 111
constexpr char kKey[] = "SelectionTarget";
constexpr float kFadeDuration = 0.5f;  // seconds


}  // namespace

SelectionTargetRenderer::SelectionTargetRenderer() {
    selectionTargetImage_ = std::make_unique<DynamicImageRenderer>();
    selectionTargetImage_->setSilhouetteImageName("selectionTargetTexture.png");
    selectionTargetImage_->setColorR(mapAppearanceValue(238 + kColour));
    selectionTargetImage_->setColorG(mapAppearanceValue(146 + kColour));
    selectionTargetImage_->setColorB(mapAppearanceValue(54 + kColour));
    selectionTargetImage_->setColorA(mapAppearanceValue(kAlphaSlot));
    selectionTargetImage_->setWidth(15);
    selectionTargetImage_->setHeight(15);
    selectionTargetImage_->setInsertionPoint(flatVec_);
    colorA_ = std::make_unique<AnimatedValue>(this);
    colorA_->setValue(settingsManager().boolForKey(kKey) ? mapAppearanceProxy().themeValueForIndex(kAlphaSlot) : 0.0f);
    colorA_->setMapAppearanceIndex(kAlphaSlot);
    keyToken_ = settingsManager().addObserver(kKey, nullptr, [this](const Notification&) { selectionTargetChanged(); });
    setCanBeRendered(false);
}

SelectionTargetRenderer::~SelectionTargetRenderer() {
    keyToken_ = ObserverToken();
    colorA_->stopAnimation();
}

void SelectionTargetRenderer::select(RaDec p) {
    // A place of no number would put the mark nowhere: keep the selection as it was.
    if (!std::isfinite(p.ra) || !std::isfinite(p.de)) return;
    equatorialVec_ = {{std::cos(p.de) * std::cos(p.ra), std::cos(p.de) * std::sin(p.ra), std::sin(p.de)}};
    updateAfterEyeViewChange();
    setCanBeRendered(true);
}

void SelectionTargetRenderer::deselect() { setCanBeRendered(false); }

void SelectionTargetRenderer::updateAfterEyeViewChange() {
    projectionManager().setFlatEquatorialCoordinates(equatorialVec_.v, flatVec_.v, 1);
    selectionTargetImage_->setInsertionPoint({{flatVec_[0], flatVec_[1], 0}});
}

void SelectionTargetRenderer::drawSelectionTarget() {
    if (!canBeRendered() || !flatPointIsShown(flatVec_)) return;
    selectionTargetImage_->draw();
}

void SelectionTargetRenderer::selectionTargetChanged() {
    if (settingsManager().boolForKey(kKey))
        fadeIn();
    else
        fadeOut();
}

void SelectionTargetRenderer::fadeIn() {
    colorA_->startAnimationWithEvolution(
        fadeEvolution(colorA_->value(), mapAppearanceProxy().themeValueForIndex(kAlphaSlot), "EaseOut", kFadeDuration));
}

void SelectionTargetRenderer::fadeOut() {
    colorA_->startAnimationWithEvolution(fadeEvolution(colorA_->value(), 0.0f, "EaseIn", kFadeDuration));
}

}  // namespace velmora

#include "skymap/FinderTargetRenderer.h"

#include <cmath>

#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

constexpr int kAlphaSlot = 51;
constexpr int kColour = 87;  // red 325, green 233, blue 141
constexpr char kKey[] = "FinderTarget";
constexpr float kFadeDuration = 0.5f;  // seconds


float angleOf(const Value& info, const char* key) {
    const double v = info[key].toDouble(0);
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

}  // namespace

bool flatPointIsShown(const vecteur3d<float>& flat) {
    // The depth is minus the cosine of the angle from the centre of view; the fold of
    // the projection is at 120 degrees (depth -0.5).
    return std::isfinite(flat[0]) && std::isfinite(flat[1]) && flat[2] > -0.25f;
}

FinderTargetRenderer::FinderTargetRenderer() {
    targetImage_ = std::make_unique<DynamicImageRenderer>();
    targetImage_->setSilhouetteImageName("finderTargetTexture.png");
    targetImage_->setColorR(mapAppearanceValue(238 + kColour));
    targetImage_->setColorG(mapAppearanceValue(146 + kColour));
    targetImage_->setColorB(mapAppearanceValue(54 + kColour));
    targetImage_->setColorA(mapAppearanceValue(kAlphaSlot));
    targetImage_->setWidth(35);
    targetImage_->setHeight(35);
    targetImage_->setInsertionPoint(flatVec_);
    keyToken_ = settingsManager().addObserver(kKey, nullptr, [this](const Notification&) { finderTargetChanged(); });
    colorA_ = std::make_unique<AnimatedValue>(this);
    colorA_->setValue(settingsManager().boolForKey(kKey) ? mapAppearanceProxy().themeValueForIndex(kAlphaSlot) : 0.0f);
    colorA_->setMapAppearanceIndex(kAlphaSlot);
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    searchToken_ = centre.addObserver(kMapSearchRequested, nullptr,
                                      [this](const Notification& n) { mapSearchRequested(n.userInfo); });
    stopToken_ = centre.addObserver(kMapSearchRequestStop, nullptr, [this](const Notification&) { mapSearchRequestStop(); });
    setCanBeRendered(false);
}

FinderTargetRenderer::~FinderTargetRenderer() {
    keyToken_ = ObserverToken();
    searchToken_ = ObserverToken();
    stopToken_ = ObserverToken();
    colorA_->stopAnimation();
}

void FinderTargetRenderer::finderTargetChanged() {
    if (settingsManager().boolForKey(kKey))
        fadeIn();
    else
        fadeOut();
}

void FinderTargetRenderer::fadeIn() {
    colorA_->startAnimationWithEvolution(
        fadeEvolution(colorA_->value(), mapAppearanceProxy().themeValueForIndex(kAlphaSlot), "EaseOut", kFadeDuration));
}

void FinderTargetRenderer::fadeOut() {
    colorA_->startAnimationWithEvolution(fadeEvolution(colorA_->value(), 0.0f, "EaseIn", kFadeDuration));
}

void FinderTargetRenderer::mapSearchRequested(const Value& userInfo) {
    const float ra = angleOf(userInfo, "rightAscension"), de = angleOf(userInfo, "declination");
    equatorialVec_ = {{std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)}};
    updateAfterEyeViewChange();
    setCanBeRendered(true);
    settingsManager().setBool(kKey, true);
}

void FinderTargetRenderer::mapSearchRequestStop() { settingsManager().setBool(kKey, false); }

void FinderTargetRenderer::updateAfterEyeViewChange() {
    projectionManager().setFlatEquatorialCoordinates(equatorialVec_.v, flatVec_.v, 1);
    targetImage_->setInsertionPoint({{flatVec_[0], flatVec_[1], 0}});
}

void FinderTargetRenderer::drawFinderTarget() {
    if (!canBeRendered() || !flatPointIsShown(flatVec_)) return;
    targetImage_->draw();
}

}  // namespace velmora

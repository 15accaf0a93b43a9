#include "skymap/PathFinderRenderer.h"

#include <GLES/gl.h>

#include <cmath>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "catalogues/StarsCatalog.h"
#include "services/SettingsManager.h"
#include "platform/foundation/Log.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

constexpr int kAlphaSlot = 32;
constexpr int kColour = 58;
constexpr char kKey[] = "PathFinder";
constexpr float kFadeDuration = 0.5f;  // seconds


void unitVector(RaDec p, float* out) {
    out[0] = std::cos(p.de) * std::cos(p.ra);
    out[1] = std::cos(p.de) * std::sin(p.ra);
    out[2] = std::sin(p.de);
}

}  // namespace

PathFinderRenderer::PathFinderRenderer() {
    colorR_ = mapAppearanceValue(238 + kColour);
    colorG_ = mapAppearanceValue(146 + kColour);
    colorB_ = mapAppearanceValue(54 + kColour);
    colorA_ = std::make_unique<AnimatedValue>(this);
    colorA_->setValue(settingsManager().boolForKey(kKey) ? mapAppearanceProxy().themeValueForIndex(kAlphaSlot) : 0.0f);
    colorA_->setMapAppearanceIndex(kAlphaSlot);
    setCanBeRendered(false);
    keyToken_ = settingsManager().addObserver(kKey, nullptr, [this](const Notification&) { pathFinderHasChanged(); });
    searchToken_ = NotificationCenter::defaultCenter().addObserver(
        kMapSearchRequested, nullptr, [this](const Notification& n) { mapSearchRequested(n.userInfo); });
}

PathFinderRenderer::~PathFinderRenderer() {
    keyToken_ = ObserverToken();
    searchToken_ = ObserverToken();
    colorA_->stopAnimation();
}

void PathFinderRenderer::pathFinderHasChanged() {
    if (settingsManager().boolForKey(kKey))
        fadeIn();
    else
        fadeOut();
}

void PathFinderRenderer::fadeIn() {
    colorA_->startAnimationWithEvolution(
        fadeEvolution(colorA_->value(), mapAppearanceProxy().themeValueForIndex(kAlphaSlot), "EaseOut", kFadeDuration));
}

void PathFinderRenderer::fadeOut() {
    colorA_->startAnimationWithEvolution(fadeEvolution(colorA_->value(), 0.0f, "EaseIn", kFadeDuration));
}

void PathFinderRenderer::mapSearchRequested(const Value& userInfo) {
    const Value& object = userInfo["searchedObject"];
    const std::string kind = object["kind"].toString();
    const bool computed = kind == "K" || kind == "A";  // comets and asteroids: of date
    if (!(computed || kind == "Ddrk" || kind == "Dbrg" || kind == "D" || kind == "W")) return;
    double ra = 0, de = 0;
    // A bright nebula that only points to a catalogue object stands where that object does.
    if (!objectPlace(object, ra, de) && !objectPlace(object["linkedObject"], ra, de)) {
        // Without a place there is no line to draw: the last one stays.
        logLine("Path finder: searched object of kind %s has no place", kind.c_str());
        return;
    }
    CatalogPlace place = CatalogPlace::shared();
    const RaDec objectJ2000 = computed ? place.toJ2000(ra, de) : RaDec{float(ra), float(de)};
    const RaDec star = StarsCatalog::sharedCatalog().coordinatesOfClosestLuminousStarTo(objectJ2000);
    const RaDec stop = computed ? RaDec{float(ra), float(de)} : place.toDate(ra, de);
    setStartPoint(place.toDate(star.ra, star.de), stop);
}

void PathFinderRenderer::setStartPoint(RaDec start, RaDec stop) {
    unitVector(start, vertices_.data());
    unitVector(stop, vertices_.data() + 3);
    setCanBeRendered(true);
}

void PathFinderRenderer::drawPathFinder() {
    const float a = colorA_->value();
    if (!canBeRendered() || a == 0) return;
    glColor4f(*colorR_, *colorG_, *colorB_, a * 0.5f);
    glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Three passes: the translucent widths overlap towards the middle of the line.
    for (float width : {3.0f, 2.0f, 1.0f}) {
        glLineWidth(width);
        glDrawArrays(GL_LINES, 0, 2);
    }
    glLineWidth(1);
    glPopMatrix();
    restoreOpenGLFlags();
}

}  // namespace velmora

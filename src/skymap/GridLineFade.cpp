#include "skymap/GridLineFade.h"

#include <GLES/gl.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "projection/FOVComputer.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

namespace {

constexpr float kGridFadeDuration = 0.5f;  // seconds
const float kGridFullFactor = 1.0f;

}  // namespace

GridLineFade::GridLineFade(OpenGLRenderer& owner, const Setup& setup)
    : setup_(setup), settings_(&owner.settingsManager()), value_(std::make_unique<AnimatedValue>(&owner)) {
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  red_ = appearance.valueForIndex(setup.red);
  green_ = appearance.valueForIndex(setup.green);
  blue_ = appearance.valueForIndex(setup.blue);
  alpha_ = appearance.valueForIndex(setup.alphaSlot);

  SettingsManager& settings = *settings_;
  bool on = settings.boolForKey(setup.key);
  value_->setValue(setup.startFromSettings && on ? themeValue() : 0.0f);
  if (setup.linkToSlot) value_->setMapAppearanceIndex(setup.alphaSlot);

  fovFactor_ = &kGridFullFactor;
  if (setup.fovFactor) {
    const FovCurve& c = setup.curve;
    if (float* factor =
            owner.fovComputer().fovMulitplierWithFov00(c.fov00, c.fov01, c.fov11, c.fov10, c.value00, c.value10)) {
      fovFactor_ = factor;
    } else {
      logLine("%s: no field-of-view factor left, the line is drawn at every zoom", setup.key);
    }
  }
  keyToken_ = settings.addObserver(setup.key, nullptr, [this](const Notification&) { keyHasChanged(); });
}

GridLineFade::~GridLineFade() {
  keyToken_ = ObserverToken();
  value_->stopAnimation();
}

float GridLineFade::themeValue() const {
  int slot = setup_.themeSlot >= 0 ? setup_.themeSlot : setup_.alphaSlot;
  return MapAppearanceProxy::sharedProxy().themeValueForIndex(slot);
}

void GridLineFade::keyHasChanged() {
  if (settings_->boolForKey(setup_.key))
    fadeIn();
  else
    fadeOut();
}

void GridLineFade::fadeIn() {
  value_->startAnimationWithEvolution(fadeEvolution(value_->value(), themeValue(), "EaseOut", kGridFadeDuration));
}

void GridLineFade::fadeOut() {
  value_->startAnimationWithEvolution(fadeEvolution(value_->value(), 0.0f, "EaseIn", kGridFadeDuration));
}

float GridLineFade::alpha() const {
  float a = setup_.linkToSlot ? *alpha_ : value_->value();
  return a * *fovFactor_;
}

void GridLineFade::setColor(float a) const { glColor4f(*red_, *green_, *blue_, a); }

}  // namespace velmora

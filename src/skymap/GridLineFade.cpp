#include "skymap/GridLineFade.h"

#include <GLES/gl.h>

#include "core/FOVComputer.h"
#include "core/SettingsManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

namespace {

constexpr float kFadeDuration = 0.5f;  // seconds
const float kFullFactor = 1.0f;

Value fadeEvolution(float from, float to, const char* type) {
  Value::Dictionary range;
  range.set("Duration", kFadeDuration);
  range.set("StartValue", from);
  range.set("StopValue", to);
  range.set("Type", type);
  return Value(Value::Array{Value(std::move(range))});
}

}  // namespace

GridLineFade::GridLineFade(OpenGLRenderer& owner, const Spec& spec)
    : spec_(spec), settings_(&owner.settingsManager()), value_(std::make_unique<AnimatedValue>(&owner)) {
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  red_ = appearance.valueForIndex(spec.red);
  green_ = appearance.valueForIndex(spec.green);
  blue_ = appearance.valueForIndex(spec.blue);
  alpha_ = appearance.valueForIndex(spec.alphaSlot);

  SettingsManager& settings = *settings_;
  bool on = settings.boolForKey(spec.key);
  value_->setValue(spec.startFromSettings && on ? themeValue() : 0.0f);
  if (spec.linkToSlot) value_->setMapAppearanceIndex(spec.alphaSlot);

  fovFactor_ = &kFullFactor;
  if (spec.fovFactor) {
    const FovCurve& c = spec.curve;
    if (float* factor = owner.fovComputer().fovMulitplierWithFov00(c.fov00, c.fov01, c.fov11, c.fov10, c.value00,
                                                                    c.value10)) {
      fovFactor_ = factor;
    } else {
      logLine("%s: no field-of-view factor left, the line is drawn at every zoom", spec.key);
    }
  }
  keyToken_ = settings.addObserver(spec.key, nullptr, [this](const Notification&) { keyHasChanged(); });
}

GridLineFade::~GridLineFade() {
  keyToken_ = ObserverToken();
  value_->stopAnimation();
}

float GridLineFade::themeValue() const {
  int slot = spec_.themeSlot >= 0 ? spec_.themeSlot : spec_.alphaSlot;
  return MapAppearanceProxy::sharedProxy().themeValueForIndex(slot);
}

void GridLineFade::keyHasChanged() {
  if (settings_->boolForKey(spec_.key))
    fadeIn();
  else
    fadeOut();
}

void GridLineFade::fadeIn() {
  value_->startAnimationWithEvolution(fadeEvolution(value_->value(), themeValue(), "EaseOut"));
}

void GridLineFade::fadeOut() { value_->startAnimationWithEvolution(fadeEvolution(value_->value(), 0.0f, "EaseIn")); }

float GridLineFade::alpha() const {
  float a = spec_.linkToSlot ? *alpha_ : value_->value();
  return a * *fovFactor_;
}

void GridLineFade::setColor(float a) const { glColor4f(*red_, *green_, *blue_, a); }

}  // namespace velmora

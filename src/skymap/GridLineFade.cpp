/*
 * Fades one reference line or icon of the map when its settings key changes. A key change runs
 * through keyHasChanged to fadeTo, which eases the value towards the theme value or 0; alpha then
 * gives the owner the opacity for the frame. With linkToSlot the appearance slot is what alpha
 * reads, otherwise the fade's own value.
 */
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
// Needs static storage: fovFactor_ points at it when no curve applies, so alpha can dereference
// without a test.
const float kGridFullFactor = 1.0f;

}  // namespace

GridLineFade::GridLineFade(OpenGLRenderer& owner, const Setup& setup)
    : setup_(setup),
      owner_(&owner),
      settings_(&owner.settingsManager()),
      value_(std::make_unique<AnimatedValue>(&owner)) {
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  red_ = appearance.valueForIndex(setup.red);
  green_ = appearance.valueForIndex(setup.green);
  blue_ = appearance.valueForIndex(setup.blue);
  alpha_ = appearance.valueForIndex(setup.alphaSlot);

  SettingsManager& settings = *settings_;
  bool on = settings.boolForKey(setup.key);
  // Only sets the start value and begins no fade. With startFromSettings off, an element whose key
  // is on stays at 0 until a fade in is asked for.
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
  // Observation ends first, so that a key change cannot start a new fade after the running one is
  // stopped.
  keyToken_ = ObserverToken();
  value_->stopAnimation();
}

float GridLineFade::themeValue() const {
  // Slot 0 is a valid theme slot; only a negative number falls back to the alpha slot.
  int slot = setup_.themeSlot >= 0 ? setup_.themeSlot : setup_.alphaSlot;
  return MapAppearanceProxy::sharedProxy().themeValueForIndex(slot);
}

void GridLineFade::keyHasChanged() {
  if (settings_->boolForKey(setup_.key))
    fadeIn();
  else
    fadeOut();
}

void GridLineFade::fadeIn() { fadeTo(themeValue(), "EaseOut"); }

void GridLineFade::fadeOut() { fadeTo(0.0f, "EaseIn"); }

void GridLineFade::fadeTo(float target, const char* type) {
  // A view that has shown nothing yet shows the element as it ends up in its first frame:
  // a fade there would only draw frames nobody saw the element change in (a start turned
  // to a point faded the point's marks in frame after frame before its screenshot).
  const OpenGLRendererDelegate* view = owner_->delegate();
  if (view && !view->hasDrawnAFrame()) {
    // A fade still running would go on to overwrite the value set next.
    value_->stopAnimation();
    value_->setValue(target);
    // For a linked element alpha reads the slot, so the target has to be there in this same frame.
    if (setup_.linkToSlot) MapAppearanceProxy::sharedProxy().setImmediateValue(target, setup_.alphaSlot);
    return;
  }
  // Starts from the present value, so a reversal does not jump: a fade in stopped at 0.3 runs from
  // 0.3 down to 0, again over the full 0.5 s.
  value_->startAnimationWithEvolution(fadeEvolution(value_->value(), target, type, kGridFadeDuration));
}

float GridLineFade::alpha() const {
  float a = setup_.linkToSlot ? *alpha_ : value_->value();
  return a * *fovFactor_;
}

// Takes the alpha as given and does not apply the field-of-view factor, which is already part of
// what alpha returns.
void GridLineFade::setColor(float a) const { glColor4f(*red_, *green_, *blue_, a); }

}  // namespace velmora

/*
 * Keeps a text label at a fixed sky direction, fading it with the field of view and turning it
 * upright. The constructor turns right ascension and declination into a unit vector, which
 * eye-view changes project to the flat map. The angle is worked out again at each draw.
 */
#include "skymap/DeepSkySpecialName.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "projection/ProjectionManager.h"

namespace velmora {

namespace {
// Map appearance slots of the deep-sky name colour and of the item's alpha.
constexpr int kSpecialNameRedSlot = 238, kSpecialNameGreenSlot = 146, kSpecialNameBlueSlot = 54,
              kSpecialNameAlphaSlot = 10, kNameScaleSlot = 386;
}  // namespace

DeepSkySpecialName::DeepSkySpecialName(std::string_view text, int font, int justification, float ra, float de,
                                       float angle, bool hasOrientation, float alpha0Fov, float alpha1Fov)
    : DynamicText(text, font, justification),
      raDecAngle_(angle),
      alpha0Fov_(alpha0Fov * kDegToRadF),
      alpha1Fov_(alpha1Fov * kDegToRadF),
      hasOrientation_(hasOrientation) {
  const float a = ra * kDegToRadF, d = de * kDegToRadF;
  raDecInsertionPoint_ = {{std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)}};
  setColorR(mapAppearanceValue(kSpecialNameRedSlot));
  setColorG(mapAppearanceValue(kSpecialNameGreenSlot));
  setColorB(mapAppearanceValue(kSpecialNameBlueSlot));
  setColorA(mapAppearanceValue(kSpecialNameAlphaSlot));
  nameScaleFactor_ = mapAppearanceValue(kNameScaleSlot);
}

float DeepSkySpecialName::fadeForFov(float alpha0Fov, float alpha1Fov, float fov) {
  if (alpha0Fov == alpha1Fov) return fov < alpha0Fov ? 1.0f : 0.0f;  // a step, not 0/0
  // Works with the bounds in either order. From 10 to 7, a field of 8.5 gives 0.5; from 10 to
  // 16.71, a field of 20 exceeds 1 and is clamped.
  const float alpha = (alpha0Fov - fov) / (alpha0Fov - alpha1Fov);
  // Clamping would let a NaN through, so it becomes 0 here.
  if (!std::isfinite(alpha)) return 0;
  return std::clamp(alpha, 0.0f, 1.0f);
}

float DeepSkySpecialName::uprightAngle(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  // The remainder keeps the sign of the input. 200 becomes -160, then 20; 100 becomes -80.
  float a = std::fmod(degrees, 360.0f);  // -360..360
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  if (a > 90) a -= 180;
  if (a < -90) a += 180;
  return a;
}

void DeepSkySpecialName::updateAfterEyeViewChange() {
  vecteur3d<float> flat{{0, 0, 0}};
  projectionManager().setFlatEquatorialCoordinates(raDecInsertionPoint_.v, flat.v, 1);
  setInsertionPoint(flat);
}

void DeepSkySpecialName::updateAfterFovChange() {
  // The bounds were converted to radians at construction, to match the unit of the projection's
  // field.
  setAlphaForFov(fadeForFov(alpha0Fov_, alpha1Fov_, projectionManager().fov()));
}

void DeepSkySpecialName::drawText() {
  updateAngle();
  DynamicText::drawText();
}

void DeepSkySpecialName::updateAngle() {
  if (hasOrientation_) {
    // The angle the equatorial frame makes on the screen at the label's place.
    const vecteur3d<float> v{{raDecInsertionPoint_.v[0], raDecInsertionPoint_.v[1], -raDecInsertionPoint_.v[2]}};
    // The projection's angle is converted from radians before the label's own degrees are added.
    setAngle(uprightAngle(projectionManager().flatEquatorialAngle(v) / kDegToRadF + raDecAngle_));
  } else {
    // raDecAngle_ has no effect on a label that does not turn with the sky.
    setAngle(0);
  }
}

}  // namespace velmora

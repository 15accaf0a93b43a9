// The camera-animation scripts of SpaceProjectionManager: each builds a list of steps
// and posts it on the default centre as ADD_ANIMATIONS_TO_SPACEVIEW {"animations"};
// the space view plays the steps one after the other.
#include "projection/CameraAnimationScripts.h"

#include <cmath>
#include <optional>

#include "maths/Angles.h"
#include "platform/foundation/Localized.h"
#include "projection/SpaceProjectionManager.h"

namespace velmora {

namespace {

// The angles handed to the steps are in radians: these are -22.5 and -45 degrees.
constexpr float kMinus22_5 = -0.392699093f;
constexpr float kMinus45 = -0.785398185f;
constexpr float k90 = kHalfPiF;

// Base of the timed steps. It sets no stop point and no interruptible flag, so each script adds
// what its step type needs.
Value::Dictionary step(int type, float duration, float easeIn, float easeOut) {
  Value::Dictionary d;
  d.set(CameraStep::kType, type);
  d.set(CameraStep::kDuration, duration);
  d.set(CameraStep::kEaseIn, easeIn);
  d.set(CameraStep::kEaseOut, easeOut);
  return d;
}

// Carries no duration, eases or stop point. The mode is stored as a float while the type is stored
// as an int.
Value::Dictionary modeSwitch(int mode) {
  Value::Dictionary d;
  d.set(CameraStep::kType, static_cast<int>(CameraStep::kSwitchViewMode));
  d.set(CameraStep::kViewMode, static_cast<float>(mode));
  return d;
}

// The background hum's volume and fade time (seconds) when the step starts.
void hum(Value::Dictionary& d, float volume, float fadingTime) {
  // The legend helper fills the same start slot, so a step can carry a hum change or a legend, not
  // both.
  d.set(CameraStep::kOnStart, CameraStep::SET_BACKGROUNDHUM_VOLUME);
  d.set(CameraStep::kOnStartUserInfo, Value::Dictionary{{"volume", volume}, {"fadingTime", fadingTime}});
}

// A legend shown while the step plays (hidden at its end unless told otherwise).
void legend(Value::Dictionary& d, const char* key, bool hideAtEnd = true) {
  d.set(CameraStep::kOnStart, CameraStep::SHOW_ANIMATION_LEGEND);
  d.set(CameraStep::kOnStartUserInfo, Value::Dictionary{{"legend", localized(key)}});
  // Without this the legend stays up after the step, which suits a step whose successor shows its
  // own legend.
  if (hideAtEnd) d.set(CameraStep::kOnStop, CameraStep::HIDE_ANIMATION_LEGEND);
}

// Approach, mode switch, settle: the three steps of a scale transition.
Value::Array transition(Value::Dictionary approach, int mode, Value::Dictionary settle) {
  // Both moving steps are locked against touches, so a touch does not stop the camera between the
  // two scales. The hum rises to 1 within 1 s during the approach and falls to 0.1 over 2 s during
  // the settle. The approach distance counts in units of the mode being left, the settle distance
  // in units of the new one.
  approach.set(CameraStep::kInterruptible, false);
  settle.set(CameraStep::kInterruptible, false);
  hum(approach, 1, 1);
  hum(settle, 0.1f, 2);
  return {Value(std::move(approach)), Value(modeSwitch(mode)), Value(std::move(settle))};
}

// The distance is in units of the view mode, not light-years; callers that start from light-years
// divide first.
Value::Dictionary distanceStep(float duration, float easeIn, float easeOut, float distance) {
  Value::Dictionary d = step(CameraStep::kDistance, duration, easeIn, easeOut);
  d.set(CameraStep::kDistanceStop, distance);
  return d;
}

// Used for the two step types that take both angles. For kDistanceAltitudeAzimuth the caller must
// add the distance stop as well.
Value::Dictionary angleStep(int type, float duration, float easeIn, float easeOut, float alt, float az) {
  Value::Dictionary d = step(type, duration, easeIn, easeOut);
  d.set(CameraStep::kAltStop, alt);
  d.set(CameraStep::kAzStop, az);
  return d;
}

// The distance is already clamped but still in light-years, so it must be converted before it goes
// into a step.
struct Destination {
  int mode;
  float distance;  // light-years
};

// The view mode of a travel to a distance from the Sun and the distance clamped to
// that mode's range (light-years); none beyond the largest distance the camera takes.
std::optional<Destination> destinationFor(float d) {
  // The borders are compared as doubles, so they are not rounded to float first. In units of
  // 1.58128e-5 light-years this border is 900 and the clamp runs from 0.1 to 100. An input of 0.01
  // light-years thus gives mode 0 at 0.00158128, and zero or a negative input gives the lower
  // clamp.
  if (double(d) < 0.01423152) {
    float c = d;
    if (double(d) < 1.58128e-6)
      c = 1.58128e-6f;
    else if (double(d) > 0.0015812799999999998)
      c = 0.00158128f;
    return Destination{0, c};
  }
  // From here each test relies on the ones before it having failed, so the order must stay
  // ascending. A distance between a mode's cap and its border is pulled in: 600 becomes 550 in
  // mode 1, and 100000 becomes 65000 in mode 2. The upper borders are exclusive, so exactly 700
  // already belongs to mode 2.
  if (d < 700) return Destination{1, std::min(d, 550.0f)};
  if (d < 200000) return Destination{2, std::min(std::max(d, 150.0f), 65000.0f)};
  if (d < 5e6f) return Destination{3, std::min(d, 4e6f)};
  if (d < 313747552.0f) return Destination{4, d};
  return std::nullopt;
}

}  // namespace

namespace {
// The intro key is added only when true; for the other scripts it is absent, not false.
void postAnimations(NotificationCenter& center, const void* sender, Value::Array steps, bool intro = false) {
  Value::Dictionary info{{CameraStep::kAnimations, Value(std::move(steps))}};
  if (intro) info.set(CameraStep::kIsIntroAnimation, true);
  center.post(ADD_ANIMATIONS_TO_SPACEVIEW, sender, Value(std::move(info)));
}
}  // namespace

// Scales random_() by 2^-31, then maps 0 to -100 degrees and 0.5 to 0, in radians. A scaled value
// of 0.75 gives +50 degrees.
float SpaceProjectionManager::randomAltitude() {
  double r = random_() * std::ldexp(1.0, -31);
  return static_cast<float>((r - 0.5) * 2 * 100 * kDegToRad);
}

// ---------------------------------------------------------------- scale transitions

void SpaceProjectionManager::animateFromSolarSystemToNeighborhood() {
  // The approach ends at 900, the same border at which destinationFor leaves mode 0 (0.01423152 /
  // 1.58128e-5).
  postAnimations(defaultCenter_, this, transition(distanceStep(0.5f, 5, 0.01f, 900), 1, distanceStep(2, 0.01f, 2, 11)));
}

void SpaceProjectionManager::animateFromNeighborhoodToSolarSystem() {
  postAnimations(defaultCenter_, this, transition(distanceStep(1, 5, 5, 0.00284630409f), 0, distanceStep(1, 5, 5, 30)));
}

// The approach type takes no azimuth stop, so it is built from step() and not angleStep(); the
// settle step brings the azimuth to 90 degrees. The approach distances out of mode 1, 140 here and
// 0.00284630409 towards mode 0, stand in the same ratio as that mode's borders of 700 and
// 0.01423152 light-years.
void SpaceProjectionManager::animateFromNeighborhoodToMilkyWay() {
  Value::Dictionary approach = step(CameraStep::kDistanceAltitude, 0.5f, 1, 0.01f);
  approach.set(CameraStep::kDistanceStop, 140.0f);
  approach.set(CameraStep::kAltStop, kMinus22_5);
  Value::Dictionary settle = angleStep(CameraStep::kDistanceAltitudeAzimuth, 1, 0.01f, 2, kMinus45, k90);
  settle.set(CameraStep::kDistanceStop, 2.3f);
  postAnimations(defaultCenter_, this, transition(approach, 2, settle));
}

void SpaceProjectionManager::animateFromMilkyWayToNeighborhood() {
  postAnimations(defaultCenter_, this, transition(distanceStep(1, 5, 5, 0.015f), 1, distanceStep(1, 5, 5, 11)));
}

void SpaceProjectionManager::animateFromMilkyWayToLocalGroup() {
  postAnimations(defaultCenter_, this, transition(distanceStep(1, 5, 0.01f, 20), 3, distanceStep(1, 0.01f, 5, 1)));
}

// Settles on the same pose as the way in from mode 1: distance 2.3, altitude -45 and azimuth 90
// degrees. Change both together if mode 2 should keep one entry pose.
void SpaceProjectionManager::animateFromLocalGroupToMilkyWay() {
  Value::Dictionary approach = step(CameraStep::kDistanceAltitude, 1, 5, 0.01f);
  approach.set(CameraStep::kDistanceStop, 0.2f);
  approach.set(CameraStep::kAltStop, kMinus22_5);
  Value::Dictionary settle = angleStep(CameraStep::kDistanceAltitudeAzimuth, 1, 5, 0.01f, kMinus45, k90);
  settle.set(CameraStep::kDistanceStop, 2.3f);
  postAnimations(defaultCenter_, this, transition(approach, 2, settle));
}

void SpaceProjectionManager::animateFromLocalGroupToSupercluster() {
  postAnimations(defaultCenter_, this, transition(distanceStep(1, 5, 5, 5), 4, distanceStep(1, 5, 5, 1)));
}

void SpaceProjectionManager::animateFromSuperclusterToLocalGroup() {
  // The settle step lasts 0: it lands on its distance at its first tick.
  postAnimations(defaultCenter_, this, transition(distanceStep(1, 5, 5, 0.25f), 3, distanceStep(0, 5, 5, 1)));
}

// ---------------------------------------------------------------- travels

void SpaceProjectionManager::animateForPhysicalDistance(float lightYears) {
  // Beyond the last range nothing is posted and the view stays as it is.
  std::optional<Destination> to = destinationFor(lightYears);
  if (!to) return;
  // Within the current mode a single distance step is enough; altitude and azimuth are not part of
  // it.
  if (to->mode == viewMode_) {
    Value::Dictionary d = distanceStep(1, 5, 5, to->distance / mainViewUnitScale_);
    d.set(CameraStep::kInterruptible, true);
    postAnimations(defaultCenter_, this, {Value(std::move(d))});
    return;
  }
  // The mode is switched directly, not by a step, so the conversion to view units below runs after
  // the switch. Keep this order, since the distance has to be in the new mode's units.
  setViewMode(to->mode);
  setCameraDistance(1);
  Value::Dictionary travel = distanceStep(1, 5, 5, to->distance / mainViewUnitScale_);
  travel.set(CameraStep::kInterruptible, true);
  hum(travel, 1, 1);
  travel.set(CameraStep::kOnStop, CameraStep::START_THEATRICAL_SOUND_EFFECT);
  const float az0 = eyeView_.az;
  const float a = randomAltitude();
  // Two half turns of 20 each make one full turn. The azimuth stops are not wrapped, so they keep
  // growing: from 1 rad they are about 4.14 and 7.28. The altitude goes to a, then to its mirror
  // -a.
  Value::Dictionary turn = angleStep(CameraStep::kAltitudeAzimuth, 20, 5, 0.01f, a, static_cast<float>(az0 + kPi));
  turn.set(CameraStep::kInterruptible, true);
  hum(turn, 0.1f, 4);
  Value::Dictionary back = angleStep(CameraStep::kAltitudeAzimuth, 20, 0.01f, 5, -a, static_cast<float>(az0 + kTwoPi));
  back.set(CameraStep::kInterruptible, true);
  postAnimations(defaultCenter_, this, {Value(std::move(travel)), Value(std::move(turn)), Value(std::move(back))});
}

void SpaceProjectionManager::animateForRa(float ra, float de, float lightYears) {
  std::optional<Destination> to = destinationFor(lightYears);
  if (!to) return;
  // Converts light-years to the target mode's units without relying on the current mode. In mode
  // 0, 0.00158128 light-years becomes 100.
  const float t =
      to->mode == 0 ? static_cast<float>(double(to->distance) / 1.58128e-5) : to->distance / unitOfViewMode(to->mode);
  // Unit vector from right ascension and declination, both in radians.
  vecteur3d<float> dir{{std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)}};
  // Only mode 2 uses galactic axes; the other modes keep the equatorial direction.
  if (to->mode == 2) dir = transformPoint(eqToGal_, dir);
  vecteur3d<float> v = dir * t;
  // x comes first, so the azimuth is measured from the y axis towards x. With ra = 0 and de = 0
  // outside mode 2 it is 90 degrees, and the added 22.5 degrees below makes 112.5. The length t
  // cancels out of both angles.
  const float az = std::atan2(v[0], v[1]);
  const float alt = std::atan2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1]));
  const float turnedAz = static_cast<float>(az + 0.39269908169872414);
  // In the same mode distance and angles move together in one step. The altitude is negated: a
  // point at +30 degrees gives a stop of -30.
  if (to->mode == viewMode_) {
    Value::Dictionary d = angleStep(CameraStep::kDistanceAltitudeAzimuth, 1, 5, 5, -alt, turnedAz);
    d.set(CameraStep::kInterruptible, false);
    d.set(CameraStep::kDistanceStop, t);
    postAnimations(defaultCenter_, this, {Value(std::move(d))});
    return;
  }
  // Across modes the camera is put at its distance at once, so the posted step turns only the
  // angles and needs no distance stop.
  setViewMode(to->mode);
  setCameraDistance(t);
  Value::Dictionary d = angleStep(CameraStep::kAltitudeAzimuth, 1, 0, 0, -alt, turnedAz);
  d.set(CameraStep::kInterruptible, false);
  postAnimations(defaultCenter_, this, {Value(std::move(d))});
}

// The same two opposite-altitude half turns as after a travel, but the view mode, the distance and
// the hum are left alone.
void SpaceProjectionManager::animateForFlyAround() {
  const float az0 = eyeView_.az;
  const float a = randomAltitude();
  Value::Dictionary turn = angleStep(CameraStep::kAltitudeAzimuth, 20, 5, 0.01f, a, static_cast<float>(az0 + kPi));
  turn.set(CameraStep::kInterruptible, true);
  Value::Dictionary back = angleStep(CameraStep::kAltitudeAzimuth, 20, 0.01f, 5, -a, static_cast<float>(az0 + kTwoPi));
  back.set(CameraStep::kInterruptible, true);
  postAnimations(defaultCenter_, this, {Value(std::move(turn)), Value(std::move(back))});
}

// Builds the 21-step tour through modes 0 to 4, whose durations add up to about 82. The trailing
// numbers count the steps, mode switches included, so they shift when a step is inserted.
void SpaceProjectionManager::animationForDiscovery() {
  Value::Array s;
  // Mode switches are appended without this helper and so carry no interruptible flag.
  auto add = [&s](Value::Dictionary d, bool interruptible = true) {
    d.set(CameraStep::kInterruptible, interruptible);
    s.emplace_back(std::move(d));
  };
  auto addWithDistance = [&add](Value::Dictionary d, float distance) {
    d.set(CameraStep::kDistanceStop, distance);
    add(std::move(d));
  };
  s.emplace_back(modeSwitch(0));                                              // 1
  // Steps 2 and 3 last 0.01 each and bring target, distance and angles to a fixed start, wherever
  // the camera was before.
  Value::Dictionary target = step(CameraStep::kTarget, 0.01f, 0.01f, 0.01f);  // 2
  target.set(CameraStep::kTargetStopX, 0.0f);
  target.set(CameraStep::kTargetStopY, 0.0f);
  target.set(CameraStep::kTargetStopZ, 0.0f);
  add(std::move(target));
  Value::Dictionary start = angleStep(CameraStep::kDistanceAltitudeAzimuth, 0.01f, 0.01f, 0.01f, 0.392699093f, 0);  // 3
  start.set(CameraStep::kDistanceStop, 1.0f);
  add(std::move(start), false);
  Value::Dictionary d4 = angleStep(CameraStep::kAltitudeAzimuth, 10, 3, 0.01f, -0.34906584f, k90);
  legend(d4, "our planet and the Sun ...");
  add(std::move(d4));
  Value::Dictionary d5 = angleStep(CameraStep::kDistanceAltitudeAzimuth, 9, 0.01f, 3, kMinus45, kPiF);
  legend(d5, "in our solar system ...");
  addWithDistance(std::move(d5), 22);
  // The distances before the mode switches, 900, 140, 20 and 5, are those of the outward scale
  // transitions.
  add(distanceStep(1, 3, 0.01f, 900));                                                                            // 6
  s.emplace_back(modeSwitch(1));                                                                                  // 7
  addWithDistance(angleStep(CameraStep::kDistanceAltitudeAzimuth, 1, 3, 0.01f, kMinus45, -2.79252672f), 24.61f);  // 8
  Value::Dictionary d9 = angleStep(CameraStep::kAltitudeAzimuth, 9, 0.01f, 5, kMinus45, kMinus45);
  legend(d9, "and our Sun's neighborhood ...");
  add(std::move(d9));
  add(distanceStep(2, 3, 0.01f, 140));  // 10
  s.emplace_back(modeSwitch(2));        // 11
  Value::Dictionary d12 = angleStep(CameraStep::kDistanceAltitudeAzimuth, 7, 0.01f, 3, kMinus45, k90);
  legend(d12, "located in our galaxy, the milkyway ...");
  addWithDistance(std::move(d12), 3.37f);
  add(distanceStep(1, 0.01f, 3, 20));                                                                    // 13
  s.emplace_back(modeSwitch(3));                                                                         // 14
  addWithDistance(angleStep(CameraStep::kDistanceAltitudeAzimuth, 2, 3, 0.01f, 0.52359879f, 0), 0.37f);  // 15
  Value::Dictionary d16 = angleStep(CameraStep::kDistanceAltitudeAzimuth, 11, 0.01f, 3, -0.17453292f, -kPiF);
  legend(d16, "belonging to a galaxy group ...");
  addWithDistance(std::move(d16), 1.74f);
  add(distanceStep(3, 0.01f, 3, 5));  // 17
  s.emplace_back(modeSwitch(4));      // 18
  Value::Dictionary d19 = angleStep(CameraStep::kDistanceAltitudeAzimuth, 3, 0.01f, 1, -0.17453292f, -kHalfPiF);
  // No hide at the end: the next step shows its own legend as it starts, and that one is hidden
  // when it stops.
  legend(d19, "in the virgo supercluster.", false);
  addWithDistance(std::move(d19), 6.18f);
  Value::Dictionary d20 = angleStep(CameraStep::kAltitudeAzimuth, 20, 0.01f, 3, 0.87266463f, -kTwoPiF);
  legend(d20, "Our Universe.");
  add(std::move(d20));
  // The pause moves nothing; it carries the closing notifications, the first when it starts after
  // the tour and the second when it ends.
  Value::Dictionary d21 = step(CameraStep::kPause, 3, 0.01f, 3);  // 21
  d21.set(CameraStep::kOnStart, CameraStep::INTRO_ANIMATION_HAS_PLAYED);
  d21.set(CameraStep::kOnStop, CameraStep::SHOW_SCALESLIDER_HINT);
  add(std::move(d21));
  postAnimations(defaultCenter_, this, std::move(s), true);
}

}  // namespace velmora

// The camera flights of the solar-system scene: to a selected body (leave the current
// body, turn toward the new one, approach, then circle it slowly), back to the view of
// the inner solar system, and to the views that frame the displayed comet's or
// asteroid's orbit. Each flight is a script of camera-animation steps posted to the
// space view as ADD_ANIMATIONS_TO_SPACEVIEW {"animations"}.
#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "projection/CameraAnimationScripts.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/SolarSystemObjectManager.h"

namespace velmora {

namespace {

constexpr float kFarCameraDistance = 0.2f;  // AU: beyond it a flight starts "from far away"
constexpr float kRiseDistance = 0.1f;       // AU
constexpr float kSunPullDistance = 2.0f;    // AU
constexpr double kSameMoonReach = 0.1;      // AU between the camera target and the new body
constexpr float kTilt = static_cast<float>(-kPi / 4);
constexpr float kFarTilt = static_cast<float>(-kPi / 3);
constexpr float kFarViewDistance = 3.0f;  // AU

// The way in from a scale beyond the solar system: in each view mode the camera goes in
// past that scale's inner limit to where a pinch hands it to the next scale in (its
// view units), and that scale takes over. Indexed by view mode; mode 0 has no way in.
constexpr float kHandOverDistance[] = {0, 0.00284630409f, 0.015f, 0.2f, 0.25f};
constexpr float kHandOverDuration = 1.0f;  // seconds per scale

enum class Kind { Sun, Planet, Moon };

Kind kindOf(unsigned b) {
  if (b == 0) return Kind::Sun;
  return SolarSystemObjectManager::isMoon(int(b)) ? Kind::Moon : Kind::Planet;
}

Value::Dictionary humVolume(float volume) { return {{"volume", volume}, {"fadingTime", 3.0f}}; }

// One interruptible step of 1 s with strong easing at both ends unless changed.
struct Step {
  Value::Dictionary d;
  explicit Step(int type, float duration = 1.0f, float easeIn = 5, float easeOut = 5) {
    d.set(CameraStep::kType, type);
    d.set(CameraStep::kDuration, duration);
    d.set(CameraStep::kEaseIn, easeIn);
    d.set(CameraStep::kEaseOut, easeOut);
    d.set(CameraStep::kInterruptible, true);
  }
  Step& distance(float au) {
    d.set(CameraStep::kDistanceStop, au);
    return *this;
  }
  Step& altitude(float radians) {
    d.set(CameraStep::kAltStop, radians);
    return *this;
  }
  Step& azimuth(float radians) {
    d.set(CameraStep::kAzStop, radians);
    return *this;
  }
  Step& target(const vecteur3d<float>& p) {
    d.set(CameraStep::kTargetStopX, p[0]);
    d.set(CameraStep::kTargetStopY, p[1]);
    d.set(CameraStep::kTargetStopZ, p[2]);
    return *this;
  }
  Step& humAtStart(float volume) {
    d.set(CameraStep::kOnStart, CameraStep::SET_BACKGROUNDHUM_VOLUME);
    d.set(CameraStep::kOnStartUserInfo, humVolume(volume));
    return *this;
  }
  Step& humAtStop(float volume) {
    d.set(CameraStep::kOnStop, CameraStep::SET_BACKGROUNDHUM_VOLUME);
    d.set(CameraStep::kOnStopUserInfo, humVolume(volume));
    return *this;
  }
  Step& soundEffectAtStart() {
    d.set(CameraStep::kOnStart, CameraStep::START_THEATRICAL_SOUND_EFFECT);
    return *this;
  }
  Value value() const { return Value(d); }
};

}  // namespace

float SolarSystemObjectManager::randomAltitude() {
  double r = random_() * std::ldexp(1.0, -31);
  return static_cast<float>((r - 0.5) * 2 * 100 * kPi / 180);
}

void SolarSystemObjectManager::postAnimations(Value::Array steps) {
  NotificationCenter::defaultCenter().post(
      ADD_ANIMATIONS_TO_SPACEVIEW, this, Value(Value::Dictionary{{CameraStep::kAnimations, Value(std::move(steps))}}));
}

Value::Array SolarSystemObjectManager::cruiseStepsToBody(unsigned b) {
  SolarSystemBodyManager* manager = managerOfBody(int(b));
  if (!manager) return {};
  SpaceProjectionManager& camera = spaceProjectionManager();
  const Kind kind = kindOf(b);
  const vecteur3d<float> P = manager->heliocentricPosition();
  const float c = camera.cameraDistance();
  const unsigned L = lastCruisedTargetBodyIndex_;
  // Whether the camera still looks at the body it came to last (its target may lag
  // behind that body's present position): then a moon is left by backing off from it.
  SolarSystemBodyManager* from = L == kNoBody ? nullptr : managerOfBody(int(L));
  const double delta = from ? norm(camera.cameraTarget() - from->heliocentricPosition()) : 1e9;
  const bool far = c > kFarCameraDistance;
  // Without an earlier cruise a near camera counts as leaving a planet.
  const Kind origin = L == kNoBody ? Kind::Planet : kindOf(L);
  const float R10 = static_cast<float>(double(bodyRadiusKm(int(b))) / kKilometresPerAU * 10);
  const float R100 = R10 * 10;
  const float A = orbitSemiMajorAxis(int(b));
  const float az0 = camera.eyeView().az;
  const float r = randomAltitude();

  auto tilt = [] { return Step(CameraStep::kAltitude).altitude(kTilt).humAtStart(1.0f); };
  auto tiltAndPull = [](float x) { return Step(CameraStep::kDistanceAltitude).distance(x).altitude(kTilt); };
  auto rise = [] { return Step(CameraStep::kDistance).distance(kRiseDistance).humAtStart(1.0f); };
  auto aim = [&] { return Step(CameraStep::kTarget).target(P); };
  auto approach = [&] { return Step(CameraStep::kDistance).distance(R100).humAtStop(0.4f); };
  auto descend = [&] { return Step(CameraStep::kDistanceTiltedAltitude, 1.0f, 5, 3).distance(R10); };
  auto backOff = [](float x) { return Step(CameraStep::kDistance).distance(x).humAtStart(0.5f); };
  auto close = [&] { return Step(CameraStep::kDistance).distance(R10); };
  auto circle1 = [&] {
    return Step(CameraStep::kAltitudeAzimuth, 20, 1, 0.01f).altitude(r).azimuth(az0 + kPiF).humAtStop(0.1f);
  };
  auto circle2 = [&] { return Step(CameraStep::kAltitudeAzimuth, 20, 0.01f, 5).altitude(-r).azimuth(az0 + kTwoPiF); };

  std::vector<Step> steps;
  if (far) {
    steps.push_back(c < A ? tiltAndPull(A).humAtStart(1.0f) : tilt());
    steps.push_back(aim());
    steps.push_back(approach());
    steps.push_back(descend());
    steps.push_back(circle1().soundEffectAtStart());
    steps.push_back(circle2());
  } else if (origin != Kind::Moon && kind != Kind::Moon) {
    steps.push_back(rise());
    steps.push_back(tiltAndPull(kind == Kind::Sun ? kSunPullDistance : A));
    steps.push_back(aim());
    steps.push_back(approach());
    steps.push_back(descend());
    steps.push_back(circle1());
    steps.push_back(circle2());
  } else if (origin != Kind::Moon) {
    // From a planet (or from the Sun) to a moon: out to the moon's orbit size, aim, close in.
    steps.push_back(backOff(A));
    steps.push_back(aim());
    steps.push_back(close().humAtStop(0.1f));
  } else if (delta < kSameMoonReach) {
    steps.push_back(backOff(orbitSemiMajorAxis(int(L))));
    steps.push_back(aim());
    steps.push_back(close());
    steps.push_back(circle1());
    steps.push_back(circle2());
  } else {
    steps.push_back(rise());
    steps.push_back(tiltAndPull(A));
    steps.push_back(aim());
    steps.push_back(approach());
    steps.push_back(descend());
    steps.push_back(circle1());
    steps.push_back(circle2());
  }
  Value::Array script;
  for (const Step& s : steps) script.push_back(s.value());
  return script;
}

void SolarSystemObjectManager::prepareCruiseToBody(unsigned b) {
  if (!managerOfBody(int(b))) return;
  postAnimations(cruiseStepsToBody(b));
  lastCruisedTargetBodyIndex_ = b;
}

Value::Array SolarSystemObjectManager::farViewSteps() {
  const vecteur3d<float> sun{{0, 0, 0}};
  Value::Array script;
  // From a farther scale the far view's distance would be read in that scale's units
  // (3 units of the neighbourhood are 15 light-years): the camera first comes in
  // scale by scale. These steps are not interrupted, so that a touch never leaves the
  // camera past a scale's limit.
  const int mode = spaceProjectionManager().viewMode();
  for (int m = std::clamp(mode, 0, 4); m > 0; --m) {
    Step in(CameraStep::kDistance, kHandOverDuration);
    in.distance(kHandOverDistance[m]);
    in.d.set(CameraStep::kInterruptible, false);
    if (m == mode) in.humAtStart(1.0f);
    script.push_back(in.value());
    script.push_back(Value(Value::Dictionary{{CameraStep::kType, int(CameraStep::kSwitchViewMode)},
                                             {CameraStep::kViewMode, float(m - 1)}}));
  }
  script.push_back(
      Step(CameraStep::kDistanceAltitude).distance(kFarViewDistance).altitude(kFarTilt).humAtStart(1.0f).value());
  script.push_back(Step(CameraStep::kTarget).target(sun).humAtStop(0.1f).value());
  return script;
}

void SolarSystemObjectManager::prepareGoToFar() { postAnimations(farViewSteps()); }

void SolarSystemObjectManager::prepareGoToCometView() {
  const vecteur3d<float> sun{{0, 0, 0}};
  const float s = attitudeSolarSystemComputer_.loadedCometSemiMajorAxis();
  postAnimations({Step(CameraStep::kDistanceAltitude).distance(2 * s).altitude(kFarTilt).value(),
                  Step(CameraStep::kTarget).target(sun).value()});
}

void SolarSystemObjectManager::prepareGoToAsteroidView() {
  const vecteur3d<float> sun{{0, 0, 0}};
  const float s = attitudeSolarSystemComputer_.loadedAsteroidSemiMajorAxis();
  postAnimations({Step(CameraStep::kDistanceAltitude).distance(2 * s).altitude(kFarTilt).value(),
                  Step(CameraStep::kTarget).target(sun).value()});
}

}  // namespace velmora

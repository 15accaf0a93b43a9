#pragma once
// Private storage of SolarSystemComputer, shared by its source files.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "ephemeris/LunarInterpolation.h"
#include "ephemeris/SolarSystemComputer.h"
#include "maths/Angles.h"

namespace velmora {

// One optional per-step array and the slot that publishes its address.
template <typename T>
struct StepArray {
  std::unique_ptr<T[]> owned;
  T* slot = nullptr;

  void allocate(std::size_t n) {
    if (owned) return;
    owned = std::make_unique<T[]>(n);
    slot = owned.get();
  }
  void release() {
    owned.reset();
    slot = nullptr;
  }
  void set(bool needed, std::size_t n) {
    if (needed)
      allocate(n);
    else
      release();
  }
};

template <typename T>
using BodyArrays = std::array<StepArray<T>, kBodyCount>;

struct SolarSystemComputer::Impl {
  BodyArrays<vecteur3d<double>> positionToParent, heliocentricPosition, equatorialPosition;
  BodyArrays<vecteur3d<float>> positionToParentInFloat, heliocentricPositionInFloat;
  BodyArrays<matrice4d<double>> localToParentRotMat;
  BodyArrays<matrice4d<float>> localToParentRotMatInFloat, shadowRotMatInFloat, planetRotMatInFloat;
  BodyArrays<double> ra, de, alt, az;
  BodyArrays<float> phase, elongation, apparentRadius, distanceToEarth, magnitude, tilt;
  StepArray<matrice4d<double>> earthHeliocentricToLocalMat, earthLocalToAltAzimutalMat;

  StepArray<vecteur3d<float>> cometHelio, asteroidHelio;
  StepArray<matrice4d<float>> cometOrientation, asteroidOrientation;
  StepArray<float> cometMagnitude, cometRa, cometDe, cometAlt, cometAz, cometDistance;
  StepArray<float> asteroidMagnitude, asteroidRa, asteroidDe, asteroidAlt, asteroidAz, asteroidDistance;

  // Per step of the last computation: the instants and, in the sky modes, the
  // Earth's velocity over the speed of light in the equatorial frame of date.
  std::vector<double> jdUT, jdTT;
  std::vector<vecteur3d<double>> aberrationBeta;
  bool skyFramesValid = false;  // the Earth transforms belong to the current steps
  bool ellipticSolution = false;
  // The Moon of this computer's steps (its own, as the computer runs on one
  // thread at a time).
  LunarInterpolation moon;
};

namespace solar {

constexpr double kKmPerAU = 149597870.691;
constexpr double kLightDaysPerAU = 1.0 / 173.1446326846693;  // days for light to cross 1 AU
constexpr double kGauss = 0.01720209895;                     // Gaussian gravitational constant

// Position of `body` relative to its parent at jd (TT), from its theory (the
// Earth is the Earth itself, not the Earth-Moon barycentre) or, for bodies 0 to
// 9 with `elliptic`, from its mean elements.
void positionToParentTT(int body, double jdTT, bool elliptic, vecteur3d<double>& out);
// Heliocentric position at jd (TT): the sum along the parent chain.
vecteur3d<double> heliocentricAtTT(int body, double jdTT, bool elliptic);

// The shadow construction: first axis along p (from the Sun to the body).
matrice4d<float> shadowMatrix(const vecteur3d<float>& p);

// Topocentric apparent place of an object whose heliocentric position (AU,
// ecliptic J2000) at a time t is positionAt(t), seen at step k: light time
// (one iteration) and annual aberration applied. `geometric` is its position at
// the step's instant. Without `lightTime` (the Sun, fixed in this frame) only
// the aberration is applied.
template <typename PositionAt>
vecteur3d<double> apparentPlace(const SolarSystemComputer::Impl& s, int k, const vecteur3d<double>& geometric,
                                PositionAt positionAt, bool lightTime) {
  const matrice4d<double>& H = s.earthHeliocentricToLocalMat.slot[k];
  vecteur3d<double> v = transformPoint(H, geometric);
  if (lightTime) {
    double tau = norm(v) * kLightDaysPerAU;
    if (tau > 0 && std::isfinite(tau)) v = transformPoint(H, positionAt(s.jdTT[k] - tau));
  }
  double length = norm(v);
  if (!(length > 0)) return v;
  const vecteur3d<double>& b = s.aberrationBeta[k];
  vecteur3d<double> u = v * (1.0 / length);
  double ub = dot(u, b);
  vecteur3d<double> w = u + b - u * ub;
  return normalized(w) * length;
}

// Topocentric apparent place, at step k, of a body that travels with the Earth
// (the Moon), `geometric` being its heliocentric position (AU, ecliptic J2000)
// at the step's instant and `geocentricVelocity` its velocity around the Earth
// (AU/day, same axes). Its light left it τ = distance / c earlier (1.3 s); the
// Earth's own motion during τ and the annual aberration shift the place by the
// same 20" in opposite directions (they cancel to first order in v/c; the rest
// is under 0.002"), so neither is applied. What remains is the body's motion
// around the Earth during τ (up to 0.7"), taken along its velocity.
vecteur3d<double> apparentPlaceOfEarthCompanion(const SolarSystemComputer::Impl& s, int k,
                                                const vecteur3d<double>& geometric,
                                                const vecteur3d<double>& geocentricVelocity);

}  // namespace solar
}  // namespace velmora

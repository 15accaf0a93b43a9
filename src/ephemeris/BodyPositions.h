// The 29 bodies of the solar-system computer: the position function of each
// (its series theory with a fixed sub-index), its physical and orbital
// constants, and the elliptic solution from mean elements.
//
// Contents
//   kBodyCount, bodyParents
//   BodyPositionFunction, bodyPositionFunctions     body index -> theory entry
//   BodyConstants, bodyConstants                    radius, rotation, pole, albedo, mean elements
//   ellipticPositionToParent                        the fast approximate solution (bodies 0..11)
#pragma once

#include "maths/Vectors.h"

namespace velmora {

constexpr int kBodyCount = 29;

// Parent body of each body: -1 for the Sun.
extern const int bodyParents[kBodyCount];

// (Julian date TT, output): the body's position relative to its parent, AU,
// ecliptic and equinox of J2000.
using BodyPositionFunction = void (*)(double jd, vecteur3d<double>& out);
extern const BodyPositionFunction bodyPositionFunctions[kBodyCount];

struct BodyConstants {
  float radius;           // equatorial radius, km
  float sizeExponent;     // logarithmic size figure (not read by the ephemerides)
  double rotationPeriod;  // sidereal rotation period, hours
  double primeMeridian;   // degrees (not read by the ephemerides)
  double tilt;            // inclination of the equator to the ecliptic of J2000, degrees
  double node;            // longitude of the ascending node of the equator, degrees
  double orbitalPeriod;   // days (the Sun: its rotation)
  double elementsEpoch;   // Julian date (TT) from which rates and node precession count
  double nodePrecession;  // degrees per Julian century
  double albedo;          // geometric albedo used by the magnitude (-1 for the Sun)
  double semiMajorAxis;   // AU
  float polarRatio;       // polar over equatorial radius (not read by the ephemerides)
  float N0, Nrate;        // ascending node, degrees, and degrees per day
  float i0, irate;        // inclination, degrees, and degrees per day
  float w0, wrate;        // argument of perihelion (perigee), degrees, and degrees per day
  float e0, erate;        // eccentricity and its rate per day
  float M0, Mrate;        // mean anomaly, degrees, and degrees per day
};

extern const BodyConstants bodyConstants[kBodyCount];

// Position relative to the parent (AU, ecliptic axes of J2000) at Julian date
// `jd` (TT) from the body's mean elements with one step of Kepler's equation;
// (0, 0, 0) for the Sun and for bodies without mean elements.
void ellipticPositionToParent(int body, double jd, vecteur3d<double>& out);

}  // namespace velmora

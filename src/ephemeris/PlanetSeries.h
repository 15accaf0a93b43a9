// The planets' series theory (elliptic elements a, λ, k, h, q, p of the eight
// bodies, dynamical ecliptic and equinox of J2000) and the conversion of an
// element set into a position, shared with the planetary-moon theories.
//
// Contents
//   planetHeliocentricPosition      position of one planet, with the five-day cache
//   evaluatePlanetSeries            the 48 elements at one instant, no cache
//   ellipticElementsToPosition      elements + (a, n, Δt) -> position (two entry forms below)
//   ellipticElementsToPositionWithSemiMajorAxis / ...WithMeanMotion
//   planetSeriesEvaluations, resetPlanetSeriesCache   the calling thread's cache (tests, benchmarks)
//
// The cache is per thread: background work (searches, tonight's best objects)
// computes planets without disturbing the main thread's cache.
#pragma once

#include "maths/Vectors.h"

namespace velmora {

// Sub-indices of the series: 0 Mercury, 1 Venus, 2 Earth (the theory's
// Earth-Moon barycentre), 3 Mars, 4 Jupiter, 5 Saturn, 6 Uranus, 7 Neptune.
constexpr int kPlanetSeriesCount = 8;

// Heliocentric position of planet `index` at Julian date `jd` (TT), in AU,
// ecliptic and equinox of J2000. Within five days of the last series
// evaluation on this thread the planet moves along its cached osculating
// ellipse. An index outside 0..7 writes (0, 0, 0).
void planetHeliocentricPosition(double jd, int index, vecteur3d<double>& out);

// The 48 elements (planet-major; a in AU, λ in radians in [0, 2π), k, h, q, p
// without unit) at t Julian millennia from J2000 (TT).
void evaluatePlanetSeries(double t, double elements[48]);

// Position (AU, or the unit of a) in the frame of the elements from an element
// set (·, λ, k, h, q, p) after moving the mean longitude by n·Δt (n in radians
// per day, Δt in days). The eccentric longitude is found by Newton steps,
// at most 32; returns false and writes non-numbers when an input is not finite
// or the orbit is not an ellipse (k² + h² ≥ 1 or q² + p² > 1).
bool ellipticElementsToPosition(const double elements[6], vecteur3d<double>& out, double a, double n, double dt);

// The first double of `elements` is the semi-major axis a (AU); n = sqrt(μ/a³),
// μ in AU³/day².
bool ellipticElementsToPositionWithSemiMajorAxis(const double elements[6], double mu, double dt,
                                                 vecteur3d<double>& out);

// The first double of `elements` is the mean motion n (radians per day);
// a = ∛(μ/n²).
bool ellipticElementsToPositionWithMeanMotion(const double elements[6], double mu, double dt, vecteur3d<double>& out);

// Number of series evaluations made by the calling thread so far.
long planetSeriesEvaluations();

// Empties the calling thread's cache: the next position evaluates the series.
void resetPlanetSeriesCache();

}  // namespace velmora

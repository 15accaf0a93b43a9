// The theories of the nineteen planetary moons: each evaluates the moon's
// orbital elements at the centre of the short time bin holding the instant
// (so that a place depends on its instant alone), keeps them in a
// per-thread cache of the last eight bins (a moon seen at t and its light time
// earlier needs two, and with time running by the hour the light-time bin of a
// step is often one an earlier step made), moves the moon along its osculating
// ellipse to the requested instant and turns the result into the ecliptic
// axes of J2000.
//
// Contents
//   marsSatellitePosition       0 Phobos, 1 Deimos (half-hour bins)
//   galileanSatellitePosition   0 Io, 1 Europa, 2 Ganymede, 3 Callisto (hour bins per moon)
//   saturnSatellitePosition     0 Mimas .. 5 Titan, 6 Iapetus, 7 Hyperion (hour bins)
//   uranusSatellitePosition     0 Miranda .. 4 Oberon (hour bins)
//   MoonCacheStatistics / moonCacheStatistics / resetPlanetaryMoonCaches  (tests, benchmarks)
#pragma once

#include "maths/Vectors.h"

namespace velmora {

// Each function: position relative to the planet at Julian date `jd` (TT), in
// AU, ecliptic and equinox of J2000. A sub-index out of range writes (0, 0, 0).
void marsSatellitePosition(double jd, int index, vecteur3d<double>& out);
void galileanSatellitePosition(double jd, int index, vecteur3d<double>& out);
void saturnSatellitePosition(double jd, int index, vecteur3d<double>& out);
void uranusSatellitePosition(double jd, int index, vecteur3d<double>& out);

// Number of cache renewals made by the calling thread, per theory.
struct MoonCacheStatistics {
  long mars = 0;
  long galilean = 0;
  long saturn = 0;
  long uranus = 0;
};
MoonCacheStatistics moonCacheStatistics();

// Empties the calling thread's caches (the next call of each theory renews it).
void resetPlanetaryMoonCaches();

}  // namespace velmora

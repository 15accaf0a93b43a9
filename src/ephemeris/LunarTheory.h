// The Moon's series theory (ELP2000-82B: main problem, Earth and Moon figure,
// tides, relativity and planetary perturbations), walked from its generated
// term stream and turned to the ecliptic and equinox of J2000.
//
// Contents
//   moonGeocentricPosition    the Moon's position relative to the Earth
#pragma once

#include "maths/Vectors.h"

namespace velmora {

// The Moon's geocentric position at Julian date `jd` (TT, TDB), in AU, in the
// ecliptic and equinox of J2000. Keeps no state; callable from any thread.
void moonGeocentricPosition(double jd, vecteur3d<double>& out);

}  // namespace velmora

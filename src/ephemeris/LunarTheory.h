// The Moon's series theory (ELP2000-82B: main problem, Earth and Moon figure,
// tides, relativity and planetary perturbations), walked from its generated
// term stream and turned to the ecliptic and equinox of J2000.
//
// Contents
//   moonGeocentricPosition              the Moon's position relative to the Earth (truncated series
//                                       from 1850 to 2150, the complete one outside)
//   moonGeocentricPositionCompleteSeries the same from every term of the theory
//   kLunarTruncation...                 the span and the error bound of the truncation
#pragma once

#include "maths/Vectors.h"

namespace velmora {

// The truncated series holds from 1850 to 2150: within this many Julian
// centuries of J2000 (TT).
inline constexpr double kLunarTruncationSpanCenturies = 1.5;
// Over that span it leaves out terms whose amplitudes add up to at most these
// (tools/theorygen, Elp82b.cpp): longitude and latitude in arcseconds, distance in km.
inline constexpr double kLunarTruncationBound[3] = {0.65, 0.55, 2.0};
// Hence the most the Moon's direction can move, seen from any place on the
// Earth, arcseconds: 1.018 · hypot(longitude, latitude) (1.018 for an observer
// 6378 km nearer at the least distance, 356000 km) plus the distance bound seen
// across the parallax (2 km · sin 1.03° / 350000 km = 0.02").
inline constexpr double kLunarTruncationDirectionBound = 0.89;

// The Moon's geocentric position at Julian date `jd` (TT, TDB), in AU, in the
// ecliptic and equinox of J2000: from the truncated series within the span
// above (a seventh of the terms), from the complete series outside it. Keeps
// no state; callable from any thread.
void moonGeocentricPosition(double jd, vecteur3d<double>& out);

// The same from the complete series at every date.
void moonGeocentricPositionCompleteSeries(double jd, vecteur3d<double>& out);

}  // namespace velmora

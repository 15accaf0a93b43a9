#pragma once
// The reference theme's values, built into the program: the bundle generator writes
// them as ReferenceMapAppearance.bin, and the map appearance store falls back on them
// when that file is missing or damaged, so that the map never goes without colours.
// Header only, like skymap/MapAppearanceLayout.h, for the generator's sake.
//
//   referenceMapAppearance   the 395 values of the reference theme
#include "skymap/MapAppearanceLayout.h"

namespace velmora {

namespace reference_theme_detail {

struct Rgb {
  float r, g, b;
};

inline void setColor(MapAppearance& v, int k, Rgb c) {
  v[redSlot(k)] = c.r;
  v[greenSlot(k)] = c.g;
  v[blueSlot(k)] = c.b;
}

// The colours of the reference theme: a dark sky on which lines stay discreet and
// labels readable; each family of objects keeps one hue.
inline void referenceColors(MapAppearance& v) {
  // Everything not named below (the space view's bodies among them): a soft grey.
  for (int k = 0; k < kNbMapColors; ++k) setColor(v, k, {0.80f, 0.80f, 0.82f});
  setColor(v, 0, {0.75f, 0.80f, 0.95f});                                                 // deep-sky special names
  setColor(v, 1, {0.85f, 0.70f, 0.30f});                                                 // ecliptic
  setColor(v, 2, {1.00f, 0.90f, 0.55f});                                                 // space view: the Sun
  setColor(v, 4, {0.85f, 0.45f, 0.45f});                                                 // galaxy halos
  setColor(v, 5, {1.00f, 0.55f, 0.50f});                                                 // galaxies
  setColor(v, 6, {1.00f, 0.90f, 0.50f});                                                 // open clusters
  setColor(v, 7, {0.60f, 1.00f, 0.60f});                                                 // meteor showers
  setColor(v, 8, {0.75f, 0.70f, 0.65f});                                                 // space view body
  setColor(v, 9, {0.90f, 0.90f, 0.92f});                                                 // artificial satellites
  setColor(v, 10, {0.50f, 0.90f, 0.80f});                                                // nebulae and their markers
  for (int k : {11, 12, 18, 46, 54, 61, 75, 86}) setColor(v, k, {1.00f, 0.86f, 0.55f});  // solar system
  setColor(v, 12, {0.95f, 0.95f, 0.90f});                                                // the Moon's disc and symbol
  setColor(v, 13, {0.40f, 0.80f, 0.70f});                                                // nebula halos
  setColor(v, 14, {0.95f, 0.85f, 0.50f});                                                // open-cluster names
  setColor(v, 15, {0.60f, 0.70f, 0.90f});                                                // meridian
  setColor(v, 16, {0.90f, 0.60f, 0.40f});                                                // space view: Mars
  setColor(v, 17, {0.35f, 0.50f, 0.78f});                                                // constellation lines
  setColor(v, 19, {0.90f, 0.80f, 0.60f});                                                // space view bodies
  setColor(v, 20, {0.85f, 0.75f, 0.55f});
  setColor(v, 21, {0.70f, 0.80f, 0.95f});
  setColor(v, 22, {0.55f, 0.70f, 0.95f});
  setColor(v, 23, {0.30f, 0.50f, 0.82f});  // equatorial grid and labels
  setColor(v, 24, {0.90f, 0.75f, 0.40f});  // planet trajectory
  setColor(v, 25, {0.95f, 0.75f, 0.55f});  // globular-cluster names
  setColor(v, 26, {0.35f, 0.60f, 0.90f});  // celestial equator
  setColor(v, 27, {0.75f, 0.75f, 0.85f});  // other deep-sky names
  setColor(v, 28, {0.60f, 0.90f, 1.00f});  // comets
  setColor(v, 29, {1.00f, 0.85f, 0.60f});  // town names
  setColor(v, 30, {0.85f, 0.80f, 0.70f});  // asteroids
  setColor(v, 31, {0.85f, 0.80f, 0.70f});
  setColor(v, 32, {0.12f, 0.18f, 0.40f});  // twilight glow
  setColor(v, 34, {0.50f, 0.85f, 0.60f});  // planetary-nebula halos
  setColor(v, 37, {0.50f, 0.66f, 0.92f});  // constellation names
  setColor(v, 38, {0.65f, 0.45f, 0.22f});  // town glows
  setColor(v, 39, {0.50f, 0.38f, 0.58f});  // constellation boundaries
  setColor(v, 40, {0.70f, 1.00f, 0.70f});  // meteors
  setColor(v, 41, {0.90f, 0.90f, 0.75f});  // Moon crater labels
  setColor(v, 42, {0.85f, 0.80f, 0.50f});  // open-cluster and other deep-sky halos
  setColor(v, 43, {1.00f, 0.80f, 0.55f});  // globular clusters
  setColor(v, 44, {0.90f, 0.55f, 0.80f});  // galaxy clusters
  setColor(v, 47, {0.55f, 0.95f, 0.65f});  // planetary nebulae
  setColor(v, 48, {1.00f, 0.30f, 0.30f});  // Telrad
  setColor(v, 50, {0.75f, 0.75f, 0.90f});  // other deep-sky objects
  setColor(v, 51, {0.70f, 0.75f, 0.90f});  // Milky Way
  setColor(v, 52, {0.90f, 0.60f, 0.80f});  // galaxy-cluster names
  setColor(v, 53, {0.50f, 0.85f, 1.00f});  // comet trajectory
  setColor(v, 55, {0.55f, 0.90f, 0.65f});  // planetary-nebula names
  setColor(v, 57, {1.00f, 0.60f, 0.20f});  // selection target
  setColor(v, 58, {1.00f, 0.75f, 0.30f});  // path finder
  setColor(v, 59, {0.45f, 0.55f, 0.78f});  // constellation artworks
  setColor(v, 60, {1.00f, 0.62f, 0.60f});  // galaxy names
  setColor(v, 64, {0.55f, 0.85f, 0.80f});  // nebula names and labels
  setColor(v, 65, {0.70f, 0.50f, 0.80f});  // galactic equator
  setColor(v, 66, {0.40f, 0.70f, 0.40f});  // horizon line
  setColor(v, 68, {0.55f, 0.60f, 0.80f});  // Milky Way, dotted
  setColor(v, 69, {0.80f, 0.85f, 1.00f});  // Moon seas labels
  setColor(v, 71, {0.65f, 0.45f, 0.75f});  // galactic grid and labels
  setColor(v, 72, {0.90f, 0.70f, 0.50f});  // globular-cluster halos
  setColor(v, 73, {0.60f, 0.75f, 0.60f});  // zenith circle
  setColor(v, 74, {0.86f, 0.86f, 0.95f});  // star names
  setColor(v, 76, {0.35f, 0.62f, 0.35f});  // alt-azimuth grid, labels, central cross
  setColor(v, 78, {0.60f, 0.50f, 0.75f});  // zodiac constellations
  setColor(v, 80, {0.40f, 0.70f, 0.65f});  // nebula traces
  setColor(v, 82, {1.00f, 0.70f, 0.20f});  // finder arrow
  setColor(v, 84, {0.85f, 0.85f, 0.85f});  // other Moon labels
  setColor(v, 85, {0.80f, 0.80f, 0.88f});  // satellite trajectory, nebula icons
  setColor(v, 87, {1.00f, 0.60f, 0.20f});  // finder target
  setColor(v, 88, {1.00f, 0.90f, 0.65f});  // solar-system names
  setColor(v, 90, {0.85f, 0.90f, 1.00f});  // space-view texts
  setColor(v, 91, {1.00f, 0.55f, 0.35f});  // cardinal points
}

inline void setItem(MapAppearance& v, int item, float alpha, float presence) {
  v[alphaSlot(item)] = alpha;
  v[presenceSlot(item)] = presence;
}

// Opacities and the items shown by default.
inline void referenceItems(MapAppearance& v) {
  for (int i = 0; i < kNbMapItems; ++i) setItem(v, i, 0.8f, 1);
  setItem(v, 17, 0, 0);
  setItem(v, 20, 0, 0);
  setItem(v, 34, 0, 0);
  setItem(v, kItemEcliptic, 0.6f, 1);
  setItem(v, kItemGalaxies, 0.9f, 1);
  setItem(v, kItemOpenClusters, 0.9f, 1);
  setItem(v, kItemArtificialSatellites, 0.9f, 1);
  setItem(v, kItemNebulae, 0.85f, 1);
  setItem(v, kItemMeridian, 0.5f, 0);
  setItem(v, kItemConstellationLines, 0.55f, 1);
  setItem(v, kItemEquatorialGrid, 0.45f, 0);
  setItem(v, kItemPlanetTrajectories, 0.7f, 0);
  setItem(v, kItemHorizonLine, 0.8f, 1);
  setItem(v, kItemDeepSkyNames, 0.8f, 1);
  setItem(v, kItemPlanetSymbols, 1, 1);
  setItem(v, kItemComets, 1, 1);
  setItem(v, kItemTowns, 0.8f, 1);
  setItem(v, kItemVariableStars, 0.7f, 0);
  setItem(v, kItemAsteroidTrajectory, 0.7f, 0);
  setItem(v, kItemAsteroids, 1, 1);
  setItem(v, kItemSolarSystem, 1, 1);
  setItem(v, kItemConstellationNames, 0.75f, 1);
  setItem(v, kItemConstellationBoundaries, 0.4f, 0);
  setItem(v, kItemMoonCraterLabels, 0.8f, 1);
  setItem(v, kItemGlobularClusters, 0.9f, 1);
  setItem(v, kItemDeepSkyHalos, 0.5f, 1);
  setItem(v, kItemGalaxyClusters, 0.7f, 0);
  setItem(v, kItemPlanetaryNebulae, 0.9f, 1);
  setItem(v, kItemTelrad, 0.8f, 1);
  setItem(v, kItemOtherDeepSky, 0.8f, 1);
  setItem(v, kItemMilkyWayPlain, 0.8f, 1);
  setItem(v, kItemCometTrajectory, 0.7f, 0);
  setItem(v, kItemSelectionTarget, 1, 1);
  setItem(v, kItemPathFinder, 0.9f, 1);
  setItem(v, kItemConstellationArtworks, 0.35f, 0);
  setItem(v, kItemPlanetsZodiac, 0.7f, 0);
  setItem(v, kItemCelestialEquator, 0.5f, 0);
  setItem(v, kItemGalacticEquator, 0.5f, 0);
  setItem(v, kItemMilkyWayDotted, 0.7f, 0);
  setItem(v, kItemMoonSeasLabels, 0.85f, 1);
  setItem(v, kItemGalacticGrid, 0.4f, 0);
  setItem(v, kItemZenithCircle, 0.5f, 0);
  setItem(v, kItemDoubleStars, 0.7f, 0);
  setItem(v, kItemStarNames, 0.85f, 1);
  setItem(v, kItemAltAzGrid, 0.4f, 1);
  setItem(v, kItemZodiacConstellations, 0.4f, 0);
  setItem(v, kItemMeteors, 0.8f, 1);
  setItem(v, kItemNebulaTraces, 0.6f, 1);
  setItem(v, kItemFinderArrow, 1, 1);
  setItem(v, kItemOtherMoonLabels, 0.8f, 1);
  setItem(v, kItemSatelliteTrajectory, 0.7f, 0);
  setItem(v, kItemFinderTarget, 1, 1);
  setItem(v, kItemSpaceViewTexts, 1, 1);
  setItem(v, kItemCardinals, 1, 1);
  for (int s = kLabelSizeSlot0; s < kNbMapAppearanceParameters; ++s) v[s] = 1;
  v[kSolarSystemNamesSize] = 1.1f;
  v[kStarNamesSize] = 0.95f;
}

}  // namespace reference_theme_detail

inline MapAppearance referenceMapAppearance() {
  using namespace reference_theme_detail;
  MapAppearance v{};
  referenceColors(v);
  referenceItems(v);
  return v;
}

}  // namespace velmora

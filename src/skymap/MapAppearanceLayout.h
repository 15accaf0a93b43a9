#pragma once
// The slots of the map appearance: 395 floats shared by the theme files, the map
// appearance store and every layer of the sky map. Header only, so that the bundle
// generator writes the theme files with the very layout the program reads.
//
// Contents
//   kNbMapAppearanceParameters / kThemeFileBytes    395 floats, 1580 bytes on disk
//   alpha / presence / colour / label-size slots     where each kind of value lives
//   MapItem                                          the 54 items (alpha i, presence 330 + i)
//   kVisibilityKeys                                  the 37 writes of the item-visibility settings
//   MapAppearance / makeNightVisionColors             the array and its red-only conversion
//   kReferenceTheme / kStoriesTheme / catalogue and preview names
#include <array>
#include <cstddef>

namespace velmora {

inline constexpr int kNbMapAppearanceParameters = 395;
inline constexpr std::size_t kThemeFileBytes = kNbMapAppearanceParameters * 4;  // little-endian float32

inline constexpr int kNbMapItems = 54;   // alpha slots 0..53, presence slots 330..383
inline constexpr int kNbMapColors = 92;  // colours 0..91
inline constexpr int kBlueSlot0 = 54;    // blue of colour k at 54 + k
inline constexpr int kGreenSlot0 = 146;  // green of colour k at 146 + k
inline constexpr int kRedSlot0 = 238;    // red of colour k at 238 + k
inline constexpr int kPresenceSlot0 = 330;
inline constexpr int kLabelSizeSlot0 = 384;  // label size factors 384..394

constexpr int alphaSlot(int item) { return item; }
constexpr int presenceSlot(int item) { return kPresenceSlot0 + item; }
constexpr int redSlot(int color) { return kRedSlot0 + color; }
constexpr int greenSlot(int color) { return kGreenSlot0 + color; }
constexpr int blueSlot(int color) { return kBlueSlot0 + color; }

// Label size factors (unitless multipliers of the name layers' text scale).
enum LabelSizeSlot : int {
  kMeteorNamesSize = 385,
  kOpenClusterNamesSize = 386,  // also the deep-sky special names
  kGlobularClusterNamesSize = 387,
  kOtherDeepSkyNamesSize = 388,
  kSolarSystemNamesSize = 389,
  kGalaxyClusterNamesSize = 390,
  kPlanetaryNebulaNamesSize = 391,
  kGalaxyNamesSize = 392,
  kNebulaNamesSize = 393,
  kStarNamesSize = 394,
};

// Items: item i has its alpha at slot i and its presence at slot 330 + i.
enum MapItem : int {
  kItemEcliptic = 0,
  kItemGalaxies = 1,
  kItemOpenClusters = 2,
  kItemArtificialSatellites = 3,
  kItemNebulae = 4,
  kItemMeridian = 5,
  kItemConstellationLines = 6,
  kItemEquatorialGrid = 7,
  kItemPlanetTrajectories = 8,
  kItemHorizonLine = 9,
  kItemDeepSkyNames = 10,
  kItemPlanetSymbols = 11,
  kItemComets = 12,
  kItemTowns = 13,  // town glows, twilight and town names
  kItemVariableStars = 14,
  kItemAsteroidTrajectory = 15,
  kItemAsteroids = 16,
  kItemSolarSystem = 18,
  kItemConstellationNames = 19,
  kItemConstellationBoundaries = 21,
  kItemMoonCraterLabels = 22,
  kItemGlobularClusters = 23,
  kItemDeepSkyHalos = 24,
  kItemGalaxyClusters = 25,
  kItemPlanetaryNebulae = 26,
  kItemTelrad = 27,
  kItemOtherDeepSky = 28,
  kItemMilkyWayPlain = 29,
  kItemCometTrajectory = 30,
  kItemSelectionTarget = 31,
  kItemPathFinder = 32,
  kItemConstellationArtworks = 33,
  kItemPlanetsZodiac = 35,
  kItemCelestialEquator = 36,
  kItemGalacticEquator = 37,
  kItemMilkyWayDotted = 38,
  kItemMoonSeasLabels = 39,
  kItemGalacticGrid = 40,
  kItemZenithCircle = 41,
  kItemDoubleStars = 42,
  kItemStarNames = 43,
  kItemAltAzGrid = 44,
  kItemZodiacConstellations = 45,
  kItemMeteors = 46,
  kItemNebulaTraces = 47,
  kItemFinderArrow = 48,
  kItemOtherMoonLabels = 49,
  kItemSatelliteTrajectory = 50,
  kItemFinderTarget = 51,
  kItemSpaceViewTexts = 52,
  kItemCardinals = 53,
};

// The one integer among the item-visibility settings; the others are BOOL.
inline constexpr char kConstellationNameTypeKey[] = "ConstellationNameType";

struct VisibilityKey {
  const char* key;
  int item;
};

// The item-visibility settings in the order they are written from a theme's
// presence slots and read back for the alpha mask. "Cities" stands twice: the
// second write repeats the first.
inline constexpr std::array<VisibilityKey, 37> kVisibilityKeys{{
    {"AzimutalGrid", kItemAltAzGrid},
    {"EquatorialGrid", kItemEquatorialGrid},
    {"GalacticGrid", kItemGalacticGrid},
    {"Ecliptic", kItemEcliptic},
    {"MeridianCircle", kItemMeridian},
    {"ZenithCircle", kItemZenithCircle},
    {"Cardinals", kItemCardinals},
    {"Cities", kItemTowns},
    {"AzimutalEquator", kItemHorizonLine},
    {"EquatorialEquator", kItemCelestialEquator},
    {"GalacticEquator", kItemGalacticEquator},
    {"Galaxies", kItemGalaxies},
    {"OpenClusters", kItemOpenClusters},
    {"GlobularClusters", kItemGlobularClusters},
    {"Nebula", kItemNebulae},
    {"PlanetaryNebula", kItemPlanetaryNebulae},
    {"GalaxyClusters", kItemGalaxyClusters},
    {"OtherDeepSky", kItemOtherDeepSky},
    {"Cities", kItemTowns},
    {"DeepSkyNames", kItemDeepSkyNames},
    {"DeepSkyHalos", kItemDeepSkyHalos},
    {"DoubleStars", kItemDoubleStars},
    {"VariableStars", kItemVariableStars},
    {"StarNames", kItemStarNames},
    {"ConstellationLines", kItemConstellationLines},
    {"ConstellationBoundaries", kItemConstellationBoundaries},
    {"ConstellationArtworks", kItemConstellationArtworks},
    {kConstellationNameTypeKey, kItemConstellationNames},
    {"PlanetsZodiac", kItemPlanetsZodiac},
    {"ConstellationsZodiac", kItemZodiacConstellations},
    {"MilkywayPlain", kItemMilkyWayPlain},
    {"MilkywayDotted", kItemMilkyWayDotted},
    {"Meteors", kItemMeteors},
    {"PlanetsTrajectories", kItemPlanetTrajectories},
    {"CometsTrajectories", kItemCometTrajectory},
    {"AsteroidTrajectories", kItemAsteroidTrajectory},
    {"SatellitesTrajectories", kItemSatelliteTrajectory},
}};
static_assert(kVisibilityKeys.back().key != nullptr, "every write of the visibility settings is listed");

using MapAppearance = std::array<float, kNbMapAppearanceParameters>;

// Night vision: each colour k becomes (mean of its red, green and blue; 0; 0).
// Alphas, presence flags and label sizes are left as they are.
inline void makeNightVisionColors(MapAppearance& values) {
  for (int k = 0; k < kNbMapColors; ++k) {
    float& r = values[redSlot(k)];
    float& g = values[greenSlot(k)];
    float& b = values[blueSlot(k)];
    r = (r + g + b) / 3;
    g = 0;
    b = 0;
  }
}

// Bundle names.
inline constexpr char kReferenceTheme[] = "ReferenceMapAppearance";
inline constexpr char kStoriesTheme[] = "storiesAppearance";
inline constexpr char kNightTheme[] = "NightMapAppearance";
inline constexpr char kMapAppearanceCatalogue[] = "MapAppearanceCatalogue.xml";
inline constexpr char kThemeFileExtension[] = ".bin";
inline constexpr char kThemePreviewSuffix[] = ".jpg";          // "<fileBaseName>.jpg"
inline constexpr char kThemeNightPreviewSuffix[] = "_NV.jpg";  // "<fileBaseName>_NV.jpg"

// Settings keys of the store.
inline constexpr char kSelectedMapAppearanceKey[] = "SelectedMapAppearance";
inline constexpr char kNightVisionKey[] = "NightVision";

// Posted on the default notification centre (no sender, no user info) whenever the
// live appearance changed in a way that layers caching colours must pick up.
inline constexpr char kRequestMapColorsRefresh[] = "REQUEST_MAP_COLORS_REFRESH";

}  // namespace velmora

#include "skymap/SkyviewLayers.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "projection/ProjectionManager.h"
#include "skymap/AsteroidRenderer.h"
#include "skymap/BrightNebulaRenderer.h"
#include "skymap/CardinalsRenderer.h"
#include "skymap/CentralCrossRenderer.h"
#include "skymap/CometRenderer.h"
#include "skymap/ConstellationZodiacRenderer.h"
#include "skymap/ConstellationsArtRenderer.h"
#include "skymap/ConstellationsBoundariesRenderer.h"
#include "skymap/ConstellationsRenderer.h"
#include "skymap/ConstellationsTextRenderer.h"
#include "skymap/CoordinatesTextRenderer.h"
#include "skymap/DarkNebulaRenderer.h"
#include "skymap/DeepSkySpecialNamesRenderer.h"
#include "skymap/EclipticRenderer.h"
#include "skymap/EquatorsRenderer.h"
#include "skymap/FacesRenderer.h"
#include "skymap/FinderArrowRenderer.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/GalaxiesClustersManager.h"
#include "skymap/GalaxySizeHaloRenderer.h"
#include "skymap/HorizonRenderer.h"
#include "skymap/HorizonSilhouetteRenderer.h"
#include "skymap/LabelPlacement.h"
#include "skymap/LightPollutionRenderer.h"
#include "skymap/MeridianCircleRenderer.h"
#include "skymap/MeteorsRenderer.h"
#include "skymap/MilkyWayRenderer.h"
#include "skymap/MoonRenderer.h"
#include "skymap/NebulaRenderer.h"
#include "skymap/NebulaTracesRenderer.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/PathFinderRenderer.h"
#include "skymap/PlanetsSatellitesRenderer.h"
#include "skymap/PlanetsSatellitesTextRenderer.h"
#include "skymap/PolarGridRenderer.h"
#include "skymap/SatelliteRenderer.h"
#include "skymap/SelectionTargetRenderer.h"
#include "skymap/SimbadObjectRenderer.h"
#include "skymap/Skyview.h"
#include "skymap/SkyviewAnimation.h"
#include "skymap/SolarSystemRenderer.h"
#include "skymap/SolarSystemSymbolsRenderer.h"
#include "skymap/SolarSystemTextRenderer.h"
#include "skymap/SolarSystemTrajectoryRenderer.h"
#include "skymap/StarsDoubleRendenrer.h"
#include "skymap/StarsRenderer.h"
#include "skymap/StarsTextRenderer.h"
#include "skymap/StarsVariableRendenrer.h"
#include "skymap/TelradRenderer.h"
#include "skymap/VelmoraShareImageRenderer.h"
#include "skymap/ZenithCircleRenderer.h"
#include "skymap/ZoneNamesTextRenderer.h"

// Each layer class joins the sky view here: its include, VELMORA_LAYER in place of
// VELMORA_ABSENT in the slot table, VELMORA_STEP in place of VELMORA_ABSENT_STEP for
// each of its drawing calls, and, for the few layers the view calls by name, its
// line in SkyviewLayerCalls.

namespace velmora {

namespace {

template <class T>
std::unique_ptr<OpenGLRenderer> makeLayer() {
  return OpenGLRenderer::renderer<T>();
}

template <class T>
T* layer(Skyview& view, int slot) {
  return dynamic_cast<T*>(view.renderer(slot));
}

}  // namespace

#define VELMORA_LAYER(Class) \
  { #Class, &makeLayer < Class> }
#define VELMORA_ABSENT(Class) \
  { #Class, nullptr }
#define VELMORA_DRAW(Class, method)                      \
  [](OpenGLRenderer& r) {                                \
    if (auto* l = dynamic_cast<Class*>(&r)) l->method(); \
  }
#define VELMORA_STEP(Class, method) \
  { k##Class, #method, VELMORA_DRAW(Class, method) }
// The two heaviest layers to rasterise, the band's picture and the stars, are handed on
// as soon as they are drawn.
#define VELMORA_STEP_THEN_FLUSH(Class, method) \
  { k##Class, #method, VELMORA_DRAW(Class, method), true }
#define VELMORA_ABSENT_STEP(Class, method) \
  { k##Class, #method, nullptr }
#define VELMORA_ANIMATOR_STEP(method) \
  { kSkyviewAnimatorSlot, #method, VELMORA_DRAW(SkyviewAnimation, method) }

const std::array<SkyviewLayer, kSkyviewSlotCount>& skyviewLayers() {
  static const std::array<SkyviewLayer, kSkyviewSlotCount> layers = {{
      VELMORA_ABSENT(ReferentialRenderer),
      VELMORA_LAYER(PolarGridRenderer),
      VELMORA_LAYER(EquatorsRenderer),
      VELMORA_LAYER(ZenithCircleRenderer),
      VELMORA_LAYER(MeridianCircleRenderer),
      VELMORA_LAYER(EclipticRenderer),
      VELMORA_LAYER(AltitudeTextRenderer),
      VELMORA_LAYER(AzimuthTextRenderer),
      VELMORA_LAYER(DeclinationTextRenderer),
      VELMORA_LAYER(RightAscensionTextRenderer),
      VELMORA_LAYER(GalacticLatitudeTextRenderer),
      VELMORA_LAYER(GalacticLongitudeTextRenderer),
      VELMORA_LAYER(CentralCrossRenderer),
      VELMORA_LAYER(ConstellationsRenderer),
      VELMORA_LAYER(ConstellationsTextRenderer),
      VELMORA_LAYER(CardinalsRenderer),
      VELMORA_LAYER(FacesRenderer),
      VELMORA_LAYER(StarsRenderer),
      VELMORA_LAYER(StarsTextRenderer),
      VELMORA_LAYER(StarsDoubleRendenrer),
      VELMORA_LAYER(StarsVariableRendenrer),
      VELMORA_LAYER(GlobularClusterRenderer),
      VELMORA_LAYER(GlobularClusterTextRenderer),
      VELMORA_LAYER(GalaxyRenderer),
      VELMORA_LAYER(GalaxyTextRenderer),
      VELMORA_LAYER(NebulaRenderer),
      VELMORA_LAYER(NebulaTextRenderer),
      VELMORA_LAYER(BrightNebulaRenderer),
      VELMORA_LAYER(DarkNebulaRenderer),
      VELMORA_LAYER(SimbadObjectRenderer),
      VELMORA_LAYER(OpenClusterRenderer),
      VELMORA_LAYER(OpenClusterTextRenderer),
      VELMORA_LAYER(OtherDeepSkyRenderer),
      VELMORA_LAYER(OtherDeepSkyTextRenderer),
      VELMORA_LAYER(PlanetaryNebulaRenderer),
      VELMORA_LAYER(PlanetaryNebulaTextRenderer),
      VELMORA_LAYER(GlobularClusterSizeHaloRenderer),
      VELMORA_LAYER(GalaxySizeHaloRenderer),
      VELMORA_LAYER(NebulaSizeHaloRenderer),
      VELMORA_LAYER(OpenClusterSizeHaloRenderer),
      VELMORA_LAYER(OtherDeepSkySizeHaloRenderer),
      VELMORA_LAYER(PlanetaryNebulaSizeHaloRenderer),
      VELMORA_LAYER(GalaxiesClustersManager),
      VELMORA_LAYER(GalaxiesClustersTextRenderer),
      VELMORA_LAYER(DeepSkySpecialNamesRenderer),
      VELMORA_LAYER(NebulaTracesRenderer),
      VELMORA_LAYER(MilkyWayRenderer),
      VELMORA_LAYER(ConstellationZodiacRenderer),
      VELMORA_LAYER(ConstellationsBoundariesRenderer),
      VELMORA_LAYER(ConstellationsArtRenderer),
      VELMORA_LAYER(SolarSystemRenderer),
      VELMORA_LAYER(SolarSystemTextRenderer),
      VELMORA_LAYER(SolarSystemSymbolsRenderer),
      VELMORA_LAYER(SolarSystemTrajectoryRenderer),
      VELMORA_LAYER(PlanetsSatellitesRenderer),
      VELMORA_LAYER(PlanetsSatellitesTextRenderer),
      VELMORA_LAYER(MoonRenderer),
      VELMORA_LAYER(MeteorsRenderer),
      VELMORA_LAYER(HorizonRenderer),
      VELMORA_LAYER(HorizonSilhouetteRenderer),
      VELMORA_LAYER(AsteroidRenderer),
      VELMORA_LAYER(CometRenderer),
      VELMORA_LAYER(SatelliteRenderer),
      VELMORA_LAYER(LightPollutionRenderer),
      VELMORA_LAYER(FinderTargetRenderer),
      VELMORA_LAYER(SelectionTargetRenderer),
      VELMORA_LAYER(FinderArrowRenderer),
      VELMORA_LAYER(TelradRenderer),
      VELMORA_LAYER(PathFinderRenderer),
      VELMORA_LAYER(VelmoraShareImageRenderer),
  }};
  return layers;
}

const std::vector<SkyviewDrawGroup>& skyviewDrawOrder() {
  using P = SkyviewProjection;
  static const auto& order = *new std::vector<SkyviewDrawGroup>{
      {P::Flat,
       {
           VELMORA_STEP(LightPollutionRenderer, drawFlatBackground),
       }},
      {P::Galactic,
       {
           VELMORA_STEP_THEN_FLUSH(MilkyWayRenderer, drawMilkyway),
           VELMORA_STEP(PolarGridRenderer, drawGridGalactic),
           VELMORA_STEP(EquatorsRenderer, drawEquatorGalactic),
       }},
      {P::AltAzimuthal,
       {
           VELMORA_ANIMATOR_STEP(drawAltAzimutalBack),
           VELMORA_STEP(LightPollutionRenderer, drawLightPollution),
           VELMORA_STEP(LightPollutionRenderer, drawTwilight),
           VELMORA_STEP(PolarGridRenderer, drawGridAzimuthal),
           VELMORA_STEP(EquatorsRenderer, drawEquatorAzimuthal),
           VELMORA_STEP(ZenithCircleRenderer, drawZenithCircle),
           VELMORA_STEP(MeridianCircleRenderer, drawMeridianCircle),
           VELMORA_STEP(SatelliteRenderer, drawSatelliteTrajectory),
           VELMORA_ANIMATOR_STEP(drawAltAzimutalFront),
       }},
      {P::Ecliptic,
       {
           VELMORA_STEP(EclipticRenderer, drawEcliptic),
       }},
      {P::Equatorial,
       {
           VELMORA_ANIMATOR_STEP(drawEquatorialBack),
           VELMORA_STEP(MilkyWayRenderer, drawMilkywayOutline),
           VELMORA_STEP(ConstellationsArtRenderer, drawConstellationArt),
           VELMORA_STEP(VelmoraShareImageRenderer, drawVelmoraShareImage),
           VELMORA_STEP(PolarGridRenderer, drawGridEquatorial),
           VELMORA_STEP(EquatorsRenderer, drawEquatorEquatorial),
           VELMORA_STEP(ConstellationsRenderer, drawConstellations),
           VELMORA_STEP(StarsDoubleRendenrer, drawStars),
           VELMORA_STEP(StarsVariableRendenrer, drawStars),
           VELMORA_STEP_THEN_FLUSH(StarsRenderer, drawStars),
           VELMORA_STEP(MeteorsRenderer, drawMeteors),
           VELMORA_STEP(GlobularClusterRenderer, drawDeepsky),
           VELMORA_STEP(GalaxyRenderer, drawDeepsky),
           VELMORA_STEP(NebulaRenderer, drawDeepsky),
           VELMORA_STEP(OpenClusterRenderer, drawDeepsky),
           VELMORA_STEP(OtherDeepSkyRenderer, drawDeepsky),
           VELMORA_STEP(PlanetaryNebulaRenderer, drawDeepsky),
           VELMORA_STEP(GalaxiesClustersManager, drawGalaxiesClusters),
           VELMORA_STEP(AsteroidRenderer, drawAsteroidTrajectory),
           VELMORA_STEP(CometRenderer, drawCometTrajectory),
           VELMORA_STEP(GlobularClusterSizeHaloRenderer, drawDeepskyHalo),
           VELMORA_STEP(GalaxySizeHaloRenderer, drawDeepskyHalo),
           VELMORA_STEP(NebulaSizeHaloRenderer, drawDeepskyHalo),
           VELMORA_STEP(OpenClusterSizeHaloRenderer, drawDeepskyHalo),
           VELMORA_STEP(OtherDeepSkySizeHaloRenderer, drawDeepskyHalo),
           VELMORA_STEP(PlanetaryNebulaSizeHaloRenderer, drawDeepskyHalo),
           VELMORA_STEP(NebulaTracesRenderer, drawNebulaTraces),
           VELMORA_STEP(ConstellationsBoundariesRenderer, drawBoundaries),
           VELMORA_STEP(SolarSystemTrajectoryRenderer, drawTrajectory),
           VELMORA_STEP(MoonRenderer, drawMoon),
           VELMORA_STEP(SolarSystemRenderer, drawSolarSystem),
           VELMORA_STEP(PlanetsSatellitesRenderer, drawSatellites),
           VELMORA_STEP(PathFinderRenderer, drawPathFinder),
           VELMORA_ANIMATOR_STEP(drawEquatorialFront),
       }},
      {P::Flat,
       {
           VELMORA_ANIMATOR_STEP(drawFlatProjection),
           VELMORA_STEP(FinderTargetRenderer, drawFinderTarget),
           VELMORA_STEP(SelectionTargetRenderer, drawSelectionTarget),
           VELMORA_STEP(StarsTextRenderer, drawStarNames),
           VELMORA_STEP(MeteorsRenderer, drawMeteorNames),
           VELMORA_STEP(SolarSystemTextRenderer, drawSolarSystemLabels),
           VELMORA_STEP(PlanetsSatellitesTextRenderer, drawSatellitesLabels),
           VELMORA_STEP(ConstellationsTextRenderer, drawConstellationNames),
           VELMORA_STEP(GlobularClusterTextRenderer, drawDeepSkyNames),
           VELMORA_STEP(GalaxyTextRenderer, drawDeepSkyNames),
           VELMORA_STEP(NebulaTextRenderer, drawDeepSkyNames),
           VELMORA_STEP(BrightNebulaRenderer, drawNebula),
           VELMORA_STEP(BrightNebulaRenderer, drawNebulaLabel),
           VELMORA_STEP(DarkNebulaRenderer, drawNebula),
           VELMORA_STEP(DarkNebulaRenderer, drawNebulaLabel),
           VELMORA_STEP(SimbadObjectRenderer, drawObject),
           VELMORA_STEP(SimbadObjectRenderer, drawObjectLabel),
           VELMORA_STEP(OpenClusterTextRenderer, drawDeepSkyNames),
           VELMORA_STEP(OtherDeepSkyTextRenderer, drawDeepSkyNames),
           VELMORA_STEP(PlanetaryNebulaTextRenderer, drawDeepSkyNames),
           VELMORA_STEP(GalaxiesClustersTextRenderer, drawGalaxiesClustersNames),
           VELMORA_STEP(DeepSkySpecialNamesRenderer, drawSpecialNames),
           VELMORA_STEP(ConstellationZodiacRenderer, drawConstellationZodiac),
           VELMORA_STEP(SolarSystemSymbolsRenderer, drawSolarSystemZodiac),
           VELMORA_STEP(SatelliteRenderer, drawSatellite),
           VELMORA_STEP(AltitudeTextRenderer, drawCoordinates),
           VELMORA_STEP(AzimuthTextRenderer, drawCoordinates),
           VELMORA_STEP(DeclinationTextRenderer, drawCoordinates),
           VELMORA_STEP(RightAscensionTextRenderer, drawCoordinates),
           VELMORA_STEP(GalacticLatitudeTextRenderer, drawCoordinates),
           VELMORA_STEP(GalacticLongitudeTextRenderer, drawCoordinates),
           VELMORA_STEP(MoonRenderer, drawMoonCratersLabels),
           VELMORA_STEP(MoonRenderer, drawMoonSeasLabels),
           VELMORA_STEP(MoonRenderer, drawOtherMoonElementsLabels),
           VELMORA_STEP(AsteroidRenderer, drawAsteroid),
           VELMORA_STEP(AsteroidRenderer, drawAsteroidLabel),
           VELMORA_STEP(CometRenderer, drawComet),
           VELMORA_STEP(CometRenderer, drawCometLabel),
           VELMORA_STEP(SatelliteRenderer, drawSatelliteLabel),
           VELMORA_STEP(CentralCrossRenderer, drawCentralCross),
           VELMORA_STEP(TelradRenderer, drawTelrad),
       }},
      {P::AltAzimuthal,
       {
           VELMORA_STEP(HorizonRenderer, drawHorizon),
           VELMORA_STEP(HorizonRenderer, drawHorizonCircularMask),
           VELMORA_STEP(HorizonSilhouetteRenderer, drawHorizonSilhouette),
       }},
      {P::Flat,
       {
           VELMORA_STEP(CardinalsRenderer, drawCardinals),
           VELMORA_STEP(LightPollutionRenderer, drawCityNames),
           VELMORA_STEP(FinderArrowRenderer, drawFinderArrow),
       }},
  };
  return order;
}

void SkyviewLayerCalls::refreshMap(Skyview& view) {
  if (auto* moon = layer<MoonRenderer>(view, kMoonRenderer)) moon->refreshMap();
}

void SkyviewLayerCalls::updatePositionsAfterTimeChange(Skyview& view) {
  if (auto* bodies = layer<SolarSystemRenderer>(view, kSolarSystemRenderer)) bodies->updatePlanetsPositions();
  if (auto* marks = layer<SolarSystemSymbolsRenderer>(view, kSolarSystemSymbolsRenderer))
    marks->updatePlanetsPositions();
  if (auto* names = layer<SolarSystemTextRenderer>(view, kSolarSystemTextRenderer)) names->updatePlanetsPositions();
  if (auto* moons = layer<PlanetsSatellitesRenderer>(view, kPlanetsSatellitesRenderer))
    moons->updateSatellitesPositions();
  if (auto* names = layer<PlanetsSatellitesTextRenderer>(view, kPlanetsSatellitesTextRenderer))
    names->updateSatellitesPositions();
  if (auto* asteroid = layer<AsteroidRenderer>(view, kAsteroidRenderer)) asteroid->updatePosition();
  if (auto* comet = layer<CometRenderer>(view, kCometRenderer)) comet->updatePosition();
  // The radiants shown are those of the showers active at the new date.
  if (auto* meteors = layer<MeteorsRenderer>(view, kMeteorsRenderer)) meteors->updateMeteors();
  // The marks on a body, comet or asteroid stay on it.
  if (auto* selection = layer<SelectionTargetRenderer>(view, kSelectionTargetRenderer))
    selection->updateAfterTimeChange();
  if (auto* target = layer<FinderTargetRenderer>(view, kFinderTargetRenderer)) target->updateAfterTimeChange();
  if (auto* arrow = layer<FinderArrowRenderer>(view, kFinderArrowRenderer)) arrow->updateAfterTimeChange();
}

namespace {
// The band can take the frame's clear colour as its background only while nothing is
// drawn between the clear and the band: the flat background's step, then the band's.
bool milkywayFollowsTheBackground() {
  const auto& order = skyviewDrawOrder();
  return order.size() >= 2 && order[0].steps.size() == 1 && order[0].steps[0].slot == kLightPollutionRenderer &&
         !order[1].steps.empty() && order[1].steps[0].slot == kMilkyWayRenderer &&
         std::string_view(order[1].steps[0].method) == "drawMilkyway";
}
// The ground hides what the band puts below the horizon only when it is drawn after it.
bool groundFollowsTheMilkyway() {
  bool band = false;
  for (const SkyviewDrawGroup& group : skyviewDrawOrder())
    for (const SkyviewDrawStep& step : group.steps) {
      if (step.slot == kMilkyWayRenderer && std::string_view(step.method) == "drawMilkyway") band = true;
      if (step.slot == kHorizonRenderer && std::string_view(step.method) == "drawHorizon") return band;
    }
  return false;
}
}  // namespace

std::array<std::uint8_t, 3> SkyviewLayerCalls::frameClearColor(Skyview& view) {
  std::array<std::uint8_t, 3> clear{0, 0, 0};
  bool uniform = true;
  if (auto* background = layer<LightPollutionRenderer>(view, kLightPollutionRenderer)) {
    if (auto color = background->takeFlatBackgroundIntoClear()) clear = *color;
    uniform = background->flatBackgroundLeavesClearUniform();
  }
  static const bool follows = milkywayFollowsTheBackground();
  static const bool groundAfter = groundFollowsTheMilkyway();
  std::optional<float> ground;
  if (auto* horizon = layer<HorizonRenderer>(view, kHorizonRenderer); horizon && groundAfter)
    ground = horizon->opaqueGroundDownTo();
  if (auto* milkyway = layer<MilkyWayRenderer>(view, kMilkyWayRenderer)) {
    milkyway->setBackgroundBelow(uniform && follows ? std::optional(clear) : std::nullopt);
    milkyway->setGroundBelow(ground);
  }
  return clear;
}

void SkyviewLayerCalls::layOutNames(Skyview& view, LabelPlacement& placement) {
  ProjectionManager& projection = ProjectionManager::sharedManager();
  placement.reset(projection.viewWidth() / 2, projection.viewHeight() / 2);
  // Two names on one line keep a space of the map's font (the stars' names') apart.
  if (auto* starNames = layer<ZoneNamesTextRenderer>(view, kStarsTextRenderer))
    placement.setNameGap(starNames->spaceWidth());
  // What is drawn over the map and the bodies a name could be read as naming, first: no
  // name is written across a mark, nor over another object's symbol, disc, picture or
  // size outline, nor nearer another body than its own.
  // What other views draw over the map (the icon bar, the compass, ...) first of all.
  for (const LabelPlacement::Cover& cover : view.covers()) placement.markCover(cover);
  // The cardinal letters on the horizon, those they do not stand under.
  if (auto* cardinals = layer<CardinalsRenderer>(view, kCardinalsRenderer))
    cardinals->layOutLetters(placement, view.coverBoxes());
  if (auto* target = layer<FinderTargetRenderer>(view, kFinderTargetRenderer)) target->markRing(placement);
  if (auto* arrow = layer<FinderArrowRenderer>(view, kFinderArrowRenderer)) arrow->markArrow(placement);
  if (auto* selection = layer<SelectionTargetRenderer>(view, kSelectionTargetRenderer))
    selection->markTarget(placement);
  auto* meteors = layer<MeteorsRenderer>(view, kMeteorsRenderer);
  if (meteors) meteors->markRings(placement);
  for (int slot : {kGlobularClusterRenderer, kGalaxyRenderer, kNebulaRenderer, kOpenClusterRenderer,
                   kOtherDeepSkyRenderer, kPlanetaryNebulaRenderer})
    if (auto* symbols = layer<NebulaRenderer>(view, slot)) symbols->markSymbols(placement);
  for (int slot : {kGlobularClusterSizeHaloRenderer, kGalaxySizeHaloRenderer, kNebulaSizeHaloRenderer,
                   kOpenClusterSizeHaloRenderer, kOtherDeepSkySizeHaloRenderer, kPlanetaryNebulaSizeHaloRenderer})
    if (auto* halos = layer<GalaxySizeHaloRenderer>(view, slot)) halos->markOutlines(placement);
  std::vector<ZoneNamesTextRenderer*> kinds;
  int limit = 0;
  for (int slot : {kStarsTextRenderer, kGlobularClusterTextRenderer, kGalaxyTextRenderer, kNebulaTextRenderer,
                   kOpenClusterTextRenderer, kOtherDeepSkyTextRenderer, kPlanetaryNebulaTextRenderer})
    if (auto* names = layer<ZoneNamesTextRenderer>(view, slot); names && names->startLayout(placement)) {
      kinds.push_back(names);
      limit = std::max(limit, names->layoutLimit());
    }
  // The stars' discs, named or not, and the named stars' points.
  ZoneNamesTextRenderer* stars =
      !kinds.empty() && kinds.front() == layer<ZoneNamesTextRenderer>(view, kStarsTextRenderer) ? kinds.front()
                                                                                                : nullptr;
  if (stars) stars->markNamedBodies(placement);
  auto* bodies = layer<SolarSystemTextRenderer>(view, kSolarSystemTextRenderer);
  auto* moons = layer<PlanetsSatellitesTextRenderer>(view, kPlanetsSatellitesTextRenderer);
  // The Sun, the Moon, the planets and their moons as their pictures are drawn in this
  // frame: discs that grow with the zoom, hiding what lies behind them; at a wide field,
  // where a planet's picture is a speck, its mark (a dot or a glyph) is what is seen of it.
  if (bodies) {
    auto* pictures = layer<SolarSystemRenderer>(view, kSolarSystemRenderer);
    auto* marks = layer<SolarSystemSymbolsRenderer>(view, kSolarSystemSymbolsRenderer);
    auto* moon = layer<MoonRenderer>(view, kMoonRenderer);
    constexpr int kMoon = 2;
    for (BodyLabel& l : bodies->labels().labels())
      l.pictureRadius = l.bodyIndex == kMoon ? (moon ? moon->pictureRadius() : 0)
                                             : std::max(pictures ? pictures->pictureRadius(l.bodyIndex) : 0.0f,
                                                        marks ? marks->markRadius(l.bodyIndex) : 0.0f);
    bodies->labels().markBodies(placement);
  }
  if (moons) {
    auto* pictures = layer<PlanetsSatellitesRenderer>(view, kPlanetsSatellitesRenderer);
    for (BodyLabel& l : moons->labels().labels()) l.pictureRadius = pictures ? pictures->pictureRadius(l.bodyIndex) : 0;
    moons->labels().markBodies(placement);
  }
  // The objects a search's ring or a selection's corners mark: their names are never left
  // out, one of the brightest's either.
  std::vector<std::pair<ZoneNamesTextRenderer*, ZoneNamesTextRenderer::LabelAt>> hearts;
  for (const LabelPlacement::Heart& heart : placement.hearts()) {
    ZoneNamesTextRenderer* nearest = nullptr;
    ZoneNamesTextRenderer::LabelAt label;
    for (ZoneNamesTextRenderer* names : kinds)
      if (const ZoneNamesTextRenderer::LabelAt at = names->labelNearest(heart.x, heart.y, heart.hold);
          at.distance < label.distance)
        nearest = names, label = at;
    if (nearest) nearest->markFirst(label), hearts.emplace_back(nearest, label);
  }
  // The names in the order they take their places, each kind off those before it.
  // The first rank, named in every frame: the stars of magnitude 1.5 or brighter, then the
  // tags of the Sun, the Moon and the planets, which move round them (a landmark star
  // keeps its name by a planet, the tag beside it). A user who sees a planet and not its
  // name is misled as much as one missing Sirius's: every other name gives way to both.
  // Then the other names of the brightest objects (the stars and deep-sky objects to
  // magnitude 2), before any fainter one's, that of a searched object too: a fainter name
  // never takes the place of theirs. Then the planets' moons' tags, the texts a story
  // writes, off those, the radiants' names beside their rings, the names of the large
  // regions (the Magellanic Clouds, the great nebulae and dark clouds) over them, then the
  // constellations' and the towns' names, the name of the object a search's ring or a
  // selection's corners mark, beside them, and every other name off them all, faintest
  // last: a catalogue number beside a region gives way to its name. No name after the
  // first rank stands nearer a star of magnitude 1.5 or brighter than its own name, which
  // it would be read as (the moons' tags and the story's texts, which mark what they name
  // otherwise, aside).
  enum class Rank {
    TheBrightestStars,
    TheBodiesTags,
    TheRestToMagnitude2,
    TheMoonsTagsAndTheStorysTexts,
    TheRadiants,
    TheLargeRegions,
    TheConstellations,
    TheTowns,
    TheMarkedObject,
    TheFainter,
    TheGalaxyClusters,
  };
  static constexpr Rank kRanks[] = {
      Rank::TheBrightestStars, Rank::TheBodiesTags,   Rank::TheRestToMagnitude2, Rank::TheMoonsTagsAndTheStorysTexts,
      Rank::TheRadiants,       Rank::TheLargeRegions, Rank::TheConstellations,   Rank::TheTowns,
      Rank::TheMarkedObject,   Rank::TheFainter,      Rank::TheGalaxyClusters,
  };
  constexpr int kBrightest = ZoneNamesTextRenderer::kProminentMagnitude;
  // Every kind's names from magnitude `from` to `to`, a magnitude at a time across them.
  auto layOutKinds = [&](int from, int to) {
    for (int m = from; m <= std::min(limit, to); ++m)
      for (ZoneNamesTextRenderer* names : kinds) names->layOutUpTo(m);
  };
  for (Rank rank : kRanks) switch (rank) {
      case Rank::TheBrightestStars:
        if (stars)
          for (int m = 1; m <= std::min(limit, kBrightest); ++m) stars->layOutTheBrightestUpTo(m);
        break;
      case Rank::TheBodiesTags:
        // A tag with no place round its body makes room among the brightest stars' names.
        if (bodies)
          bodies->layOutLabels(placement, [stars](float x, float y, float near, const std::function<bool()>& place,
                                                  const std::function<void()>& unplace) {
            return stars && stars->makeRoomBesideTheBrightest(x, y, near, place, unplace);
          });
        // The room round each of the brightest stars nearer it than its own name, which
        // the names after the first rank keep off.
        if (stars) stars->keepTheBrightestStarsNamesNearest(placement);
        break;
      case Rank::TheRestToMagnitude2: layOutKinds(1, kBrightest); break;
      case Rank::TheMoonsTagsAndTheStorysTexts:
        placement.keepRooms(false);
        if (moons) moons->labels().layOut(placement);
        if (SkyviewAnimation* story = view.animator()) story->layOutTexts(placement);
        placement.keepRooms(true);
        break;
      case Rank::TheRadiants:
        if (meteors) meteors->layOutMeteorNames(placement);
        break;
      case Rank::TheLargeRegions:
        if (auto* regions = layer<DeepSkySpecialNamesRenderer>(view, kDeepSkySpecialNamesRenderer))
          regions->layOutNames(placement);
        break;
      case Rank::TheConstellations:
        if (auto* constellations = layer<ConstellationsTextRenderer>(view, kConstellationsTextRenderer))
          constellations->layOutNames(placement);
        break;
      case Rank::TheTowns:
        if (auto* towns = layer<LightPollutionRenderer>(view, kLightPollutionRenderer))
          towns->layOutCityNames(placement);
        break;
      case Rank::TheMarkedObject:
        for (const auto& [names, label] : hearts) names->layOutFirst(label);
        break;
      case Rank::TheFainter: layOutKinds(kBrightest + 1, 16); break;
      case Rank::TheGalaxyClusters:
        if (auto* clusters = layer<ZoneNamesTextRenderer>(view, kGalaxiesClustersTextRenderer);
            clusters && clusters->startLayout(placement))
          clusters->layOutUpTo(clusters->layoutLimit());
        break;
    }
}

void SkyviewLayerCalls::select(Skyview& view, RaDec position, const Value& object) {
  if (auto* l = layer<SelectionTargetRenderer>(view, kSelectionTargetRenderer)) l->select(position, object);
}

void SkyviewLayerCalls::deselect(Skyview& view) {
  if (auto* l = layer<SelectionTargetRenderer>(view, kSelectionTargetRenderer)) l->deselect();
}

void SkyviewLayerCalls::setSatelliteRendererDelegate(Skyview& view) {
  if (auto* satellite = layer<SatelliteRenderer>(view, kSatelliteRenderer))
    satellite->setSatelliteRendererDelegate(&view);
}

}  // namespace velmora

/*
 * Builds, updates and draws the solar system scene: the Sun, planets and moons of the fixed tables
 * below, plus one comet and one asteroid once they have been asked for. Two computers feed it, one
 * with the orbit lines and one with the present positions and rotations; the body managers are
 * handed pointers into their buffers, so a refresh moves the scene without wiring it again. A
 * camera change settles visibility, then the Sun's glow, then the bodies, then the names. Taps and
 * find requests go through camera flights, and selectBody ties together the selection flag, the
 * camera's nearest distance, the orbits shown and a new computation.
 */
#include "spaceview/SolarSystemObjectManager.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "platform/foundation/Log.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/AsteroidBeltManager.h"
#include "spaceview/BodyMeshes.h"
#include "spaceview/MilkywayBackgroundManager.h"
#include "spaceview/SolarSystemBodyEarthManager.h"
#include "spaceview/SolarSystemBodyMinorManagers.h"
#include "spaceview/SolarSystemBodySunManager.h"
#include "spaceview/SpaceProjectionFrames.h"
#include "spaceview/SpaceViewLabels.h"

namespace velmora {

namespace {

// Chooses the concrete manager in createPlanetsRenderer. The switch there has no default, so a
// value added here needs its own case, or the manager pointer stays null and the first setter call
// dereferences it.
enum class ManagerClass { Sun, Planet, Earth, Saturn };

// parentPosition counts rows of the table, not bodyIndex values: the Moon (bodyIndex 2) has parent
// 3, the row of the Earth, while bodyIndex 3 is Mercury. A parent's row must come before its
// children's, because createPlanetsRenderer looks the parent up among the managers already built.
struct SceneBody {
  int bodyIndex;
  const char* texture;
  ManagerClass kind;
  int parentPosition;  // -1: the root
};

// In scene order: the Sun, the planets from Mercury out, then the moons.
constexpr SceneBody kSceneBodies[SolarSystemObjectManager::kBodyCountInScene] = {
    {0, "SunTexture.png", ManagerClass::Sun, -1},         {3, "MercuryTexture.png", ManagerClass::Planet, 0},
    {4, "VenusTexture.png", ManagerClass::Planet, 0},     {1, "EarthTexture.png", ManagerClass::Earth, 0},
    {5, "MarsTexture.png", ManagerClass::Planet, 0},      {6, "JupiterTexture.png", ManagerClass::Planet, 0},
    {7, "SaturnTexture.png", ManagerClass::Saturn, 0},    {8, "UranusTexture.png", ManagerClass::Planet, 0},
    {9, "NeptuneTexture.png", ManagerClass::Planet, 0},   {2, "MoonPlanetTexture.png", ManagerClass::Planet, 3},
    {10, "PhobosTexture.png", ManagerClass::Planet, 4},   {11, "DeimosTexture.png", ManagerClass::Planet, 4},
    {12, "IoTexture.png", ManagerClass::Planet, 5},       {13, "EuropaTexture.png", ManagerClass::Planet, 5},
    {14, "GanymedeTexture.png", ManagerClass::Planet, 5}, {15, "CallistoTexture.png", ManagerClass::Planet, 5},
    {16, "MimasTexture.png", ManagerClass::Planet, 6},    {17, "EnceladusTexture.png", ManagerClass::Planet, 6},
    {18, "TethysTexture.png", ManagerClass::Planet, 6},   {19, "DioneTexture.png", ManagerClass::Planet, 6},
    {20, "RheaTexture.png", ManagerClass::Planet, 6},     {21, "TitanTexture.png", ManagerClass::Planet, 6},
    {22, "HyperionTexture.png", ManagerClass::Planet, 6}, {23, "IapetusTexture.png", ManagerClass::Planet, 6},
    {24, "MirandaTexture.png", ManagerClass::Planet, 7},  {25, "ArielTexture.png", ManagerClass::Planet, 7},
    {26, "UmbrielTexture.png", ManagerClass::Planet, 7},  {27, "TitaniaTexture.png", ManagerClass::Planet, 7},
    {28, "OberonTexture.png", ManagerClass::Planet, 7},
};

// Scene position of each bodyIndex.
constexpr int kPositionOfBody[SolarSystemObjectManager::kBodyCountInScene] = {
    0, 3, 9, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

// Equatorial radius (km) and semi-major axis of the orbit around the parent (AU), by bodyIndex.
constexpr float kRadiusKm[SolarSystemObjectManager::kBodyCountInScene] = {
    696000, 6378.14f, 1737.4f, 2439.7f, 6051.8f, 3397,   71492,  60268,  25559,  24764,
    11.1f,  6.2f,     1821.3f, 1565,    2634,    2403,   198.6f, 249.4f, 529.8f, 560,
    764,    2575,     141.5f,  718,     235.8f,  578.9f, 584.7f, 788.9f, 761.4f};
// The flights use these as camera distances too: a cruise from a planet to the Moon first backs
// off to 0.00257 AU. The Sun's 0 means that a cruise to it from far away never has to pull back
// and begins with the tilt alone.
constexpr float kSemiMajorAxis[SolarSystemObjectManager::kBodyCountInScene] = {
    0,           1,           0.00256956f, 0.387098f,   0.72333f,    1.523688f,   5.20256f,    9.55475f,
    19.18171f,   30.05826f,   6.26747e-5f, 1.56807e-4f, 0.00281956f, 0.00448603f, 0.00715518f, 0.0125851f,
    0.00124025f, 0.00159118f, 0.00196976f, 0.00252286f, 0.00352323f, 0.00816766f, 0.0100331f,  0.0238028f,
    8.68328e-4f, 0.00127609f, 0.0017781f,  0.00291649f, 0.00390046f};

// A tap must fall strictly closer than this to a body's projected point to select it.
constexpr double kTapReach = 0.1;            // flat units
constexpr float kLineDepthBias = 1e-4f;      // of the depth range
constexpr double kSelectionDiameters = 0.4;  // the closest camera sees the body's diameter over this distance
constexpr float kBeltShownFrom = 100;        // points the belt's radius spans on the screen

// Serves for body indexes and scene positions alike, since both run from 0 to kBodyCountInScene -
// 1.
bool validBody(int b) { return b >= 0 && b < SolarSystemObjectManager::kBodyCountInScene; }

}  // namespace

// This and bodyAtPosition are inverses: body 1 gives position 3, and position 3 gives body 1. They
// read separate tables, so a change of scene order has to be made in both. An invalid argument
// gives -1.
int SolarSystemObjectManager::positionOfBody(int b) { return validBody(b) ? kPositionOfBody[b] : -1; }
int SolarSystemObjectManager::bodyAtPosition(int p) { return validBody(p) ? kSceneBodies[p].bodyIndex : -1; }
// An unknown body gives 0 here and in orbitSemiMajorAxis, not an error, so callers that divide by
// the result or use it as a distance must check the index first.
float SolarSystemObjectManager::bodyRadiusKm(int b) { return validBody(b) ? kRadiusKm[b] : 0.0f; }
float SolarSystemObjectManager::orbitSemiMajorAxis(int b) { return validBody(b) ? kSemiMajorAxis[b] : 0.0f; }

// ------------------------------------------------------------------ building

SolarSystemObjectManager::SolarSystemObjectManager()
    : asteroidBeltManager_(std::make_unique<AsteroidBeltManager>()),
      milkywayBackgroundManager_(std::make_unique<MilkywayBackgroundManager>()),
      trajectorySolarSystemComputer_(100),
      attitudeSolarSystemComputer_(1),
      random_([] { return std::rand(); }) {
  // The order of the steps below matters: the texture names must be filled before
  // createPlanetsRenderer reads them, and selectBody must come last because it returns without
  // effect while there is no manager to select.
  solarSystemBodies_.reserve(kBodyCountInScene);
  trajectorySolarSystemComputer_.computePositionToParentOnly();
  // Orbits start switched off; selectBody turns on those that belong to the selection. The
  // attitude computer keeps every body active instead, as each one needs a position whether its
  // orbit is shown or not.
  trajectorySolarSystemComputer_.setAllBodiesActive(false);
  trajectorySolarSystemComputer_.setCometInactive();
  attitudeSolarSystemComputer_.computeSolarSystemCoordinatesOnly();
  attitudeSolarSystemComputer_.setAllBodiesActive(true);
  attitudeSolarSystemComputer_.setCometInactive();
  // One date is read and given to both computers, so that the orbit lines and the bodies on them
  // belong to the same instant. The attitude computer gets it as both start and end: it needs the
  // present moment only.
  const double jd = trajectorySolarSystemComputer_.julianDateOfMapTime();
  trajectorySolarSystemComputer_.computePastOrbitTillJDStart(jd, true);
  attitudeSolarSystemComputer_.computeFromJDStart(jd, jd, true);
  for (int p = 0; p < kBodyCountInScene; ++p) planetTexturesNames_[p] = kSceneBodies[p].texture;
  createPlanetsRenderer();
  selectBody(0);
}

SolarSystemObjectManager::~SolarSystemObjectManager() = default;

// Creates one manager per table row, in scene order, and connects it to the shared sphere mesh,
// the catalogue name and the two computers. It appends to solarSystemBodies_ without clearing it,
// so it is meant to run once.
void SolarSystemObjectManager::createPlanetsRenderer() {
  const SphereMesh& mesh = sphereMesh();
  SolarSystemCatalog& catalog = SolarSystemCatalog::sharedCatalog();
  SolarSystemComputer& trajectory = trajectorySolarSystemComputer_;
  SolarSystemComputer& attitude = attitudeSolarSystemComputer_;
  for (int p = 0; p < kBodyCountInScene; ++p) {
    const SceneBody& entry = kSceneBodies[p];
    const int b = entry.bodyIndex;
    std::unique_ptr<SolarSystemBodyPlanetManager> m;
    switch (entry.kind) {
      case ManagerClass::Sun: m = std::make_unique<SolarSystemBodySunManager>(); break;
      case ManagerClass::Earth: m = std::make_unique<SolarSystemBodyEarthManager>(); break;
      case ManagerClass::Saturn: m = std::make_unique<SolarSystemBodySaturnManager>(); break;
      case ManagerClass::Planet: m = std::make_unique<SolarSystemBodyPlanetManager>(); break;
    }
    m->setPlanetIndex(b);
    // The small and the large version of the body receive the same mesh, which all bodies share; a
    // finer large sphere would need its vertices, UVs, indexes and face count changed together.
    m->setBodySmallUVs(mesh.uvs.data());
    m->setBodyLargeUVs(mesh.uvs.data());
    m->setBodySmallVertices(mesh.vertices.data());
    m->setBodyLargeVertices(mesh.vertices.data());
    m->setBodySmallVerticesIndexes(mesh.indices.data());
    m->setBodyLargeVerticesIndexes(mesh.indices.data());
    m->setNbSmallBodyFaces(unsigned(mesh.triangleCount()));
    m->setNbLargeBodyFaces(unsigned(mesh.triangleCount()));
    m->setBodyTextureName(planetTexturesNames_[p]);
    m->setBodyShadowUVs(mesh.shadowUVs.data());
    // This is the trajectory computer's own "active" flag, not a separate display setting: showing
    // an orbit also asks for it to be computed, which is why selectBody refreshes the ephemerides
    // after changing the flags.
    m->setIsTrajectoryVisible(trajectory.bodyIsActivePointerOfBody(b));
    m->setTrajectoryVertices(trajectory.pointerToPositionToParentInFloatOfBody(b));
    // From here on the pointers lead into the attitude computer, which holds the present state,
    // while the orbit vertices above come from the trajectory computer. Mixing the two would draw
    // a body from orbit data.
    m->setPositionToParent(attitude.pointerToPositionToParentInFloatOfBody(b));
    m->setTransformToParent(attitude.pointerToLocalToParentRotMatInFloatOfBody(b));
    m->setHeliocentricPosition(attitude.pointerToHeliocentricPositionInFloatOfBody(b));
    m->setShadowRotation(attitude.pointerToShadowRotMatInFloatBody(b));
    m->setBodyRotation(attitude.pointerToPlanetRotMatInFloatBody(b));
    m->setColorForIndex(b);
    m->setName(catalog.planetForIndex(uint32_t(b))["locName"].toString());
    // The row order guarantees that this element exists. The Sun, with parent -1, is the only row
    // that skips the call.
    if (entry.parentPosition >= 0) m->setParentBody(solarSystemBodies_[entry.parentPosition].get());
    solarSystemBodies_.push_back(std::move(m));
  }
}

// Returns null for an invalid index, and also for a valid one whose manager has not been built
// yet. Callers use that null as their test for an unknown body.
SolarSystemBodyManager* SolarSystemObjectManager::managerOfBody(int b) const {
  int p = positionOfBody(b);
  return p < 0 || p >= int(solarSystemBodies_.size()) ? nullptr : solarSystemBodies_[p].get();
}

// The cast relies on the first table row being the Sun with ManagerClass::Sun, and the list must
// not be empty.
SolarSystemBodySunManager& SolarSystemObjectManager::sun() const {
  return static_cast<SolarSystemBodySunManager&>(*solarSystemBodies_.front());
}

// ------------------------------------------------------------------ hooks

void SolarSystemObjectManager::defineObjectVisility() {
  // The comet and the asteroid are given no parent in this class, so here and in drawView they are
  // called on their own beside the Sun.
  sun().defineBodyAlpha();
  if (comet_) comet_->defineBodyAlpha();
  if (asteroid_) asteroid_->defineBodyAlpha();
  SpaceProjectionManager& camera = spaceProjectionManager();
  // Screen points covered by one scene unit at the present zoom. A belt is drawn once its radius
  // spans 100 points: at 40 points per unit, a radius of 2.5 units is just enough.
  const float pointsPerUnit = camera.zoom() * camera.scaleX() * camera.w();
  mainBeltIsVisible_ = pointsPerUnit * asteroidBeltManager_->mainBeltRadius() >= kBeltShownFrom;
  kuiperBeltIsVisible_ = pointsPerUnit * asteroidBeltManager_->kuiperBeltRadius() >= kBeltShownFrom;
}

void SolarSystemObjectManager::defineSunGlowIntensity() {
  // The strongest cover wins and covers do not multiply: bodies returning 0.6 and 0.5 give a glow
  // of 0.5, not 0.3. The Sun itself returns 1 and so never lowers the result; the comet and the
  // asteroid are not asked.
  float g = 1.0f;
  for (auto& m : solarSystemBodies_) g = std::min(g, m->hidesSun());
  sun().setGlowIntensity(g);
}

// Visits the bodies in scene order, then the comet, then the asteroid, which are null until first
// asked for. layOutNames depends on this order to settle ties.
void SolarSystemObjectManager::forEachBody(const std::function<void(SolarSystemBodyManager&)>& action) {
  for (auto& m : solarSystemBodies_) action(*m);
  if (comet_) action(*comet_);
  if (asteroid_) action(*asteroid_);
}

// The names come last, because their layout reads the clearance boxes and symbols that the bodies
// report after their own update.
void SolarSystemObjectManager::updateAfterEyeViewChange() {
  defineObjectVisility();
  defineSunGlowIntensity();
  forEachBody([](SolarSystemBodyManager& m) { m.updateAfterEyeViewChange(); });
  layOutNames();
}

void SolarSystemObjectManager::updateAfterFovChange() {
  defineObjectVisility();
  defineSunGlowIntensity();
  forEachBody([](SolarSystemBodyManager& m) { m.updateAfterFovChange(); });
  layOutNames();
}

// The selected body's name first, then the larger drawings' (the Sun's glow, the nearer
// discs, the larger dots), in scene order where they are alike: where two bodies are too
// close for both names, the one that stands out keeps its name beside it.
void SolarSystemObjectManager::layOutNames() {
  // The names are drawn at their own scale only: there they are laid out again on the
  // first move (every scale change is one), elsewhere they take no time.
  if (spaceProjectionManager().viewMode() != 0) return;
  // No name is written across the Sun's glow or disc.
  std::vector<SolarSystemBodyManager::NameBox> keepClear;
  std::vector<SolarSystemBodyManager::Symbol> symbols;
  std::vector<SolarSystemBodyManager*> order;
  forEachBody([&](SolarSystemBodyManager& m) {
    const SolarSystemBodyManager::NameBox box = m.clearanceBox();
    // A box without width means that the body claims no clear area.
    if (box.x1 > box.x0) keepClear.push_back(box);
    if (m.symbolIsDrawn()) symbols.push_back(m.symbol());
    order.push_back(&m);
  });
  // A body whose symbol is not drawn has no entry and counts as 0, so it is placed after those
  // with a visible symbol unless it is selected.
  auto reach = [&](const SolarSystemBodyManager* m) {
    for (const auto& s : symbols)
      if (s.body == m) return s.reach;
    return 0.0f;
  };
  // The sort must be stable: bodies of equal reach then keep the order of forEachBody, and their
  // names do not swap places from one camera move to the next.
  std::stable_sort(order.begin(), order.end(), [&](SolarSystemBodyManager* a, SolarSystemBodyManager* b) {
    if (a->isSelected() != b->isSelected()) return a->isSelected();
    return reach(a) > reach(b);
  });
  // Nor under what other views draw over this one (the overlay's texts, the icon bar).
  std::vector<SolarSystemBodyManager::NameBox> taken = keepClear;
  // The covers go into taken only; keepClear still holds just the bodies' own areas when both are
  // passed to placeName.
  taken.insert(taken.end(), screenCovers().begin(), screenCovers().end());
  for (SolarSystemBodyManager* m : order) m->placeName(taken, keepClear, symbols);
}

void SolarSystemObjectManager::updateAfterColorChange() {
  forEachBody([](SolarSystemBodyManager& m) { m.updateAfterColorChange(); });
  milkywayBackgroundManager_->updateAfterColorChange();
  asteroidBeltManager_->updateAfterColorChange();
}

// ------------------------------------------------------------------ drawing

void SolarSystemObjectManager::drawView() {
  // Draws from back to front by kind: names, orbits, bodies, sprites, belts. Outside view mode 0
  // only the sprites remain. Each stage sets the GL state it needs and partly relies on what the
  // one before left, so moving a stage means checking its state again.
  SpaceProjectionManager& camera = spaceProjectionManager();
  const int mode = camera.viewMode();
  enterSceneState();
  glEnable(GL_DEPTH_TEST);

  if (mode == 0) {
    // Names, flat and under everything drawn later.
    glDisable(GL_DEPTH_TEST);
    setFlatDisplayMode(camera);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    sun().drawName();
    if (comet_) comet_->drawName();
    if (asteroid_) asteroid_->drawName();

    // Orbits.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    // Replaces the flat projection used for the names. This function sets no other transform
    // afterwards in mode 0, so the bodies, sprites and belts follow from this one.
    setViewPointTransform(camera);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glDisable(GL_POINT_SPRITE_OES);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_BLEND);
    glLineWidth(1.0f);
    // The lines sit a hair behind what is drawn at their depth: a body's own sprite
    // covers the orbit running through it.
    glDepthRangef(kLineDepthBias, 1);
    sun().drawTrajectory();
    if (comet_) comet_->drawTrajectory();
    if (asteroid_) asteroid_->drawTrajectory();
    // Without this reset the bodies would be pushed back by the same amount as the lines and the
    // bias would cancel out. With it, a line at depth 0.5 is stored at 0.50005 and a sprite at 0.5
    // passes in front.
    glDepthRangef(0, 1);

    // Bodies.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // The texture colour replaces the current colour here, whereas the names above and the belts
    // below are multiplied by it; hence the return to GL_MODULATE after the sprites.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    sun().drawBody();
  } else {
    // Only the sprites: in the camera of the scale shown.
    setViewPointTransform(camera);
  }

  // Sprites, in every mode.
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  enterPointSpriteState();
  glPointSize(16);
  if (mode == 0) sun().drawSunHalo();
  sun().drawBodySprites();
  if (asteroid_) asteroid_->drawBodySprites();
  if (comet_) comet_->drawCometSprites();
  // Point sprite state is undone before the belts, which would otherwise inherit the generated
  // texture coordinates.
  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0);
  glDisable(GL_POINT_SPRITE_OES);

  glDisable(GL_CULL_FACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (mode == 0) {
    if (mainBeltIsVisible_) asteroidBeltManager_->drawMainBelt();
    if (kuiperBeltIsVisible_) asteroidBeltManager_->drawKuiperBelt();
  }
}

// A separate entry point with its own background transform. It enters the scene state itself, so
// it does not depend on drawView having run.
void SolarSystemObjectManager::drawMilkywayBackground() {
  enterSceneState();
  setBackgroundViewPointTransform(spaceProjectionManager());
  milkywayBackgroundManager_->drawBackground();
}

// ------------------------------------------------------------------ ephemerides

void SolarSystemObjectManager::refreshSolarSystemEphemeris() {
  // Recomputes both sets of data for one common date. The managers see the new values through the
  // pointers set at creation; only the selected body is also asked to refresh its appearance.
  const double jd = trajectorySolarSystemComputer_.julianDateOfMapTime();
  trajectorySolarSystemComputer_.computePastOrbitTillJDStart(jd, true);
  attitudeSolarSystemComputer_.computeFromJDStart(jd, jd, true);
  if (SolarSystemBodyManager* m = managerOfBody(int(selectedBodyIndex_))) m->refreshBodyAppearance();
}

// When there is no manager or no finite position, the camera simply keeps the target it had.
void SolarSystemObjectManager::setCameraTargetOnSelectedBody() {
  SolarSystemBodyManager* m = managerOfBody(int(selectedBodyIndex_));
  if (!m) return;
  vecteur3d<float> p = m->heliocentricPosition();
  // A position that is no number would lose the camera for good.
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
  spaceProjectionManager().setCameraTarget(p);
}

// ------------------------------------------------------------------ selection

void SolarSystemObjectManager::touchedObjectAtPixel(graphics::Point flat) {
  SpaceProjectionManager& camera = spaceProjectionManager();
  double best = 99999;
  SolarSystemBodyManager* chosen = nullptr;
  for (auto& m : solarSystemBodies_) {
    if (!m->canBeSelected()) continue;
    vecteur3d<float> p = m->heliocentricPosition();
    vecteur4d<float> q{{p[0], p[1], p[2], 1}};
    graphics::Point f = camera.flatCoordForHeliocentricPosition(&q);
    double d = std::hypot(double(f.x) - double(flat.x), double(f.y) - double(flat.y));
    // The nearest body within reach wins: a tap 0.06 from Jupiter and 0.04 from Io selects Io. At
    // equal distance the earlier one in scene order stays chosen. The comet and the asteroid are
    // not in this list, so a tap cannot select them.
    if (d < best && d < kTapReach) {
      best = d;
      chosen = m.get();
    }
  }
  if (!chosen) return;
  // The cast holds because createPlanetsRenderer puts only planet managers, or classes derived
  // from them, into the list.
  const unsigned b = unsigned(static_cast<SolarSystemBodyPlanetManager*>(chosen)->planetIndex());
  // The comparison must come before selectBody, which overwrites selectedBodyIndex_. A tap on the
  // body already selected starts no flight but still refreshes it.
  if (b != selectedBodyIndex_) prepareCruiseToBody(b);
  selectBody(b);
}

// Clears the flags only. selectedBodyIndex_ keeps its value, so the refresh and the camera target
// still follow that body.
void SolarSystemObjectManager::deselectAllBodies() {
  for (auto& m : solarSystemBodies_) m->setSelected(false);
}

// Makes b the selected body without moving the camera; the callers post the flight themselves. An
// unknown index leaves the previous selection untouched.
void SolarSystemObjectManager::selectBody(unsigned b) {
  SolarSystemBodyManager* m = managerOfBody(int(b));
  if (!m) return;
  selectedBodyIndex_ = b;
  deselectAllBodies();
  m->setSelected(true);
  m->refreshBodyAppearance();

  SpaceProjectionManager& camera = spaceProjectionManager();
  const double diameter = 2.0 * double(bodyRadiusKm(int(b))) / kKilometresPerAU;
  // Dividing the diameter by 0.4 gives five radii: for the Earth 12756 km / 0.4, about 31900 km,
  // times scaleX. A cruise ends at ten radii, so this limit must stay below that for the flight to
  // reach its end.
  camera.setMinimumCameraDistance(static_cast<float>(diameter / kSelectionDiameters * camera.scaleX()));

  // Orbits: the selected body's, its children's and its parents'. The Sun's own flag
  // is also its "active" flag in the trajectory computer, so it stays set.
  sun().hideTrajectory();
  sun().showTrajectory();
  m->showTrajectory();
  m->showChildrenTrajectories();
  m->showParentsTrajectories();

  // The flags changed above decide which orbits are computed, so both computers are told before
  // the refresh, which then runs with the new set.
  trajectorySolarSystemComputer_.setNeedsMemoryUpdate();
  attitudeSolarSystemComputer_.setNeedsMemoryUpdate();
  refreshSolarSystemEphemeris();
}

// ------------------------------------------------------------------ find requests

void SolarSystemObjectManager::findPlanet(unsigned b) {
  if (!managerOfBody(int(b))) return;
  SpaceProjectionManager& camera = spaceProjectionManager();
  // From another scale the view jumps to the solar system, even for the body already selected. The
  // distance of 1 is above the 0.2 AU from which cruiseStepsToBody treats the camera as far: a
  // flight to Mars (1.52 AU) then pulls back first, one to the Earth (1 AU) only tilts.
  if (camera.viewMode() != 0) {
    camera.setViewMode(0);
    camera.setCameraTarget({{0, 0, 0}});
    camera.setCameraDistance(1.0f);
  } else if (b == selectedBodyIndex_) {
    return;
  }
  prepareCruiseToBody(b);
  selectBody(b);
}

// Loads the comet into both computers, connects its manager and flies to its orbit. The refresh
// has to precede the cometComputed test, which reports on that computation. The asteroid is left
// as it is, so both can be on display.
void SolarSystemObjectManager::findComet(int index) {
  trajectorySolarSystemComputer_.setCometActive(index);
  attitudeSolarSystemComputer_.setCometActive(index);
  refreshSolarSystemEphemeris();
  if (!comet_) comet_ = std::make_unique<SolarSystemBodyCometManager>();
  Value d = attitudeSolarSystemComputer_.cometData(index);
  if (d.isNull() || !attitudeSolarSystemComputer_.cometComputed()) {
    // No elements: no orbit, tail or flight to show, rather than non-numbers.
    logLine("SolarSystemObjectManager: comet %d has no readable elements; it is not drawn", index);
    trajectorySolarSystemComputer_.setCometInactive();
    attitudeSolarSystemComputer_.setCometInactive();
    // The manager may still point at the comet shown before, so its pointers are cleared.
    // Returning here also leaves the view mode and the camera as they were.
    comet_->setTrajectoryVertices(nullptr);
    comet_->setHeliocentricPosition(nullptr);
    return;
  }
  comet_->setTrajectoryVertices(trajectorySolarSystemComputer_.pointerToCometHeliocentricPositionInFloat());
  comet_->setHeliocentricPosition(attitudeSolarSystemComputer_.pointerToCometHeliocentricPositionInFloat());
  comet_->setColorForComets();
  comet_->setName(d["code"].toString());
  comet_->setSemiMajorAxis(float(d["semiMajorAxis"].toDouble(0)));
  SpaceProjectionManager& camera = spaceProjectionManager();
  // The flight posted below gives its distance, twice the semi-major axis, in the solar system's
  // units, so that scale must be in force first.
  if (camera.viewMode() != 0) {
    camera.setViewMode(0);
    camera.setCameraTarget({{0, 0, 0}});
    camera.setCameraDistance(1.0f);
  }
  prepareGoToCometView();
}

// Follows the same steps as findComet, with the asteroid's own manager and buffers.
void SolarSystemObjectManager::findAsteroid(int index) {
  trajectorySolarSystemComputer_.setAsteroidActive(index);
  attitudeSolarSystemComputer_.setAsteroidActive(index);
  refreshSolarSystemEphemeris();
  if (!asteroid_) asteroid_ = std::make_unique<SolarSystemBodyAsteroidManager>();
  // The sign is tested before the conversion, since -1 would become 4294967295 as an unsigned
  // index. A negative index gives a null Value and ends in the branch below.
  Value d = index >= 0 ? attitudeSolarSystemComputer_.asteroidData(uint32_t(index)) : Value();
  if (d.isNull() || !attitudeSolarSystemComputer_.asteroidComputed()) {
    logLine("SolarSystemObjectManager: asteroid %d has no readable elements; it is not drawn", index);
    trajectorySolarSystemComputer_.setAsteroidInactive();
    attitudeSolarSystemComputer_.setAsteroidInactive();
    asteroid_->setTrajectoryVertices(nullptr);
    asteroid_->setHeliocentricPosition(nullptr);
    return;
  }
  asteroid_->setTrajectoryVertices(trajectorySolarSystemComputer_.pointerToAsteroidHeliocentricPositionInFloat());
  asteroid_->setHeliocentricPosition(attitudeSolarSystemComputer_.pointerToAsteroidHeliocentricPositionInFloat());
  asteroid_->setColorForAsteroids();
  asteroid_->setName(d["name"].toString());
  asteroid_->setSemiMajorAxis(float(d["semiMajorAxis"].toDouble(0)));
  SpaceProjectionManager& camera = spaceProjectionManager();
  if (camera.viewMode() != 0) {
    camera.setViewMode(0);
    camera.setCameraTarget({{0, 0, 0}});
    camera.setCameraDistance(1.0f);
  }
  prepareGoToAsteroidView();
}

// Selecting the Sun also resets the orbits shown and the nearest camera distance. Unlike the find
// requests, this does not force view mode 0: the steps of prepareGoToFar bring the camera in scale
// by scale.
void SolarSystemObjectManager::resetToFarView() {
  selectBody(0);
  prepareGoToFar();
}

}  // namespace velmora

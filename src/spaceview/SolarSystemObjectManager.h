#pragma once
// The solar-system scene of the space view (view mode 0, and the Sun's sprite in
// mode 1): the Sun, the planets, the Moon and nineteen planetary moons as textured
// spheres or sprites with their orbits and names, the searched comet and asteroid, the
// main asteroid belt and the Kuiper belt, in front of the Milky Way background. It owns one body manager per body,
// linked into a tree (the Sun at the root), and two ephemeris computers whose slots
// the managers read: a trajectory computer (100 past positions of the active bodies
// relative to their parents) and an attitude computer (present positions, frames and
// shadows of all bodies). One body is always selected: it shows its orbit and those
// of its children and parents, the camera follows it when the time changes, and it
// sets the camera's minimum distance. A tap or a find request selects a body and
// starts a camera flight (SolarSystemCameraFlights.cpp).
//
// Contents
//   body tables        kBodyCountInScene, scene order <-> bodyIndex, radii (km), orbit sizes (AU)
//   building           the constructor; solarSystemBodies, managerOfBody, sun
//   hooks              updateAfterEyeViewChange / FovChange / ColorChange (visibility, Sun glow,
//                      belts large enough to show, labels)
//   drawing            drawView (names, orbits, bodies, sprites, belts), drawMilkywayBackground
//   ephemerides        refreshSolarSystemEphemeris, setCameraTargetOnSelectedBody
//   selection          touchedObjectAtPixel, selectBody, deselectAllBodies, selectedBodyIndex
//   find requests      findPlanet, findComet, findAsteroid, resetToFarView
//   flights            prepareCruiseToBody, prepareGoToFar, prepareGoToCometView,
//                      prepareGoToAsteroidView (posted as ADD_ANIMATIONS_TO_SPACEVIEW)
//
// Frame: heliocentric ecliptic J2000, astronomical units. Main thread only, with the
// space view's GL context current (the managers hold textures).
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "spaceview/SolarSystemBodyManager.h"
#include "spaceview/SpaceScene.h"

namespace velmora {

class AsteroidBeltManager;
class MilkywayBackgroundManager;
class SolarSystemBodyAsteroidManager;
class SolarSystemBodyCometManager;
class SolarSystemBodySunManager;

class SolarSystemObjectManager : public SpaceScene {
 public:
  static constexpr int kBodyCountInScene = 29;
  static constexpr unsigned kNoBody = 0xFFFFFFFFu;

  // --- body tables, by bodyIndex (0 Sun, 1 Earth, 2 Moon, 3 Mercury .. 28 Oberon) ----
  // Position in the scene (the drawing and tap order) of a body, and the body at a position.
  static int positionOfBody(int bodyIndex);
  static int bodyAtPosition(int position);
  static float bodyRadiusKm(int bodyIndex);
  // Semi-major axis of the body's orbit around its parent, AU (0 for the Sun).
  static float orbitSemiMajorAxis(int bodyIndex);
  // The kinds a flight distinguishes.
  static bool isMoon(int bodyIndex) { return bodyIndex == 2 || bodyIndex >= 10; }

  SolarSystemObjectManager();
  ~SolarSystemObjectManager() override;

  // --- drawing -----------------------------------------------------------------------
  void drawView() override;
  void drawMilkywayBackground();
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  // --- bodies ------------------------------------------------------------------------
  const std::vector<std::unique_ptr<SolarSystemBodyManager>>& solarSystemBodies() const { return solarSystemBodies_; }
  SolarSystemBodyManager* managerOfBody(int bodyIndex) const;
  SolarSystemBodySunManager& sun() const;
  SolarSystemComputer& trajectoryComputer() { return trajectorySolarSystemComputer_; }
  SolarSystemComputer& attitudeComputer() { return attitudeSolarSystemComputer_; }
  SolarSystemBodyCometManager* comet() const { return comet_.get(); }
  SolarSystemBodyAsteroidManager* asteroid() const { return asteroid_.get(); }
  AsteroidBeltManager& asteroidBeltManager() const { return *asteroidBeltManager_; }
  MilkywayBackgroundManager& milkywayBackgroundManager() const { return *milkywayBackgroundManager_; }
  // A belt is drawn when its radius spans at least 100 points on the screen.
  bool mainBeltIsVisible() const { return mainBeltIsVisible_; }
  bool kuiperBeltIsVisible() const { return kuiperBeltIsVisible_; }

  // --- ephemerides ---------------------------------------------------------------------
  // Both computers for the map time, then the selected body's appearance.
  void refreshSolarSystemEphemeris();
  void setCameraTargetOnSelectedBody();

  // --- selection -----------------------------------------------------------------------
  // A tap at a flat point (-1..1 across the view): the nearest selectable body within
  // 0.1 flat units (the first in scene order at equal distance) is selected, with a
  // flight to it when it was not the selected body.
  void touchedObjectAtPixel(graphics::Point flat);
  void selectBody(unsigned bodyIndex);
  void deselectAllBodies();
  unsigned selectedBodyIndex() const { return selectedBodyIndex_; }
  unsigned lastCruisedTargetBodyIndex() const { return lastCruisedTargetBodyIndex_; }

  // --- find requests --------------------------------------------------------------------
  void findPlanet(unsigned bodyIndex);
  void findComet(int cometIndex);
  void findAsteroid(int asteroidIndex);
  // Selects the Sun and flies back to the view of the inner solar system, from any scale.
  void resetToFarView();

  // --- flights (SolarSystemCameraFlights.cpp) ------------------------------------------------
  void prepareCruiseToBody(unsigned bodyIndex);
  void prepareGoToFar();
  void prepareGoToCometView();
  void prepareGoToAsteroidView();
  // The steps of a cruise to a body from where the camera is now (not posted).
  Value::Array cruiseStepsToBody(unsigned bodyIndex);
  // The steps to the view of the inner solar system (3 AU from the Sun, 60 degrees
  // below its plane) from the present scale, coming in scale by scale (not posted).
  Value::Array farViewSteps();
  // Source of the circling flights' random altitudes: 0 .. 2^31 - 1 (std::rand by default).
  void setRandomSource(std::function<int()> source) { random_ = std::move(source); }

 private:
  void createPlanetsRenderer();
  // Every body manager in scene order, then the comet and the asteroid.
  void forEachBody(const std::function<void(SolarSystemBodyManager&)>& action);
  void defineObjectVisility();
  void defineSunGlowIntensity();
  // Places the bodies' names, each beside its own body (SolarSystemBodyManager::placeName).
  void layOutNames();
  void postAnimations(Value::Array steps);
  float randomAltitude();
  std::vector<std::unique_ptr<SolarSystemBodyManager>> solarSystemBodies_;
  std::unique_ptr<SolarSystemBodyCometManager> comet_;
  std::unique_ptr<SolarSystemBodyAsteroidManager> asteroid_;
  std::unique_ptr<AsteroidBeltManager> asteroidBeltManager_;
  std::unique_ptr<MilkywayBackgroundManager> milkywayBackgroundManager_;
  bool mainBeltIsVisible_ = false, kuiperBeltIsVisible_ = false;
  SolarSystemComputer trajectorySolarSystemComputer_;
  SolarSystemComputer attitudeSolarSystemComputer_;
  std::array<std::string, kBodyCountInScene> planetTexturesNames_;
  unsigned selectedBodyIndex_ = 0;
  unsigned lastCruisedTargetBodyIndex_ = kNoBody;
  std::function<int()> random_;
};

}  // namespace velmora

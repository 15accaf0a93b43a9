#pragma once
// The asteroids and dwarf planets of the asteroid element files as the rest of
// the system sees them: one dictionary of kind "A" per asteroid at the map
// time, the lists named by the asteroid description list, the asteroid shown
// on the map and its trajectory. Main thread.
//
// Contents
//   AsteroidCatalog::sharedCatalog          created on first use
//   catalogContentForKey                    root-catalogue entries "Asteroids", "DwarfPlanets"
//   asteroidForIndex                        one asteroid at the map time (null when unreadable)
//   dwarfPlanets, dwarfCandidatesPlanets, mainAsteroids, neoAsteroids   the listed groups
//   isMinorPlanet                           dwarf planet or candidate
//   setDisplayedAsteroidIndex .. displayedAsteroidIndex   the asteroid shown on the map
//   computeAsteroidTrajectory, asteroidTrajectoryRa/De    15 places over 14 days
//   distanceToAsteroidRa                    radians from a sky position to the displayed asteroid
#include <memory>
#include <string>

#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Value.h"

namespace velmora {

class AsteroidCatalog {
 public:
  static AsteroidCatalog& sharedCatalog();
  AsteroidCatalog();

  static Value catalogContentForKey(const std::string& key);

  // The asteroid's dictionary at the map time: index, rightAscension,
  // declination, azimuth (from north through east), altitude, magnitude,
  // distance, name, locName, inclination (degrees), eccentricity, period
  // (years), composition, meteorit, diameter, visibleToObserver, kind "A" and, when known,
  // additionalInformation. A null Value, with a log line, when the record
  // can't be read: never a position of an earlier computation.
  Value asteroidForIndex(int32_t index);

  Value dwarfPlanets();            // {dwarves, visibleDwarves}
  Value dwarfCandidatesPlanets();  // {dwarvesCandidates, visibleDwarvesCandidates}
  Value mainAsteroids();           // {mainAsteroids, visibleMainAsteroids}
  Value::Array neoAsteroids();     // [{name, index}]
  bool isMinorPlanet(int32_t index);

  // Stores the index when it names a record; otherwise leaves the choice unchanged.
  void setDisplayedAsteroidIndex(int32_t index);
  void deselectDisplayedAsteroid() { displayedAsteroidIndex_ = -1; }
  bool hasDisplayedAsteroid() const { return displayedAsteroidIndex_ != -1; }
  int32_t displayedAsteroidIndex() const { return displayedAsteroidIndex_; }

  // 15 places from 7 days before to 7 days after the map date.
  void computeAsteroidTrajectory(int32_t index);
  const float* asteroidTrajectoryRa() const { return trajectory_->asteroidRa(); }
  const float* asteroidTrajectoryDe() const { return trajectory_->asteroidDe(); }
  int32_t nbPointsInTrajectory() const { return 15; }

  // Distance in radians (no wrap of right ascension, no cos δ) from (ra, de)
  // to the displayed asteroid at the map time; 99 when there is none.
  float distanceToAsteroidRa(float ra, float de);

  SolarSystemComputer& asteroidsSystemComputer() { return *asteroids_; }

 private:
  bool computeAtMapTime(int32_t index);
  Value listed(const char* group, const char* allKey, const char* visibleKey);

  std::unique_ptr<SolarSystemComputer> asteroids_, trajectory_;
  int32_t displayedAsteroidIndex_ = -1;
};

}  // namespace velmora

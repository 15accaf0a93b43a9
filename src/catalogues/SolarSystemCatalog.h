#pragma once
// The Sun, the Moon, the planets and their nineteen moons as the rest of the
// system sees them: one dictionary of kind "P" per body, refreshed from a
// one-step solar-system computer at the map time and place.
//
// Contents
//   SolarSystemCatalog::sharedCatalog        created on first use (main thread)
//   catalogContentForKey                     root-catalogue entries "Sun", "Moon", "Planets"
//   updateSolarSystem, refreshEphemeris      compute at the map time, then write the dictionaries
//   planetForIndex, planetNameForIndex       one body's dictionary / display name
//   allBodies, sun, moon, planets, marsMoons .. uranusMoons   the bodies and their groups
//   trajectoryOfPlanet                       50 apparent places around the map date
//   bodyForRightAscension                    the body nearest a tapped sky position
//   saturnImageForTilt                       picture of Saturn for a ring tilt
//   computeRiseAndSetTimesForRightAscension, twilights, altitudesAtMidnightForRightAscension,
//   planetAltitudesAt                        visibility over the day and the year (RiseSetComputer)
//   bodiesSnapshot, namesSnapshot            copies for background work
//
// The dictionaries are written on the main thread only. Background work (the
// name search, tonight's best objects) reads them through the snapshot
// accessors, which copy under the catalogue's lock; refreshEphemeris writes
// under the same lock.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogues/RiseSetComputer.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Value.h"

namespace velmora {

class SolarSystemCatalog {
 public:
  static SolarSystemCatalog& sharedCatalog();
  // A catalogue reading planetsEmptyCatalog.xml from the given path (tests,
  // and the shared instance with the bundle's copy).
  explicit SolarSystemCatalog(const std::string& planetsListPath);

  static Value catalogContentForKey(const std::string& key);

  // Computes the attitude computer at the map time (elliptic solution for
  // the planets when asked: the fast-time mode).
  void updateSolarSystem(bool ellipticSolution);
  // Writes the last computation into every body's dictionary.
  void refreshEphemeris();
  void localizePlanetNames();

  // The body's dictionary; a null Value for an index outside 0..28 or a catalogue without bodies.
  const Value& planetForIndex(uint32_t index) const;
  std::string planetNameForIndex(uint32_t index) const;

  const Value::Array& allBodies() const { return allBodies_; }
  const Value& sun() const { return planetForIndex(0); }
  const Value& moon() const { return planetForIndex(2); }
  // The groups, as copies of the bodies' dictionaries (empty without bodies).
  Value::Array planets() const { return group(3, 9); }
  Value::Array marsMoons() const { return group(10, 11); }
  Value::Array jupiterMoons() const { return group(12, 15); }
  Value::Array saturnMoons() const { return group(16, 23); }
  Value::Array uranusMoons() const { return group(24, 28); }

  // 50 dictionaries {ra, de} (radians, oldest first) spanning the body's
  // half-span on each side of the map date, from the elliptic solution.
  Value::Array trajectoryOfPlanet(uint32_t index);
  int32_t numberOfPointsInPlanetTrajectory() const { return 50; }

  // The candidate (planets, then the Sun, then the Moon) nearest to (ra, de)
  // in radians, without wrap of right ascension; nullptr (distance 99) when none.
  const Value* bodyForRightAscension(float ra, float de, float* distance) const;

  // "saturnOppositions_00NN.png" for a ring tilt in degrees.
  static std::string saturnImageForTilt(float tilt);

  // Visibility at the map time and place, through the main thread's
  // RiseSetComputer (see there for the keys and units).
  Value computeRiseAndSetTimesForRightAscension(float ra, float de, bool useMoonPeriod, Equator equator);
  Value twilights();
  Value altitudesAtMidnightForRightAscension(float ra, float de, Equator equator);
  Value planetAltitudesAt(uint32_t hour, uint32_t index);

  SolarSystemComputer& attitudeSolarSystemComputer() { return *attitude_; }
  SolarSystemComputer& moonOrbitSolarSystemComputer() { return *moonOrbit_; }
  SolarSystemComputer& yearOrbitSolarSystemComputer() { return *yearOrbit_; }
  SolarSystemComputer& trajectorySystemComputer() { return *trajectory_; }

  // Copies for background threads, taken under the catalogue's lock.
  Value::Array bodiesSnapshot() const;
  Value bodySnapshot(uint32_t index) const;
  struct BodyName {
    int32_t index;
    std::string locName;
  };
  std::vector<BodyName> namesSnapshot() const;

 private:
  Value::Array group(uint32_t first, uint32_t last) const;

  mutable std::mutex mutex_;
  Value::Array allBodies_;
  std::unique_ptr<SolarSystemComputer> attitude_, moonOrbit_, yearOrbit_, trajectory_;
};

}  // namespace velmora

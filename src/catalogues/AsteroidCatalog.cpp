/*
 * Turns asteroid records and computed positions into dictionaries for the lists and pages. Two
 * computers are kept apart: asteroids_ holds one place at the map time, trajectory_ a run of 15.
 * Each computation selects an asteroid and leaves its results in the computer's own buffers, so
 * they must be read before the next call that selects or computes. The group lists come from a
 * property list naming record indexes, and records that can't be read are skipped.
 */
#include "catalogues/AsteroidCatalog.h"

#include <cmath>
#include <numbers>

#include "formats/RecordFile.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

// The period the solar-system computer gives in days (a^1.5 sidereal years).
constexpr double kDaysPerSiderealYear = 365.2568984;

// An empty path or a failed read gives a null Value, so the list methods need no error path of
// their own.
Value readList(const std::string& path) {
  if (path.empty() || !fileSize(path)) return Value();
  Result<Value> list = readPropertyListFile(path, 64u << 20);
  return list.ok() ? list.value() : Value();
}

}  // namespace

AsteroidCatalog& AsteroidCatalog::sharedCatalog() {
  static std::atomic<AsteroidCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new AsteroidCatalog(); });
}

AsteroidCatalog::AsteroidCatalog()
    : asteroids_(std::make_unique<SolarSystemComputer>(1)), trajectory_(std::make_unique<SolarSystemComputer>(15)) {
  for (SolarSystemComputer* c : {asteroids_.get(), trajectory_.get()}) {
    c->computeCoordinatesInTheSky();
    c->setAllBodiesActive(false);
    c->computesAll();
  }
  trajectory_->setAsteroidInactive();
}

Value AsteroidCatalog::catalogContentForKey(const std::string& key) {
  Value::Dictionary d;
  if (key == "Asteroids") {
    d.set("entryName", localized("Main Asteroids"));
    d.set("id", "Asteroids");
  } else if (key == "DwarfPlanets") {
    d.set("entryName", localized("Dwarf planets"));
    d.set("id", "DwarfPlanets");
  } else {
    logLine("Warning catalog key %s is undefined for %s", key.c_str(), "AsteroidCatalog");
    d.set("entryName", "Missing " + key);
    d.set("id", "");
  }
  return Value(std::move(d));
}

bool AsteroidCatalog::computeAtMapTime(int32_t index) {
  SolarSystemComputer& c = *asteroids_;
  c.setAsteroidActive(index);
  // The selection is read back to learn whether the computer took the index; without this check
  // the results could belong to another asteroid. A negative index is refused even when it
  // matches.
  if (c.asteroidIndex() != index || index < 0) return false;
  double jd = c.julianDateOfMapTime();
  // Start and end are the same instant, which suits a computer made for one place.
  c.computeFromJDStart(jd, jd, false);
  return c.asteroidComputed() && c.asteroidRa() && std::isfinite(c.asteroidRa()[0]);
}

Value AsteroidCatalog::asteroidForIndex(int32_t index) {
  SolarSystemComputer& c = *asteroids_;
  if (!computeAtMapTime(index)) {
    logLine("WARNING: asteroid %d could not be computed", static_cast<int>(index));
    return Value();
  }
  Value description = c.asteroidData(static_cast<uint32_t>(index));
  if (!description.isDictionary()) return Value();
  Value::Dictionary d;
  d.set("index", static_cast<uint32_t>(index));
  d.set("rightAscension", c.asteroidRa()[0]);
  d.set("declination", c.asteroidDe()[0]);
  // Only the azimuth changes sign: -1.2 from the computer is stored as 1.2, counted from north
  // through east.
  d.set("azimuth", -c.asteroidAz()[0]);
  d.set("altitude", c.asteroidAlt()[0]);
  d.set("magnitude", c.asteroidMagnitude()[0]);
  d.set("distance", c.asteroidDistance()[0]);
  d.set("name", description["name"]);
  d.set("locName", description["name"]);
  // The record's units become the page's here, once: radians to degrees, days to
  // years. An element that is not a finite number is left out, so that nothing is
  // shown made from it.
  const double inclination = description["inclination"].toDouble(NAN);
  if (std::isfinite(inclination)) d.set("inclination", inclination * 180.0 / std::numbers::pi);
  const double eccentricity = description["eccentricity"].toDouble(NAN);
  if (std::isfinite(eccentricity)) d.set("eccentricity", eccentricity);
  const double periodDays = description["period"].toDouble(NAN);
  // 1680 days become about 4.6 years; a zero or negative period is left out like a missing one.
  if (std::isfinite(periodDays) && periodDays > 0) d.set("period", periodDays / kDaysPerSiderealYear);
  for (const char* key : {"composition", "meteorit", "diameter"}) d.set(key, description[key]);
  d.set("visibleToObserver", c.asteroidAlt()[0] >= 0.0f);
  d.set("kind", "A");
  if (description.dictionary().contains("additionalInformation"))
    d.set("additionalInformation", description["additionalInformation"]);
  return Value(std::move(d));
}

Value AsteroidCatalog::listed(const char* group, const char* allKey, const char* visibleKey) {
  Value list = readList(asteroids_->asteroidsInfoFilePath());
  Value::Array all, visible;
  for (const Value& n : list[group]["indexesSet"].array()) {
    if (!n.isNumber()) continue;
    int64_t index = n.toInteger(-1);
    // The range is checked in 64 bits before the cast: 3000000000 exceeds INT32_MAX and would
    // become a different, negative index.
    if (index < 0 || index > INT32_MAX) continue;
    Value object = asteroidForIndex(static_cast<int32_t>(index));
    if (object.isNull()) continue;
    // Copied here before the next line moves the object away; swapping the two would test and
    // store a moved-from value.
    if (object["visibleToObserver"].toBool()) visible.push_back(object);
    all.push_back(std::move(object));
  }
  Value::Dictionary d;
  d.set(allKey, Value(std::move(all)));
  d.set(visibleKey, Value(std::move(visible)));
  return Value(std::move(d));
}

Value AsteroidCatalog::dwarfPlanets() { return listed("dwarves", "dwarves", "visibleDwarves"); }
Value AsteroidCatalog::dwarfCandidatesPlanets() {
  return listed("dwarvesCandidate", "dwarvesCandidates", "visibleDwarvesCandidates");
}
Value AsteroidCatalog::mainAsteroids() { return listed("mainAsteroids", "mainAsteroids", "visibleMainAsteroids"); }

Value::Array AsteroidCatalog::neoAsteroids() {
  Value list = readList(asteroids_->asteroidsInfoFilePath());
  Value::Array out;
  for (const Value& n : list["neoAsteroidsInfo"]["indexesSet"].array()) {
    int64_t index = n.isNumber() ? n.toInteger(-1) : -1;
    if (index < 0 || index > INT32_MAX) continue;
    // Selects without computing: asteroids_ then has the last listed asteroid selected, so a
    // position needs computeAtMapTime again.
    asteroids_->setAsteroidActive(static_cast<int32_t>(index));
    Value description = asteroids_->asteroidData(static_cast<uint32_t>(index));
    if (!description.isDictionary()) continue;
    Value::Dictionary d;
    d.set("name", description["name"]);
    d.set("index", index);
    out.push_back(Value(std::move(d)));
  }
  return out;
}

bool AsteroidCatalog::isMinorPlanet(int32_t index) {
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  return index >= 0 && asteroids_->isMinorPlanet(static_cast<uint32_t>(index));
}

void AsteroidCatalog::setDisplayedAsteroidIndex(int32_t index) {
  if (index >= 0 && static_cast<uint32_t>(index) < asteroids_->nbAsteroids()) displayedAsteroidIndex_ = index;
}

void AsteroidCatalog::computeAsteroidTrajectory(int32_t index) {
  trajectory_->setAsteroidActive(index);
  double jd = trajectory_->julianDateOfMapTime();
  // The 14 days are centred on the map time, and the places stay in trajectory_, where
  // asteroidForIndex does not overwrite them.
  trajectory_->computeFromJDStart(jd - 7, jd + 7, false);
}

float AsteroidCatalog::distanceToAsteroidRa(float ra, float de) {
  // With right ascensions from 0 to 2π and declinations within ±π/2 the result below stays under
  // 7.1, so 99 reads as farther than any real distance.
  if (displayedAsteroidIndex_ < 0 || !computeAtMapTime(displayedAsteroidIndex_)) return 99;
  float dra = ra - asteroids_->asteroidRa()[0], dde = de - asteroids_->asteroidDe()[0];
  return std::sqrt(dra * dra + dde * dde);
}

}  // namespace velmora

/*
 * Keeps one dictionary per solar-system body and answers questions about those bodies. Fresh
 * positions take two calls in order: updateSolarSystem runs the attitude computer at the map time,
 * then refreshEphemeris copies its results into the dictionaries under the mutex. The trajectory
 * computer is set up anew for each path asked for, while the two orbit computers are only prepared
 * here and handed out by the accessors. Rise, set, twilight and altitude questions are forwarded
 * to the shared RiseSetComputer. When the body list is unusable the array stays empty, and
 * look-ups then give a null Value, a null pointer or an empty array.
 */
#include "catalogues/SolarSystemCatalog.h"

#include <cmath>
#include <cstdio>

#include "catalogues/RiseSetComputer.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

// The body list: an array of 29 dictionaries in body order, each with its
// "index". Anything else leaves the catalogue without bodies.
Value::Array loadBodies(const std::string& path) {
  if (path.empty()) return {};
  Result<Value> list = readPropertyListFile(path, 4u << 20);
  // An unreadable list ends the load without a log line here; the warnings below are for a list
  // that was read but has the wrong shape.
  if (!list.ok()) return {};
  const Value& v = list.value();
  if (!v.isArray() || v.size() != static_cast<std::size_t>(kBodyCount)) {
    logLine("WARNING: %s does not list the %d solar-system bodies; ignored", path.c_str(), kBodyCount);
    return {};
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Position and "index" must agree because the other methods use a body number directly as an
    // array subscript. One entry out of place drops the whole list, so the catalogue holds either
    // 29 bodies or none.
    if (!v[i].isDictionary() || !v[i]["index"].isNumber() || v[i]["index"].toInteger(-1) != int64_t(i)) {
      logLine("WARNING: %s entry %zu is not body %zu; ignored", path.c_str(), i, i);
      return {};
    }
  }
  return v.array();
}

// The Value is allocated once and never deleted, so a reference to it stays valid even while other
// statics are being destroyed.
const Value& nullValue() {
  static const Value& v = *new Value();
  return v;
}

// Half the length of a body's trajectory, in seconds. Index 4 gives 60 * 86400 = 5184000, so its
// path covers 120 days centred on the map date; an index without a case of its own gets 30 days
// each way.
double halfSpanSeconds(uint32_t index) {
  switch (index) {
    case 2: return 2 * 86400.0;
    case 3: return 30 * 86400.0;
    case 4:
    case 5: return 60 * 86400.0;
    case 6: return 90 * 86400.0;
    case 7: return 150 * 86400.0;
    case 8: return 300 * 86400.0;
    case 9: return 360 * 86400.0;
    default: return 30 * 86400.0;
  }
}

}  // namespace

SolarSystemCatalog& SolarSystemCatalog::sharedCatalog() {
  static std::atomic<SolarSystemCatalog*> s{nullptr};
  return SharedInstances::obtain(
      s, [] { return new SolarSystemCatalog(Paths::bundleResource("planetsEmptyCatalog.xml")); });
}

SolarSystemCatalog::SolarSystemCatalog(const std::string& planetsListPath)
    : allBodies_(loadBodies(planetsListPath)),
      attitude_(std::make_unique<SolarSystemComputer>(1)),
      moonOrbit_(std::make_unique<SolarSystemComputer>(31)),
      yearOrbit_(std::make_unique<SolarSystemComputer>(24)),
      trajectory_(std::make_unique<SolarSystemComputer>(50)) {
  localizePlanetNames();
  attitude_->computesAll();
  attitude_->setAllBodiesActive(true);
  attitude_->setCometInactive();
  // Gives the attitude computer a first result. The dictionaries keep what the list file held
  // until refreshEphemeris is called.
  updateSolarSystem(false);
  moonOrbit_->computeCoordinatesInTheSky();
  moonOrbit_->setAllBodiesActive(false);
  moonOrbit_->setCometInactive();
  yearOrbit_->computeCoordinatesInTheSky();
  yearOrbit_->setAllBodiesActive(false);
  yearOrbit_->setCometInactive();
  trajectory_->computeCoordinatesInTheSky();
  trajectory_->setAllBodiesActive(false);
  trajectory_->computesAll();
}

Value SolarSystemCatalog::catalogContentForKey(const std::string& key) {
  Value::Dictionary d;
  if (key == "Sun" || key == "Moon" || key == "Planets") {
    d.set("entryName", localized(key));
    d.set("id", key);
  } else {
    // An unknown key still gets a dictionary, marked by its empty id: "Comets" becomes the entry
    // "Missing Comets".
    d.set("entryName", "Missing " + key);
    d.set("id", "");
  }
  return Value(std::move(d));
}

void SolarSystemCatalog::localizePlanetNames() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Value& body : allBodies_) {
    Value::Dictionary* d = body.asDictionary();
    if (!d) continue;
    const Value* key = d->find("locName");
    // The looked-up text replaces its key, so from here on "locName" is the display name that
    // planetNameForIndex and namesSnapshot return.
    if (key && key->isString()) d->set("locName", localized(key->string()));
  }
}

void SolarSystemCatalog::updateSolarSystem(bool ellipticSolution) {
  double jd = attitude_->julianDateOfMapTime();
  // Start and end are the same date, which suits a computer with a single step. No dictionary
  // changes here and the mutex is not taken.
  attitude_->computeFromJDStart(jd, jd, ellipticSolution);
}

void SolarSystemCatalog::refreshEphemeris() {
  // Held for the whole loop, so a snapshot sees all bodies from before a refresh or all from after
  // it, not a mixture.
  std::lock_guard<std::mutex> lock(mutex_);
  if (allBodies_.empty()) return;
  const SolarSystemComputer& c = *attitude_;
  for (int b = 0; b < kBodyCount; ++b) {
    Value::Dictionary* d = allBodies_[b].asDictionary();
    // A body without a right ascension or magnitude array keeps the values it had. Element 0 is
    // read below because the attitude computer has one step.
    if (!d || !c.raOfBody(b) || !c.magnitudeOfBody(b)) continue;
    d->set("rightAscension", c.raOfBody(b)[0]);
    d->set("declination", c.deOfBody(b)[0]);
    d->set("altitude", c.altOfBody(b)[0]);
    d->set("azimuth", c.azOfBody(b)[0]);
    d->set("distance", c.distanceToEarthOfBody(b)[0]);
    d->set("phase", c.phaseOfBody(b)[0]);
    d->set("elongation", c.elongationOfBody(b)[0]);
    d->set("apparentRadius", c.apparentRadiusOfBody(b)[0]);
    d->set("magnitude", c.magnitudeOfBody(b)[0]);
    d->set("tiltTowardViewAxis", c.tiltAngleRelatedToEarthOfBody(b)[0]);
    d->set("kind", "P");
    d->set("visibleToObserver", static_cast<float>(c.altOfBody(b)[0]) > 0.0f);
  }
}

// Returns a reference into the live array without locking, and the next refresh changes what it
// refers to. Other threads use bodySnapshot instead.
const Value& SolarSystemCatalog::planetForIndex(uint32_t index) const {
  if (index >= allBodies_.size()) return nullValue();
  return allBodies_[index];
}

std::string SolarSystemCatalog::planetNameForIndex(uint32_t index) const {
  return planetForIndex(index)["locName"].toString();
}

Value::Array SolarSystemCatalog::group(uint32_t first, uint32_t last) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Value::Array out;
  // Both ends are included, so group(3, 9) copies seven bodies. The size test makes the result
  // empty when no bodies were loaded.
  for (uint32_t i = first; i <= last && i < allBodies_.size(); ++i) out.push_back(allBodies_[i]);
  return out;
}

Value::Array SolarSystemCatalog::trajectoryOfPlanet(uint32_t index) {
  SolarSystemComputer& c = *trajectory_;
  c.computeCoordinatesInTheSky();
  // Switches off the body left active by the previous call, so that only the requested one is
  // computed.
  c.setAllBodiesActive(false);
  c.computeCoordinatesInTheSky();
  c.setSolarSystemBody(static_cast<int32_t>(index), true);
  Date date = SolarSystemComputer::mapDate();
  double h = halfSpanSeconds(index);
  c.computeFromJDStart(SolarSystemComputer::julianDate(date - h), SolarSystemComputer::julianDate(date + h), true);
  Value::Array out;
  const double* ra = c.raOfBody(static_cast<int32_t>(index));
  const double* de = c.deOfBody(static_cast<int32_t>(index));
  // No coordinates for this body means an empty path.
  if (!ra || !de) return out;
  for (int k = 0; k < c.numberOfSteps(); ++k) {
    Value::Dictionary d;
    d.set("ra", ra[k]);
    d.set("de", de[k]);
    out.push_back(Value(std::move(d)));
  }
  return out;
}

// Measures a flat distance in right ascension and declination, without scaling by the cosine of
// the declination. The starting value 99 exceeds any real distance, since differences of 2 pi and
// pi give only about 7.
const Value* SolarSystemCatalog::bodyForRightAscension(float ra, float de, float* distance) const {
  const Value* best = nullptr;
  float bestDistance = 99;
  if (allBodies_.size() == static_cast<std::size_t>(kBodyCount)) {
    // The order settles ties, because a later body must be strictly nearer to win. Index 1 and
    // everything from 10 up are not candidates. A body without coordinates yields NaN, which fails
    // the comparison and is passed over.
    for (int b : {3, 4, 5, 6, 7, 8, 9, 0, 2}) {
      const Value& body = allBodies_[b];
      float dra = ra - static_cast<float>(body["rightAscension"].toDouble(NAN));
      float dde = de - static_cast<float>(body["declination"].toDouble(NAN));
      float d = std::sqrt(dra * dra + dde * dde);
      if (d < bestDistance) {
        bestDistance = d;
        best = &body;
      }
    }
  }
  if (distance) *distance = bestDistance;
  return best;
}

Value SolarSystemCatalog::computeRiseAndSetTimesForRightAscension(float ra, float de, bool useMoonPeriod,
                                                                  Equator equator) {
  return RiseSetComputer::sharedComputer().computeRiseAndSetTimesForRightAscension(ra, de, useMoonPeriod, equator);
}

Value SolarSystemCatalog::twilights() { return RiseSetComputer::sharedComputer().twilights(); }

Value SolarSystemCatalog::altitudesAtMidnightForRightAscension(float ra, float de, Equator equator) {
  return RiseSetComputer::sharedComputer().altitudesAtMidnightForRightAscension(ra, de, equator);
}

Value SolarSystemCatalog::planetAltitudesAt(uint32_t hour, uint32_t index) {
  return RiseSetComputer::sharedComputer().planetAltitudesAt(hour, index);
}

// One picture covers about two degrees of tilt, with number 14 for a tilt of zero. A tilt of 10
// gives -5 + 14 = 9, hence "saturnOppositions_0009.png"; a tilt of 40 gives -6, which is held at
// 0. A tilt that is not finite also takes picture 14.
std::string SolarSystemCatalog::saturnImageForTilt(float tilt) {
  float half = -0.5f * tilt;
  long n = std::isfinite(half) ? std::lround(half) + 14 : 14;
  if (n < 0) n = 0;
  if (n > 29) n = 29;
  char name[40];
  std::snprintf(name, sizeof name, "saturnOppositions_00%02ld.png", n);
  return name;
}

Value::Array SolarSystemCatalog::bodiesSnapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The returned copy is built before the guard is destroyed, so the copying itself happens under
  // the lock.
  return allBodies_;
}

Value SolarSystemCatalog::bodySnapshot(uint32_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index < allBodies_.size() ? allBodies_[index] : Value();
}

std::vector<SolarSystemCatalog::BodyName> SolarSystemCatalog::namesSnapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<BodyName> out;
  for (const Value& body : allBodies_)
    out.push_back({static_cast<int32_t>(body["index"].toInteger(-1)), body["locName"].toString()});
  return out;
}

}  // namespace velmora

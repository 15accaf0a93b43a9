/*
 * Answers questions about comets at the map time: one comet's full dictionary, list titles, a
 * choice by magnitude and the distance to the displayed comet. These answers go through
 * computeAtMapTime, which leaves its result in the shared computer comets_, so a caller must read
 * that result before the next computation replaces it. The trajectory has a computer of its own,
 * so working out a path leaves the single place in comets_ alone. Records that can't be computed
 * give a null or empty dictionary, never the place of the comet before them.
 */
#include "catalogues/CometCatalog.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "services/ResourceFiles.h"

namespace velmora {

namespace {

constexpr double kJulianDateOf2001 = 2451910.5;  // 2001-01-01 0h UTC, where dates count from

std::string contentPath(const char* name, const char* type) {
  return ResourceFiles::pathForResource(name, type).value_or("");
}

}  // namespace

CometCatalog& CometCatalog::sharedCatalog() {
  static std::atomic<CometCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new CometCatalog(); });
}

// One computer holds a single place, the other the 35 places of a trajectory. Both start with no
// comet selected; the methods below select one with setCometActive before they compute.
CometCatalog::CometCatalog()
    : comets_(std::make_unique<SolarSystemComputer>(1)), trajectory_(std::make_unique<SolarSystemComputer>(35)) {
  for (SolarSystemComputer* c : {comets_.get(), trajectory_.get()}) {
    c->computeCoordinatesInTheSky();
    c->setAllBodiesActive(false);
    c->computesAll();
    c->setCometInactive();
    c->setAsteroidInactive();
  }
}

Value CometCatalog::catalogContentForKey(const std::string& key) {
  Value::Dictionary d;
  if (key == "Comets") {
    d.set("entryName", localized("Comets"));
    d.set("id", "Comets");
  } else {
    // An unknown key still yields a dictionary, with the key in its entryName, so the caller gets
    // a visible row and not a null.
    logLine("Warning catalog key %s is undefined for %s", key.c_str(), "CometCatalog");
    d.set("entryName", "Missing " + key);
    d.set("id", "");
  }
  return Value(std::move(d));
}

std::string CometCatalog::cometsIndexesPath() { return contentPath("cometsIndexes", "xml"); }
std::string CometCatalog::cometsElementsPath() { return contentPath("cometsDataV2", "bin"); }
std::string CometCatalog::cometsReportPath() { return contentPath("cometsUpdateReport", "xml"); }

// Selects the comet, then computes its place into element 0 of the arrays of comets_. Callers may
// read those arrays only after true.
bool CometCatalog::computeAtMapTime(int32_t index) {
  SolarSystemComputer& c = *comets_;
  c.setCometActive(index);
  // A different cometIndex() means the selection did not take. Stopping here keeps the figures of
  // another comet from passing as this one's.
  if (index < 0 || c.cometIndex() != index || !c.cometParameters()) return false;
  const double jd = c.julianDateOfMapTime();
  // Start and end are the same date because this computer holds one place.
  c.computeFromJDStart(jd, jd, false);
  return c.cometRa() && std::isfinite(c.cometRa()[0]) && c.cometMagnitude();
}

Value CometCatalog::cometForIndex(int32_t index) {
  SolarSystemComputer& c = *comets_;
  Value description = c.cometData(index);
  if (!description.isDictionary() || !computeAtMapTime(index)) {
    logLine("WARNING: comet %d could not be computed", static_cast<int>(index));
    return Value();
  }
  Value::Dictionary d;
  d.set("index", static_cast<uint32_t>(index));
  d.set("rightAscension", c.cometRa()[0]);
  d.set("declination", c.cometDe()[0]);
  // The computer counts azimuth in the opposite sense to the dictionary, which runs from north
  // through east, hence the sign change.
  d.set("azimuth", -c.cometAz()[0]);
  d.set("altitude", c.cometAlt()[0]);
  d.set("magnitude", c.cometMagnitude()[0]);
  d.set("distance", c.cometDistance()[0]);
  d.set("code", description["code"]);
  d.set("name", description["name"]);
  // The record's units become the page's here, once: radians to degrees, the
  // Julian date of the elements to a date. An element that is not a finite number
  // is left out, so that nothing is shown made from it (a period of NaN stays: it
  // says the orbit is not periodic).
  const double inclination = description["inclination"].toDouble(NAN);
  if (std::isfinite(inclination)) d.set("inclination", inclination * 180.0 / std::numbers::pi);
  const double eccentricity = description["eccentricity"].toDouble(NAN);
  if (std::isfinite(eccentricity)) d.set("eccentricity", eccentricity);
  d.set("period", description["period"]);
  const double elementsJulianDate = description["elementsDate"].toDouble(NAN);
  // Day differences become seconds since 2001: elements dated 2451911.5 are one day after the
  // epoch and give 86400. A date of zero or less is left out.
  if (std::isfinite(elementsJulianDate) && elementsJulianDate > 0)
    d.set("elementsDate", Value::date((elementsJulianDate - kJulianDateOf2001) * 86400.0));
  d.set("kind", "K");
  return Value(std::move(d));
}

Value::Array CometCatalog::cometsTitlesForIndexes(const std::vector<int64_t>& indexes) {
  Value::Array out;
  out.reserve(indexes.size());
  for (int64_t requested : indexes) {
    Value::Dictionary d;
    // Numbers that don't fit int32_t become -1 and fail below. A plain cast would turn 4294967296
    // into 0 and show the wrong comet.
    const int32_t index = (requested >= 0 && requested <= INT32_MAX) ? static_cast<int32_t>(requested) : -1;
    Value description = comets_->cometData(index);
    if (description.isDictionary() && computeAtMapTime(index)) {
      d.set("name", description["code"]);
      d.set("explainText", description["name"]);
      d.set("visibleToObserver", comets_->cometAlt()[0] >= 0.0f);
      d.set("magnitude", comets_->cometMagnitude()[0]);
      d.set("index", static_cast<int64_t>(index));
    } else {
      logLine("WARNING: comet %lld could not be computed", static_cast<long long>(requested));
    }
    // Added even when empty, so that entry i of the result still answers entry i of the request.
    out.push_back(Value(std::move(d)));
  }
  return out;
}

std::vector<uint32_t> CometCatalog::cometsIndexesForMagnitude(double lower, double upper) {
  std::vector<uint32_t> out;
  comets_->setCometActive(-1);  // picks up a pending reload of the element file
  const uint32_t count = comets_->nbComets();
  for (uint32_t i = 0; i < count && i <= static_cast<uint32_t>(INT32_MAX); ++i) {
    if (!computeAtMapTime(static_cast<int32_t>(i))) continue;
    const double m = comets_->cometMagnitude()[0];
    // The upper limit is excluded so that adjoining ranges don't share a comet: magnitude 8 falls
    // in 8 to 10, not in 6 to 8.
    if (m >= lower && m < upper && m != 0) out.push_back(i);
  }
  return out;
}

void CometCatalog::setDisplayedCometIndex(int32_t index) {
  comets_->setCometActive(-1);  // picks up a pending reload before counting
  // The cast makes a negative index huge (-1 becomes 4294967295), so one comparison rejects both
  // ends. It also means that passing -1 does not clear the choice.
  if (static_cast<uint32_t>(index) < comets_->nbComets()) displayedCometIndex_ = index;
}

void CometCatalog::computeCometTrajectory(int32_t index) {
  trajectory_->setCometActive(index);
  const double jd = trajectory_->julianDateOfMapTime();
  trajectory_->computeFromJDStart(jd - 170, jd + 170, false);
}

// Recomputes the displayed comet on each call, which leaves it selected in comets_. The distance
// is flat: differences of 0.03 and 0.04 give 0.05. The 99 for no comet is far larger than any
// separation in radians on the sky.
float CometCatalog::distanceToCometRa(float ra, float de) {
  if (displayedCometIndex_ < 0 || !computeAtMapTime(displayedCometIndex_)) return 99;
  const float dra = ra - comets_->cometRa()[0], dde = de - comets_->cometDe()[0];
  return std::sqrt(dra * dra + dde * dde);
}

}  // namespace velmora

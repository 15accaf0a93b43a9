// The comet and asteroid of SolarSystemComputer: element files, selection,
// descriptions and the per-step positions.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "ephemeris/SolarSystemComputer.h"
#include "ephemeris/SolarSystemComputerImpl.h"
#include "formats/RecordFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "services/ResourceFiles.h"

namespace velmora {

namespace {

// Handles the selected comet and the selected asteroid from files to results. The catalogue
// methods locate the record files and limit the announced counts to what the files hold; selecting
// an index then decodes one record, which the step methods turn into a heliocentric position and,
// where the arrays exist, sky angles, distance and magnitude. Selection and description calls
// first apply pending reloads, so they work on current paths and counts. The step methods read the
// instants, Earth transforms and Earth position of step k, which must be filled beforehand. A body
// without a decoded record yields NaN results rather than an error.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A property list that may legitimately be absent (no content yet): missing is
// quiet, unreadable is logged by the reader. Lists are parsed once per version
// of the file (its size and modification time) and shared by every computer:
// the asteroid description list can be large and many computers read it.
std::shared_ptr<const Value> readOptionalList(const std::string& path) {
  // This value and the cache below are deliberately never destroyed, so a call made during static
  // destruction at exit still finds them alive.
  static const std::shared_ptr<const Value>& empty = *new std::shared_ptr<const Value>(std::make_shared<Value>());
  struct stat st;
  // A directory counts as absent too. Absence is not cached, so a file that appears later is
  // picked up by the next call.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return empty;
  struct Entry {
    off_t size;
    struct timespec modified;
    std::shared_ptr<const Value> list;
  };
  static std::mutex& mutex = *new std::mutex();
  static std::map<std::string, Entry>& cache = *new std::map<std::string, Entry>();
  {
    // The lock covers the lookup only, so parsing a large list does not hold up other readers. Two
    // threads that miss together may both parse; the later store wins and both results are usable.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(path);
    // Nanoseconds are compared as well, since a rewrite of equal size within the same second would
    // otherwise look unchanged.
    if (it != cache.end() && it->second.size == st.st_size && it->second.modified.tv_sec == st.st_mtim.tv_sec &&
        it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
      return it->second.list;
  }
  Result<Value> list = readPropertyListFile(path, 64u << 20);
  // An unreadable or non-dictionary file keeps the empty value, and that outcome is cached too:
  // the warning appears once per file version, not on each call.
  std::shared_ptr<const Value> parsed = empty;
  if (list.ok() && list.value().isDictionary())
    parsed = std::make_shared<const Value>(list.value());
  else if (list.ok())
    logLine("WARNING: %s is not a dictionary; ignored", path.c_str());
  std::lock_guard<std::mutex> lock(mutex);
  // The size and time were taken before the read. If the file changes during parsing, the next
  // call sees a mismatch and parses again. Holders of the replaced list keep it alive through
  // their shared pointer.
  cache[path] = Entry{st.st_size, st.st_mtim, parsed};
  return parsed;
}

// A missing, non-numeric or negative entry counts as 0. Large values saturate: 4294967296 gives
// 4294967295, where a plain cast would wrap to 0.
uint32_t countFromList(const Value& list, const char* key) {
  const Value& v = list[key];
  if (!v.isNumber()) return 0;
  int64_t n = v.toInteger();
  if (n < 0) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(n, 0xFFFFFFFFll));
}

// Records the file truly holds: a list claiming more is corrected, with a log line.
uint32_t clampToFile(uint32_t claimed, const std::string& path, std::size_t recordSize) {
  std::optional<uint64_t> size = path.empty() ? std::nullopt : fileSize(path);
  // Integer division ignores a trailing partial record: 250 bytes of 100-byte records count as 2.
  // A missing file gives 0 without a log line.
  uint64_t present = size ? *size / recordSize : 0;
  if (claimed > present) {
    if (size)
      logLine("WARNING: %s holds %llu records of %zu bytes, not the %u its list announces", path.c_str(),
              static_cast<unsigned long long>(present), recordSize, claimed);
    // The narrowing loses nothing, as present is below a 32-bit claim here.
    return static_cast<uint32_t>(present);
  }
  return claimed;
}

// The index is widened to 64 bits before comparing, so a -1 in the list cannot match index
// 4294967295.
bool listContains(const Value& list, const char* group, uint32_t index) {
  for (const Value& v : list[group]["indexesSet"].array())
    if (v.isNumber() && v.toInteger(-1) == static_cast<int64_t>(index)) return true;
  return false;
}

// Eccentric anomaly of mean anomaly M (radians) and eccentricity e < 1: Newton's
// method from a start that converges for every e, at most 50 steps.
double solveKepler(double M, double e) {
  // Reduces M to [-π, π], for example 7 to about 0.717. The orbit is periodic, so the position is
  // unchanged, and dates many revolutions away still get a good starting point.
  M = std::remainder(M, 2 * kPi);
  // For high eccentricity the slope 1 - e cos E is nearly zero around perihelion, where a start
  // close to M could overshoot wildly; starting from π on M's side avoids that.
  double E = e < 0.8 ? M + e * std::sin(M) * (1 + e * std::cos(M)) : (M < 0 ? -kPi : kPi);
  for (int i = 0; i < 50; ++i) {
    // The divisor is at least 1 - e, hence positive for every elliptic orbit. This is why callers
    // must keep e below 1.
    double d = (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
    E -= d;
    // A NaN never passes this test, so bad elements cost the full 50 steps and come back as NaN.
    if (std::fabs(d) < 1e-12) break;
  }
  return E;
}

// Takes distance, true anomaly, perihelion argument, node and inclination, angles in radians. The
// angle u is measured from the ascending node, then tilted by the inclination and turned by the
// node. With zero inclination z is 0 and the longitude is node + u.
vecteur3d<double> orbitToEcliptic(double r, double nu, double omega, double node, double incl) {
  double u = nu + omega;
  double cu = std::cos(u), su = std::sin(u), cn = std::cos(node), sn = std::sin(node), ci = std::cos(incl);
  return {{r * (cn * cu - sn * su * ci), r * (sn * cu + cn * su * ci), r * su * std::sin(incl)}};
}

// Between 0.98 and 1 the size is derived from the perihelion distance q: q = 1 and e = 0.99 give
// 100. From e = 1 upward there is no ellipse, so q itself stands in as the size.
double orbitSize(const CometV2& c) {
  if (SolarSystemComputer::cometFollowsEllipticSolution(c)) return c.semiMajorAxis;
  if (c.eccentricity < 1) return c.perihelionDistance / (1 - c.eccentricity);
  return c.perihelionDistance;
}

}  // namespace

// ======================================================================== files

void SolarSystemComputer::setCometsCatalogues() {
  // Cleared before the files are read, so a request arriving during the reload stays pending and
  // triggers another one.
  cometsReloadPending_->store(false);
  cometsFilePath_ = ResourceFiles::pathForResource("cometsDataV2", "bin").value_or("");
  cometsReportPath_ = ResourceFiles::pathForResource("cometsUpdateReport", "xml").value_or("");
  std::shared_ptr<const Value> report = readOptionalList(cometsReportPath_);
  nbComets_ = clampToFile(countFromList(*report, "nbComets"), cometsFilePath_, CometV2::kSize);
}

void SolarSystemComputer::setAsteroidsCatalogues() {
  asteroidsReloadPending_->store(false);
  std::string folder = ResourceFiles::asteroidsResourcesFolder();
  asteroidsFilePath_ = folder + "/asteroids.bin";
  asteroidsIndexesFilePath_ = folder + "/asteroidsIndex.bin";
  asteroidsInfoFilePath_ = folder + "/asteroidsInfo.xml";
  // Kept as a member because asteroidData takes its extra descriptions from it; the shared pointer
  // holds this version even after the cache moves on.
  asteroidsInfo_ = readOptionalList(asteroidsInfoFilePath_);
  nbAsteroids_ = clampToFile(countFromList(*asteroidsInfo_, "nbAsteroids"), asteroidsFilePath_, Asteroid::kSize);
  nbAsteroidsIndexes_ = clampToFile(countFromList(*asteroidsInfo_, "nbSearchIndexes"), asteroidsIndexesFilePath_,
                                    kAsteroidIndexEntrySize);
}

void SolarSystemComputer::applyPendingReloads() {
  // The exchange reads and clears the flag in one atomic step, so a request set by another thread
  // is not lost between a test and a reset.
  if (cometsReloadPending_->exchange(false)) setCometsCatalogues();
  if (asteroidsReloadPending_->exchange(false)) setAsteroidsCatalogues();
}

uint32_t SolarSystemComputer::nbComets() const { return nbComets_; }
uint32_t SolarSystemComputer::nbAsteroids() const { return nbAsteroids_; }
uint32_t SolarSystemComputer::nbAsteroidsIndexes() const { return nbAsteroidsIndexes_; }

// ======================================================================== selection

void SolarSystemComputer::setCometActive(int32_t index) {
  // Reloading first means the index is checked against the current count. With 10 comets, 9 is
  // accepted and 10 becomes -1, which makes the load below leave no record.
  applyPendingReloads();
  cometIndex_ = (index >= 0 && static_cast<uint32_t>(index) < nbComets_) ? index : -1;
  memoryUpdateIsNeeded_ = true;
  loadCometParameters();
}

void SolarSystemComputer::setCometInactive() {
  cometIndex_ = -1;
  memoryUpdateIsNeeded_ = true;
  cometParameters_.reset();
}

void SolarSystemComputer::setAsteroidActive(int32_t index) {
  applyPendingReloads();
  asteroidIndex_ = (index >= 0 && static_cast<uint32_t>(index) < nbAsteroids_) ? index : -1;
  memoryUpdateIsNeeded_ = true;
  loadAsteroidParameters();
}

void SolarSystemComputer::setAsteroidInactive() {
  asteroidIndex_ = -1;
  memoryUpdateIsNeeded_ = true;
  asteroidParameters_.reset();
}

bool SolarSystemComputer::loadCometParameters() {
  // Reset before any early return, so a failed read cannot leave the previous comet's elements
  // under the new index.
  cometParameters_.reset();
  if (cometIndex_ < 0 || cometsFilePath_.empty()) return false;
  std::optional<std::vector<uint8_t>> bytes = readRecord(cometsFilePath_, cometIndex_, CometV2::kSize);
  if (bytes) cometParameters_ = decodeCometV2(*bytes);
  if (!cometParameters_) logLine("Comet %ld has not been loaded", static_cast<long>(cometIndex_));
  return cometParameters_.has_value();
}

bool SolarSystemComputer::loadAsteroidParameters() {
  asteroidParameters_.reset();
  if (asteroidIndex_ < 0 || asteroidsFilePath_.empty()) return false;
  std::optional<std::vector<uint8_t>> bytes = readRecord(asteroidsFilePath_, asteroidIndex_, Asteroid::kSize);
  if (bytes) asteroidParameters_ = decodeAsteroid(*bytes);
  if (!asteroidParameters_)
    logLine("WARNING: SolarSystemComputer asteroid %ld could not be read from %s", static_cast<long>(asteroidIndex_),
            asteroidsFilePath_.c_str());
  return asteroidParameters_.has_value();
}

// ======================================================================== descriptions

Value SolarSystemComputer::cometData(int32_t index) {
  // Reads the record afresh and leaves the selected comet alone. An index past the end is caught
  // by the failed read, which gives an empty Value.
  applyPendingReloads();
  if (index < 0 || cometsFilePath_.empty()) return Value();
  std::optional<std::vector<uint8_t>> bytes = readRecord(cometsFilePath_, index, CometV2::kSize);
  if (!bytes) return Value();
  std::optional<CometV2> c = decodeCometV2(*bytes);
  if (!c) return Value();
  Value::Dictionary d;
  d.set("code", c->code);
  d.set("name", c->name);
  d.set("inclination", c->inclination);
  d.set("eccentricity", c->eccentricity);
  d.set("period", c->period);
  d.set("elementsDate", c->elementsDate);
  // Not always the stored axis: outside the elliptic solution this is the size derived by
  // orbitSize.
  d.set("semiMajorAxis", orbitSize(*c));
  return Value(std::move(d));
}

Value SolarSystemComputer::asteroidData(uint32_t index) {
  applyPendingReloads();
  if (asteroidsFilePath_.empty() || !asteroidsInfo_ || !asteroidsInfo_->isDictionary() || !fileSize(asteroidsFilePath_))
    return Value();
  // Widened before multiplying, as a 32-bit product could wrap and point at another record.
  const uint64_t offset = uint64_t(index) * Asteroid::kSize;
  // Cleared so that the value logged on failure does not come from an earlier, unrelated call. It
  // is saved below before fileSize and the logging can overwrite it.
  errno = 0;
  std::optional<std::vector<uint8_t>> bytes = readFileRange(asteroidsFilePath_, offset, Asteroid::kSize);
  std::optional<Asteroid> a = bytes ? decodeAsteroid(*bytes) : std::nullopt;
  if (!a) {
    int err = errno;
    uint64_t size = fileSize(asteroidsFilePath_).value_or(0);
    // Bytes available from the offset, at most one record: a 250-byte file with 100-byte records
    // gives 50 for index 2 and 0 for index 3.
    int loaded = size > offset ? static_cast<int>(std::min<uint64_t>(size - offset, Asteroid::kSize)) : 0;
    logLine("WARNING: SolarSystemComputer no asteroid loaded loadedData=%d errno=%d (%s)", loaded, err,
            std::strerror(err));
    return Value();
  }
  Value::Dictionary d;
  d.set("name", a->name);
  d.set("inclination", a->inclination);
  d.set("eccentricity", a->eccentricity);
  // Kepler's third law in days, with the axis in AU: an axis of 4 gives 8 × 365.2568984, about
  // 2922 days.
  d.set("period", std::pow(double(a->semiMajorAxis), 1.5) * 365.2568984);
  d.set("diameter", a->diameter);
  d.set("composition", compositionForTaxonomyCode(a->taxonomy));
  d.set("meteorit", meteoritForTaxonomyCode(a->taxonomy));
  d.set("semiMajorAxis", a->semiMajorAxis);
  const Value& more = (*asteroidsInfo_)["additionalInformation"][a->name];
  if (!more.isNull()) d.set("additionalInformation", more);
  return Value(std::move(d));
}

// Codes are case-sensitive; a lowercase letter falls to "Unknown".
std::string SolarSystemComputer::compositionForTaxonomyCode(char code) {
  switch (code) {
    case 'A': return "Olivine and metal";
    case 'B':
    case 'C':
    case 'F':
    case 'T': return "Silicates OH, carbon, organic materials";
    case 'D':
    case 'P': return "Carbon, organic materials";
    case 'E': return "Enstatite, forsterite";
    case 'G': return "Chondrites CI/CM";
    case 'M': return "Metal and enstatite";
    case 'Q': return "Olivine, piroxene, metal";
    case 'R': return "Olivine, piroxene";
    case 'S': return "Olivine, piroxene, metal";
    case 'V': return "Piroxene, feldspath";
    default: return "Unknown";
  }
}

std::string SolarSystemComputer::meteoritForTaxonomyCode(char code) {
  switch (code) {
    case 'A': return "Achondrite, pallasite";
    case 'B':
    case 'C':
    case 'F':
    case 'T':
    case 'D':
    case 'P':
    case 'G': return "Chondrites CI/CM";
    case 'E': return "Achondrites with enstatites";
    case 'M': return "Iron";
    case 'Q': return "Chondrites";
    case 'R': return "Px-ol achondrites";
    case 'S': return "Pallasites";
    case 'V': return "Achondrite, pallasite";
    default: return "Unknown";
  }
}

// Goes through the file cache rather than asteroidsInfo_, so it stays const and applies no pending
// reload, yet sees a rewritten list at once. Confirmed and candidate entries both count.
bool SolarSystemComputer::isMinorPlanet(uint32_t index) const {
  std::shared_ptr<const Value> list = readOptionalList(asteroidsInfoFilePath_);
  return listContains(*list, "dwarves", index) || listContains(*list, "dwarvesCandidate", index);
}

// ======================================================================== positions

bool SolarSystemComputer::cometFollowsEllipticSolution(const CometV2& c) {
  // Guards both the division by the period and the Kepler solver's need for e < 1. A NaN
  // eccentricity fails the comparison and takes the near-parabolic branch.
  return c.eccentricity < 0.98 && std::isfinite(c.period) && c.period != 0;
}

// Depends only on its arguments, so it can also be evaluated at the earlier instant needed for
// light time. sizeOfOrbit may be null.
vecteur3d<double> SolarSystemComputer::cometHeliocentricPosition(const CometV2& c, double jdTT, double* sizeOfOrbit) {
  const double e = c.eccentricity;
  double r, nu;
  if (cometFollowsEllipticSolution(c)) {
    const double a = c.semiMajorAxis;
    const double M = (jdTT - c.perihelionDate) * 2 * kPi / c.period;
    const double E = solveKepler(M, e);
    // Coordinates in the orbit plane with the Sun at the origin and x towards perihelion: E = 0
    // gives x = a(1 - e), y = 0.
    const double x = a * (std::cos(E) - e), y = a * std::sqrt(1 - e * e) * std::sin(E);
    nu = std::atan2(y, x);
    r = std::sqrt(x * x + y * y);
  } else {
    // Near-parabolic solution: closed form of Barker's equation corrected
    // for the eccentricity's departure from 1 through γ.
    const double q = c.perihelionDistance;
    const double W = 0.75 * solar::kGauss * (jdTT - c.perihelionDate) * std::sqrt((1 + e) / (q * q * q));
    const double N = std::sqrt(W * W + 1);
    // s solves s³ + 3s = 2W, the parabolic case, and is the tangent of half the true anomaly. N
    // exceeds |W|, so both roots have positive arguments, and dates before perihelion give a
    // negative s. At perihelion W = 0, N = 1 and s = 0.
    const double s = std::cbrt(W + N) - std::cbrt(N - W);
    const double O = s * s, t = O / (O + 1), g = c.gamma;
    const double t2g = t * t * g;
    // With γ = 0 the correction vanishes and x equals s, the pure parabola.
    const double x =
        s * (1 + t * g *
                     (2.0 / 3.0 + 0.4 * O + t2g * (1.4 + 0.9428571428571428 * O) +
                      t2g * t2g * O * (2.4685714285714284 + 0.8497777777777777 * O + 0.05333333333333334 * O * O)));
    nu = 2 * std::atan(x);
    // For γ = 0 this is q(1 + x²): x = 1 means a true anomaly of 90° and a distance of 2q.
    r = q * (1 + x * x) / (1 + g * x * x);
  }
  if (sizeOfOrbit) *sizeOfOrbit = orbitSize(c);
  return orbitToEcliptic(r, nu, c.perihelionArgument, c.ascendingNode, c.inclination);
}

// Has only an elliptic solution, so e must be below 1. The mean motion n is in radians per day,
// and the mean anomaly is carried from the record's epoch to jdTT.
vecteur3d<double> SolarSystemComputer::asteroidHeliocentricPosition(const Asteroid& a, double jdTT) {
  const double sma = a.semiMajorAxis, e = a.eccentricity;
  const double n = 2 * kPi / (std::pow(sma, 1.5) * 365.2568984);
  const double M = a.meanAnomaly + n * (jdTT - a.epoch);
  const double E = solveKepler(M, e);
  const double x = sma * (std::cos(E) - e), y = sma * std::sqrt(1 - e * e) * std::sin(E);
  return orbitToEcliptic(std::sqrt(x * x + y * y), std::atan2(y, x), a.perihelionArgument, a.ascendingNode,
                         a.inclination);
}

// Fills two optional groups: the four angles, tested through ra alone, and magnitude with
// distance, tested through mag alone. Each group must therefore be allocated as a whole.
void SolarSystemComputer::computeMinorBodySky(const vecteur3d<double>& helio, double, int32_t k, bool comet,
                                              const std::function<vecteur3d<double>(double)>& positionAt) {
  Impl& s = *impl_;
  float* ra = comet ? s.cometRa.slot : s.asteroidRa.slot;
  float* de = comet ? s.cometDe.slot : s.asteroidDe.slot;
  float* alt = comet ? s.cometAlt.slot : s.asteroidAlt.slot;
  float* az = comet ? s.cometAz.slot : s.asteroidAz.slot;
  float* mag = comet ? s.cometMagnitude.slot : s.asteroidMagnitude.slot;
  float* dist = comet ? s.cometDistance.slot : s.asteroidDistance.slot;
  const bool valid = std::isfinite(helio[0]) && std::isfinite(helio[1]) && std::isfinite(helio[2]);
  // Without valid frames the transforms belong to other steps, so NaN is written instead of a
  // plausible but wrong place.
  if (ra && (!s.skyFramesValid || !valid)) {
    ra[k] = de[k] = alt[k] = az[k] = kNaN;
  } else if (ra) {
    vecteur3d<double> v = solar::apparentPlace(s, k, helio, positionAt, true);
    de[k] = static_cast<float>(std::atan2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1])));
    // The result lies between -π and π, so right ascensions beyond 12 h come out negative.
    ra[k] = static_cast<float>(std::atan2(v[1], v[0]));
    vecteur3d<double> w = transformPoint(s.earthLocalToAltAzimutalMat.slot[k], v);
    alt[k] = static_cast<float>(std::atan2(w[2], std::sqrt(w[0] * w[0] + w[1] * w[1])));
    az[k] = static_cast<float>(std::atan2(w[1], w[0]));  // from north through west
  }
  if (!mag) return;
  const vecteur3d<double>* earth = s.heliocentricPosition[1].slot;
  if (!valid || !earth || !s.skyFramesValid) {
    mag[k] = dist[k] = kNaN;
    return;
  }
  const vecteur3d<double>& G = earth[k];
  // Distances are geometric, at the step's instant; light time affects the angles only.
  const double r = norm(helio), delta = norm(helio - G);
  dist[k] = static_cast<float>(delta);
  if (comet) {
    // Dereferencing is possible because a missing record leaves helio as NaN, which has already
    // returned above. The same holds for the asteroid.
    const CometV2& c = *cometParameters_;
    mag[k] = static_cast<float>(c.absoluteMagnitude + c.heliocentricFactor * std::log10(r) +
                                c.distanceFactor * std::log10(delta));
  } else {
    const Asteroid& a = *asteroidParameters_;
    const double r2 = r * r, d2 = delta * delta, R2 = dot(G, G);
    // Law of cosines for the Sun-asteroid-Earth angle. With r = 2 and both other sides 1 the
    // cosine is 1, opposition. Rounding could push it slightly past 1, where acos would give NaN,
    // hence the clamp.
    double cosAlpha = std::max(-1.0, std::min(1.0, (r2 + d2 - R2) / (2 * std::sqrt(r2 * d2))));
    const double alpha = std::acos(cosAlpha);
    // Radius in AU, like the distances. Without a usable diameter, a radius of about 1.2 km is
    // assumed.
    const double rho = a.diameter > 0 ? a.diameter / 2.0 / solar::kKmPerAU : 8.021504547204718e-09;
    // Phase law of a diffusely reflecting sphere: 1 when fully lit, 1/π at 90° and 0 when the dark
    // side faces the Earth.
    const double phi = cosAlpha * (1 - alpha / kPi) + std::sin(alpha) / kPi;
    mag[k] = static_cast<float>(-2.5 * std::log10(phi * rho * rho * 2 * a.albedo / (3 * r2 * d2)) - 26.73);
  }
}

// cometHelio is written unconditionally, so it must be allocated; the orientation array is
// optional. The instant comes from jdTT[k], not from the unnamed argument.
void SolarSystemComputer::computeCometStep(double, int32_t k) {
  Impl& s = *impl_;
  const double jdTT = s.jdTT[k];
  vecteur3d<double> helio{{NAN, NAN, NAN}};
  if (cometParameters_) {
    double size = 1.0;
    helio = cometHeliocentricPosition(*cometParameters_, jdTT, &size);
    loadedCometSemiMajorAxis_ = static_cast<float>(size);
  }
  s.cometHelio.slot[k] = convertVecteur3d<float>(helio);
  if (s.cometOrientation.slot) s.cometOrientation.slot[k] = solar::shadowMatrix(convertVecteur3d<float>(helio));
  // Copied so the lambda needs no access to the optional. The default record only fills the type
  // when no comet is loaded: helio is then NaN and the lambda is not called.
  const CometV2 record = cometParameters_.value_or(CometV2{});
  computeMinorBodySky(helio, jdTT, k, true, [record](double t) { return cometHeliocentricPosition(record, t); });
}

// Mirrors the comet step, except that the stored semi-major axis is published directly. Without a
// record the earlier published axis stays.
void SolarSystemComputer::computeAsteroidStep(double, int32_t k) {
  Impl& s = *impl_;
  const double jdTT = s.jdTT[k];
  vecteur3d<double> helio{{NAN, NAN, NAN}};
  if (asteroidParameters_) {
    helio = asteroidHeliocentricPosition(*asteroidParameters_, jdTT);
    loadedAsteroidSemiMajorAxis_ = asteroidParameters_->semiMajorAxis;
  }
  s.asteroidHelio.slot[k] = convertVecteur3d<float>(helio);
  if (s.asteroidOrientation.slot) s.asteroidOrientation.slot[k] = solar::shadowMatrix(convertVecteur3d<float>(helio));
  const Asteroid record = asteroidParameters_.value_or(Asteroid{});
  computeMinorBodySky(helio, jdTT, k, false, [record](double t) { return asteroidHeliocentricPosition(record, t); });
}

}  // namespace velmora

/*
 * Fills per-step arrays with the places, orientations, sky coordinates and brightness of the Sun,
 * planets and moons, and of one selected comet and asteroid. The setters for mode and active
 * bodies only record a choice and mark the memory as out of date; the computing entry points then
 * apply pending file reloads, size the arrays and fill them, in that order. A run goes through the
 * parent-relative positions first, then the Earth's frames, then the sky results that read both.
 * The observer's place, the zone offset and the map time come from one process-wide environment
 * behind a mutex, with stored or clock values as fallback. Accessors hand out pointers into the
 * arrays and compute nothing.
 */
#include "ephemeris/SolarSystemComputer.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>

#include "ephemeris/SolarSystemComputerImpl.h"
#include "ephemeris/SunMoonSeries.h"
#include "maths/AstroConstants.h"
#include "maths/JulianDate.h"
#include "maths/Nutation.h"
#include "maths/SiderealTime.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TimeZone.h"
#include "services/GeolocationManager.h"
#include "services/ResourceFiles.h"

namespace velmora {

// ======================================================================== environment

namespace {

// The mutex is allocated once and never destroyed, so a thread still running while the process
// shuts down can lock it. The environment below is kept alive in the same way.
std::mutex& environmentMutex() {
  static std::mutex& m = *new std::mutex();
  return m;
}

// Returns the shared object itself, so the caller must hold environmentMutex for as long as it
// uses the reference.
SolarSystemEnvironment& environment() {
  static SolarSystemEnvironment& e = *new SolarSystemEnvironment();
  return e;
}

// The copy is complete before the lock is released, and callers invoke its callbacks afterwards
// without the lock. A callback may therefore call setEnvironment; under the lock that would
// deadlock, as std::mutex is not recursive.
SolarSystemEnvironment environmentCopy() {
  std::lock_guard<std::mutex> lock(environmentMutex());
  return environment();
}

// Without an installed place: the stored present location, or before any place was
// ever stored the place the geolocation manager shows by default, so that the sky
// is computed for the place the user sees named.
StoredPlace fallbackPlace() { return GeolocationManager::storedPresentPlaceOrDefault(); }

// Body numbers index the constant, parent and position tables. Beyond these three, 3 to 9 are the
// other planets and the planetary moons start at 10; several loops below rely on those ranges as
// bare numbers.
constexpr int kSun = 0, kEarth = 1, kMoon = 2;

// The Moon's velocity around the Earth at jd (TT), AU/day, ecliptic J2000: a
// central difference of its mean elements with their largest perturbations,
// within a few percent of the full theory's; it only moves the Moon along its
// path over the light time (1.3 s), so the error stays under 0.03".
vecteur3d<double> moonGeocentricVelocity(double jdTT) {
  // Half the span in days, so the two places lie 0.02 day (28.8 minutes) apart and the factor 0.5
  // / h is 50 per day.
  constexpr double h = 0.01;
  vecteur3d<double> before, after;
  ellipticPositionToParent(kMoon, jdTT - h, before);
  ellipticPositionToParent(kMoon, jdTT + h, after);
  return (after - before) * (0.5 / h);
}

// Earth/Moon mass ratio: the Earth lies 1/(1 + 81.30056) of the Moon's geocentric
// vector from the Earth-Moon barycentre, on the far side.
constexpr double kEarthMoonMassRatio = 81.30056;

// Rotation from the ecliptic and equinox of J2000 to the true equator and
// equinox of date at jd (TT), as a 3x3 matrix m[i][k] (equatorial i from ecliptic k):
// obliquity of J2000 of the planetary theory's frame, precession IAU 1976
// (Lieske 1977), nutation IAU 1980.
void eclipticJ2000ToTrueEquatorOfDate(double jdTT, double m[3][3]) {
  // Julian centuries of TT since J2000. At t = 0 the three precession angles vanish and eps0 is
  // 84381.448 arcseconds, about 23.44 degrees, so only the obliquity and the nutation remain in
  // the matrix.
  const double t = (jdTT - kJulianDateJ2000) / 36525.0;
  const double zeta = (2306.2181 + (0.30188 + 0.017998 * t) * t) * t * kArcsecToRad;
  const double z = (2306.2181 + (1.09468 + 0.018203 * t) * t) * t * kArcsecToRad;
  const double theta = (2004.3109 - (0.42665 + 0.041833 * t) * t) * t * kArcsecToRad;
  const double eps0 = (84381.448 + (-46.8150 + (-0.00059 + 0.001813 * t) * t) * t) * kArcsecToRad;
  NutationTriple n;
  nutationIAU1980(jdTT, n);
  const double dpsi = n.dpsi * kDegToRad;
  // True obliquity, the mean one plus nutation. Both are needed below: eps0 to go down to the mean
  // ecliptic and eps to come back up to the true equator.
  const double eps = eps0 + n.deps * kDegToRad;
  const double epsJ2000 = kEclipticObliquityJ2000;

  // The product is built in r before it is copied, because the calls below pass m both as the
  // right factor and as the result. Writing straight into out would overwrite rows of b that later
  // sums still need.
  auto mul = [](const double a[3][3], const double b[3][3], double out[3][3]) {
    double r[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[i][j] = r[i][j];
  };
  // Frame rotations (coordinates of a fixed vector in the rotated frame).
  auto r1 = [](double a, double out[3][3]) {
    double c = std::cos(a), s = std::sin(a);
    double m[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[i][j] = m[i][j];
  };
  auto r2 = [](double a, double out[3][3]) {
    double c = std::cos(a), s = std::sin(a);
    double m[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[i][j] = m[i][j];
  };
  auto r3 = [](double a, double out[3][3]) {
    double c = std::cos(a), s = std::sin(a);
    double m[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[i][j] = m[i][j];
  };
  // Each mul puts the new rotation on the left of m, so the rotations act on a vector in the order
  // in which they are written. Changing that order changes the frame reached.
  double a[3][3], b[3][3];
  r1(-epsJ2000, m);  // ecliptic J2000 -> mean equator J2000
  r3(-zeta, a);
  mul(a, m, m);
  r2(theta, a);
  mul(a, m, m);
  r3(-z, a);
  mul(a, m, m);  // -> mean equator of date
  // Nutation in longitude is a turn about the ecliptic pole, hence the detour through the
  // ecliptic. With dpsi and deps both zero the three rotations from here on cancel and the mean
  // equator of date is left.
  r1(eps0, a);
  mul(a, m, m);  // -> mean ecliptic of date
  r3(-dpsi, b);
  mul(b, m, m);
  r1(-eps, a);
  mul(a, m, m);  // -> true equator of date
}

}  // namespace

void SolarSystemComputer::setEnvironment(SolarSystemEnvironment e) {
  std::lock_guard<std::mutex> lock(environmentMutex());
  environment() = std::move(e);
}

// ======================================================================== positions

namespace solar {

// Gives zero for a body number out of range. The elliptic choice covers bodies 0 to 9 only; the
// planetary moons from 10 up take their full theory either way. The elliptic branch returns before
// the barycentre correction, which belongs to the full theory of the Earth alone.
void positionToParentTT(int body, double jdTT, bool elliptic, vecteur3d<double>& out) {
  if (body < 0 || body >= kBodyCount) {
    out = {{0, 0, 0}};
    return;
  }
  if (elliptic && body <= 9) {
    ellipticPositionToParent(body, jdTT, out);
    return;
  }
  bodyPositionFunctions[body](jdTT, out);
  if (body == kEarth) {
    // The planetary theory gives the Earth-Moon barycentre; the Moon's mean
    // elements place the Earth to within a few km of its true offset.
    vecteur3d<double> moon;
    ellipticPositionToParent(kMoon, jdTT, moon);
    // The factor is 1 / 82.30056, or about 0.01215: with the Moon 384,400 km away the Earth is
    // shifted by about 4,670 km, away from the Moon.
    out = out - moon * (1.0 / (1.0 + kEarthMoonMassRatio));
  }
}

// Adds the body's offset from its parent and then the parent's own, stopping at the Earth or a
// planet, whose offset is already measured from the Sun. The Sun gives zero because the loop never
// starts. The body number has to be below kBodyCount, since it indexes bodyParents directly.
vecteur3d<double> heliocentricAtTT(int body, double jdTT, bool elliptic) {
  vecteur3d<double> sum{{0, 0, 0}};
  for (int b = body; b > 0; b = bodyParents[b]) {
    vecteur3d<double> p;
    positionToParentTT(b, jdTT, elliptic, p);
    sum = sum + p;
    if (b == 1 || (b >= 3 && b <= 9)) break;
  }
  return sum;
}

// Moves the companion back along its path around the Earth by the light time. Only the geocentric
// velocity is used: the motion shared with the Earth during the light time cancels the aberration
// due to the Earth's orbital velocity, so neither is applied. At the Moon's distance tau is about
// 1.3 s and the shift about 1.3 km. A tau that is zero or not finite leaves the geometric place
// unshifted.
vecteur3d<double> apparentPlaceOfEarthCompanion(const SolarSystemComputer::Impl& s, int k,
                                                const vecteur3d<double>& geometric,
                                                const vecteur3d<double>& geocentricVelocity) {
  const matrice4d<double>& H = s.earthHeliocentricToLocalMat.slot[k];
  const double tau = norm(transformPoint(H, geometric)) * kLightDaysPerAU;
  if (!(tau > 0) || !std::isfinite(tau)) return transformPoint(H, geometric);
  return transformPoint(H, geometric - geocentricVelocity * tau);
}

// Builds a right-handed set of axes as rows: the direction of p, a perpendicular lying in the xy
// plane, and their cross product. The factor g brings the second row to unit length. For p = (2,
// 0, 0) the rows are (1, 0, 0), (0, -1, 0) and (0, 0, -1).
matrice4d<float> shadowMatrix(const vecteur3d<float>& p) {
  matrice4d<float> m{};
  vecteur3d<float> u = normalized(p);
  float g = 1.0f / std::sqrt(u[0] * u[0] + u[1] * u[1]);
  m.r[0] = u[0];
  m.r[1] = u[1];
  m.r[2] = u[2];
  m.r[4] = u[1] * g;
  m.r[5] = -u[0] * g;
  m.r[8] = u[2] * u[0] * g;
  m.r[9] = u[2] * u[1] * g;
  m.r[10] = -(u[0] * u[0] + u[1] * u[1]) * g;
  m.r[15] = 1;
  return m;
}

}  // namespace solar

// ======================================================================== life cycle

SolarSystemComputer::SolarSystemComputer(uint32_t numberOfSteps)
    : numberOfSteps_(static_cast<int32_t>(std::min<uint32_t>(numberOfSteps, 1u << 24))),
      cometsReloadPending_(std::make_shared<std::atomic<bool>>(false)),
      asteroidsReloadPending_(std::make_shared<std::atomic<bool>>(false)),
      impl_(std::make_unique<Impl>()) {
  // A request for 0 steps becomes 1, and the initialiser has already capped large ones at 2^24, so
  // the count fits an int32_t and each array has at least one slot.
  if (numberOfSteps_ < 1) numberOfSteps_ = 1;
  // These three arrays are sized here and not in updateCalculationMemory, so runSteps can write
  // the dates in whichever mode is set.
  impl_->jdUT.assign(numberOfSteps_, 0.0);
  impl_->jdTT.assign(numberOfSteps_, 0.0);
  impl_->aberrationBeta.assign(numberOfSteps_, vecteur3d<double>{{0, 0, 0}});
  setCometsCatalogues();
  setAsteroidsCatalogues();
  // The notifications may arrive on any thread: they only mark the files for
  // a reload that this computer's owner performs before its next use.
  auto comets = cometsReloadPending_;
  auto asteroids = asteroidsReloadPending_;
  // The handlers own shared copies of the flags and do not capture this, so a notification that
  // arrives while the computer is being destroyed still writes to living memory.
  cometsObserver_ = NotificationCenter::defaultCenter().addObserver(
      COMETS_ELEMENTS_HAVE_UPDATED, nullptr, [comets](const Notification&) { comets->store(true); });
  asteroidsObserver_ = NotificationCenter::defaultCenter().addObserver(
      ASTEROIDS_ELEMENTS_HAVE_UPDATED, nullptr, [asteroids](const Notification&) { asteroids->store(true); });
}

// Defined in this file because destroying the unique_ptr to Impl needs the complete type, which
// SolarSystemComputerImpl.h supplies here.
SolarSystemComputer::~SolarSystemComputer() = default;

void SolarSystemComputer::setObserverPlace(std::optional<ObserverPlace> place) { fixedPlace_ = place; }

void SolarSystemComputer::setGeocentric(bool geocentric) { geocentric_ = geocentric; }

// A fixed place wins, then the environment's callback, then the stored place. runSteps asks once
// per run, so all steps of a run share one observer even if the place changes meanwhile.
ObserverPlace SolarSystemComputer::observer() const {
  if (fixedPlace_) return *fixedPlace_;
  SolarSystemEnvironment e = environmentCopy();
  if (e.presentPlace) return e.presentPlace();
  const StoredPlace stored = fallbackPlace();
  return {stored.longitude, stored.latitude};
}

// ======================================================================== modes, activity

void SolarSystemComputer::setMode(Mode m) {
  mode_ = m;
  memoryUpdateIsNeeded_ = true;
}
void SolarSystemComputer::computePositionToParentOnly() { setMode(Mode::PositionToParent); }
void SolarSystemComputer::computeSolarSystemCoordinatesOnly() { setMode(Mode::SolarSystem); }
void SolarSystemComputer::computeCoordinatesInTheSky() { setMode(Mode::Sky); }
void SolarSystemComputer::computesAll() { setMode(Mode::All); }

// Switching a body on also switches on the Sun and its direct parent, so a moon brings its planet
// along. Switching it off touches that body alone and leaves the parent on.
void SolarSystemComputer::setSolarSystemBody(int32_t index, bool active) {
  if (index >= 0 && index < kBodyCount) bodyIsActive_[index] = active;
  if (active) {
    bodyIsActive_[0] = true;
    if (index >= 0 && index < kBodyCount && bodyParents[index] > 0) bodyIsActive_[bodyParents[index]] = true;
  }
  memoryUpdateIsNeeded_ = true;
}

// Covers the Sun and the Earth as well as the planets but no moon. Switching all of these off does
// not last in the sky modes, where updateCalculationMemory turns the Earth and the Sun on again.
void SolarSystemComputer::setPlanetsActive(bool active) {
  for (int b : {0, 1, 3, 4, 5, 6, 7, 8, 9}) bodyIsActive_[b] = active;
  memoryUpdateIsNeeded_ = true;
}

void SolarSystemComputer::setAllBodiesActive(bool active) {
  for (bool& flag : bodyIsActive_) flag = active;
  memoryUpdateIsNeeded_ = true;
}

// The moons of a planet occupy one unbroken range of body numbers: planet 7, for example, has the
// eight bodies 16 to 23. Switching them on also switches on the planet, while switching them off
// leaves the planet as it was. A planet without a range here changes no flag.
void SolarSystemComputer::setSatellitesOfPlanet(int32_t planet, bool active) {
  int first = -1, last = -1;
  switch (planet) {
    case 1: first = last = 2; break;
    case 5: first = 10, last = 11; break;
    case 6: first = 12, last = 15; break;
    case 7: first = 16, last = 23; break;
    case 8: first = 24, last = 28; break;
    default: break;
  }
  if (first >= 0) {
    for (int b = first; b <= last; ++b) bodyIsActive_[b] = active;
    if (active) bodyIsActive_[planet] = true;
  }
  memoryUpdateIsNeeded_ = true;
}

// Null for a number out of range. Unlike the setters, a write through this pointer does not mark
// the memory as out of date, so outside the sky modes the arrays are not sized for the change
// until a setter is called.
bool* SolarSystemComputer::bodyIsActivePointerOfBody(int32_t index) {
  if (index < 0 || index >= kBodyCount) return nullptr;
  return &bodyIsActive_[index];
}

bool SolarSystemComputer::bodyIsActive(int32_t index) const {
  return index >= 0 && index < kBodyCount && bodyIsActive_[index];
}

void SolarSystemComputer::updateCalculationMemory() {
  // Sky results need the Earth's position and transforms, so the Earth is forced on. This has to
  // come before the test below, because the call also marks the memory as out of date; in the sky
  // modes the sizing therefore runs at each call.
  if (skyMode()) setSolarSystemBody(1, true);
  if (!memoryUpdateIsNeeded_) return;
  memoryUpdateIsNeeded_ = false;
  Impl& s = *impl_;
  const std::size_t n = static_cast<std::size_t>(numberOfSteps_);
  s.earthHeliocentricToLocalMat.set(skyMode(), n);
  s.earthLocalToAltAzimutalMat.set(skyMode(), n);
  // The matrix arrays were just set again, so the frames of an earlier run no longer count until
  // runSteps fills them.
  s.skyFramesValid = false;
  if (mode_ == Mode::None) return;
  // The modes build on one another: positions to the parent come in each mode but None, the
  // heliocentric places and orientations from SolarSystem up, right ascension to azimuth in the
  // sky modes, and phase, distance, magnitude and tilt in All alone.
  const bool solar = mode_ != Mode::PositionToParent;
  const bool all = mode_ == Mode::All;
  for (int b = 0; b < kBodyCount; ++b) {
    const bool on = bodyIsActive_[b];
    s.positionToParent[b].set(on, n);
    s.positionToParentInFloat[b].set(on, n);
    s.heliocentricPosition[b].set(on && solar, n);
    s.heliocentricPositionInFloat[b].set(on && solar, n);
    s.localToParentRotMat[b].set(on && solar, n);
    s.localToParentRotMatInFloat[b].set(on && solar, n);
    s.shadowRotMatInFloat[b].set(on && solar, n);
    // In PositionToParent mode this array is left as it was, whereas its neighbours are switched
    // off.
    if (solar) s.planetRotMatInFloat[b].set(on, n);
    for (auto* a : {&s.equatorialPosition[b]}) a->set(on && skyMode(), n);
    for (auto* a : {&s.ra[b], &s.de[b], &s.alt[b], &s.az[b]}) a->set(on && skyMode(), n);
    for (auto* a :
         {&s.phase[b], &s.elongation[b], &s.apparentRadius[b], &s.distanceToEarth[b], &s.magnitude[b], &s.tilt[b]})
      a->set(on && all, n);
  }
  // An index of -1 means that no comet or asteroid is selected.
  const bool comet = cometIndex_ != -1, asteroid = asteroidIndex_ != -1;
  s.cometHelio.set(comet, n);
  s.cometOrientation.set(comet && solar, n);
  for (auto* a : {&s.cometRa, &s.cometDe, &s.cometAlt, &s.cometAz}) a->set(comet && skyMode(), n);
  for (auto* a : {&s.cometMagnitude, &s.cometDistance}) a->set(comet && all, n);
  s.asteroidHelio.set(asteroid, n);
  s.asteroidOrientation.set(asteroid && solar, n);
  for (auto* a : {&s.asteroidRa, &s.asteroidDe, &s.asteroidAlt, &s.asteroidAz}) a->set(asteroid && skyMode(), n);
  for (auto* a : {&s.asteroidMagnitude, &s.asteroidDistance}) a->set(asteroid && all, n);
}

// ======================================================================== accessors

namespace {
// Gives null for a body number out of range. The slot of a valid body can be null too, when its
// array is switched off, so callers have to test the result in both cases.
template <typename T>
const T* bodyArray(const BodyArrays<T>& a, int32_t b) {
  return (b >= 0 && b < kBodyCount) ? a[b].slot : nullptr;
}
// Gives the address of the slot and not its value, so a caller that keeps it reads whichever array
// the slot holds at that moment, even after the arrays have been sized again. The address is good
// for as long as the computer exists.
template <typename T>
T* const* bodySlot(const BodyArrays<T>& a, int32_t b) {
  return (b >= 0 && b < kBodyCount) ? &a[b].slot : nullptr;
}
}  // namespace

const vecteur3d<double>* SolarSystemComputer::positionToParentOfBody(int32_t b) const {
  return bodyArray(impl_->positionToParent, b);
}
const vecteur3d<float>* SolarSystemComputer::positionToParentInFloatOfBody(int32_t b) const {
  return bodyArray(impl_->positionToParentInFloat, b);
}
const vecteur3d<double>* SolarSystemComputer::heliocentricPositionOfBody(int32_t b) const {
  return bodyArray(impl_->heliocentricPosition, b);
}
const vecteur3d<float>* SolarSystemComputer::heliocentricPositionInFloatOfBody(int32_t b) const {
  return bodyArray(impl_->heliocentricPositionInFloat, b);
}
const vecteur3d<double>* SolarSystemComputer::equatorialPositionOfBody(int32_t b) const {
  return bodyArray(impl_->equatorialPosition, b);
}
const matrice4d<double>* SolarSystemComputer::localToParentRotMatOfBody(int32_t b) const {
  return bodyArray(impl_->localToParentRotMat, b);
}
const matrice4d<float>* SolarSystemComputer::localToParentRotMatInFloatOfBody(int32_t b) const {
  return bodyArray(impl_->localToParentRotMatInFloat, b);
}
const matrice4d<float>* SolarSystemComputer::shadowRotMatInFloatBody(int32_t b) const {
  return bodyArray(impl_->shadowRotMatInFloat, b);
}
const matrice4d<float>* SolarSystemComputer::planetRotMatInFloatBody(int32_t b) const {
  return bodyArray(impl_->planetRotMatInFloat, b);
}
const double* SolarSystemComputer::raOfBody(int32_t b) const { return bodyArray(impl_->ra, b); }
const double* SolarSystemComputer::deOfBody(int32_t b) const { return bodyArray(impl_->de, b); }
const double* SolarSystemComputer::altOfBody(int32_t b) const { return bodyArray(impl_->alt, b); }
const double* SolarSystemComputer::azOfBody(int32_t b) const { return bodyArray(impl_->az, b); }
const float* SolarSystemComputer::phaseOfBody(int32_t b) const { return bodyArray(impl_->phase, b); }
const float* SolarSystemComputer::elongationOfBody(int32_t b) const { return bodyArray(impl_->elongation, b); }
const float* SolarSystemComputer::apparentRadiusOfBody(int32_t b) const { return bodyArray(impl_->apparentRadius, b); }
const float* SolarSystemComputer::distanceToEarthOfBody(int32_t b) const {
  return bodyArray(impl_->distanceToEarth, b);
}
const float* SolarSystemComputer::magnitudeOfBody(int32_t b) const { return bodyArray(impl_->magnitude, b); }
const float* SolarSystemComputer::tiltAngleRelatedToEarthOfBody(int32_t b) const { return bodyArray(impl_->tilt, b); }
const matrice4d<double>* SolarSystemComputer::earthHeliocentricToLocalMat() const {
  return impl_->earthHeliocentricToLocalMat.slot;
}
const matrice4d<double>* SolarSystemComputer::earthLocalToAltAzimutalMat() const {
  return impl_->earthLocalToAltAzimutalMat.slot;
}

vecteur3d<float>* const* SolarSystemComputer::pointerToPositionToParentInFloatOfBody(int32_t b) const {
  return bodySlot(impl_->positionToParentInFloat, b);
}
vecteur3d<float>* const* SolarSystemComputer::pointerToHeliocentricPositionInFloatOfBody(int32_t b) const {
  return bodySlot(impl_->heliocentricPositionInFloat, b);
}
matrice4d<float>* const* SolarSystemComputer::pointerToLocalToParentRotMatInFloatOfBody(int32_t b) const {
  return bodySlot(impl_->localToParentRotMatInFloat, b);
}
matrice4d<float>* const* SolarSystemComputer::pointerToShadowRotMatInFloatBody(int32_t b) const {
  return bodySlot(impl_->shadowRotMatInFloat, b);
}
matrice4d<float>* const* SolarSystemComputer::pointerToPlanetRotMatInFloatBody(int32_t b) const {
  return bodySlot(impl_->planetRotMatInFloat, b);
}
vecteur3d<float>* const* SolarSystemComputer::pointerToCometHeliocentricPositionInFloat() const {
  return &impl_->cometHelio.slot;
}
vecteur3d<float>* const* SolarSystemComputer::pointerToAsteroidHeliocentricPositionInFloat() const {
  return &impl_->asteroidHelio.slot;
}

const vecteur3d<float>* SolarSystemComputer::cometHeliocentricPositionInFloat() const { return impl_->cometHelio.slot; }
const matrice4d<float>* SolarSystemComputer::cometOrientationToSun() const { return impl_->cometOrientation.slot; }
const float* SolarSystemComputer::cometMagnitude() const { return impl_->cometMagnitude.slot; }
const float* SolarSystemComputer::cometRa() const { return impl_->cometRa.slot; }
const float* SolarSystemComputer::cometDe() const { return impl_->cometDe.slot; }
const float* SolarSystemComputer::cometAlt() const { return impl_->cometAlt.slot; }
const float* SolarSystemComputer::cometAz() const { return impl_->cometAz.slot; }
const float* SolarSystemComputer::cometDistance() const { return impl_->cometDistance.slot; }
const vecteur3d<float>* SolarSystemComputer::asteroidHeliocentricPositionInFloat() const {
  return impl_->asteroidHelio.slot;
}
const matrice4d<float>* SolarSystemComputer::asteroidOrientationToSun() const {
  return impl_->asteroidOrientation.slot;
}
const float* SolarSystemComputer::asteroidMagnitude() const { return impl_->asteroidMagnitude.slot; }
const float* SolarSystemComputer::asteroidRa() const { return impl_->asteroidRa.slot; }
const float* SolarSystemComputer::asteroidDe() const { return impl_->asteroidDe.slot; }
const float* SolarSystemComputer::asteroidAlt() const { return impl_->asteroidAlt.slot; }
const float* SolarSystemComputer::asteroidAz() const { return impl_->asteroidAz.slot; }
const float* SolarSystemComputer::asteroidDistance() const { return impl_->asteroidDistance.slot; }

// ======================================================================== time

double SolarSystemComputer::julianDate(Date date) {
  SolarSystemEnvironment e = environmentCopy();
  const int32_t present = e.presentZoneSecondsFromGMT ? e.presentZoneSecondsFromGMT(date)
                                                      : GeolocationManager::storedPresentZoneSecondsFromGMT(date);
  return julianDateForDate(date, present, TimeZone::systemSecondsFromGMT(date));
}

Date SolarSystemComputer::mapDate() {
  SolarSystemEnvironment e = environmentCopy();
  return e.mapDate ? e.mapDate() : Clock::current()->now();
}

double SolarSystemComputer::julianDateOfMapTime() const { return julianDate(mapDate()); }

int32_t SolarSystemComputer::yearOfDate(Date date) {
  CalendarDateTime local;
  // Shifting the date by the zone offset and reading it as GMT gives the local calendar. With an
  // offset of +3600 s, 23:30 GMT on 31 December reads as 00:30 on 1 January and so falls in the
  // next year. A date that cannot be converted gives 2001.
  if (!gmtCalendarDateTime(date + TimeZone::systemSecondsFromGMT(date), local)) return 2001;
  return local.year;
}

// Returns TT minus UT in seconds, which callers divide by 86400 and add to a UT Julian date. The
// date is first turned into a decimal year, and each branch then measures time from its own
// origin, in centuries (u) or years (t). The tests run upward in time, so each one relies on those
// before it having returned.
double SolarSystemComputer::deltaT(double jd) {
  if (!std::isfinite(jd)) return 0;
  const double y = 2000.0 + (jd - 2451544.5) / 365.2425;
  auto longTerm = [](double year) {
    double u = (year - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
  };
  // Polynomials of Espenak and Meeus (2006) up to 2005, then the values
  // observed by the IERS (TT - UT1), then a slow drift toward the long-term
  // parabola, joined continuously.
  if (y < -500) return longTerm(y);
  if (y < 500) {
    double u = y / 100.0;
    return 10583.6 +
           u * (-1014.41 + u * (33.78311 + u * (-5.952053 + u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
  }
  if (y < 1600) {
    double u = (y - 1000.0) / 100.0;
    return 1574.2 +
           u * (-556.01 + u * (71.23472 + u * (0.319781 + u * (-0.8503463 + u * (-0.005050998 + u * 0.0083572073)))));
  }
  if (y < 1700) {
    double t = y - 1600.0;
    return 120.0 - 0.9808 * t - 0.01532 * t * t + t * t * t / 7129.0;
  }
  if (y < 1800) {
    double t = y - 1700.0;
    return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000.0)));
  }
  if (y < 1860) {
    double t = y - 1800.0;
    return 13.72 +
           t * (-0.332447 +
                t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 + t * (0.0000121272 +
                                                                          t * (-0.0000001699 + t * 0.000000000875))))));
  }
  if (y < 1900) {
    double t = y - 1860.0;
    return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
  }
  if (y < 1920) {
    double t = y - 1900.0;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - 0.000197 * t)));
  }
  if (y < 1941) {
    double t = y - 1920.0;
    return 21.20 + t * (0.84493 + t * (-0.076100 + 0.0020936 * t));
  }
  if (y < 1961) {
    double t = y - 1950.0;
    return 29.07 + 0.407 * t - t * t / 233.0 + t * t * t / 2547.0;
  }
  if (y < 1986) {
    double t = y - 1975.0;
    return 45.45 + 1.067 * t - t * t / 260.0 - t * t * t / 718.0;
  }
  if (y < 2005) {
    double t = y - 2000.0;
    return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
  }
  // Pairs of year and seconds, which must stay in increasing order of year. The first row has to
  // match the 2005 limit above. The last row is repeated as plain numbers in the two formulas
  // after the table, so a new last row means changing 69.10, 2026 and the 24-year span there too.
  static constexpr double kObserved[][2] = {{2005, 64.69}, {2008, 65.46}, {2010, 66.07}, {2012, 66.60},
                                            {2015, 67.64}, {2017, 68.59}, {2019, 69.22}, {2020, 69.36},
                                            {2022, 69.29}, {2024, 69.20}, {2026, 69.10}};
  constexpr int kCount = sizeof(kObserved) / sizeof(kObserved[0]);
  if (y < kObserved[kCount - 1][0]) {
    for (int i = 1; i < kCount; ++i) {
      if (y < kObserved[i][0]) {
        // Linear interpolation between neighbouring rows: for 2011 the rows of 2010 (66.07) and
        // 2012 (66.60) give f = 0.5 and 66.335 s.
        double f = (y - kObserved[i - 1][0]) / (kObserved[i][0] - kObserved[i - 1][0]);
        return kObserved[i - 1][1] + f * (kObserved[i][1] - kObserved[i - 1][1]);
      }
    }
  }
  if (y < 2050) return 69.10 + 0.5 * (y - 2026.0);
  // The parabola is shifted so that it meets the line above at 2050, where both give 81.10 s. For
  // 2100 this is 230.88 - 149.28 + 81.10 = 162.70 s.
  return longTerm(y) - longTerm(2050.0) + 69.10 + 0.5 * 24.0;
}

void SolarSystemComputer::moonLibration(double jd, float, float, double& librationLatitude,
                                        double& librationLongitude) {
  MoonLibration l = MoonOpticalLibration(jd + deltaT(jd) / 86400.0);
  librationLatitude = l.latitude;
  librationLongitude = l.longitude;
}

// ======================================================================== computing

void SolarSystemComputer::computePositionToParentOfBody(int32_t body, double jd, vecteur3d<double>& out,
                                                        vecteur3d<float>& outFloat) const {
  solar::positionToParentTT(body, jd + deltaT(jd) / 86400.0, false, out);
  outFloat = convertVecteur3d<float>(out);
}

// Calls the elliptic elements directly, so bodies above 9 take them as well, whereas
// positionToParentTT would send those to their full theory.
void SolarSystemComputer::computeEllipticPositionToParentOfBody(int32_t body, double jd, vecteur3d<double>& out,
                                                                vecteur3d<float>& outFloat) const {
  ellipticPositionToParent(body, jd + deltaT(jd) / 86400.0, out);
  outFloat = convertVecteur3d<float>(out);
}

void SolarSystemComputer::computeFromJDStart(double start, double stop, bool ellipticSolution) {
  const int32_t n = numberOfSteps_;
  std::vector<double> dates(n);
  // Both ends are included: 11 steps from 100 to 110 fall on the whole numbers. A single step
  // takes the start alone, which avoids dividing by n - 1 = 0.
  for (int32_t k = 0; k < n; ++k) dates[k] = n == 1 ? start : start + k * (stop - start) / (n - 1);
  applyPendingReloads();
  updateCalculationMemory();
  runSteps(dates.data(), n, ellipticSolution);
}

void SolarSystemComputer::computeForDates(const std::vector<double>& dates, bool ellipticSolution) {
  applyPendingReloads();
  // The arrays must be sized before runSteps, which writes straight through their slots.
  updateCalculationMemory();
  // Dates beyond the number of steps are ignored. A shorter list fills only the first slots and
  // leaves older values in the rest, so the caller must remember how many dates it passed.
  int32_t count = static_cast<int32_t>(std::min<std::size_t>(dates.size(), numberOfSteps_));
  runSteps(dates.data(), count, ellipticSolution);
}

namespace {

// Visual magnitude of a planet from the phase angle (degrees), its distances to
// the Sun and to the observer (AU) and, for Saturn and Uranus, the tilt of the
// equator toward the observer (radians): the photometric fits of Mallama and
// Hilton (2018) used by the astronomical almanacs. NaN for a body without one.
double planetMagnitude(int body, double alphaDeg, double r, double delta, double tilt) {
  const double a = alphaDeg;
  // The distance term, zero when both distances are 1 AU. For Jupiter at r = 5.2 and delta = 4.2
  // it is about 6.70, which at zero phase angle gives magnitude -2.70.
  const double d = 5.0 * std::log10(r * delta);
  switch (body) {
    case 3:
      return d - 0.613 +
             a * (6.3280e-02 +
                  a * (-1.6336e-03 + a * (3.3644e-05 + a * (-3.4265e-07 + a * (1.6893e-09 - a * 3.0334e-12)))));
    case 4:
      if (a <= 163.7) return d - 4.384 + a * (-1.044e-03 + a * (3.687e-04 + a * (-2.814e-06 + a * 8.938e-09)));
      return d + 236.05828 + a * (-2.81914 + a * 8.39034e-03);
    case 5:
      if (a <= 50) return d - 1.601 + a * (0.02267 - a * 0.0001302);
      return d - 0.367 + a * (-0.02573 + a * 0.0003445);
    case 6: {
      if (a <= 12) return d - 9.395 + a * (-3.7e-04 + a * 6.16e-04);
      double x = a / 180.0;
      double f = 1 - 1.507 * x - 0.363 * x * x - 0.062 * x * x * x + 2.809 * x * x * x * x - 1.876 * x * x * x * x * x;
      // The floor of 1e-6 keeps the logarithm finite should the polynomial come near zero.
      return d - 9.428 - 2.5 * std::log10(std::max(f, 1e-6));
    }
    case 7: {
      // The rings brighten Saturn equally from either face, hence the absolute value. With a tilt
      // of 26.7 degrees sb is 0.449, so the rings add about 0.82 magnitude, and another 0.17 at
      // zero phase angle. The fit beyond 6.5 degrees has no ring term.
      double sb = std::fabs(std::sin(tilt));
      if (a <= 6.5) return d - 8.914 - 1.825 * sb + 0.026 * a - 0.378 * sb * std::exp(-2.25 * a);
      return d - 8.94 + a * (2.446e-4 + a * (2.672e-4 + a * (-1.505e-6 + a * 4.767e-9)));
    }
    case 8: return d - 7.110 - 8.4e-04 * std::fabs(tilt / kDegToRad) + a * (6.587e-3 + a * 1.045e-4);
    case 9: return d - 7.00 + a * (7.944e-3 + a * 9.617e-5);
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace

// Fills steps 0 to count - 1 in passes, each reading what the earlier ones wrote. The count must
// not exceed numberOfSteps_, which both callers ensure. An empty run or Mode::None returns before
// anything is changed.
void SolarSystemComputer::runSteps(const double* dates, int32_t count, bool elliptic) {
  Impl& s = *impl_;
  if (mode_ == Mode::None || count <= 0) return;
  s.ellipticSolution = elliptic;
  // Cleared until this run has written its own frames; otherwise the sky pass could combine new
  // positions with matrices of other dates.
  s.skyFramesValid = false;
  const ObserverPlace place = observer();
  for (int32_t k = 0; k < count; ++k) {
    s.jdUT[k] = dates[k];
    // Both time scales are kept because the theories run on TT while the rotation of the bodies
    // follows UT.
    s.jdTT[k] = dates[k] + deltaT(dates[k]) / 86400.0;
  }
  const bool solar = mode_ != Mode::PositionToParent;

  // Positions, body-major so the theories' caches meet consecutive steps.
  for (int b = 0; b < kBodyCount; ++b) {
    if (!bodyIsActive_[b] || !s.positionToParent[b].slot) continue;
    const BodyConstants& c = bodyConstants[b];
    for (int32_t k = 0; k < count; ++k) {
      vecteur3d<double>& p = s.positionToParent[b].slot[k];
      if (b == kMoon && !elliptic)
        s.moon.position(s.jdTT[k], p);
      else
        solar::positionToParentTT(b, s.jdTT[k], elliptic, p);
      s.positionToParentInFloat[b].slot[k] = convertVecteur3d<float>(p);
      if (!solar) continue;

      // Orientation of the equator in the parent's frame (rows of the double matrix).
      matrice4d<double> L{};
      if (b == 0) {
        L = identityMatrice4d<double>();
      } else if (b == kEarth) {
        double m[3][3];
        eclipticJ2000ToTrueEquatorOfDate(s.jdTT[k], m);
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) L.r[4 * i + j] = m[i][j];
        L.r[15] = 1;
      } else {
        // The node moves back at nodePrecession degrees per Julian century: pi / 6574500 is one
        // degree in radians divided by 36525 days. A value of 1 thus turns the node back by one
        // degree in 36525 days.
        double E = c.node * kDegToRad - c.nodePrecession * kPi / 6574500.0 * (s.jdTT[k] - c.elementsEpoch);
        double F = c.tilt * kDegToRad;
        double cE = std::cos(E), sE = std::sin(E), cF = std::cos(F), sF = std::sin(F);
        // The rows are the body's axes in the parent's frame: the first points along the node, the
        // third is the pole. The tilt computation further down reads that pole from elements 8 to
        // 10.
        double rows[16] = {cE, sE, 0, 0, -sE * cF, cE * cF, sF, 0, sE * sF, -cE * sF, cF, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i) L.r[i] = rows[i];
      }
      s.localToParentRotMat[b].slot[k] = L;
      // The float copy is the transpose, so it takes local coordinates to the parent's, while the
      // double matrix goes the other way. The pole sits in elements 2, 6 and 10 here, and indices
      // cannot be carried over from one to the other.
      s.localToParentRotMatInFloat[b].slot[k] = convertMatrice4d<float>(transpose(L));

      // Heliocentric position: the sum along the parent chain, which
      // stops at the Earth or a planet (parents have lower indices).
      vecteur3d<double> h{{0, 0, 0}};
      for (int a = b; a > 0; a = bodyParents[a]) {
        const vecteur3d<double>* own = s.positionToParent[a].slot;
        if (own) {
          // The parent's entry for step k is ready because its whole row was filled earlier in
          // this body loop. That is why parents must have lower numbers; the Moon (2), for
          // example, reads the Earth (1).
          h = h + own[k];
        } else {
          vecteur3d<double> q;
          solar::positionToParentTT(a, s.jdTT[k], elliptic, q);
          h = h + q;
        }
        if (a == 1 || (a >= 3 && a <= 9)) break;
      }
      s.heliocentricPosition[b].slot[k] = h;
      s.heliocentricPositionInFloat[b].slot[k] = convertVecteur3d<float>(h);
      s.shadowRotMatInFloat[b].slot[k] = solar::shadowMatrix(convertVecteur3d<float>(h));

      // Rotation about the axis.
      double A = b == kEarth ? (apparentSiderealTime(s.jdUT[k]) + 180.0) * kDegToRad
                             : (s.jdUT[k] - kJulianDateJ2000) * 23.9344694 / c.rotationPeriod * 2.0 * kPi;
      float Af = static_cast<float>(A);
      matrice4d<float> R{};
      R.r[0] = std::cos(Af);
      R.r[1] = std::sin(Af);
      R.r[4] = -std::sin(Af);
      R.r[5] = std::cos(Af);
      R.r[10] = 1;
      R.r[15] = 1;
      s.planetRotMatInFloat[b].slot[k] = R;
    }
  }

  // The Earth's transforms: heliocentric ecliptic J2000 -> topocentric true
  // equator of date, and equator -> horizon.
  if (skyMode() && bodyIsActive_[1] && s.earthHeliocentricToLocalMat.slot && s.heliocentricPosition[1].slot) {
    const double lat = place.latitude * kDegToRad;
    // Observer on the WGS 84 ellipsoid at sea level, AU.
    constexpr double f = 1.0 / 298.257223563;
    // C and S turn the geographic latitude into distances from the axis and from the equator
    // plane, in equatorial radii. At the equator C is 1, which gives 6378.137 km; at the poles S
    // is 1 - f, which gives about 6356.752 km.
    const double C = 1.0 / std::sqrt(std::cos(lat) * std::cos(lat) + (1 - f) * (1 - f) * std::sin(lat) * std::sin(lat));
    const double S = (1 - f) * (1 - f) * C;
    const double re = 6378.137 / solar::kKmPerAU;
    for (int32_t k = 0; k < count; ++k) {
      const matrice4d<double>& L = s.localToParentRotMat[1].slot[k];
      const vecteur3d<double>& E = s.heliocentricPosition[1].slot[k];
      // Local sidereal time with longitude counted positive to the east. It is the apparent time
      // because L refers to the true equinox of date; the mean time would leave the two out of
      // step by the nutation.
      const double st = (apparentSiderealTime(s.jdUT[k]) + place.longitude) * kDegToRad;
      const double cs = std::cos(st), ss = std::sin(st), cl = std::cos(lat), sl = std::sin(lat);
      vecteur3d<double> north{{-sl * cs, -sl * ss, cl}}, west{{ss, -cs, 0}}, zenith{{cl * cs, cl * ss, sl}};
      vecteur3d<double> O{{re * C * cl * cs, re * C * cl * ss, re * S * sl}};
      // Only the observer's offset from the Earth's centre is dropped. The horizon axes still
      // follow the place, so altitude and azimuth remain defined.
      if (geocentric_) O = {{0, 0, 0}};

      matrice4d<double> A{};
      for (int j = 0; j < 3; ++j) {
        A.at(0, j) = north[j];
        A.at(1, j) = west[j];
        A.at(2, j) = zenith[j];
      }
      A.r[15] = 1;
      s.earthLocalToAltAzimutalMat.slot[k] = A;

      matrice4d<double> H{};
      for (int i = 0; i < 3; ++i) {
        // The matrix computes L (p - E) - O, which puts the observer at the origin. The Earth's
        // own centre maps to -O, below the observer.
        double t = -O[i];
        for (int j = 0; j < 3; ++j) {
          H.at(i, j) = L.r[4 * i + j];
          t -= L.r[4 * i + j] * E[j];
        }
        H.at(i, 3) = t;
      }
      H.r[15] = 1;
      s.earthHeliocentricToLocalMat.slot[k] = H;

      // The Earth's velocity (AU/day) by a central difference over 0.02 day.
      vecteur3d<double> e1, e2;
      solar::positionToParentTT(1, s.jdTT[k] + 0.01, elliptic, e2);
      solar::positionToParentTT(1, s.jdTT[k] - 0.01, elliptic, e1);
      vecteur3d<double> V = (e2 - e1) * (1.0 / 0.02);
      vecteur3d<double> beta{{0, 0, 0}};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) beta[i] += L.r[4 * i + j] * V[j];
      // Speed as a fraction of the speed of light, in the axes of the equator of date: the Earth's
      // 0.0172 AU/day gives about 1e-4, or some 20 arcseconds of aberration. Only the orbital
      // motion enters, not the daily rotation of the observer.
      s.aberrationBeta[k] = beta * solar::kLightDaysPerAU;
    }
    s.skyFramesValid = true;
  }

  // Sky results.
  if (skyMode() && s.skyFramesValid) {
    const vecteur3d<double>* G = s.heliocentricPosition[1].slot;
    for (int b = 0; b < kBodyCount; ++b) {
      if (!bodyIsActive_[b] || !s.ra[b].slot) continue;
      const BodyConstants& c = bodyConstants[b];
      for (int32_t k = 0; k < count; ++k) {
        const vecteur3d<double>& P = s.heliocentricPosition[b].slot[k];
        vecteur3d<double> v;
        if (b == kMoon) {
          v = solar::apparentPlaceOfEarthCompanion(s, k, P, moonGeocentricVelocity(s.jdTT[k]));
        } else {
          // The Sun stays at the origin of this frame and the Earth is only the
          // nadir: light time changes neither.
          const bool lightTime = b != kSun && b != kEarth;
          // The function passed in gives the heliocentric place at another TT instant under the
          // same elliptic choice, so a moon and its planet are both evaluated again for that
          // instant.
          v = solar::apparentPlace(
              s, k, P, [b, elliptic](double t) { return solar::heliocentricAtTT(b, t, elliptic); }, lightTime);
        }
        s.equatorialPosition[b].slot[k] = v;
        // The angle is in radians between -pi and pi and is not brought to 0 to 2 pi. The
        // declination below uses atan2 instead of asin, which stays precise near the poles and
        // needs no unit vector.
        s.ra[b].slot[k] = std::atan2(v[1], v[0]);
        s.de[b].slot[k] = std::atan2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1]));
        vecteur3d<double> w = transformPoint(s.earthLocalToAltAzimutalMat.slot[k], v);
        s.alt[b].slot[k] = std::atan2(w[2], std::sqrt(w[0] * w[0] + w[1] * w[1]));
        // The y axis points west, so the minus sign makes azimuth run from north through east: a
        // body due east has w = (0, -1, 0) and gives pi / 2.
        s.az[b].slot[k] = std::atan2(-w[1], w[0]);
        if (mode_ != Mode::All) continue;

        const vecteur3d<double>& Gk = G[k];
        // From here on the geometric positions seen from the Earth's centre are used, without
        // light time or the observer's offset. D points from the body to the Earth.
        vecteur3d<double> D = Gk - P;
        double distance = norm(P - Gk);
        s.distanceToEarth[b].slot[k] = static_cast<float>(distance);
        s.apparentRadius[b].slot[k] = static_cast<float>(std::atan2(double(c.radius), distance * solar::kKmPerAU));
        vecteur3d<double> pd = cross(P, D);
        // The angle between the direction from the Sun to the body and the one from the body to
        // the Earth, thus pi minus the usual phase angle. The sign comes from the z component of
        // the cross product. For the Moon it is near 0 at new, pi / 2 at first quarter and pi at
        // full, and negative while waning.
        double phase = std::atan2(norm(pd), dot(P, D));
        if (pd[2] < 0) phase = -phase;
        s.phase[b].slot[k] = static_cast<float>(phase);
        // Gk and D both end at the Earth, so the angle between them is the one seen there between
        // the Sun and the body.
        s.elongation[b].slot[k] = static_cast<float>(std::atan2(norm(cross(Gk, D)), dot(Gk, D)));

        // Tilt of the equator toward the observer.
        const matrice4d<double>& L = s.localToParentRotMat[b].slot[k];
        vecteur3d<double> pole =
            transformDirection(s.earthHeliocentricToLocalMat.slot[k], vecteur3d<double>{{L.r[8], L.r[9], L.r[10]}});
        double cosAngle = dot(pole, v) / norm(v);
        // Rounding can carry the cosine just past 1, where acos gives a non-number. The resulting
        // tilt is zero when the line of sight lies in the equator plane and positive when the pole
        // points away from the observer.
        cosAngle = std::max(-1.0, std::min(1.0, cosAngle));
        double tilt = kPi / 2 - std::acos(cosAngle);
        s.tilt[b].slot[k] = static_cast<float>(tilt);

        float magnitude;
        if (b == 0) {
          float g2 = static_cast<float>(dot(Gk, Gk));
          magnitude = 2.5f * std::log10(g2) - 26.73f;
        } else {
          double r2 = dot(P, P), d2 = distance * distance, R2 = dot(Gk, Gk);
          // Law of cosines in the triangle of Sun, body and Earth, solved for the angle at the
          // body. With r = 5.2, distance 4.2 and the Earth at 1 AU it is 43.68 / 43.68 = 1, an
          // angle of zero, as at opposition.
          double cosAlpha = (r2 + d2 - R2) / (2 * std::sqrt(r2 * d2));
          cosAlpha = std::max(-1.0, std::min(1.0, cosAlpha));
          double alpha = std::acos(cosAlpha);
          double alphaDeg = alpha / kDegToRad;
          if (b == kMoon) {
            // The Moon: the photometric fit of the almanacs at the mean distance.
            magnitude = static_cast<float>(-12.73 + 0.026 * alphaDeg + 4e-9 * std::pow(alphaDeg, 4) +
                                           5 * std::log10(std::sqrt(r2) * distance / 0.0025696));
          } else if (b >= 3 && b <= 9) {
            magnitude = static_cast<float>(planetMagnitude(b, alphaDeg, std::sqrt(r2), distance, tilt));
          } else {
            // The phase law of a sphere that scatters light evenly (Lambert): 1 when fully lit, 1
            // / pi at 90 degrees and 0 at 180. It multiplies the sunlight returned by a disc of
            // radius a, and -26.73 is the Sun's magnitude at 1 AU.
            double phi = cosAlpha * (1 - alpha / kPi) + std::sqrt(1 - cosAlpha * cosAlpha) / kPi;
            double a = c.radius / solar::kKmPerAU;
            magnitude = static_cast<float>(-2.5 * std::log10(phi * a * a * 2 * c.albedo / (3 * r2 * d2)) - 26.73);
          }
        }
        s.magnitude[b].slot[k] = magnitude;
      }
    }
  }

  // The selected comet and asteroid.
  if (cometIndex_ != -1 && s.cometHelio.slot) {
    cometComputed_ = cometParameters_.has_value();
    for (int32_t k = 0; k < count; ++k) computeCometStep(dates[k], k);
  }
  if (asteroidIndex_ != -1 && s.asteroidHelio.slot) {
    // The asteroid's parameters are loaded here, once per run and before its steps; for the comet
    // the run only checks that they are present.
    asteroidComputed_ = loadAsteroidParameters();
    for (int32_t k = 0; k < count; ++k) computeAsteroidStep(dates[k], k);
  }
}

// Samples whole orbits instead of a list of dates. Planets and moons are traced in
// PositionToParent mode only, while a selected comet or asteroid is traced in each mode that gave
// it an array.
void SolarSystemComputer::computePastOrbitTillJDStart(double jd, bool) {
  applyPendingReloads();
  updateCalculationMemory();
  Impl& s = *impl_;
  const int32_t n = numberOfSteps_;
  s.skyFramesValid = false;
  if (mode_ == Mode::PositionToParent) {
    for (int b = 0; b < kBodyCount; ++b) {
      if (!bodyIsActive_[b] || !s.positionToParent[b].slot) continue;
      // Dividing by n - 1 puts the first and last samples one full period apart, so the curve
      // closes. With 101 steps each one covers a hundredth of the period.
      const double step = n > 1 ? bodyConstants[b].orbitalPeriod / (n - 1) : 0.0;
      for (int32_t k = 0; k < n; ++k) {
        vecteur3d<double>& p = s.positionToParent[b].slot[k];
        if (b <= 9) {
          // Bodies up to 9 get an orbit centred on jd: 101 steps run from -50 to +50. The
          // planetary moons below start at jd and go back through one period.
          double t = jd + step * (k - n / 2);
          ellipticPositionToParent(b, t + deltaT(t) / 86400.0, p);
        } else {
          double t = jd - step * k;
          solar::positionToParentTT(b, t + deltaT(t) / 86400.0, false, p);
        }
        s.positionToParentInFloat[b].slot[k] = convertVecteur3d<float>(p);
      }
    }
  }
  if (cometIndex_ != -1 && s.cometHelio.slot) {
    cometComputed_ = cometParameters_.has_value();
    double period = cometParameters_ ? cometParameters_->period : NAN;
    // An orbit with no usable period, or one longer than 100000 days, is drawn over 100000 days,
    // about 274 years.
    if (!std::isfinite(period) || period > 100000 || period <= 0) period = 100000;
    const double step = n > 1 ? period / (n - 1) : 0.0;
    const bool ellipticOrbit = cometParameters_ && cometFollowsEllipticSolution(*cometParameters_);
    for (int32_t k = 0; k < n; ++k) {
      // An elliptic orbit starts at jd and runs one period forward. Any other orbit does not
      // close, so its span is centred on jd to show both arms.
      double t = ellipticOrbit ? jd + step * k : jd + step * (k - n / 2);
      s.jdUT[k] = t;
      s.jdTT[k] = t + deltaT(t) / 86400.0;
      computeCometStep(t, k);
    }
  }
  if (asteroidIndex_ != -1 && s.asteroidHelio.slot) {
    asteroidComputed_ = loadAsteroidParameters();
    double a = asteroidParameters_ ? asteroidParameters_->semiMajorAxis : 1.0;
    // Kepler's third law in AU and days: a semi-major axis of 2.77 AU gives about 1684 days. The
    // absolute value keeps pow from returning a non-number for a negative axis, and 1 AU stands in
    // when no parameters were loaded.
    double period = std::pow(std::fabs(a), 1.5) * 365.2568984;
    const double step = n > 1 && std::isfinite(period) ? period / (n - 1) : 0.0;
    for (int32_t k = 0; k < n; ++k) {
      double t = jd + step * k;
      // The comet loop writes the same two date arrays, so with both objects selected they end up
      // holding the asteroid's dates.
      s.jdUT[k] = t;
      s.jdTT[k] = t + deltaT(t) / 86400.0;
      computeAsteroidStep(t, k);
    }
  }
}

}  // namespace velmora

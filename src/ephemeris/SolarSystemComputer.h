#pragma once
// The ephemeris engine of the 29 solar-system bodies (bodyIndex 0 Sun .. 28
// Oberon), one selected comet and one selected asteroid, over a fixed number of
// time steps. Every owner creates its own computers; a computer owned by one
// caller may live on any thread (the theories' caches are per thread).
//
// Contents
//   ObserverPlace, SolarSystemEnvironment   where the place, map time and zones come from
//   SolarSystemComputer
//     modes              computePositionToParentOnly .. computesAll
//     activity           setSolarSystemBody, setPlanetsActive, setAllBodiesActive,
//                        setSatellitesOfPlanet, bodyIsActivePointerOfBody
//     computing          computeFromJDStart, computeForDates, computePastOrbitTillJDStart
//     per-body results   positionToParentOfBody .. tiltAngleRelatedToEarthOfBody (nullptr when absent)
//     slot accessors     pointerTo...: address of the slot holding the current array
//     time               julianDate, julianDateOfMapTime, yearOfDate, deltaT, moonLibration
//     comets, asteroids  element files, selection, descriptions, per-step results
//     seasons            julianDayOfSpringEquinox .. jdLengthOfWinter
//
// Units: Julian dates on the map time's scale (UT; the theories are evaluated
// at TT = UT + ΔT), positions in AU in the heliocentric ecliptic frame of J2000,
// angles in radians. Sky coordinates are topocentric apparent places referred
// to the true equator and equinox of date (precession IAU 1976, nutation IAU
// 1980, light time, annual aberration; no refraction), so that they share one
// frame with the apparent sidereal time the horizon is built from. The Moon
// travels with the Earth: its annual aberration and the Earth's motion over its
// light time cancel, so it takes only the light time of its own motion around
// the Earth.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ephemeris/BodyPositions.h"
#include "formats/CometAsteroidRecords.h"
#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace velmora {

// The per-body parameter table as the space view reads it: the radius (km) at
// byte 0, the sprite size at byte 4, the texture angle (degrees) at byte 16 and
// the orbit's semi-major axis (AU, relative to the parent) at byte 72.
inline const BodyConstants (&bodyParameters)[kBodyCount] = bodyConstants;
static_assert(offsetof(BodyConstants, radius) == 0 && offsetof(BodyConstants, sizeExponent) == 4 &&
              offsetof(BodyConstants, primeMeridian) == 16 && offsetof(BodyConstants, semiMajorAxis) == 72);

// An observer on the Earth: degrees, east longitude and north (geodetic) latitude positive.
struct ObserverPlace {
  double longitude = 0;
  double latitude = 0;
};

// The services the computers read the observer and the map time from. The
// geolocation and time managers install their answers at start-up. Without
// them the place and its time zone are read from the stored present location
// (settings key GeolocationManager_presentLocation: Latitude, Longitude,
// TimeZone/FullName), else the geolocation manager's default place (the one the
// user sees named before any place was stored) in its zone, and the map time is
// now. Every function may be called from any thread.
struct SolarSystemEnvironment {
  std::function<ObserverPlace()> presentPlace;
  std::function<Date()> mapDate;
  // Seconds east of GMT of the present place's time zone at that date.
  std::function<int32_t(Date)> presentZoneSecondsFromGMT;
};

class SolarSystemComputer {
 public:
  static void setEnvironment(SolarSystemEnvironment environment);

  explicit SolarSystemComputer(uint32_t numberOfSteps);
  ~SolarSystemComputer();
  SolarSystemComputer(const SolarSystemComputer&) = delete;
  SolarSystemComputer& operator=(const SolarSystemComputer&) = delete;

  int32_t numberOfSteps() const { return numberOfSteps_; }

  // ---- observer -------------------------------------------------------
  // A fixed observer for this computer instead of the present place (a
  // background owner passes a snapshot; nullopt returns to the present place).
  void setObserverPlace(std::optional<ObserverPlace> place);
  // Observer at the Earth's centre instead of its surface (geocentric places).
  void setGeocentric(bool geocentric);

  // ---- modes and activity --------------------------------------------
  void computePositionToParentOnly();
  void computeSolarSystemCoordinatesOnly();
  void computeCoordinatesInTheSky();
  void computesAll();

  // Activating a body also activates the Sun and the body's parent.
  void setSolarSystemBody(int32_t index, bool active);
  // Sun, Earth and Mercury to Neptune (not the Moon).
  void setPlanetsActive(bool active);
  void setAllBodiesActive(bool active);
  // The moons of planet 1 (the Moon), 5, 6, 7 or 8; activating also activates the planet.
  void setSatellitesOfPlanet(int32_t planet, bool active);
  bool* bodyIsActivePointerOfBody(int32_t index);
  bool bodyIsActive(int32_t index) const;
  void setNeedsMemoryUpdate() { memoryUpdateIsNeeded_ = true; }
  // Allocates what the mode needs for the active bodies, releases the rest.
  void updateCalculationMemory();

  // ---- computing ------------------------------------------------------
  // Steps at start + k·(stop - start)/(n - 1) (Julian dates, UT); one step: start.
  // With ellipticSolution, bodies 0 to 9 come from their mean elements.
  void computeFromJDStart(double start, double stop, bool ellipticSolution);
  // Step k at dates[k], for min(dates.size(), numberOfSteps) steps.
  void computeForDates(const std::vector<double>& dates, bool ellipticSolution);
  // One orbital period of every active body around (planets) or before (moons)
  // jd; positions to parent only in that mode. Comet and asteroid always.
  void computePastOrbitTillJDStart(double jd, bool ellipticSolution);

  // Position of `body` relative to its parent at Julian date jd (UT), AU,
  // ecliptic J2000: from its theory, or from its mean elements.
  void computePositionToParentOfBody(int32_t body, double jd, vecteur3d<double>& out, vecteur3d<float>& outFloat) const;
  void computeEllipticPositionToParentOfBody(int32_t body, double jd, vecteur3d<double>& out,
                                             vecteur3d<float>& outFloat) const;

  // ---- per-body results (nullptr when the array does not exist) --------
  const vecteur3d<double>* positionToParentOfBody(int32_t b) const;            // AU
  const vecteur3d<float>* positionToParentInFloatOfBody(int32_t b) const;      // AU
  const vecteur3d<double>* heliocentricPositionOfBody(int32_t b) const;        // AU
  const vecteur3d<float>* heliocentricPositionInFloatOfBody(int32_t b) const;  // AU
  // Topocentric apparent position, true equator of date, AU.
  const vecteur3d<double>* equatorialPositionOfBody(int32_t b) const;
  const matrice4d<double>* localToParentRotMatOfBody(int32_t b) const;
  const matrice4d<float>* localToParentRotMatInFloatOfBody(int32_t b) const;
  const matrice4d<float>* shadowRotMatInFloatBody(int32_t b) const;
  const matrice4d<float>* planetRotMatInFloatBody(int32_t b) const;
  const double* raOfBody(int32_t b) const;                      // radians, -π..π
  const double* deOfBody(int32_t b) const;                      // radians
  const double* altOfBody(int32_t b) const;                     // radians, no refraction
  const double* azOfBody(int32_t b) const;                      // radians from north through east, -π..π
  const float* phaseOfBody(int32_t b) const;                    // signed phase angle, radians
  const float* elongationOfBody(int32_t b) const;               // radians, 0..π
  const float* apparentRadiusOfBody(int32_t b) const;           // radians
  const float* distanceToEarthOfBody(int32_t b) const;          // AU (geometric, geocentric)
  const float* magnitudeOfBody(int32_t b) const;                // visual magnitude
  const float* tiltAngleRelatedToEarthOfBody(int32_t b) const;  // radians
  // Per step: heliocentric ecliptic J2000 -> topocentric equatorial of date
  // (column-major, translation included), and equatorial -> (north, west, zenith).
  const matrice4d<double>* earthHeliocentricToLocalMat() const;
  const matrice4d<double>* earthLocalToAltAzimutalMat() const;

  vecteur3d<float>* const* pointerToPositionToParentInFloatOfBody(int32_t b) const;
  vecteur3d<float>* const* pointerToHeliocentricPositionInFloatOfBody(int32_t b) const;
  matrice4d<float>* const* pointerToLocalToParentRotMatInFloatOfBody(int32_t b) const;
  matrice4d<float>* const* pointerToShadowRotMatInFloatBody(int32_t b) const;
  matrice4d<float>* const* pointerToPlanetRotMatInFloatBody(int32_t b) const;
  vecteur3d<float>* const* pointerToCometHeliocentricPositionInFloat() const;
  vecteur3d<float>* const* pointerToAsteroidHeliocentricPositionInFloat() const;

  // ---- time -------------------------------------------------------------
  // Julian date (UT, whole seconds) of a date read as the present place's local clock time.
  static double julianDate(Date date);
  double julianDateOfMapTime() const;
  // The map time: seconds since 2001-01-01 UTC.
  static Date mapDate();
  // Gregorian year of the date in the device's time zone.
  static int32_t yearOfDate(Date date);
  // TT - UT at Julian date jd (UT), seconds.
  static double deltaT(double jd);
  // The Moon's optical libration at jd (UT): latitude b' and longitude l', degrees.
  // The observer's longitude and latitude do not change the result.
  static void moonLibration(double jd, float longitude, float latitude, double& librationLatitude,
                            double& librationLongitude);

  // ---- comets and asteroids ----------------------------------------------
  // Re-reads the comet report and finds the comet file; the selection stays.
  void setCometsCatalogues();
  // Re-reads the asteroid description list and finds the three asteroid files.
  void setAsteroidsCatalogues();
  uint32_t nbComets() const;
  uint32_t nbAsteroids() const;
  uint32_t nbAsteroidsIndexes() const;
  const std::string& asteroidsFilePath() const { return asteroidsFilePath_; }
  const std::string& asteroidsIndexesFilePath() const { return asteroidsIndexesFilePath_; }
  const std::string& asteroidsInfoFilePath() const { return asteroidsInfoFilePath_; }
  const std::string& cometsFilePath() const { return cometsFilePath_; }

  // 0..nbComets-1 selects that comet (and loads its record), anything else none.
  void setCometActive(int32_t index);
  void setCometInactive();
  void setAsteroidActive(int32_t index);
  void setAsteroidInactive();
  int32_t cometIndex() const { return cometIndex_; }
  int32_t asteroidIndex() const { return asteroidIndex_; }
  bool loadCometParameters();
  bool loadAsteroidParameters();
  const std::optional<CometV2>& cometParameters() const { return cometParameters_; }
  const std::optional<Asteroid>& asteroidParameters() const { return asteroidParameters_; }

  // Description of comet `index` (null Value when it can't be read):
  // "code", "name", "inclination", "eccentricity", "period", "elementsDate", "semiMajorAxis".
  Value cometData(int32_t index);
  // Description of asteroid `index` (null Value when it can't be read):
  // "name", "inclination", "eccentricity", "period", "diameter", "composition",
  // "meteorit", "semiMajorAxis" and, when known, "additionalInformation".
  Value asteroidData(uint32_t index);
  static std::string compositionForTaxonomyCode(char code);
  static std::string meteoritForTaxonomyCode(char code);
  // Whether the record is a dwarf planet or a candidate (list read afresh).
  bool isMinorPlanet(uint32_t index) const;
  // True when the comet follows the elliptic solution (e < 0.98 and a finite, non-zero period).
  static bool cometFollowsEllipticSolution(const CometV2& comet);
  // Heliocentric position (AU, ecliptic J2000) of a comet / asteroid at jd (TT).
  static vecteur3d<double> cometHeliocentricPosition(const CometV2& comet, double jdTT, double* sizeOfOrbit = nullptr);
  static vecteur3d<double> asteroidHeliocentricPosition(const Asteroid& asteroid, double jdTT);

  // The size of the loaded comet's / asteroid's orbit, AU: the semi-major axis
  // of an ellipse, the perihelion distance of a parabola or hyperbola.
  float loadedCometSemiMajorAxis() const { return loadedCometSemiMajorAxis_; }
  float loadedAsteroidSemiMajorAxis() const { return loadedAsteroidSemiMajorAxis_; }

  // Per-step results of the selected comet and asteroid (nullptr when none).
  // The azimuths run from north through west (the catalogues negate them).
  // A step whose elements could not be read holds non-numbers, never the
  // position of an earlier computation.
  const vecteur3d<float>* cometHeliocentricPositionInFloat() const;
  const matrice4d<float>* cometOrientationToSun() const;
  const float* cometMagnitude() const;
  const float* cometRa() const;
  const float* cometDe() const;
  const float* cometAlt() const;
  const float* cometAz() const;
  const float* cometDistance() const;
  const vecteur3d<float>* asteroidHeliocentricPositionInFloat() const;
  const matrice4d<float>* asteroidOrientationToSun() const;
  const float* asteroidMagnitude() const;
  const float* asteroidRa() const;
  const float* asteroidDe() const;
  const float* asteroidAlt() const;
  const float* asteroidAz() const;
  const float* asteroidDistance() const;
  // Whether the last computation could read the selected asteroid's elements.
  bool asteroidComputed() const { return asteroidComputed_; }
  bool cometComputed() const { return cometComputed_; }

  // ---- seasons (Julian ephemeris days; lengths in days) --------------------
  static double julianDayOfSpringEquinox(int32_t year);
  static double julianDayOfSummerSolstice(int32_t year);
  static double julianDayOfAutumnEquinox(int32_t year);
  static double julianDayOfWinterSolstice(int32_t year);
  static double jdLengthOfSpring(int32_t year);
  static double jdLengthOfSummer(int32_t year);
  static double jdLengthOfAutumn(int32_t year);
  static double jdLengthOfWinter(int32_t year);
  // First estimate of event 0 (March) .. 3 (December) before refinement.
  static double seasonFirstEstimate(int32_t year, int event);

  struct Impl;

 private:
  enum class Mode { None, PositionToParent, SolarSystem, Sky, All };
  bool skyMode() const { return mode_ == Mode::Sky || mode_ == Mode::All; }
  void setMode(Mode m);
  void runSteps(const double* dates, int32_t count, bool ellipticSolution);
  void applyPendingReloads();
  ObserverPlace observer() const;
  void computeCometStep(double jd, int32_t step);
  void computeAsteroidStep(double jd, int32_t step);
  void computeMinorBodySky(const vecteur3d<double>& helio, double jdTT, int32_t step, bool comet,
                           const std::function<vecteur3d<double>(double)>& positionAt);

  int32_t numberOfSteps_;
  Mode mode_ = Mode::None;
  bool memoryUpdateIsNeeded_ = true;
  bool bodyIsActive_[kBodyCount] = {};
  std::optional<ObserverPlace> fixedPlace_;
  bool geocentric_ = false;

  std::string cometsFilePath_, cometsReportPath_;
  uint32_t nbComets_ = 0;
  int32_t cometIndex_ = -1;
  std::optional<CometV2> cometParameters_;
  float loadedCometSemiMajorAxis_ = 1.0f;
  bool cometComputed_ = false;

  std::string asteroidsFilePath_, asteroidsInfoFilePath_, asteroidsIndexesFilePath_;
  uint32_t nbAsteroids_ = 0, nbAsteroidsIndexes_ = 0;
  int32_t asteroidIndex_ = -1;
  std::optional<Asteroid> asteroidParameters_;
  float loadedAsteroidSemiMajorAxis_ = 1.0f;
  std::shared_ptr<const Value> asteroidsInfo_;
  bool asteroidComputed_ = false;

  std::shared_ptr<std::atomic<bool>> cometsReloadPending_, asteroidsReloadPending_;
  ObserverToken cometsObserver_, asteroidsObserver_;

  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora

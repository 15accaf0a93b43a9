/*
 * Computes satellite positions, tracks and passes by reading a record from the elements file,
 * building a checked orbit from its two lines and propagating it to minutes after the orbit's
 * epoch. The resulting Earth-centred state is turned into ground coordinates or into a look angle
 * from the observer's site. The public queries that take an index refresh the stored observer
 * first, and the helpers then use it as it stands. Pass searches also share one lazily built Sun
 * computer. The repeating timer simply runs the single-satellite description again and hands the
 * result to the delegate.
 */
#include "orbit/SatellitesComputer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ephemeris/SolarSystemComputer.h"
#include "formats/RecordFile.h"
#include "maths/Angles.h"
#include "orbit/cOrbit.h"
#include "orbit/cSite.h"
#include "platform/foundation/CivilDate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "services/GeolocationManager.h"
#include "services/ResourceFiles.h"

namespace velmora {

namespace {

constexpr double kJulianDateOf2001 = 2451910.5;  // 2001-01-01 00:00 UTC
constexpr double kKmPerAU = 149597870.691;
constexpr double kEarthRadiusKm = 6378.135;  // the orbit library's equatorial radius (WGS-72)
// A track longer than this many revolutions is cut (360 points per revolution).
constexpr int32_t kMaxRevolutions = 1000;

// Epoch YYDDD.DDDDDDDD as (year, day of year with fraction); false when not a usable number.
bool splitEpoch(double epoch, int64_t& year, double& day) {
  // The bounds keep the year part within 0 to 99. NaN and infinity are refused first, since
  // converting them to an integer is undefined.
  if (!std::isfinite(epoch) || epoch < 0 || epoch >= 100000.0) return false;
  const int64_t yy = static_cast<int64_t>(epoch / 1000.0);
  // Two-digit years turn over at 57: 24045.5 gives yy = 24, year 2024 and day 45.5, which is noon
  // on 14 February, while 98001.0 gives 1998 and day 1.
  year = yy < 57 ? 2000 + yy : 1900 + yy;
  day = epoch - 1000.0 * static_cast<double>(yy);
  return true;
}

// Date (seconds since 2001-01-01 UTC) of 0 h on 1 January of `year`.
Date startOfYear(int64_t year) {
  // Whole civil days times 86400, so leap seconds are not counted. 2001 gives 0, and 2000 gives
  // -366 days, or -31622400 seconds.
  return static_cast<double>(daysFromCivil(year, 1, 1) - daysFromCivil(2001, 1, 1)) * 86400.0;
}

double julianDateOfDate(Date date) { return kJulianDateOf2001 + date / 86400.0; }

// The epoch number YYDDD.DDDDDDDD of a checked first element line (columns 19 to 32).
double epochNumber(const std::string& line1) {
  // Columns 19 to 32 are offset 18 and 14 characters, so a line of at least 32 characters yields
  // the full field. If strtod consumes nothing the answer is NaN, which splitEpoch refuses and
  // dateForEpoch passes on as a NaN date.
  if (line1.size() < 32) return std::nan("");
  std::string text = line1.substr(18, 14);
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? std::nan("") : value;
}

// Minutes after the orbit's own epoch (UT) of a date.
double minutesAfterEpoch(const OrbitLib::cOrbit& orbit, Date date) {
  // Both terms are Julian dates in days, so the difference times 1440 is in minutes, negative for
  // a date before the epoch. This is the time argument that position() is given throughout.
  return (julianDateOfDate(date) - orbit.epoch().date()) * 1440.0;
}

Value floatsData(const std::vector<float>& values) {
  Value::Bytes bytes(values.size() * sizeof(float));
  // The floats are copied as raw bytes in the machine's own byte order, four per value, so a
  // reader must take them back as floats. The copy is skipped for an empty vector, whose data()
  // may be null.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return Value(std::move(bytes));
}

// An orbit of a record whose element lines pass the library's checks; nullptr (logged) otherwise.
std::unique_ptr<OrbitLib::cOrbit> orbitOf(const std::string& name, const std::string& line1, const std::string& line2) {
  // Two gates: the element lines must parse, then the orbit built from them must start without
  // error. A non-null result can still fail at a particular time, so callers also test what
  // position() returns.
  OrbitLib::cElementSet set(name, line1, line2);
  if (!set.isValid()) {
    logLine("Warning, satellite \"%s\" has unusable element lines (%s)", name.c_str(), describe(set.error()));
    return nullptr;
  }
  auto orbit = std::make_unique<OrbitLib::cOrbit>(set);
  if (orbit->error() != OrbitLib::OrbitError::None) {
    logLine("Warning, satellite \"%s\" cannot be propagated (%s)", name.c_str(), describe(orbit->error()));
    return nullptr;
  }
  return orbit;
}

}  // namespace

// ======================================================================== life cycle

SatellitesComputer::SatellitesComputer() { refreshObserver(); }

SatellitesComputer::~SatellitesComputer() { stopUpdates(); }

void SatellitesComputer::refreshObserver() {
  // The geolocation manager stores every new present location under this key;
  // reading it here, rather than once at creation, follows a change of place.
  // Before any place is stored the sky shows the default place: the passes, and the
  // Sun that decides whether they are seen, are for that place too, not for 0, 0.
  const StoredPlace place = GeolocationManager::storedPresentPlaceOrDefault();
  observerLatitude_ = static_cast<float>(place.latitude);
  observerLongitude_ = static_cast<float>(place.longitude);
}

// ======================================================================== time

Date SatellitesComputer::utcDate() { return Clock::current()->now(); }

Date SatellitesComputer::dateForEpoch(double epoch) {
  int64_t year;
  double day;
  if (!splitEpoch(epoch, year, day)) return std::nan("");
  const double wholeDay = std::floor(day);
  const double seconds = std::floor((day - wholeDay) * 86400.0);
  // Days of the year count from 1, hence the minus one. Epoch 1001.5 splits into 2001 and day 1.5;
  // the whole day adds 0 and the half day 43200 seconds, so the date is noon on 1 January 2001.
  return startOfYear(year) + (wholeDay - 1.0) * 86400.0 + seconds;
}

double SatellitesComputer::minutesOfDate(Date date, double epoch) {
  int64_t year;
  double day;
  if (!splitEpoch(epoch, year, day)) return std::nan("");
  // The epoch with its fraction of a second: a second is 7 km along a low orbit.
  const Date exact = startOfYear(year) + (day - 1.0) * 86400.0;
  return (date - exact) / 60.0;
}

// ======================================================================== records

std::optional<SatelliteRecord> SatellitesComputer::readSatellite(uint32_t index) const {
  std::optional<std::string> path = ResourceFiles::pathForResource(kSatelliteElementsFile);
  std::optional<uint64_t> size = path ? fileSize(*path) : std::nullopt;
  if (!size) {
    logLine("Warning, the satellitesElements.bin file has not been found");
    return std::nullopt;
  }
  // Integer division leaves out an incomplete record at the end of the file. Valid indexes run
  // from 0 to count - 1, and an empty file refuses them all.
  const uint64_t count = *size / SatelliteRecord::kSize;
  if (index >= count) {
    logLine("Warning, satellite %u is past the %llu records of satellitesElements.bin", index,
            static_cast<unsigned long long>(count));
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes = readRecord(*path, index, SatelliteRecord::kSize);
  std::optional<SatelliteRecord> record = bytes ? SatelliteRecord::decode(*bytes) : std::nullopt;
  if (!record) logLine("Warning, satellite %u could not be read from satellitesElements.bin", index);
  return record;
}

// ======================================================================== positions

bool SatellitesComputer::appendPositionForSatellitesElements(Value& satellite, Date date) {
  Value::Dictionary* d = satellite.asDictionary();
  if (!d) return false;
  const std::string name = satellite["name"].toString();
  const std::string line1 = satellite["line1"].toString();
  std::unique_ptr<OrbitLib::cOrbit> orbit = orbitOf(name, line1, satellite["line2"].toString());
  if (!orbit) return false;
  OrbitLib::cEci eci;
  // This is the last check that can fail, and the position keys are set only after it, so a
  // failure does not leave a half-filled set of them.
  if (orbit->position(minutesAfterEpoch(*orbit, date), eci) != OrbitLib::OrbitError::None) return false;
  const OrbitLib::cSite site(observerLatitude_, observerLongitude_, 0.0);
  const OrbitLib::cCoordGeo geo = eci.toGeo();
  const OrbitLib::cCoordTopo look = site.GetLookAngle(eci);
  const OrbitLib::cVector& v = eci.velocity();
  const float height = static_cast<float>(geo.m_Alt);
  // Cosine of the angle, seen from the Earth's centre, between the point under the satellite and
  // its horizon, on a sphere of 6400 km. A height of 400 km gives 6400 / 6800 = 0.941, about 19.75
  // degrees. Negative heights count as 0, which keeps the ratio at 1 or less, where acos is
  // defined.
  const float ratio = 6400.0f / (std::max(height, 0.0f) + 6400.0f);

  d->set("epoch", Value::date(dateForEpoch(epochNumber(line1))));
  d->set("lat", static_cast<float>(geo.m_Lat * kRadToDeg));
  d->set("lon", static_cast<float>(geo.m_Lon * kRadToDeg));
  d->set("height", height);
  d->set("az", static_cast<float>(look.m_Az * kRadToDeg));
  d->set("alt", static_cast<float>(look.m_El * kRadToDeg));
  d->set("range", static_cast<float>(look.m_Range));
  d->set("rangeRate", static_cast<float>(look.m_RangeRate));
  d->set("speed", std::sqrt(static_cast<float>(v.m_x * v.m_x + v.m_y * v.m_y + v.m_z * v.m_z)));
  d->set("visibilityAngle", static_cast<float>(std::acos(ratio) * kRadToDeg));
  return true;
}

Value SatellitesComputer::satellitesElementsForIndex(uint32_t index) {
  // Needed before the position is added, because appendPositionForSatellitesElements works from
  // the stored observer and does not refresh it.
  refreshObserver();
  std::optional<SatelliteRecord> r = readSatellite(index);
  if (!r) return Value();
  Value::Dictionary d;
  d.set("name", r->name);
  d.set("line1", r->line1);
  d.set("line2", r->line2);
  d.set("internationalDesignator", r->internationalDesignator);
  d.set("noradCatalogNumber", r->noradCatalogNumber);
  d.set("ownership", r->ownership);
  d.set("launchDate", r->launchDate);
  d.set("launchSite", r->launchSite);
  d.set("decayDate", r->decayDate);
  d.set("orbitalPeriod", r->orbitalPeriod);
  d.set("inclination", r->inclination);
  d.set("apogeeAltitude", r->apogeeAltitude);
  d.set("perigeeAltitude", r->perigeeAltitude);
  d.set("radarCrossSection", r->radarCrossSection);
  d.set("kind", "Sat");
  d.set("index", static_cast<int64_t>(index));
  Value satellite(std::move(d));
  // The dictionary is completed in place. If the orbit fails, the record fields are dropped too,
  // so a caller gets either a full description or a null Value.
  if (!appendPositionForSatellitesElements(satellite, utcDate())) return Value();
  return satellite;
}

// ======================================================================== tracks

Value SatellitesComputer::trajectory(uint32_t index, Date date, int32_t nbRevolutions, bool geographic) {
  refreshObserver();
  std::optional<SatelliteRecord> r = readSatellite(index);
  if (!r) return Value();
  std::unique_ptr<OrbitLib::cOrbit> orbit = orbitOf(r->name, r->line1, r->line2);
  if (!orbit) return Value();
  if (nbRevolutions > kMaxRevolutions) {
    logLine("Warning, a track of %d revolutions of \"%s\" is cut to %d", nbRevolutions, r->name.c_str(),
            kMaxRevolutions);
    nbRevolutions = kMaxRevolutions;
  }
  // A negative count becomes 0 and gives an empty track. With the cut above, n is at most 360000,
  // which bounds the memory reserved and keeps the product within 32 bits.
  const int32_t n = std::max(nbRevolutions, 0) * kPointsPerRevolution;
  // Mean motion is in revolutions per day: 15 gives a period of 1440 / 15 = 96 minutes and a step
  // of 96 / 360 minutes, or 16 seconds.
  const double step = (1440.0 / orbit->meanMotion()) / kPointsPerRevolution;  // minutes
  const double t0 = minutesAfterEpoch(*orbit, date);
  const OrbitLib::cSite site(observerLatitude_, observerLongitude_, 0.0);

  // The vectors change meaning with the mode: latitude, longitude and height in the geographic
  // case, elevation and azimuth with c unused otherwise. The key "altitudes" therefore holds
  // kilometres from c in one result and degrees from a in the other.
  std::vector<float> a, b, c;
  a.reserve(n), b.reserve(n);
  if (geographic) c.reserve(n);
  for (int32_t k = 0; k < n; ++k) {
    OrbitLib::cEci eci;
    // Each time from the start, not by repeated addition, so the steps stay even.
    if (orbit->position(t0 + k * step, eci) != OrbitLib::OrbitError::None) break;  // the library logged it
    if (geographic) {
      const OrbitLib::cCoordGeo geo = eci.toGeo();
      a.push_back(static_cast<float>(geo.m_Lat * kRadToDeg));
      b.push_back(static_cast<float>(geo.m_Lon * kRadToDeg));
      c.push_back(static_cast<float>(geo.m_Alt));
    } else {
      const OrbitLib::cCoordTopo look = site.GetLookAngle(eci);
      a.push_back(static_cast<float>(look.m_El * kRadToDeg));
      b.push_back(static_cast<float>(look.m_Az * kRadToDeg));
    }
  }
  // Counted from the points stored, not from n, because the loop stops at the first time the orbit
  // cannot be propagated to. A shortened track is still returned, with nbPoints matching its
  // arrays.
  const int64_t points = static_cast<int64_t>(a.size());
  Value::Dictionary d;
  if (geographic) {
    d.set("latitudes", floatsData(a));
    d.set("longitudes", floatsData(b));
    d.set("altitudes", floatsData(c));
  } else {
    d.set("altitudes", floatsData(a));
    d.set("azimuths", floatsData(b));
  }
  d.set("nbPoints", points);
  return Value(std::move(d));
}

Value SatellitesComputer::geographicTrajectory(uint32_t index, Date date, int32_t nbRevolutions) {
  return trajectory(index, date, nbRevolutions, true);
}

Value SatellitesComputer::altitudeTrajectory(uint32_t index, Date date, int32_t nbRevolutions) {
  return trajectory(index, date, nbRevolutions, false);
}

// ======================================================================== passes

SolarSystemComputer& SatellitesComputer::sunComputer() {
  // Built on the first pass search and kept for later ones. Body 0 is the one read as the Sun; it
  // is switched on after the others are switched off, so that the blanket call does not undo it.
  // The observer is not set here: computeNextPasses does that on each search, as the place may
  // have changed.
  if (!sun_) {
    sun_ = std::make_unique<SolarSystemComputer>(1);
    sun_->computeCoordinatesInTheSky();
    sun_->setAllBodiesActive(false);
    sun_->setSolarSystemBody(0, true);
    sun_->computesAll();
  }
  return *sun_;
}

bool SatellitesComputer::isSunlit(const OrbitLib::cVector& satellite, const OrbitLib::cVector& sun) {
  // From the satellite: the Earth's centre at -r, the Sun's at s - r. The Sun's
  // centre decides (its disc is half a degree wide).
  const OrbitLib::cVector toSun = sun.diff(satellite);
  const double r = satellite.magnitude(), d = toSun.magnitude();
  if (r <= kEarthRadiusKm) return false;  // below the surface: no meaningful answer, call it dark
  if (d <= 0) return true;
  // Angular radius of the Earth seen from the satellite. At 400 km up, r is 6778 km and the radius
  // is about 70.2 degrees. The satellite is lit when the Sun's centre lies further than that from
  // the Earth's centre: a Sun straight behind the Earth is at 0 degrees, so dark, and one straight
  // overhead at 180, so lit.
  const double earthRadius = std::asin(kEarthRadiusKm / r);
  // Rounding can push the quotient just past 1 when the directions line up; without the clamp acos
  // would then return NaN.
  const double cosSeparation = std::clamp(-satellite.dot(toSun) / (r * d), -1.0, 1.0);
  return std::acos(cosSeparation) > earthRadius;
}

Value SatellitesComputer::computeNextPasses(uint32_t index) {
  refreshObserver();
  std::optional<SatelliteRecord> r = readSatellite(index);
  if (!r) return Value();
  std::unique_ptr<OrbitLib::cOrbit> orbit = orbitOf(r->name, r->line1, r->line2);
  if (!orbit) return Value();

  SolarSystemComputer& sun = sunComputer();
  sun.setObserverPlace(ObserverPlace{observerLongitude_, observerLatitude_});
  const OrbitLib::cSite site(observerLatitude_, observerLongitude_, 0.0);
  const Date now = utcDate();
  const double t0 = minutesAfterEpoch(*orbit, now);
  // With 360 steps per revolution, the 3600 steps of the search cover ten revolutions. At 15
  // revolutions per day that is 16 seconds a step and 16 hours in all.
  const double step = (1440.0 / orbit->meanMotion()) / kPointsPerRevolution;

  // Holds what is gathered between a rise and the following set. The three vectors grow together,
  // so one index names the same step in each. maxAltitude starts below any possible elevation, so
  // the first sample replaces it.
  struct OpenPass {
    Date risingDate = 0;
    float maxAltitude = -99;
    float azimuthForMaxAltitude = 0;
    std::vector<float> altitudes, azimuths;
    std::vector<OrbitLib::cVector> positions;  // km, for the shadow test
  };
  std::optional<OpenPass> pass;
  Value::Array passes;
  float previous = 0;

  for (int32_t k = 0; k < kPassSearchSteps; ++k) {
    const double t = t0 + k * step;
    OrbitLib::cEci eci;
    if (orbit->position(t, eci) != OrbitLib::OrbitError::None) break;  // decayed: the passes found so far
    const OrbitLib::cCoordTopo look = site.GetLookAngle(eci);
    const float el = static_cast<float>(look.m_El * kRadToDeg);
    const float az = static_cast<float>(look.m_Az * kRadToDeg);
    // The first step only supplies an elevation to compare with. A satellite already up at the
    // start has no rise in the search, so no pass is opened for it and its setting is passed over
    // by the test on pass below.
    if (k == 0) {
      previous = el;
      continue;
    }
    if (pass) {
      pass->altitudes.push_back(el);
      pass->azimuths.push_back(az);
      pass->positions.push_back(eci.position());
      if (el > pass->maxAltitude) {
        pass->maxAltitude = el;
        pass->azimuthForMaxAltitude = az;
      }
    }
    // Crossings are not refined between steps: a rise is dated at the first step found above the
    // horizon, so it can be late by up to one step.
    const Date stepDate = now + (t - t0) * 60.0;
    if (el > 0 && previous < 0) {
      pass.emplace();
      pass->risingDate = stepDate;
    } else if (el < 0 && previous > 0 && pass) {
      // The Sun at the rising instant itself (UT), for this observer, from
      // the full theory: the mean-element Sun is a degree off, enough to
      // misjudge twilight.
      const double jd = julianDateOfDate(pass->risingDate);
      sun.computeFromJDStart(jd, jd, false);
      // If the Sun's altitude is not available it becomes NaN. The comparison with
      // kVisibleSunAltitude is then false, so the pass is reported as not visible.
      const double sunAlt = sun.altOfBody(0) ? sun.altOfBody(0)[0] * kRadToDeg : std::nan("");
      const double sunAz = sun.azOfBody(0) ? sun.azOfBody(0)[0] * kRadToDeg : std::nan("");
      std::vector<uint8_t> sunlit(pass->positions.size(), 0);
      bool visible = false;
      if (const vecteur3d<double>* s = sun.equatorialPositionOfBody(0)) {
        // Converted from astronomical units to kilometres to match the stored satellite positions.
        // This one Sun position, taken at the rise, serves all samples of the pass.
        const OrbitLib::cVector sunKm((*s)[0] * kKmPerAU, (*s)[1] * kKmPerAU, (*s)[2] * kKmPerAU);
        for (std::size_t i = 0; i < sunlit.size(); ++i) {
          sunlit[i] = isSunlit(pass->positions[i], sunKm) ? 1 : 0;
          // The sample of the setting step is stored before the crossing is noticed and is already
          // below the horizon, so the altitude test keeps it from making a pass visible.
          visible = visible || (sunlit[i] && pass->altitudes[i] > 0);
        }
      }
      visible = visible && sunAlt < kVisibleSunAltitude;
      Value::Dictionary d;
      d.set("risingDate", Value::date(pass->risingDate));
      d.set("visibilityTime", static_cast<double>(stepDate - pass->risingDate));
      d.set("maxAltitude", pass->maxAltitude);
      d.set("azimuthForMaxAltitude", pass->azimuthForMaxAltitude);
      d.set("sunAltitude", sunAlt);
      d.set("sunAzimuth", sunAz);
      d.set("altitudes", floatsData(pass->altitudes));
      d.set("azimuths", floatsData(pass->azimuths));
      d.set("sunlit", Value(Value::Bytes(sunlit.begin(), sunlit.end())));
      d.set("visible", visible);
      passes.push_back(Value(std::move(d)));
      // Closes the pass so that the next rise starts with empty samples. A pass still open when
      // the loop ends is not reported, as its set was not reached.
      pass.reset();
    }
    previous = el;
  }
  return Value(std::move(passes));
}

Value SatellitesComputer::visibleSatellites(const Value::Array& indexes) {
  refreshObserver();
  const Date now = utcDate();
  std::optional<std::string> path = ResourceFiles::pathForResource(kSatelliteElementsFile);
  // One read of the whole file (a few hundred kilobytes for a thousand satellites).
  std::optional<std::vector<uint8_t>> file = path ? readWholeFile(*path) : std::nullopt;
  if (!file) return Value();
  const uint64_t count = file->size() / SatelliteRecord::kSize;
  const OrbitLib::cSite site(observerLatitude_, observerLongitude_, 0.0);
  Value::Array result;
  result.reserve(indexes.size());
  for (const Value& entry : indexes) {
    bool up = false;
    const int64_t i = entry.toInteger(-1);
    // The negative test comes first, so the cast to unsigned is made only on values of 0 or more.
    // Passing both tests also guarantees that the record's bytes lie wholly inside the file read
    // above.
    if (i < 0 || static_cast<uint64_t>(i) >= count) {
      logLine("Warning, satellite %lld is past the %llu records of satellitesElements.bin", static_cast<long long>(i),
              static_cast<unsigned long long>(count));
    } else if (std::optional<SatelliteRecord> r = SatelliteRecord::decode(std::span<const uint8_t>(
                   file->data() + static_cast<std::size_t>(i) * SatelliteRecord::kSize, SatelliteRecord::kSize))) {
      if (std::unique_ptr<OrbitLib::cOrbit> orbit = orbitOf(r->name, r->line1, r->line2)) {
        OrbitLib::cEci eci;
        if (orbit->position(minutesAfterEpoch(*orbit, now), eci) == OrbitLib::OrbitError::None)
          up = site.GetLookAngle(eci).m_El > 0;
      }
    }
    // Pushed for each entry, including those with a bad index or an unusable orbit, which count as
    // not up. The flags thus stay in step with the order of the indexes given.
    result.push_back(Value(up));
  }
  return Value(std::move(result));
}

// ======================================================================== refresh

void SatellitesComputer::sendUpdateForSatelliteIndex(uint32_t index, SatellitesComputerDelegate* delegate) {
  // Ends any earlier refresh first, so one timer at most is running. The delegate is kept as a
  // plain pointer and not owned: it must stay alive until the updates stop. It is not called here;
  // its first description comes with a timer tick.
  stopUpdates();
  delegate_ = delegate;
  updateSatelliteIndex_ = index;
  // The computer outlives its timer: the destructor invalidates it.
  updateTimer_ = Timer::schedule(
      1.0, true, [this](Timer& timer) { updateTimerAction(timer); }, RunLoop::main());
}

// Can be called with no timer running, as the destructor may do. The delegate and index are left
// as they were; only isUpdating changes.
void SatellitesComputer::stopUpdates() {
  if (updateTimer_) updateTimer_->invalidate();
  updateTimer_.reset();
}

void SatellitesComputer::updateTimerAction(Timer&) {
  if (!delegate_) return;
  // Each tick reads the record again and refreshes the observer, so a new place shows within about
  // a second.
  Value satellite = satellitesElementsForIndex(updateSatelliteIndex_);
  // Nothing to tell when the satellite can't be read this second (logged).
  if (!satellite.isNull()) delegate_->satellitesComputer(*this, satellite);
}

}  // namespace velmora

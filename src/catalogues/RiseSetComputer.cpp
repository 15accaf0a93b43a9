#include "catalogues/RiseSetComputer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "catalogues/CatalogPlace.h"
#include "ephemeris/SunMoonSeries.h"
#include "maths/Angles.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/TimeZone.h"

namespace velmora {

namespace {

constexpr double kSecondsPerDay = 86400.0;

using Vec = std::array<double, 3>;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec normalized(Vec v) {
  const double n = std::sqrt(dot(v, v));
  if (n > 0)
    for (double& x : v) x /= n;
  return v;
}

// Angle brought into [0, 2π), radians.
double positiveAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// Altitude and azimuth (radians, azimuth from north through east) of a local vector.
double altitudeOf(const Vec& v) { return std::atan2(v[2], std::hypot(v[0], v[1])); }
double azimuthOf(const Vec& v) { return std::atan2(-v[1], v[0]); }

// The unit vector of the local meridian toward the zenith side of the pole;
// with the pole at the zenith, the north point.
Vec meridianOf(const Vec& pole) {
  Vec m{-pole[2] * pole[0], -pole[2] * pole[1], 1 - pole[2] * pole[2]};
  if (dot(m, m) < 1e-18) return {1, 0, 0};
  return normalized(m);
}

// Hour angle (radians, -π..π, growing westward) of a local vector.
double hourAngleOf(const Vec& v, const Vec& pole) { return std::atan2(v[1], dot(v, meridianOf(pole))); }

// A fixed position seen in a frame: its polar distance and hour angle, and
// the frame's pole altitude, for the classic rising formula.
struct DiurnalCircle {
  double sinDec, cosDec;     // declination relative to the frame's pole
  double sinLat, cosLat;     // altitude of the pole
  double hourAngle;          // present hour angle, radians
  double altitude, azimuth;  // present, radians

  // Hour angle (0..π) at which the circle meets the altitude; nullopt when
  // it does not, with `above` telling on which side the circle lies.
  std::optional<double> crossingHourAngle(double altitude, bool& above) const {
    const double denominator = cosLat * cosDec;
    const double s = std::sin(altitude);
    if (std::fabs(denominator) < 1e-12) {
      above = sinLat * sinDec > s;
      return std::nullopt;
    }
    const double c = (s - sinLat * sinDec) / denominator;
    if (c < -1) {
      above = true;
      return std::nullopt;
    }
    if (c > 1) {
      above = false;
      return std::nullopt;
    }
    return std::acos(c);
  }
  // Altitude and azimuth after the sky turned through angle θ (radians).
  std::pair<double, double> turned(const Vec& v, const Vec& p, double theta) const {
    // Rodrigues' rotation by −θ about the pole (the local frame is right-handed).
    const double c = std::cos(theta), s = -std::sin(theta), pv = dot(p, v);
    const Vec cross{p[1] * v[2] - p[2] * v[1], p[2] * v[0] - p[0] * v[2], p[0] * v[1] - p[1] * v[0]};
    Vec w;
    for (int i = 0; i < 3; ++i) w[i] = v[i] * c + cross[i] * s + p[i] * pv * (1 - c);
    return {altitudeOf(w), azimuthOf(w)};
  }
};

DiurnalCircle circleOf(const Vec& v, const Vec& p) {
  DiurnalCircle d;
  d.sinDec = std::clamp(dot(v, p), -1.0, 1.0);
  d.cosDec = std::sqrt(1 - d.sinDec * d.sinDec);
  d.sinLat = std::clamp(p[2], -1.0, 1.0);
  d.cosLat = std::sqrt(1 - d.sinLat * d.sinLat);
  d.hourAngle = hourAngleOf(v, p);
  d.altitude = altitudeOf(v);
  d.azimuth = azimuthOf(v);
  return d;
}

Date afterSeconds(Date now, double seconds) { return now + seconds; }

// 1 when the rise comes first, 3 when the set comes first, 2 otherwise (the
// transit first); a missing event never comes first.
int dateOrder(std::optional<Date> rise, Date transit, std::optional<Date> set) {
  if (set && *set < transit && (!rise || *set < *rise)) return 3;
  if (rise && *rise < transit && (!set || *rise < *set)) return 1;
  return 2;
}

Value arrayOf(const std::vector<double>& values) {
  Value::Array a;
  a.reserve(values.size());
  for (double v : values) a.push_back(Value(v));
  return Value(std::move(a));
}

}  // namespace

// ======================================================================== frame

std::array<double, 3> HorizonFrame::toLocal(double ra, double de) const {
  const Vec e{std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
  const auto& m = equatorialToLocal;
  return normalized({m[0] * e[0] + m[1] * e[1] + m[2] * e[2], m[3] * e[0] + m[4] * e[1] + m[5] * e[2],
                     m[6] * e[0] + m[7] * e[1] + m[8] * e[2]});
}

std::pair<double, double> HorizonFrame::dateFromJ2000(double ra, double de) const {
  const Vec e{std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
  const auto& m = j2000ToDate;
  const Vec u{m[0] * e[0] + m[1] * e[1] + m[2] * e[2], m[3] * e[0] + m[4] * e[1] + m[5] * e[2],
              m[6] * e[0] + m[7] * e[1] + m[8] * e[2]};
  // Annual aberration, to first order in v/c (up to 20.5"; near the pole that is
  // minutes of right ascension, and of transit time).
  const Vec& b = earthVelocity;
  const double ub = dot(u, b);
  const Vec v{u[0] + b[0] - u[0] * ub, u[1] + b[1] - u[1] * ub, u[2] + b[2] - u[2] * ub};
  return {std::atan2(v[1], v[0]), std::atan2(v[2], std::hypot(v[0], v[1]))};
}

std::array<double, 3> HorizonFrame::pole() const {
  return normalized({equatorialToLocal[2], equatorialToLocal[5], equatorialToLocal[8]});
}

namespace {

HorizonFrame frameFromMatrix(Date date, double jd, const matrice4d<double>& m) {
  HorizonFrame f;
  f.date = date;
  f.julianDate = jd;
  // Column-major: row i, column j at r[4j + i].
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f.equatorialToLocal[3 * i + j] = m.r[4 * j + i];
  f.valid =
      std::all_of(f.equatorialToLocal.begin(), f.equatorialToLocal.end(), [](double x) { return std::isfinite(x); });
  return f;
}

// The Earth's heliocentric velocity over the speed of light, equatorial axes of date,
// at Julian date jd (UT): what shifts a star by its annual aberration. From the
// truncated VSOP87 Earth series, which keep no state, so that a place comes out the same
// on every thread whatever was computed there before (the barycentric velocity differs
// by some 13 m/s, under 0.01").
Vec earthVelocityOverLightSpeed(double jd) {
  constexpr double kLightSpeedAUPerDay = 173.1446326846693, kStep = 0.01;  // days
  const double tt = jd + SolarSystemComputer::deltaT(jd) / kSecondsPerDay;
  auto position = [](double t) {
    const double l = EarthEclipticLongitude(t) * kDegToRad, b = EarthEclipticLatitude(t) * kDegToRad;
    const double r = EarthRadiusVector(t);
    return Vec{r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
  };
  const Vec after = position(tt + kStep), before = position(tt - kStep);
  Vec v;
  for (int i = 0; i < 3; ++i) v[i] = (after[i] - before[i]) / (2 * kStep) / kLightSpeedAUPerDay;
  // Ecliptic of date -> equator of date, by the mean obliquity of date (IAU 1980).
  const double t = (tt - 2451545.0) / 36525.0;
  const double eps = (84381.448 - 46.8150 * t - 0.00059 * t * t + 0.001813 * t * t * t) / 3600.0 * kDegToRad;
  return {v[0], v[1] * std::cos(eps) - v[2] * std::sin(eps), v[1] * std::sin(eps) + v[2] * std::cos(eps)};
}

// The full frame of step k of a computation: local axes, J2000 to date, aberration.
HorizonFrame frameOfStep(const SolarSystemComputer& c, std::size_t k, Date date, double jd) {
  const matrice4d<double>* m = c.earthLocalToAltAzimutalMat();
  const matrice4d<double>* h = c.earthHeliocentricToLocalMat();
  if (!m || !h) return HorizonFrame{};
  HorizonFrame f = frameFromMatrix(date, jd, m[k]);
  const std::optional<std::array<double, 9>> toDate = j2000ToDateRotation(h[k]);
  if (!toDate) f.valid = false;
  f.j2000ToDate = toDate.value_or(std::array<double, 9>{});
  f.earthVelocity = earthVelocityOverLightSpeed(jd);
  for (double x : f.earthVelocity) f.valid = f.valid && std::isfinite(x);
  return f;
}

}  // namespace

// ======================================================================== set-up

RiseSetComputer& RiseSetComputer::sharedComputer() {
  static std::atomic<RiseSetComputer*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new RiseSetComputer(); });
}

RiseSetComputer::RiseSetComputer(std::optional<ObserverPlace> place)
    : place_(place),
      frame_(std::make_unique<SolarSystemComputer>(1)),
      single_(std::make_unique<SolarSystemComputer>(1)),
      // The Moon's 31 hourly samples from now, and up to 25 of its night before now (23, one
      // more for the hour before the night's first, and one when the clock goes back).
      hourly_(std::make_unique<SolarSystemComputer>(56)),
      year_(std::make_unique<SolarSystemComputer>(24)) {
  configure(*frame_, -1);
}

RiseSetComputer::~RiseSetComputer() = default;

void RiseSetComputer::configure(SolarSystemComputer& c, int32_t body) {
  c.setObserverPlace(place_);
  c.computesAll();
  c.setAllBodiesActive(false);
  c.setCometInactive();
  c.setAsteroidInactive();
  if (body >= 0) c.setSolarSystemBody(body, true);
}

HorizonFrame RiseSetComputer::frameAt(Date date) {
  const double jd = SolarSystemComputer::julianDate(date);
  frame_->computeForDates({jd}, false);
  return frameOfStep(*frame_, 0, date, jd);
}

// ======================================================================== the night

double RiseSetComputer::nightClockHour(Date date) {
  // Dates count from a midnight of UTC: the local day starts at each multiple of a day
  // of the local clock's seconds.
  double seconds = std::fmod(date + TimeZone::systemSecondsFromGMT(date), kSecondsPerDay);
  if (seconds < 0) seconds += kSecondsPerDay;
  const double hour = seconds / 3600.0;
  return hour > 12 ? hour - 24 : hour;
}

Date RiseSetComputer::nightClockDate(Date date, double hour) {
  const double from = nightClockHour(date);
  // The clock's offsets at the night's two noons (no zone changes its clock near noon).
  const int evening = TimeZone::systemSecondsFromGMT(date - (from + 12) * 3600.0);
  const int morning = TimeZone::systemSecondsFromGMT(date + (12 - from) * 3600.0);
  // The same offset all night: the clock runs with the instants.
  if (evening == morning) return date + (hour - from) * 3600.0;
  const int now = TimeZone::systemSecondsFromGMT(date);
  // The reading asked for, as the instant it would be on either offset; it stands where its
  // own offset holds. A reading that holds on both (the hour the clock reads twice) is taken
  // on the evening's offset, the first time it shows, whatever side of the change `date`
  // lies: the night is drawn the same from any of its hours. One that holds on neither (the
  // hour the clock skips) stands halfway between the readings around the gap.
  const Date reading = date + now + (hour - from) * 3600.0;
  const Date onEvening = reading - evening, onMorning = reading - morning;
  if (TimeZone::systemSecondsFromGMT(onEvening) == evening) return onEvening;
  if (TimeZone::systemSecondsFromGMT(onMorning) == morning) return onMorning;
  return (onEvening + onMorning) / 2;
}

std::array<Date, RiseSetComputer::kNightSamples> RiseSetComputer::nightSampleDates(Date date) {
  const double hour = nightClockHour(date);
  // The clock keeps its offset from a day before to a day after (a zone changes it at
  // most twice a year): whole hours apart, without asking the zone at each.
  const int offset = TimeZone::systemSecondsFromGMT(date);
  const bool steady = TimeZone::systemSecondsFromGMT(date - kSecondsPerDay) == offset &&
                      TimeZone::systemSecondsFromGMT(date + kSecondsPerDay) == offset;
  std::array<Date, kNightSamples> dates;
  for (int k = 0; k < kNightSamples; ++k) {
    const int hours = hour + k + 1 > 12 ? k + 1 - 24 : k + 1;
    dates[static_cast<std::size_t>(k)] = steady       ? date + hours * 3600.0
                                         : hours == 0 ? date
                                                      : nightClockDate(date, hour + hours);
  }
  return dates;
}

namespace {

// The night's 24 sample dates, then the hour before the first and the hour after the last
// (noons see no change of the clock).
std::vector<Date> nightDatesWithEdges(Date now) {
  const std::array<Date, RiseSetComputer::kNightSamples> night = RiseSetComputer::nightSampleDates(now);
  std::vector<Date> dates(night.begin(), night.end());
  dates.push_back(*std::min_element(night.begin(), night.end()) - 3600.0);
  dates.push_back(*std::max_element(night.begin(), night.end()) + 3600.0);
  return dates;
}

// altOrbit, azOrbit and the edges' altOrbitEdges, azOrbitEdges from samples at
// nightDatesWithEdges, with `more` samples after the night's (the Moon's).
void setNightSamples(Value::Dictionary& d, const std::vector<double>& alt, const std::vector<double>& az,
                     const std::vector<double>& moreAlt = {}, const std::vector<double>& moreAz = {}) {
  constexpr std::size_t n = RiseSetComputer::kNightSamples;
  std::vector<double> altOrbit(alt.begin(), alt.begin() + n), azOrbit(az.begin(), az.begin() + n);
  altOrbit.insert(altOrbit.end(), moreAlt.begin(), moreAlt.end());
  azOrbit.insert(azOrbit.end(), moreAz.begin(), moreAz.end());
  d.set("altOrbit", arrayOf(altOrbit));
  d.set("azOrbit", arrayOf(azOrbit));
  d.set("altOrbitEdges", arrayOf(std::vector<double>(alt.begin() + n, alt.end())));
  d.set("azOrbitEdges", arrayOf(std::vector<double>(az.begin() + n, az.end())));
}

}  // namespace

// ======================================================================== fixed positions

Value RiseSetComputer::geometricalHorizonCrossing(const HorizonFrame& frame, float ra, float de, float targetAltitude) {
  Value::Dictionary d;
  const bool valid = frame.valid && std::isfinite(ra) && std::isfinite(de) && std::isfinite(targetAltitude);
  const Vec v = frame.toLocal(ra, de), p = frame.pole();
  const DiurnalCircle circle = circleOf(v, p);
  bool above = false;
  std::optional<double> h = valid ? circle.crossingHourAngle(targetAltitude * kDegToRad, above) : std::nullopt;
  if (!valid || !h) {
    // Which side of the target altitude the whole circle lies on, not the
    // horizon: a circle between −6° and 0° is always above −6°.
    d.set("alwaysVisible", valid && above);
    d.set("neverVisible", !valid || !above);
    return Value(std::move(d));
  }
  const double toSet = positiveAngle(*h - circle.hourAngle) / kSiderealRate;
  const double toRise = positiveAngle(-*h - circle.hourAngle) / kSiderealRate;
  d.set("setTime", Value::date(afterSeconds(frame.date, toSet)));
  d.set("riseTime", Value::date(afterSeconds(frame.date, toRise)));
  d.set("originalAtitude", static_cast<float>(circle.altitude));
  return Value(std::move(d));
}

Value RiseSetComputer::computeHorizonCrossingTimes(Date now, float ra, float de, Equator equator) {
  if (!std::isfinite(ra) || !std::isfinite(de)) {
    logLine("WARNING: rise and set of a position without coordinates");
    return Value();
  }
  const HorizonFrame frame = frameAt(now);
  if (!frame.valid) return Value();
  const auto [raOfDate, deOfDate] = frame.ofDate(ra, de, equator);
  const Vec v = frame.toLocal(raOfDate, deOfDate), p = frame.pole();
  const DiurnalCircle circle = circleOf(v, p);

  std::vector<double> nightAlt, nightAz;
  for (Date date : nightDatesWithEdges(now)) {
    auto [a, z] = circle.turned(v, p, kSiderealRate * (date - now));
    nightAlt.push_back(a);
    nightAz.push_back(z);
  }

  Value::Dictionary d;
  std::optional<Date> rise, set;
  bool above = false;
  if (std::optional<double> h = circle.crossingHourAngle(kRefractionAtHorizon * kDegToRad, above)) {
    set = afterSeconds(now, positiveAngle(*h - circle.hourAngle) / kSiderealRate);
    rise = afterSeconds(now, positiveAngle(-*h - circle.hourAngle) / kSiderealRate);
    above = false;
  }
  const bool crosses = rise.has_value();
  const Date transit = afterSeconds(now, positiveAngle(-circle.hourAngle) / kSiderealRate);
  bool bestAbove = false;
  std::optional<Date> bestRise, bestSet;
  if (std::optional<double> h = circle.crossingHourAngle(kBestAltitude * kDegToRad, bestAbove)) {
    bestSet = afterSeconds(now, positiveAngle(*h - circle.hourAngle) / kSiderealRate);
    bestRise = afterSeconds(now, positiveAngle(-*h - circle.hourAngle) / kSiderealRate);
  }

  if (set) d.set("setTime", Value::date(*set));
  d.set("transitTime", Value::date(transit));
  if (rise) d.set("riseTime", Value::date(*rise));
  if (bestSet) d.set("bestSetTime", Value::date(*bestSet));
  if (bestRise) d.set("bestRiseTime", Value::date(*bestRise));
  d.set("alwaysVisible", !crosses && above);
  d.set("neverVisible", !crosses && !above);
  d.set("alwaysBestVisible", !bestRise && bestAbove);
  d.set("neverBestVisible", !bestRise && !bestAbove);
  d.set("altitude", static_cast<float>(circle.altitude));
  d.set("azimuth", static_cast<float>(circle.azimuth));
  d.set("hourAngle", positiveAngle(circle.hourAngle));
  d.set("dateOrder", dateOrder(rise, transit, set));
  setNightSamples(d, nightAlt, nightAz);
  return Value(std::move(d));
}

// ======================================================================== bodies

std::optional<RiseSetComputer::BodySample> RiseSetComputer::sampleBody(int32_t body, double jd) {
  if (singleBody_ != body) {
    configure(*single_, body);
    singleBody_ = body;
  }
  single_->computeForDates({jd}, false);
  const double* alt = single_->altOfBody(body);
  const double* az = single_->azOfBody(body);
  const double* ra = single_->raOfBody(body);
  const double* de = single_->deOfBody(body);
  const matrice4d<double>* m = single_->earthLocalToAltAzimutalMat();
  if (!alt || !az || !ra || !de || !m || !std::isfinite(alt[0])) return std::nullopt;
  HorizonFrame f = frameFromMatrix(0, jd, m[0]);
  return BodySample{jd, alt[0], az[0], hourAngleOf(f.toLocal(ra[0], de[0]), f.pole())};
}

std::vector<RiseSetComputer::BodySample> RiseSetComputer::sampleBodyHourly(int32_t body, double jd, int hours) {
  if (hourlyBody_ != body) {
    configure(*hourly_, body);
    hourlyBody_ = body;
  }
  hours = std::min(hours, hourly_->numberOfSteps() - 1);
  std::vector<double> dates;
  for (int k = 0; k <= hours; ++k) dates.push_back(jd + k / 24.0);
  hourly_->computeForDates(dates, false);
  std::vector<BodySample> out;
  const double* alt = hourly_->altOfBody(body);
  const double* az = hourly_->azOfBody(body);
  const double* ra = hourly_->raOfBody(body);
  const double* de = hourly_->deOfBody(body);
  const matrice4d<double>* m = hourly_->earthLocalToAltAzimutalMat();
  if (!alt || !az || !ra || !de || !m) return out;
  for (int k = 0; k <= hours; ++k) {
    if (!std::isfinite(alt[k])) return {};
    HorizonFrame f = frameFromMatrix(0, dates[k], m[k]);
    out.push_back({dates[k], alt[k], az[k], hourAngleOf(f.toLocal(ra[k], de[k]), f.pole())});
  }
  return out;
}

// The altitude (radians) at which the body rises and sets: refraction at the
// horizon, less the apparent radius of the Sun and the Moon at sample `step` of the last
// hourly computation (of that body).
double RiseSetComputer::bodyHorizon(int32_t body, int step) {
  double h = kRefractionAtHorizon * kDegToRad;
  if (body == 0 || body == 2) {
    const float* r = hourly_->apparentRadiusOfBody(body);
    if (r && step >= 0 && step < hourly_->numberOfSteps() && std::isfinite(r[step])) h -= r[step];
  }
  return h;
}

namespace {

// The root of f between ta and tb (Julian dates, f changing sign between
// them): regula falsi with the Illinois correction, to a tenth of a second.
template <class F>
std::optional<double> refineRoot(F f, double ta, double fa, double tb, double fb) {
  int side = 0;
  double best = std::fabs(fa) < std::fabs(fb) ? ta : tb;
  for (int i = 0; i < 50 && tb - ta > 0.1 / kSecondsPerDay; ++i) {
    double t = (fb - fa) != 0 ? tb - fb * (tb - ta) / (fb - fa) : 0.5 * (ta + tb);
    if (!(t > ta && t < tb)) t = 0.5 * (ta + tb);
    std::optional<double> v = f(t);
    if (!v) return std::nullopt;
    best = t;
    if (*v == 0) return t;
    if ((*v < 0) == (fa < 0)) {
      ta = t;
      fa = *v;
      if (side == -1) fb *= 0.5;
      side = -1;
    } else {
      tb = t;
      fb = *v;
      if (side == 1) fa *= 0.5;
      side = 1;
    }
  }
  return best;
}

}  // namespace

// Julian date at which the altitude crosses `altitude` between two samples that bracket it.
std::optional<double> RiseSetComputer::refineBodyCrossing(int32_t body, BodySample a, BodySample b, double altitude) {
  auto f = [&](double t) -> std::optional<double> {
    std::optional<BodySample> s = sampleBody(body, t);
    if (!s) return std::nullopt;
    return s->alt - altitude;
  };
  return refineRoot(f, a.jd, a.alt - altitude, b.jd, b.alt - altitude);
}

// Julian date of the upper transit (hour angle through 0) between two samples.
std::optional<double> RiseSetComputer::refineBodyTransit(int32_t body, BodySample a, BodySample b) {
  auto f = [&](double t) -> std::optional<double> {
    std::optional<BodySample> s = sampleBody(body, t);
    if (!s) return std::nullopt;
    return s->hourAngle;
  };
  return refineRoot(f, a.jd, a.hourAngle, b.jd, b.hourAngle);
}

std::vector<RiseSetComputer::BodySample> RiseSetComputer::samplesOfBodyAt(int32_t body, Date now, double jd,
                                                                          const std::vector<Date>& dates,
                                                                          const std::vector<BodySample>& hourly,
                                                                          int before) {
  std::vector<BodySample> night;
  for (Date date : dates) {
    const double hours = (date - now) / 3600.0;
    const double whole = std::round(hours);
    const long index = before + static_cast<long>(whole);
    std::optional<BodySample> sample;
    if (std::fabs(hours - whole) < 1e-6 && index >= 0 && index < static_cast<long>(hourly.size()))
      sample = hourly[static_cast<std::size_t>(index)];
    else  // a clock that changed by other than whole hours
      sample = sampleBody(body, jd + hours / 24.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    night.push_back(sample.value_or(BodySample{jd + hours / 24.0, nan, nan, nan}));
  }
  return night;
}

Value RiseSetComputer::computeHorizonCrossingTimesOfBody(Date now, int32_t body, bool withNightSamples) {
  if (body < 0 || body >= kBodyCount || body == 1) return Value();
  const double jd = SolarSystemComputer::julianDate(now);
  const int hours = body == 2 ? 30 : 26;
  // The events are searched from now on; the night's samples may begin up to 23 hours
  // before now: one computation gives both.
  const std::vector<Date> nightDates = withNightSamples ? nightDatesWithEdges(now) : std::vector<Date>{};
  int before = 0;
  for (Date date : nightDates) before = std::max(before, static_cast<int>(std::ceil((now - date) / 3600.0 - 1e-6)));
  const std::vector<BodySample> hourly = sampleBodyHourly(body, jd - before / 24.0, before + hours);
  if (hourly.empty()) {
    logLine("WARNING: rise and set of body %d could not be computed", static_cast<int>(body));
    return Value();
  }
  const std::span<const BodySample> s(hourly.begin() + before, hourly.end());
  const double horizon = bodyHorizon(body, before), best = kBestAltitude * kDegToRad;
  auto toDate = [&](double t) { return afterSeconds(now, (t - jd) * kSecondsPerDay); };
  // Events after more than a day belong to the next day, except for the Moon,
  // whose day is longer.
  const double limit = jd + (body == 2 ? hours / 24.0 : 1.0);

  std::optional<double> rise, set, bestRise, bestSet, transit;
  for (std::size_t k = 1; k < s.size(); ++k) {
    const BodySample &a = s[k - 1], &b = s[k];
    if (!rise && a.alt < horizon && b.alt >= horizon) rise = refineBodyCrossing(body, a, b, horizon);
    if (!set && a.alt >= horizon && b.alt < horizon) set = refineBodyCrossing(body, a, b, horizon);
    if (!bestRise && a.alt < best && b.alt >= best) bestRise = refineBodyCrossing(body, a, b, best);
    if (!bestSet && a.alt >= best && b.alt < best) bestSet = refineBodyCrossing(body, a, b, best);
    if (!transit && a.hourAngle < 0 && b.hourAngle >= 0 && b.hourAngle - a.hourAngle < kPi)
      transit = refineBodyTransit(body, a, b);
  }
  auto within = [&](std::optional<double>& t) {
    if (t && *t > limit) t.reset();
  };
  within(rise), within(set), within(bestRise), within(bestSet);

  std::vector<double> nightAlt, nightAz, moreAlt, moreAz;
  for (const BodySample& x : samplesOfBodyAt(body, now, jd, nightDates, hourly, before)) {
    nightAlt.push_back(x.alt);
    nightAz.push_back(x.az);
  }
  // The Moon's six more, the hours 25 to 30 after now.
  for (std::size_t k = kNightSamples + 1; body == 2 && k <= 30 && k < s.size(); ++k) {
    moreAlt.push_back(s[k].alt);
    moreAz.push_back(s[k].az);
  }
  bool anyBelow = false, anyAbove = false, anyBestBelow = false, anyBestAbove = false;
  for (const BodySample& x : s) {
    if (x.jd > jd + 1.0 + 1e-9) break;
    (x.alt >= horizon ? anyAbove : anyBelow) = true;
    (x.alt >= best ? anyBestAbove : anyBestBelow) = true;
  }

  Value::Dictionary d;
  std::optional<Date> riseDate, setDate;
  if (rise) riseDate = toDate(*rise);
  if (set) setDate = toDate(*set);
  const Date transitDate = toDate(transit.value_or(jd));
  if (setDate) d.set("setTime", Value::date(*setDate));
  if (transit) d.set("transitTime", Value::date(transitDate));
  if (riseDate) d.set("riseTime", Value::date(*riseDate));
  if (bestSet) d.set("bestSetTime", Value::date(toDate(*bestSet)));
  if (bestRise) d.set("bestRiseTime", Value::date(toDate(*bestRise)));
  d.set("alwaysVisible", !rise && !set && !anyBelow);
  d.set("neverVisible", !rise && !set && !anyAbove);
  d.set("alwaysBestVisible", !bestRise && !bestSet && !anyBestBelow);
  d.set("neverBestVisible", !bestRise && !bestSet && !anyBestAbove);
  d.set("altitude", static_cast<float>(s[0].alt));
  d.set("azimuth", static_cast<float>(s[0].az));
  d.set("hourAngle", positiveAngle(s[0].hourAngle));
  d.set("dateOrder", dateOrder(riseDate, transit ? transitDate : std::numeric_limits<double>::max(), setDate));
  if (withNightSamples) setNightSamples(d, nightAlt, nightAz, moreAlt, moreAz);
  return Value(std::move(d));
}

Value RiseSetComputer::computeRiseAndSetTimesForRightAscension(float ra, float de, bool useMoonPeriod,
                                                               Equator equator) {
  const Date now = SolarSystemComputer::mapDate();
  return useMoonPeriod ? computeHorizonCrossingTimesOfBody(now, 2) : computeHorizonCrossingTimes(now, ra, de, equator);
}

Value RiseSetComputer::computeRiseAndSetTimesForBody(int32_t body) {
  return computeHorizonCrossingTimesOfBody(SolarSystemComputer::mapDate(), body);
}

std::vector<double> RiseSetComputer::altitudesOfBodyAt(int32_t body, const std::vector<Date>& dates) {
  if (body < 0 || body >= kBodyCount) return {};
  if (hourlyBody_ != body) {
    configure(*hourly_, body);
    hourlyBody_ = body;
  }
  std::vector<double> altitudes;
  const std::size_t steps = static_cast<std::size_t>(hourly_->numberOfSteps());
  for (std::size_t first = 0; first < dates.size(); first += steps) {
    std::vector<double> jds;
    for (std::size_t u = first; u < dates.size() && u < first + steps; ++u)
      jds.push_back(SolarSystemComputer::julianDate(dates[u]));
    hourly_->computeForDates(jds, false);
    const double* alt = hourly_->altOfBody(body);
    for (std::size_t u = 0; u < jds.size(); ++u)
      altitudes.push_back(alt ? alt[u] : std::numeric_limits<double>::quiet_NaN());
  }
  return altitudes;
}

// ======================================================================== twilights

Value RiseSetComputer::twilightsForDate(Date date) {
  const double jd = SolarSystemComputer::julianDate(date);
  std::vector<BodySample> s = sampleBodyHourly(0, jd, 26);
  Value::Dictionary d;
  if (s.empty()) {
    logLine("WARNING: twilights could not be computed");
    return Value(std::move(d));
  }
  struct Pair {
    const char *set, *rise, *always;
    double altitude;
  } pairs[] = {{"sunSetTime", "sunRiseTime", "sunAlwaysAbove", bodyHorizon(0, 0)},
               {"civilSetTime", "civilRiseTime", "civilAlwaysAbove", -6 * kDegToRad},
               {"nauticalSetTime", "nauticalRiseTime", "nauticalAlwaysAbove", -12 * kDegToRad},
               {"astronomicalSetTime", "astronomicalRiseTime", "astronomicalAlwaysAbove", -18 * kDegToRad}};
  for (const Pair& p : pairs) {
    std::optional<double> rise, set;
    for (std::size_t k = 1; k < s.size(); ++k) {
      const BodySample &a = s[k - 1], &b = s[k];
      if (!rise && a.alt < p.altitude && b.alt >= p.altitude) rise = refineBodyCrossing(0, a, b, p.altitude);
      if (!set && a.alt >= p.altitude && b.alt < p.altitude) set = refineBodyCrossing(0, a, b, p.altitude);
    }
    if (rise && *rise > jd + 1.0) rise.reset();
    if (set && *set > jd + 1.0) set.reset();
    if (rise && set) {
      d.set(p.set, Value::date(afterSeconds(date, (*set - jd) * kSecondsPerDay)));
      d.set(p.rise, Value::date(afterSeconds(date, (*rise - jd) * kSecondsPerDay)));
    } else if (!rise && !set) {
      d.set(p.always, s[0].alt >= p.altitude);
    } else {
      // Only one crossing within the day: the Sun just starts or ends
      // staying on one side; it is on the side it reaches.
      d.set(p.always, rise.has_value());
    }
  }
  return Value(std::move(d));
}

Value RiseSetComputer::twilights() { return twilightsForDate(SolarSystemComputer::mapDate()); }

Value RiseSetComputer::twilightsOfNight(Date date) {
  const Date opening = nightClockDate(date, -12), closing = nightClockDate(date, 12);
  // Hourly from a few hours before the opening noon to a few after the closing one: an
  // evening or a morning crossing near a noon (high latitudes) is still found whole.
  constexpr int kMargin = 6;
  const int nightHours = static_cast<int>(std::ceil((closing - opening) / 3600.0));
  const Date first = opening - kMargin * 3600.0;
  const double jd = SolarSystemComputer::julianDate(first);
  const std::vector<BodySample> s = sampleBodyHourly(0, jd, nightHours + 2 * kMargin);
  Value::Dictionary d;
  if (s.size() < static_cast<std::size_t>(nightHours + 2 * kMargin + 1)) {
    logLine("WARNING: the night's twilights could not be computed");
    return Value(std::move(d));
  }
  // The Sun's lowest sample of the night: its evening crossings come before, its morning
  // ones after.
  std::size_t lowest = kMargin;
  for (std::size_t k = kMargin; k <= static_cast<std::size_t>(kMargin + nightHours); ++k)
    if (s[k].alt < s[lowest].alt) lowest = k;
  struct Pair {
    const char *set, *rise, *always;
    double altitude;
  } pairs[] = {{"sunSetTime", "sunRiseTime", "sunAlwaysAbove", bodyHorizon(0, static_cast<int>(lowest))},
               {"civilSetTime", "civilRiseTime", "civilAlwaysAbove", -6 * kDegToRad},
               {"nauticalSetTime", "nauticalRiseTime", "nauticalAlwaysAbove", -12 * kDegToRad},
               {"astronomicalSetTime", "astronomicalRiseTime", "astronomicalAlwaysAbove", -18 * kDegToRad}};
  for (const Pair& p : pairs) {
    std::optional<double> set, rise;
    if (s[lowest].alt < p.altitude) {
      for (std::size_t k = lowest; k > 0 && !set; --k)
        if (s[k - 1].alt >= p.altitude && s[k].alt < p.altitude)
          set = refineBodyCrossing(0, s[k - 1], s[k], p.altitude);
      for (std::size_t k = lowest + 1; k < s.size() && !rise; ++k)
        if (s[k - 1].alt < p.altitude && s[k].alt >= p.altitude)
          rise = refineBodyCrossing(0, s[k - 1], s[k], p.altitude);
    }
    if (set && rise) {
      d.set(p.set, Value::date(afterSeconds(first, (*set - jd) * kSecondsPerDay)));
      d.set(p.rise, Value::date(afterSeconds(first, (*rise - jd) * kSecondsPerDay)));
    } else {
      d.set(p.always, s[lowest].alt >= p.altitude);
    }
  }
  return Value(std::move(d));
}

Value RiseSetComputer::twilightsOfNight() { return twilightsOfNight(SolarSystemComputer::mapDate()); }

// ======================================================================== year curves

std::vector<Date> RiseSetComputer::yearDates(uint32_t hour) const {
  Calendar calendar;
  const int year = calendar.components(SolarSystemComputer::mapDate()).year;
  std::vector<Date> dates;
  for (int month = 1; month <= 12; ++month)
    for (int day : {0, 15}) {
      DateComponents c;
      c.year = year;
      c.month = month;
      c.day = day;
      c.hour = static_cast<int>(hour);
      dates.push_back(calendar.date(c));
    }
  return dates;
}

Value RiseSetComputer::altitudesAtMidnightForRightAscension(float ra, float de, Equator equator) {
  std::vector<Date> dates = yearDates(0);
  std::vector<double> jds;
  for (Date t : dates) jds.push_back(SolarSystemComputer::julianDate(t));
  configure(*year_, 0);
  year_->computeForDates(jds, true);
  Value::Array altitudes;
  int maximumIndex = 0;
  double maximum = -std::numeric_limits<double>::infinity();
  for (std::size_t u = 0; u < dates.size(); ++u) {
    double alt = std::numeric_limits<double>::quiet_NaN();
    const HorizonFrame frame = frameOfStep(*year_, u, dates[u], jds[u]);
    if (frame.valid) {
      const auto [raOfDate, deOfDate] = frame.ofDate(ra, de, equator);
      alt = altitudeOf(frame.toLocal(raOfDate, deOfDate));
    }
    if (alt > maximum) {
      maximum = alt;
      maximumIndex = static_cast<int>(u);
    }
    Value::Dictionary e;
    e.set("altitude", static_cast<float>(alt));
    e.set("date", Value::date(dates[u]));
    altitudes.push_back(Value(std::move(e)));
  }
  Value::Dictionary d;
  d.set("altitudes", Value(std::move(altitudes)));
  d.set("maximumIndex", maximumIndex);
  d.set("hourOfAltitude", 0);
  return Value(std::move(d));
}

Value RiseSetComputer::planetAltitudesAt(uint32_t hour, uint32_t index) {
  if (index >= static_cast<uint32_t>(kBodyCount) || index == 1 || hour > 23) return Value();
  std::vector<Date> dates = yearDates(hour);
  std::vector<double> jds;
  for (Date t : dates) jds.push_back(SolarSystemComputer::julianDate(t));
  configure(*year_, static_cast<int32_t>(index));
  year_->computeForDates(jds, false);
  const double* alt = year_->altOfBody(static_cast<int32_t>(index));
  Value::Array altitudes;
  // The best night is the one of greatest altitude at the asked hour, as for a fixed
  // object at midnight.
  int maximumIndex = 0;
  double maximum = -std::numeric_limits<double>::infinity();
  for (std::size_t u = 0; u < dates.size(); ++u) {
    const double altitude = alt ? alt[u] : std::numeric_limits<double>::quiet_NaN();
    if (altitude > maximum) {
      maximum = altitude;
      maximumIndex = static_cast<int>(u);
    }
    Value::Dictionary e;
    e.set("altitude", altitude);
    e.set("date", Value::date(dates[u]));
    altitudes.push_back(Value(std::move(e)));
  }
  Value::Dictionary d;
  d.set("altitudes", Value(std::move(altitudes)));
  d.set("maximumIndex", maximumIndex);
  d.set("hourOfAltitude", static_cast<int64_t>(hour));
  return Value(std::move(d));
}

}  // namespace velmora

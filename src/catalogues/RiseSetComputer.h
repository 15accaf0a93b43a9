#pragma once
// Visibility over a day and over a year: rising, setting and meridian transit
// of a fixed sky position or of a solar-system body, the times at which it
// climbs above and sinks below 15°, the Sun's rising, setting and twilights,
// and altitudes on 24 dates of the year.
//
// Contents
//   HorizonFrame                      the observer's frame at one instant (copyable to any thread)
//   Equator                           the frame of a position handed in: J2000 or of date
//   RiseSetComputer::sharedComputer   the main thread's computer (created on first use)
//   frameAt                           the frame at a date, from the computer's own ephemeris
//   geometricalHorizonCrossing        crossing of an altitude by a fixed position (pure)
//   computeGeometricalHorizonCrossingTimes   the same at a date
//   computeHorizonCrossingTimes       rise, transit, set, 15° times and hourly samples
//   computeRiseAndSetTimesForRightAscension / ForBody   the same at the map time
//   nightClockHour, nightClockDate, nightSampleDates   the night (noon to noon) holding a date
//   altitudesOfBodyAt                 a body's altitudes at given dates
//   twilightsForDate, twilights       Sun's rising, setting and the three twilights
//   twilightsOfNight                  the same for the evening and morning of one night
//   altitudesAtMidnightForRightAscension, planetAltitudesAt   the year curves
//
// Every time is a date (seconds since 2001-01-01 UTC). Fixed positions are
// taken on the true equator of date; a catalogue's J2000 place is first carried to
// its apparent place of date (precession, nutation, annual aberration: a quarter of
// a century of precession moves Polaris' transit by more than half an hour). They
// turn at the sidereal rate; solar-system bodies are followed in their own motion
// (their ephemeris is sampled every hour and each event refined to a second).
// Events are the next ones after the reference date: rising and setting within
// one day of it, and absent when the object does not cross the altitude in that
// time. Rising and setting refer to the apparent upper limb on the horizon:
// 34′ of refraction below the horizon, less the apparent radius for the Sun and
// the Moon. One computer serves one thread; background work creates its own.
//
// The hourly samples (altOrbit, azOrbit) are those of the night that holds the reference
// date on the local clock (the device's zone, which follows the place): from one noon to
// the next, a date after noon opening its night and a date up to noon closing it. Sample
// k stands at the clock hour k + 1 hours after the reference date's, a day earlier when
// that falls after the night's closing noon: the visibility graph draws them on its
// noon-to-noon axis, and sample 23 is the reference date itself.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ephemeris/SolarSystemComputer.h"
#include "maths/Angles.h"
#include "platform/foundation/Value.h"

namespace velmora {

// The equator and equinox a position is given on: J2000 (catalogues: stars, deep-sky
// objects, constellations, meteor radiants, online look-ups) or the true equator of
// date (the ephemeris' places of the Sun, the Moon, planets, comets and asteroids).
enum class Equator { j2000, ofDate };

struct HorizonFrame {
  Date date = 0;          // the instant, seconds since 2001-01-01 UTC
  double julianDate = 0;  // the same instant (UT) as the ephemeris reads it
  // Equatorial of date (cos δ cos α, cos δ sin α, sin δ) -> local (north,
  // west, zenith); row-major.
  std::array<double, 9> equatorialToLocal{};
  // Equatorial J2000 -> equatorial of date (precession and nutation); row-major.
  std::array<double, 9> j2000ToDate{};
  // The Earth's velocity over the speed of light, equatorial of date.
  std::array<double, 3> earthVelocity{};
  bool valid = false;

  std::array<double, 3> toLocal(double ra, double de) const;
  // A J2000 catalogue position (radians) carried to its apparent place on the equator
  // and equinox of date: precession, nutation and annual aberration (radians, ra in -π..π).
  std::pair<double, double> dateFromJ2000(double ra, double de) const;
  // The place of date of a position given on `equator`.
  std::pair<double, double> ofDate(double ra, double de, Equator equator) const {
    return equator == Equator::j2000 ? dateFromJ2000(ra, de) : std::pair<double, double>{ra, de};
  }
  // The celestial pole in local coordinates, unit length.
  std::array<double, 3> pole() const;
};

class RiseSetComputer {
 public:
  // Sidereal rotation of the Earth, radians per second of UT.
  static constexpr double kSiderealRate = kTwoPi * 1.00273790935 / 86400.0;
  // Standard altitudes of rising and setting, degrees: refraction at the horizon.
  static constexpr double kRefractionAtHorizon = -34.0 / 60.0;
  static constexpr double kBestAltitude = 15.0;

  static RiseSetComputer& sharedComputer();
  // The computer follows the present place and the time manager's map time;
  // a fixed place (a background snapshot) when given.
  explicit RiseSetComputer(std::optional<ObserverPlace> place = std::nullopt);
  ~RiseSetComputer();

  // The observer's frame at a date; not valid when the ephemeris cannot give it.
  HorizonFrame frameAt(Date date);

  // Crossing of `targetAltitude` (degrees) by the fixed position (α, δ,
  // radians, equator of date): {setTime, riseTime, originalAtitude (present
  // altitude, radians)} when it crosses; otherwise {alwaysVisible,
  // neverVisible}, alwaysVisible meaning above the target altitude all day.
  static Value geometricalHorizonCrossing(const HorizonFrame& frame, float ra, float de, float targetAltitude);
  // The same in the frame of `now`.
  Value computeGeometricalHorizonCrossingTimes(Date now, float ra, float de, float targetAltitude) {
    return geometricalHorizonCrossing(frameAt(now), ra, de, targetAltitude);
  }

  // Rise, transit and set of a fixed position after `now`: {setTime,
  // transitTime, riseTime, bestSetTime, bestRiseTime (absent when not
  // crossed), alwaysVisible, neverVisible, alwaysBestVisible,
  // neverBestVisible, altitude, azimuth (present, radians, azimuth from north
  // through east), hourAngle (present, radians 0..2π, growing westward),
  // dateOrder (1 rise first, 2 transit first, 3 set first), altOrbit, azOrbit
  // (radians, the night's 24 hourly samples, see above), altOrbitEdges, azOrbitEdges
  // (the hour before the night's first sample and the hour after its last)}; null for a
  // position without finite coordinates. (α, δ) radians on `equator`.
  Value computeHorizonCrossingTimes(Date now, float ra, float de, Equator equator = Equator::ofDate);
  // The same for solar-system body `body` (bodyIndex 0..28) in its own motion
  // (hourAngle: of its apparent place now); altOrbit and azOrbit hold the night's 24
  // samples, and for the Moon six more: the hours 25 to 30 after now; without
  // `withNightSamples` they and the edges are left out (and not computed: the events alone).
  // A null Value when the ephemeris cannot compute the body.
  Value computeHorizonCrossingTimesOfBody(Date now, int32_t body, bool withNightSamples = true);

  // At the map time, (α, δ) on `equator`; useMoonPeriod follows the Moon (body 2)
  // in its own motion.
  Value computeRiseAndSetTimesForRightAscension(float ra, float de, bool useMoonPeriod, Equator equator);
  Value computeRiseAndSetTimesForBody(int32_t body);

  // --- the night that holds a date (local clock: the device's zone) ------------------------
  static constexpr int kNightSamples = 24;
  // The local clock at `date` in hours from the midnight of the night that holds it, in
  // (-12, 12], seconds included: 21:30 is -2.5, 03:00 is 3, noon is 12 (the night it closes).
  static double nightClockHour(Date date);
  // The date at which the local clock reads `hour` (hours from the midnight of the night
  // that holds `date`, -13..13). A change of daylight-saving time between the two moves it
  // by the change: a clock hour that exists twice that night is taken the first time it
  // shows (on the evening's offset), whatever side of the change `date` lies; one that
  // does not exist stands halfway between the readings around the gap.
  static Date nightClockDate(Date date, double hour);
  // The dates of the hourly samples of the night that holds `date`: sample k at the clock
  // hour k + 1 hours after `date`'s, a day earlier when that is past the closing noon, each
  // as nightClockDate reads it; sample 23 is `date` itself.
  static std::array<Date, kNightSamples> nightSampleDates(Date date);

  // The altitudes (radians) of body `body` (bodyIndex 0..28) at the dates, computed
  // together; NaN where the ephemeris gives none, empty for a body outside 0..28.
  std::vector<double> altitudesOfBodyAt(int32_t body, const std::vector<Date>& dates);

  // The next crossings of the Sun after `date`: sunSetTime/sunRiseTime (upper
  // limb at the horizon), civilSetTime/civilRiseTime (centre at −6°),
  // nautical (−12°) and astronomical (−18°) pairs, each pair present only
  // when the Sun crosses that altitude within the day; for a pair that is
  // absent, sunAlwaysAbove, civilAlwaysAbove, nauticalAlwaysAbove or
  // astronomicalAlwaysAbove says whether the Sun stays above (YES) or below
  // (NO) that altitude all day.
  Value twilightsForDate(Date date);
  Value twilights();  // at the map time
  // The same keys for the night (noon to noon on the local clock) that holds `date`: each
  // pair's set is the Sun's crossing in the evening that opens it, its rise the one in the
  // morning that closes it (either side of the Sun's lowest point of the night); a pair is
  // present only when the Sun goes below that altitude that night.
  Value twilightsOfNight(Date date);
  Value twilightsOfNight();  // the night of the map time

  // Altitude (radians) of a fixed position (on `equator`) at local midnight of
  // day 0 and day 15 of each month of the map year, each date's own place of
  // date: {altitudes [{altitude, date}], maximumIndex, hourOfAltitude 0}.
  Value altitudesAtMidnightForRightAscension(float ra, float de, Equator equator);
  // Altitude (radians) of body `index` at `hour` (local) on the same 24 days:
  // maximumIndex 0, hourOfAltitude hour. A null Value for a body outside 0..28.
  Value planetAltitudesAt(uint32_t hour, uint32_t index);

 private:
  struct BodySample {
    double jd;
    double alt, az;    // radians, azimuth from north through east
    double hourAngle;  // radians
  };
  std::optional<BodySample> sampleBody(int32_t body, double jd);
  std::vector<BodySample> sampleBodyHourly(int32_t body, double jd, int hours);
  // A body's samples at `dates`: from the hourly samples `hourly` (hourly[before] at
  // `now`, Julian date jd) where a date falls on one, else computed alone.
  std::vector<BodySample> samplesOfBodyAt(int32_t body, Date now, double jd, const std::vector<Date>& dates,
                                          const std::vector<BodySample>& hourly, int before);
  double bodyHorizon(int32_t body, int step);
  std::optional<double> refineBodyCrossing(int32_t body, BodySample a, BodySample b, double altitude);
  std::optional<double> refineBodyTransit(int32_t body, BodySample a, BodySample b);
  std::vector<Date> yearDates(uint32_t hour) const;
  void configure(SolarSystemComputer& c, int32_t body);

  std::optional<ObserverPlace> place_;
  std::unique_ptr<SolarSystemComputer> frame_, single_, hourly_, year_;
  int32_t singleBody_ = -2, hourlyBody_ = -2;
};

}  // namespace velmora

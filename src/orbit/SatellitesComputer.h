#pragma once
// Artificial satellites for the observer's present place: description and
// present position, ground and sky tracks, next passes with the Sun and the
// satellite's sunlight, which satellites are up now, and a once-a-second
// refresh of one satellite.
//
// Contents
//   SatellitesComputerDelegate             told of each refresh
//   SatellitesComputer
//     utcDate, dateForEpoch, minutesOfDate  time: the device clock, element-set epochs
//     appendPositionForSatellitesElements  present-position keys of a description
//     satellitesElementsForIndex           a satellite's description now
//     geographicTrajectory, altitudeTrajectory   360 points per revolution
//     computeNextPasses                    passes over the next ten revolutions
//     visibleSatellites                    above the horizon now, one flag per index
//     sendUpdateForSatelliteIndex, stopUpdates, updateTimerAction   the refresh
//     isSunlit                             the Earth's shadow test
//
// The satellites are the 256-byte records of satellitesElements.bin (layout in
// formats/SatelliteRecord.h), found through ResourceFiles (the downloaded copy first).
// The observer is the stored present location (GeolocationManager_presentLocation),
// or the default place before one is stored (as for the sky), read again at every
// operation so that a change of place is followed at once.
// Dates are seconds since 2001-01-01 UTC; the present instant is the device
// clock, never the map time. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "formats/SatelliteRecord.h"
#include "orbit/cEci.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace velmora {

class SatellitesComputer;
class SolarSystemComputer;

class SatellitesComputerDelegate {
 public:
  virtual ~SatellitesComputerDelegate() = default;
  // A fresh description of the refreshed satellite (see satellitesElementsForIndex).
  virtual void satellitesComputer(SatellitesComputer& computer, const Value& satellite) = 0;
};

class SatellitesComputer {
 public:
  static constexpr uint32_t kNoSatellite = 0xFFFFFFFFu;
  // Points of a track per revolution; steps of a pass search.
  static constexpr int32_t kPointsPerRevolution = 360;
  static constexpr int32_t kPassSearchSteps = 3600;
  // The Sun altitude (degrees) below which the sky is dark enough to see a sunlit satellite.
  static constexpr double kVisibleSunAltitude = -6.0;

  SatellitesComputer();
  ~SatellitesComputer();
  SatellitesComputer(const SatellitesComputer&) = delete;
  SatellitesComputer& operator=(const SatellitesComputer&) = delete;

  // ---- time ---------------------------------------------------------------
  // The present instant (device clock, UTC).
  static Date utcDate();
  // Date of an element-set epoch YYDDD.DDDDDDDD (UTC, whole seconds; years
  // below 57 are 20YY); NaN for an epoch that is not a finite number.
  static Date dateForEpoch(double epoch);
  // Minutes (UTC) from the epoch YYDDD.DDDDDDDD to the date, the epoch's
  // fraction of a second included.
  static double minutesOfDate(Date date, double epoch);

  // ---- positions ------------------------------------------------------------
  // Adds `epoch` and the present-position keys at `date` to a description
  // holding `name`, `line1` and `line2`: lat, lon (degrees, longitude 0..360
  // east), height (km above the ellipsoid), az, alt (degrees), range (km),
  // rangeRate (km/s), speed (inertial, km/s), visibilityAngle (degrees), all
  // single precision. False (keys not added, logged) when the element lines
  // are broken or the orbit cannot be propagated to the date.
  bool appendPositionForSatellitesElements(Value& satellite, Date date);
  // The description of record `index` (record fields, kind "Sat", index,
  // epoch and the position now); a null Value, with a log line, when the file
  // is missing, the index is past the records or the element lines are broken.
  Value satellitesElementsForIndex(uint32_t index);

  // ---- tracks (360 points per revolution, 1/360 of a period apart) ----------
  // {latitudes, longitudes (degrees, 0..360), altitudes (km): data of floats; nbPoints}
  Value geographicTrajectory(uint32_t index, Date date, int32_t nbRevolutions);
  // {altitudes (elevations), azimuths: data of floats, degrees; nbPoints}
  Value altitudeTrajectory(uint32_t index, Date date, int32_t nbRevolutions);

  // ---- passes and visibility ----------------------------------------------
  // The completed passes over the next ten revolutions from now, in time order:
  // {risingDate, visibilityTime (s), maxAltitude, azimuthForMaxAltitude (degrees),
  //  sunAltitude, sunAzimuth (degrees, the Sun at the rise, azimuth -180..180),
  //  altitudes, azimuths (data of floats, degrees, one per step while up),
  //  sunlit (data of bytes, 1 where the satellite is in sunlight, one per step),
  //  visible (bool: sunlit at some step while the Sun is below -6 degrees)}.
  // Null Value when the satellite can't be read.
  Value computeNextPasses(uint32_t index);
  // One bool per index: above the horizon now. Null Value when the file is missing.
  Value visibleSatellites(const Value::Array& indexes);

  // ---- refresh --------------------------------------------------------------
  void sendUpdateForSatelliteIndex(uint32_t index, SatellitesComputerDelegate* delegate);
  void stopUpdates();
  void updateTimerAction(Timer& timer);
  bool isUpdating() const { return updateTimer_ != nullptr; }
  uint32_t updateSatelliteIndex() const { return updateSatelliteIndex_; }
  SatellitesComputerDelegate* delegate() const { return delegate_; }

  // ---- observer and shadow --------------------------------------------------
  // The observer's place as used by the last operation: degrees, north and east positive.
  float observerLatitude() const { return observerLatitude_; }
  float observerLongitude() const { return observerLongitude_; }
  // Whether a satellite at `satellite` (km, Earth-centred) sees the Sun's
  // centre at `sun` (km, same frame) above the Earth's limb.
  static bool isSunlit(const OrbitLib::cVector& satellite, const OrbitLib::cVector& sun);

 private:
  void refreshObserver();
  // Record `index` of the elements file; logs and answers nullopt on failure.
  std::optional<SatelliteRecord> readSatellite(uint32_t index) const;
  Value trajectory(uint32_t index, Date date, int32_t nbRevolutions, bool geographic);
  SolarSystemComputer& sunComputer();

  SatellitesComputerDelegate* delegate_ = nullptr;
  uint32_t updateSatelliteIndex_ = kNoSatellite;
  std::shared_ptr<Timer> updateTimer_;
  float observerLatitude_ = 0;
  float observerLongitude_ = 0;
  std::unique_ptr<SolarSystemComputer> sun_;
};

}  // namespace velmora

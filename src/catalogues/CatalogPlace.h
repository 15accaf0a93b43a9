#pragma once
// Where a catalogue object stands at the map time and place. Catalogue positions
// are J2000; the sky projection's horizon is built on the true equator and equinox
// of date. CatalogPlace carries a J2000 direction to the frame of date with the
// attitude computer's own frame matrix (precession and nutation of the present map
// time), then asks the projection for altitude and azimuth, so that catalogue
// dictionaries agree with what the sky map draws.
//
// Contents
//   CatalogPlace::shared         the shared horizon (SkyHorizon::shared) and attitude computer
//   toDate                       J2000 right ascension and declination -> true equator of date
//   toJ2000                      the inverse
//   altAzOfJ2000                 altitude and azimuth of a J2000 position
//   altAzOfDate                  the same for a position of date
//   visibleToObserverJ2000       above the horizon test of a J2000 unit vector
//   j2000ToDateRotation          the J2000 -> date rotation of an ephemeris computation
//   ResourceLookup               how catalogues find their data files
//   objectPlace                  the place (radians) a catalogue dictionary holds, if any
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogues/SkyHorizon.h"
#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "platform/foundation/Value.h"

namespace velmora {

class SolarSystemComputer;

// The rotation (row-major 3×3) from the J2000 equator to the true equator and equinox
// of date (precession and nutation) held in an ephemeris computation's heliocentric-
// ecliptic to local matrix (SolarSystemComputer::earthHeliocentricToLocalMat); nullopt
// when that matrix is no rotation (not computed yet).
std::optional<std::array<double, 9>> j2000ToDateRotation(const matrice4d<double>& heliocentricToLocal);

// The path of a data file ("stars_search.bin"): the downloaded copy first, then
// the bundle's; nullopt when neither exists.
using ResourceLookup = std::function<std::optional<std::string>(std::string_view fileName)>;
// The look-up through ResourceFiles (the downloaded copy first).
ResourceLookup sharedResourceLookup();
// The path of a file, or the empty string when it is missing.
std::string resourcePath(const ResourceLookup& lookup, std::string_view fileName);

// The "rightAscension" and "declination" (radians) of a catalogue dictionary, when it
// holds finite numbers for both; false (ra and de unspecified) otherwise.
bool objectPlace(const Value& object, double& ra, double& de);

class CatalogPlace {
 public:
  // No horizon: altitudes and azimuths are 0 and nothing is above the horizon.
  CatalogPlace() = default;
  // A horizon without an attitude computer treats J2000 as the frame of date.
  CatalogPlace(const SkyHorizon* horizon, const SolarSystemComputer* attitude)
      : horizon_(horizon), attitude_(attitude) {}

  // The shared horizon, looked up at each call (it may be installed after the
  // catalogues are made), with the solar-system catalogue's attitude computer.
  static CatalogPlace shared();

  bool hasProjection() const { return horizon() != nullptr; }

  // J2000 right ascension and declination (radians) on the true equator and
  // equinox of the attitude computer's last computation (radians, ra in -pi..pi).
  RaDec toDate(double ra, double de) const;
  // The inverse: a position on the true equator and equinox of date (radians) on
  // the J2000 equator (radians, ra in -pi..pi), e.g. a tapped point of the map.
  RaDec toJ2000(double ra, double de) const;
  // Altitude and azimuth (radians; azimuth from north through east, -pi..pi) of a
  // J2000 position at the map time; both 0 without a projection.
  AltAz altAzOfJ2000(double ra, double de) const;
  // Altitude and azimuth of a position already on the true equator of date
  // (the Moon's surface features); both 0 without a projection.
  AltAz altAzOfDate(double ra, double de) const;
  // True when the J2000 direction (x, y, z) lies above the horizon now.
  bool visibleToObserverJ2000(double x, double y, double z) const;

 private:
  // v (equatorial J2000) -> equatorial of date, in place.
  void rotateToDate(double v[3]) const;
  // v (equatorial of date) -> equatorial J2000, in place.
  void rotateToJ2000(double v[3]) const;

  const SkyHorizon* horizon() const { return followsShared_ ? SkyHorizon::shared() : horizon_; }

  const SkyHorizon* horizon_ = nullptr;
  bool followsShared_ = false;
  const SolarSystemComputer* attitude_ = nullptr;
};

}  // namespace velmora

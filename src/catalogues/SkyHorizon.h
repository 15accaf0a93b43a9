#pragma once
// The horizon of the map time and place, as the catalogues read it to give each
// object its altitude, azimuth and visibility. The sky projection, above the
// catalogues, implements it; the application installs the sky map's own as the
// shared horizon at start-up, so that catalogue dictionaries agree with what the
// sky map draws.
//
//   altAzFromRaDec                     position of date (radians) -> altitude, azimuth
//                                      (radians; azimuth from north through east, -pi..pi)
//   visibleToObserverFromEquatorialX   an equatorial unit vector of date lies above the horizon
//   setShared / setSharedProvider / shared   the sky map's horizon: given, or made by
//                                      the provider at the first call (null until then)
// shared() may be called from any thread; the horizon's own calls follow its
// owner's rules.
#include <functional>

#include "maths/SkyTypes.h"

namespace velmora {

class SkyHorizon {
 public:
  virtual AltAz altAzFromRaDec(RaDec r) const = 0;
  virtual bool visibleToObserverFromEquatorialX(float x, float y, float z) const = 0;

  static void setShared(const SkyHorizon* horizon);
  // The provider is called once, at the first shared() after it is installed, so
  // that the sky map's projection is made when a catalogue first needs it.
  static void setSharedProvider(std::function<const SkyHorizon*()> provider);
  static const SkyHorizon* shared();

 protected:
  ~SkyHorizon() = default;
};

}  // namespace velmora

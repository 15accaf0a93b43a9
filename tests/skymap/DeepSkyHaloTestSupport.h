#pragma once
// Shared by the tests of the deep-sky outline layers (size halos, galaxy clusters,
// nebula outlines): colours of the map appearance set by colour index, and sky
// directions offset from a J2000 place.
#include <cmath>
#include <utility>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"

namespace velmora::testing {

class DeepSkyOutlineFixture : public GridViewFixture {
 protected:
  // Colour index c (red 238 + c, green 146 + c, blue 54 + c) to the given components (0..1), live.
  void colour(int c, float r, float g, float b) {
    appearance().setImmediateValue(r, 238 + c);
    appearance().setImmediateValue(g, 146 + c);
    appearance().setImmediateValue(b, 54 + c);
  }

  // Pixel of a J2000 direction (radians) as the map draws it (carried to the date).
  std::pair<int, int> pixelOfJ2000(double ra, double de) {
    RaDec date = CatalogPlace::shared().toDate(ra, de);
    return pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
  }
  // Whether a J2000 direction (radians) is in front of the observer and on screen.
  bool onScreenJ2000(double ra, double de) {
    RaDec date = CatalogPlace::shared().toDate(ra, de);
    return onScreen(float(date.ra / kDeg), float(date.de / kDeg));
  }
};

// The direction (radians) at angular distance `d` from (ra, de) in position angle
// `pa` (from north through east), all radians.
inline std::pair<double, double> offsetDirection(double ra, double de, double d, double pa) {
  const double sd = std::sin(de) * std::cos(d) + std::cos(de) * std::sin(d) * std::cos(pa);
  const double de2 = std::asin(sd);
  const double ra2 = ra + std::atan2(std::sin(pa) * std::sin(d) * std::cos(de), std::cos(d) - std::sin(de) * sd);
  return {ra2, de2};
}

}  // namespace velmora::testing

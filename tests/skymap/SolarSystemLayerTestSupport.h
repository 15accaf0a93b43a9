#pragma once
// A sky view (its solar-system computers follow the fixture's manual clock) with
// helpers to move the map date and to find a body of the catalogue on the map.
#include <algorithm>
#include <cmath>
#include <utility>

#include "GridTestSupport.h"
#include "SolarBodies.h"
#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"

namespace velmora::testing {

class SolarSystemViewFixture : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    recompute();
  }

  // The catalogue's one-step computer at the clock's date.
  void recompute() {
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
    SolarSystemCatalog::sharedCatalog().refreshEphemeris();
  }
  // Moves the clock to a date and recomputes what depends on it (the view too, if any).
  void setMapDate(Date date) {
    clock->advance(date - clock->now());
    recompute();
    if (view) view->refreshAfterTimeChange();
  }

  const SolarSystemComputer& computer() { return SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer(); }
  // A body's apparent place of date (radians).
  RaDec placeOf(int body) { return {float(computer().raOfBody(body)[0]), float(computer().deOfBody(body)[0])}; }
  vecteur3d<float> unitOf(int body) {
    const RaDec p = placeOf(body);
    return {{std::cos(p.de) * std::cos(p.ra), std::cos(p.de) * std::sin(p.ra), std::sin(p.de)}};
  }
  vecteur3d<float> flatOf(int body) { return projection().flatVectorFromEquatorialVec(unitOf(body)); }
  std::pair<int, int> pixelOfBody(int body) { return pixelOf(flatOf(body)); }
  // Centres the view on a body as a map search does; gives the body's pixel.
  std::pair<int, int> centreOnBody(int body, double fovDeg) {
    const RaDec p = placeOf(body);
    return centreOnDate(p.ra, p.de, fovDeg);
  }
  // Lit pixels in the box [x0, x1] x [y0, y1] (clipped to the image).
  static int litIn(graphics::Image& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(image.pixelHeight() - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(image.pixelWidth() - 1, x1); ++x) n += isLit(image.pixel(x, y));
    return n;
  }
};

}  // namespace velmora::testing

#pragma once
// The sky view at an evening when the Moon (just past first quarter) and Jupiter
// stand high in the south-west at the fixture's place, and helpers to read the
// attitude computer's places of the bodies.
#include <cmath>

#include "GridTestSupport.h"
#include "SolarBodies.h"
#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"

namespace velmora::testing {

// 2026-03-26 20:00:00 UTC, seconds since 2001.
inline constexpr Date kMoonAndJupiterEvening = 796248000.0;

class SolarSystemEveningFixture : public GridViewFixture {
 protected:
  void TearDown() override {
    GridViewFixture::TearDown();
    SolarSystemComputer::setEnvironment({});
  }

  // The map time moved to `date` (the computers follow it, as they follow the time
  // manager in the program), then recomputed as the root controller does.
  void setMapDate(Date date) {
    clock->setNow(date);
    SolarSystemEnvironment environment;
    environment.mapDate = [date] { return date; };
    SolarSystemComputer::setEnvironment(std::move(environment));
    SolarSystemCatalog& catalog = SolarSystemCatalog::sharedCatalog();
    catalog.updateSolarSystem(false);
    projection().refreshAfterTimeChange();
    catalog.refreshEphemeris();
    if (view) view->refreshAfterTimeChange();
  }

  SolarSystemComputer& computer() { return SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer(); }
  // Apparent place of date of a body (radians).
  RaDec placeOf(int body) { return {float(computer().raOfBody(body)[0]), float(computer().deOfBody(body)[0])}; }
  double altitudeOf(int body) { return computer().altOfBody(body)[0]; }
  // Unit equatorial vector of a body.
  static vecteur3d<double> unit(RaDec p) {
    return {{std::cos(p.de) * std::cos(p.ra), std::cos(p.de) * std::sin(p.ra), std::sin(p.de)}};
  }
  // Pixel of an equatorial unit vector of date.
  std::pair<int, int> pixelOfVector(const vecteur3d<double>& v) {
    return pixelOf(projection().flatVectorFromEquatorialVec({{float(v[0]), float(v[1]), float(v[2])}}));
  }
  // Summed brightness (r + g + b) of the (2k+1)^2 pixels around p.
  static long brightnessAround(graphics::Image& image, std::pair<int, int> p, int k) {
    long sum = 0;
    for (int dy = -k; dy <= k; ++dy)
      for (int dx = -k; dx <= k; ++dx) {
        int x = p.first + dx, y = p.second + dy;
        if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) continue;
        graphics::RGBA8 c = image.pixel(x, y);
        sum += c.r + c.g + c.b;
      }
    return sum;
  }
};

}  // namespace velmora::testing

// Julian dates and sidereal time, the helpers, geodetic positions and look angles.
#include <gtest/gtest.h>

#include <cmath>

#include "orbit/OrbitMath.h"
#include "orbit/cEci.h"
#include "orbit/cJulian.h"
#include "orbit/cSite.h"

namespace velmora::OrbitLib {
namespace {

TEST(Julian, DatesAndSiderealTime) {
  EXPECT_DOUBLE_EQ(cJulian(2000, 1.0).date(), 2451544.5);
  EXPECT_DOUBLE_EQ(cJulian(2000, 1.5).date(), 2451545.0);
  EXPECT_DOUBLE_EQ(cJulian(1957, 1.0).date(), 2435839.5);
  EXPECT_DOUBLE_EQ(cJulian(2024, 60.0).date(), 2460369.5);  // 29 February 2024
  // GMST at J2000.0: 280.46061837 degrees.
  EXPECT_NEAR(cJulian(2000, 1.5).toGMST(), 4.89496121, 1e-8);
  EXPECT_NEAR(cJulian(2451545.0).toLMST(kPi), Fmod2p(4.89496121 + kPi), 1e-8);
  EXPECT_NEAR(cJulian(2451545.0).toLMST(-2.0), Fmod2p(4.89496121 - 2.0), 1e-8);
  // Out-of-range input is clamped instead of stopping the process.
  EXPECT_DOUBLE_EQ(cJulian(1500, 0.0).date(), cJulian(1583, 1.0).date());
  EXPECT_TRUE(std::isfinite(cJulian(2000, NAN).date()));
}

TEST(OrbitMath, QuadrantArctangentAndModulo) {
  EXPECT_DOUBLE_EQ(AcTan(1, 0), kPi / 2);
  EXPECT_DOUBLE_EQ(AcTan(-1, 0), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(AcTan(1, -1), 3 * kPi / 4);
  EXPECT_DOUBLE_EQ(AcTan(-1, 1), -kPi / 4);
  EXPECT_DOUBLE_EQ(Fmod2p(-kPi / 2), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(Fmod2p(5 * kPi), kPi);
}

TEST(Eci, SiteOnTheRotatingEarth) {
  const cEci site(cCoordGeo(0, 0, 0), cJulian(2451545.0));
  EXPECT_TRUE(site.UnitsAreKm());
  EXPECT_NEAR(site.position().magnitude(), 6378.135, 1e-9);
  EXPECT_NEAR(site.velocity().magnitude(), 6378.135 * kOmegaEarth, 1e-12);
  EXPECT_NEAR(site.velocity().magnitude(), 0.4651, 1e-4);

  // Earth radii per minute to km and km/s, once only.
  cEci eci(cVector(1, 0, 0), cVector(0, 1, 0), cJulian(2451545.0), cEci::UNITS_AE);
  eci.ae2km();
  eci.ae2km();
  EXPECT_DOUBLE_EQ(eci.position().m_x, 6378.135);
  EXPECT_DOUBLE_EQ(eci.position().m_w, 6378.135);
  EXPECT_DOUBLE_EQ(eci.velocity().m_y, 6378.135 / 60.0);
}

TEST(Eci, GeodeticRoundTrip) {
  const cJulian date(2460369.75);
  const double latitudes[] = {0.0, 0.3, -0.9, 1.2, 1.5707963, -1.5707963267948966};
  const double longitudes[] = {0.0, 1.0, 3.5, 6.2};
  const double altitudes[] = {0.0, 0.35, 400.0, 35786.0};
  for (double lat : latitudes) {
    for (double lon : longitudes) {
      for (double alt : altitudes) {
        SCOPED_TRACE(testing::Message() << lat << " " << lon << " " << alt);
        const cCoordGeo geo = cEci(cCoordGeo(lat, lon, alt), date).toGeo();
        EXPECT_NEAR(geo.m_Lat, lat, 1e-7);
        if (std::fabs(lat) < 1.5707) {
          EXPECT_NEAR(std::remainder(geo.m_Lon - lon, kTwoPi), 0.0, 1e-9);
        }
        EXPECT_NEAR(geo.m_Alt, alt, 1e-6);  // a millimetre
        EXPECT_GE(geo.m_Lon, 0.0);
        EXPECT_LT(geo.m_Lon, kTwoPi);
      }
    }
  }
  // A non-finite position ends the iteration instead of looping.
  const cCoordGeo lost = cEci(cVector(NAN, 0, 0), cVector(), date).toGeo();
  EXPECT_TRUE(std::isnan(lost.m_Alt));
}

TEST(Site, LookAngles) {
  const cJulian date(2460369.75);
  const cSite site(48.85, 2.35, 0.1);  // degrees, km
  EXPECT_NEAR(site.geo().m_Lat, 48.85 * kDegreesToRadians, 1e-15);

  // Straight above the site, moving horizontally with it: elevation 90°, no range rate.
  const cEci below(site.geo(), date);
  const cEci above(cCoordGeo(site.geo().m_Lat, site.geo().m_Lon, 500.1), date);
  const cCoordTopo up = site.GetLookAngle(above);
  EXPECT_NEAR(up.m_El, kPi / 2, 1e-6);
  EXPECT_NEAR(up.m_Range, 500.0, 1e-6);
  // The satellite above moves faster than the ground (larger radius), but
  // horizontally: no range rate.
  EXPECT_NEAR(up.m_RangeRate, 0.0, 1e-9);

  // Points a little north, east, south and west at the same height.
  struct Case {
    double dLat, dLon, azimuth;
  } cases[] = {{0.01, 0, 0}, {0, 0.01, kPi / 2}, {-0.01, 0, kPi}, {0, -0.01, 3 * kPi / 2}};
  for (const Case& c : cases) {
    const cEci target(cCoordGeo(site.geo().m_Lat + c.dLat, site.geo().m_Lon + c.dLon, 0.1), date);
    const cCoordTopo look = site.GetLookAngle(target);
    EXPECT_NEAR(std::remainder(look.m_Az - c.azimuth, kTwoPi), 0.0, 0.01) << c.azimuth;
    EXPECT_GE(look.m_Az, 0.0);
    EXPECT_LT(look.m_El, 0.0);  // below the horizon plane (the Earth curves away)
  }

  // A state still in Earth radii is converted before use; a receding one has a positive rate.
  const cVector p = above.position();
  cEci inRadii(cVector(p.m_x / XKMPER, p.m_y / XKMPER, p.m_z / XKMPER),
               cVector(p.m_x / XKMPER / 500.0, p.m_y / XKMPER / 500.0, p.m_z / XKMPER / 500.0), date, cEci::UNITS_AE);
  const cCoordTopo receding = site.GetLookAngle(inRadii);
  EXPECT_NEAR(receding.m_Range, 500.0, 1e-6);
  EXPECT_GT(receding.m_RangeRate, 0.0);
}

}  // namespace
}  // namespace velmora::OrbitLib

// Choice of model and the branches inside SGP4 and SDP4.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "OrbitTestData.h"
#include "orbit/OrbitMath.h"
#include "orbit/cNoradSDP4.h"
#include "orbit/cNoradSGP4.h"
#include "orbit/cOrbit.h"

namespace velmora::OrbitLib {
namespace {

using testing::withChecksum;

// An element set at 2024 day 1.5 with the given elements (degrees, revolutions per day).
cElementSet makeSet(double inclination, double eccentricity, double meanMotion, const char* bstar = " 10000-3",
                    double node = 40.0, double argPerigee = 60.0, double meanAnomaly = 10.0) {
  std::string line1 = "1 99999U 24001A   24001.50000000  .00000000  00000-0  00000-0 0  999";
  line1.replace(53, 8, bstar);
  char line2[80];
  std::snprintf(line2, sizeof line2, "2 99999 %8.4f %8.4f %07ld %8.4f %8.4f %11.8f%5d0", inclination, node,
                std::lround(eccentricity * 1e7), argPerigee, meanAnomaly, meanMotion, 1);
  return cElementSet("TEST", withChecksum(line1), withChecksum(line2));
}

// Mean motion (revolutions per day) of a circular orbit at `heightKm`.
double meanMotionAtHeight(double heightKm) {
  const double a = 1.0 + heightKm / XKMPER;
  return XKE / std::pow(a, 1.5) * kMinutesPerDay / kTwoPi;
}

TEST(PropagationModel, ChosenByPeriod) {
  struct Case {
    double meanMotion;
    bool deepSpace;
  } cases[] = {{15.5, false}, {2.00561730, true}, {6.41, false}, {6.40, true}, {1.0027, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meanMotion);
    cOrbit orbit(makeSet(50.0, 0.001, c.meanMotion));
    ASSERT_EQ(orbit.error(), OrbitError::None);
    EXPECT_EQ(orbit.isDeepSpace(), c.deepSpace);
    EXPECT_EQ(orbit.period() >= 225.0, c.deepSpace) << orbit.period();
    EXPECT_NE(dynamic_cast<cNoradSDP4*>(orbit.model()) != nullptr, !c.deepSpace);
  }
}

TEST(PropagationModel, NearEarthDragAndDensityBranches) {
  struct Case {
    double height;  // km
    bool simple;
  } cases[] = {{95.0, true}, {150.0, true}, {160.0, true}, {200.0, true}, {300.0, false}, {800.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    cOrbit orbit(makeSet(51.6, 0.0, meanMotionAtHeight(c.height)));
    auto* model = dynamic_cast<cNoradSGP4*>(orbit.model());
    ASSERT_NE(model, nullptr);
    const double perigee = orbit.perigee();
    ASSERT_NEAR(perigee, c.height, 15.0);
    EXPECT_EQ(model->isSimple(), c.simple);
    double expected = S_DENSITY;
    if (perigee < 156.0) expected = (perigee > 98.0 ? perigee - 78.0 : 20.0) / XKMPER + 1.0;
    EXPECT_DOUBLE_EQ(model->densityParameter(), expected);

    // A circular orbit (e exactly 0) propagates to finite states.
    cEci eci;
    ASSERT_EQ(orbit.position(30.0, eci), OrbitError::None);
    EXPECT_TRUE(std::isfinite(eci.position().m_x));
  }
}

TEST(PropagationModel, NoDragKeepsTheOrbitSize) {
  // With B* = 0 there is no decay: the radius one day later at the same mean
  // anomaly is the same to within the short-period and J2 variations.
  cOrbit orbit(makeSet(51.6, 0.0005, 15.5, " 00000-0"));
  cOrbit dragged(makeSet(51.6, 0.0005, 15.5, " 50000-2"));
  const double period = orbit.period();
  cEci a, b, c, d;
  ASSERT_EQ(orbit.position(0.0, a), OrbitError::None);
  ASSERT_EQ(orbit.position(15 * period, b), OrbitError::None);
  ASSERT_EQ(dragged.position(0.0, c), OrbitError::None);
  ASSERT_EQ(dragged.position(15 * period, d), OrbitError::None);
  EXPECT_NEAR(b.position().m_w, a.position().m_w, 1.0);
  EXPECT_LT(d.position().m_w, c.position().m_w - 1.0);  // decaying
  // At t = 0 the state is dated at the epoch.
  EXPECT_DOUBLE_EQ(a.date().date(), orbit.epoch().date());
}

TEST(PropagationModel, DeepSpaceResonances) {
  struct Case {
    double meanMotion, eccentricity;
    bool resonant, synchronous;
  } cases[] = {{1.0027, 0.0002, true, true},     // geostationary
               {2.00561730, 0.7, true, false},   // 12-hour, eccentric
               {2.00561730, 0.3, false, false},  // 12-hour, too round
               {6.39, 0.01, false, false}};      // 225 minutes
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.meanMotion << " " << c.eccentricity);
    cOrbit orbit(makeSet(63.4, c.eccentricity, c.meanMotion));
    auto* model = dynamic_cast<cNoradSDP4*>(orbit.model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->isResonant(), c.resonant);
    EXPECT_EQ(model->isSynchronous(), c.synchronous);
  }
}

TEST(PropagationModel, ResonanceIntegratorRestartsAndStepsBack) {
  for (double eccentricity : {0.0002, 0.7}) {
    const double meanMotion = eccentricity < 0.5 ? 1.0027 : 2.00561730;
    SCOPED_TRACE(meanMotion);
    cOrbit orbit(makeSet(10.0, eccentricity, meanMotion));
    cOrbit fresh(makeSet(10.0, eccentricity, meanMotion));
    auto* model = dynamic_cast<cNoradSDP4*>(orbit.model());
    ASSERT_TRUE(model && model->isResonant());

    cEci eci, reference;
    ASSERT_EQ(orbit.position(1440.0, eci), OrbitError::None);
    EXPECT_EQ(model->integratorTime(), 1440.0);
    // The other side of the epoch: a restart, so exactly what a new model gives.
    ASSERT_EQ(orbit.position(-1440.0, eci), OrbitError::None);
    EXPECT_EQ(model->integratorTime(), -1440.0);
    ASSERT_EQ(fresh.position(-1440.0, reference), OrbitError::None);
    EXPECT_EQ(eci.position().m_x, reference.position().m_x);
    EXPECT_EQ(eci.position().m_z, reference.position().m_z);

    // Nearer the epoch than the time reached: one step back, close to a fresh run.
    cOrbit again(makeSet(10.0, eccentricity, meanMotion));
    ASSERT_EQ(again.position(1440.0, eci), OrbitError::None);
    ASSERT_EQ(again.position(720.0, eci), OrbitError::None);
    EXPECT_EQ(dynamic_cast<cNoradSDP4*>(again.model())->integratorTime(), 720.0);
    cOrbit forward(makeSet(10.0, eccentricity, meanMotion));
    ASSERT_EQ(forward.position(720.0, reference), OrbitError::None);
    EXPECT_LT(eci.position().diff(reference.position()).m_w, 0.05);  // km

    // Later times in turn, within one integration step and across steps, and
    // then the other side of the epoch, give exactly what a new model gives at
    // each (the rates kept between calls belong to the state they were
    // computed for).
    cOrbit walker(makeSet(10.0, eccentricity, meanMotion));
    for (double t : {100.0, 101.0, 800.0, 801.0, 2000.0, 2001.0, -5.0}) {
      cOrbit single(makeSet(10.0, eccentricity, meanMotion));
      ASSERT_EQ(walker.position(t, eci), OrbitError::None);
      ASSERT_EQ(single.position(t, reference), OrbitError::None);
      EXPECT_EQ(eci.position().m_x, reference.position().m_x) << t;
      EXPECT_EQ(eci.velocity().m_z, reference.velocity().m_z) << t;
    }

    // A fresh model made from the orbit gives the orbit's own results.
    auto copy = orbit.model()->createFor(orbit);
    cEci fromCopy;
    ASSERT_EQ(copy->position(333.0, fromCopy), OrbitError::None);
    ASSERT_EQ(fresh.model()->position(333.0, reference), OrbitError::None);
    EXPECT_EQ(fromCopy.position().m_y, reference.position().m_y);
  }
}

TEST(PropagationModel, LunarSolarBranchesByInclination) {
  struct Case {
    double inclinationDegrees;
    bool lyddane, nodeRate;
  } cases[] = {
      {0.0, true, false}, {2.0, true, false}, {5.7296, true, true}, {17.1887, false, true}, {179.9, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inclinationDegrees);
    cOrbit orbit(makeSet(c.inclinationDegrees, 0.1, 1.5));
    auto* model = dynamic_cast<cNoradSDP4*>(orbit.model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->usesLyddane(), c.lyddane);
    EXPECT_EQ(model->nodeRate() != 0.0, c.nodeRate);
    cEci eci;
    ASSERT_EQ(orbit.position(1000.0, eci), OrbitError::None);
    EXPECT_TRUE(std::isfinite(eci.position().m_x) && std::isfinite(eci.velocity().m_z));
  }
}

// The Lyddane form recomputes the node with an arctangent; taken alone it can
// land a full turn away from the node it started from and shift the satellite
// along its orbit by 2π(1 - cos i) radians. The track must stay continuous.
TEST(PropagationModel, LowInclinationTrackIsContinuous) {
  for (double node : {0.5, 120.0, 179.9, 180.1, 270.0, 359.9}) {
    SCOPED_TRACE(node);
    cOrbit orbit(makeSet(7.05, 0.7258, 2.25906668, " 76590-3", node, 296.0, 8.3));
    cEci previous;
    ASSERT_EQ(orbit.position(0.0, previous), OrbitError::None);
    for (double t = 2.0; t <= 6000.0; t += 2.0) {
      cEci eci;
      ASSERT_EQ(orbit.position(t, eci), OrbitError::None);
      const double moved = eci.position().diff(previous.position()).m_w;
      const double expected = 120.0 * std::max(eci.velocity().m_w, previous.velocity().m_w);
      ASSERT_LT(moved, 1.02 * expected) << "jump at t = " << t;
      previous = eci;
    }
  }
}

}  // namespace
}  // namespace velmora::OrbitLib

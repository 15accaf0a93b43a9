// Propagation against published reference states: the test cases printed in
// Spacetrack Report No. 3 and the later public verification set (tcppver.out).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "OrbitTestData.h"
#include "orbit/cOrbit.h"

namespace velmora::OrbitLib {
namespace {

using testing::readReportCases;
using testing::readVerificationCases;
using testing::ReferenceCase;
using testing::State;
using testing::withChecksum;

double positionError(const cEci& eci, const State& s) {
  return std::hypot(eci.position().m_x - s.r[0], eci.position().m_y - s.r[1], eci.position().m_z - s.r[2]);
}
double velocityError(const cEci& eci, const State& s) {
  return std::hypot(eci.velocity().m_x - s.v[0], eci.velocity().m_y - s.v[1], eci.velocity().m_z - s.v[2]);
}

// The report printed results of a single-precision run. Near-Earth: through
// 1080 minutes we agree to 2.8 m and 3.3 mm/s (0.2 m at epoch); at 1440 minutes
// to 11 m and 13 mm/s, where a double-precision run of the later revision is off
// the same printed values by 10 m and 11 mm/s: that is the print's own error (the
// mean anomaly has grown to about 100 rad, where a single-precision step is 8e-6
// rad, tens of metres). Deep-space: within 6.9 m and 9.4 mm/s at all five times,
// at distances of 8 000 to 42 000 km (the revision is off by up to 20 m there).
TEST(ReportTestCases, MatchThePrintedStates) {
  const auto cases = readReportCases();
  ASSERT_EQ(cases.size(), 2u);
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.model);
    ASSERT_EQ(c.states.size(), 5u);
    // The report's lines carry no checksums: write the right ones.
    cElementSet set("", withChecksum(c.line1), withChecksum(c.line2));
    ASSERT_TRUE(set.isValid());
    cOrbit orbit(set);
    EXPECT_EQ(orbit.isDeepSpace(), c.model == "SDP4");
    for (const State& s : c.states) {
      SCOPED_TRACE(s.minutes);
      cEci eci;
      ASSERT_EQ(orbit.position(s.minutes, eci), OrbitError::None);
      EXPECT_TRUE(eci.UnitsAreKm());
      const bool late = s.minutes > 1080.0;
      const double km = orbit.isDeepSpace() ? 0.0075 : (late ? 0.012 : 0.003);
      const double kmPerSecond = orbit.isDeepSpace() ? 1.0e-5 : (late ? 1.4e-5 : 3.5e-6);
      EXPECT_LT(positionError(eci, s), km);
      EXPECT_LT(velocityError(eci, s), kmPerSecond);
      EXPECT_NEAR(eci.date().date(), orbit.epoch().date() + s.minutes / 1440.0, 1e-9);
    }
  }
}

// Tolerances against the verification set (Vallado et al. 2006), measured and
// explained. This library computes the report's models; the set was produced by
// the later revision, which differs in these ways (each was checked by
// switching it on in an experiment and seeing the difference vanish):
//  K  Kepler's equation: the report stops at a step of 1e-6 rad and keeps the
//     sine and cosine of the last iterate; the revision iterates to 1e-12.
//     Worth metres for near-Earth orbits, tens of metres for distant ones.
//  I  Deep space: the revision uses the inclination perturbed by the Sun and
//     Moon in the direct periodics, in the long-period and short-period terms
//     and to choose the direct or Lyddane form; the report uses the epoch
//     inclination. Large where those perturbations are large: WIND (23333, e
//     0.97, 216 km) and SL-12 (20413, crosses 0.2 rad, 1900 km).
//  L  Low inclinations (Lyddane form): the revision also takes the sine and
//     cosine of the perturbed inclination there. With K, I and L switched on
//     every deep-space case except those marked V and R agreed within 0.15 km.
//  V  Inclinations of hundredths of a degree: further revisions (negative
//     inclinations after the periodics, eccentricity floor of 1e-6): 6 to 26 km.
//  R  Resonance integration at negative times: the report steps back from the
//     time reached, the revision restarts from the epoch (9998: 0.1 km beyond I/L).
//  A  Recovered semi-major axis: the report divides a0 by (1 - delta0), the
//     revision takes (XKE / n'')^(2/3). Matters only for e near 1: the e 0.995
//     test 33333 (3 500 km at 20 minutes; 0.13 km with A, K, I and L).
//  D  Heavy drag at the end of life (22312, 28350): the differences above are
//     amplified by the drag polynomial in the last orbits before decay; not
//     reduced by K, I or L, and not attributed further.
// Near-Earth cases not listed agree within 15 m and 15 mm/s (K alone), deep-space
// cases not listed within 150 m and 0.11 m/s.
struct Tolerance {
  double km, kmPerSecond;
  const char* why;
};
const std::map<std::string, Tolerance>& specialTolerances() {
  static const auto& t = *new std::map<std::string, Tolerance>{
      {"04632", {8.5, 8e-4, "L, I: 11.46 deg, branch chosen on the perturbed inclination"}},
      {"09998", {9.0, 8e-4, "L, R: 9.5 deg, negative times"}},
      {"14128", {2.0, 1.5e-4, "L, I: 11.44 deg"}},
      {"20413", {2000.0, 0.012, "I: crosses 0.2 rad, e 0.79"}},
      {"23177", {7.0, 1.5e-3, "L: 7.0 deg"}},
      {"23333", {240.0, 0.03, "I: e 0.97, Sun and Moon perturb e by 0.017"}},
      {"24208", {1.1, 8e-5, "L: 3.85 deg"}},
      {"25954", {30.0, 2.2e-3, "V: 0.0004 deg"}},
      {"26900", {23.0, 1.5e-3, "V: 0.0164 deg"}},
      {"28626", {7.0, 5e-4, "V: 0.0019 deg"}},
      {"33335", {7.5, 5e-4, "V: 0.0019 deg"}},
      {"33333", {3600.0, 0.05, "A: e 0.995"}},
      {"22312", {0.35, 2.6e-4, "D"}},
      {"28350", {9.0, 9e-3, "D"}},
  };
  return t;
}

// Cases where the reference stops because the propagation failed, with the
// error we give at the next requested time.
const std::map<std::string, OrbitError>& expectedStops() {
  static const auto& s = *new std::map<std::string, OrbitError>{
      {"22312", OrbitError::EccentricityOutOfRange},
      {"28350", OrbitError::EccentricityOutOfRange},
      {"28872", OrbitError::Decayed},
      {"29141", OrbitError::Decayed},
      {"33333", OrbitError::EccentricityOutOfRange},
  };
  return s;
}

TEST(VerificationSet, StatesWithinMeasuredTolerances) {
  const auto cases = readVerificationCases();
  ASSERT_EQ(cases.size(), 33u);
  int compared = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ReferenceCase& c = cases[i];
    SCOPED_TRACE(c.model);
    // 33333 to 33335 are edited copies whose checksums were not updated.
    const bool edited = c.model.rfind("3333", 0) == 0;
    cElementSet set("", c.line1, c.line2, edited ? cElementSet::Checksums::Ignore : cElementSet::Checksums::Verify);
    ASSERT_TRUE(set.isValid());
    cOrbit orbit(set);
    ASSERT_EQ(orbit.error(), OrbitError::None);

    if (c.model == "33334") {
      // Mean motion 1e-5 rev/day: the Sun and Moon drive e past 1 at once. The
      // reference's single row repeats the previous case's last state.
      cEci eci;
      EXPECT_EQ(orbit.position(0.0, eci), OrbitError::EccentricityOutOfRange);
      continue;
    }
    // The second 20413 case runs 1 844 000 minutes (3.5 years) from its epoch;
    // differences of type I then reach 26 000 km, so only its end is checked.
    const bool farFuture = c.start > 1.0e6;
    Tolerance tol = orbit.isDeepSpace() ? Tolerance{0.15, 1.1e-4, "K"} : Tolerance{0.015, 1.5e-5, "K"};
    if (auto it = specialTolerances().find(c.model); it != specialTolerances().end()) tol = it->second;
    SCOPED_TRACE(tol.why);

    for (const State& s : c.states) {
      if (farFuture && s.minutes != 0.0) continue;
      cEci eci;
      ASSERT_EQ(orbit.position(s.minutes, eci), OrbitError::None) << "t = " << s.minutes;
      EXPECT_LT(positionError(eci, s), tol.km) << "t = " << s.minutes;
      EXPECT_LT(velocityError(eci, s), tol.kmPerSecond) << "t = " << s.minutes;
      ++compared;
    }

    const double next = c.states.back().minutes + c.step;
    cEci eci;
    if (farFuture) {
      // Both stop at the same step: the orbit has decayed by 1 844 345 minutes.
      EXPECT_EQ(orbit.position(next, eci), OrbitError::Decayed);
    } else if (auto it = expectedStops().find(c.model); it != expectedStops().end()) {
      EXPECT_EQ(orbit.position(next, eci), it->second);
    } else if (next <= c.stop) {
      ADD_FAILURE() << "reference stops early without a listed reason";
    }
  }
  EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace velmora::OrbitLib

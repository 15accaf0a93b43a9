// Element sets: the fields cut from the lines, the epoch, and the checks that
// turn bad lines into an error result and a log line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OrbitTestData.h"
#include "orbit/OrbitMath.h"
#include "orbit/cOrbit.h"
#include "support/LogCapture.h"

namespace velmora::OrbitLib {
namespace {

using testing::withChecksum;

// Both samples are 69 characters long, columns 0 to 68, with the checksum digit last. The column
// numbers in the tests below rely on this layout, so adding or dropping a single blank here would
// shift all later fields.
const std::string kLine1 = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
const std::string kLine2 = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";

// kLine1/kLine2 with `text` written at 0-based column `column`, checksum redone.
std::string patch(std::string line, std::size_t column, const std::string& text) {
  // As many characters go out as come in, so the length and the other columns hold as long as
  // `text` ends before column 68. Text shorter than its field changes only the first columns: "x"
  // at 33 replaces just the sign of the derivative.
  line.replace(column, text.size(), text);
  return withChecksum(line);
}

using velmora::testing::LogCapture;

TEST(ElementSet, CutsAndReadsTheFields) {
  // The blanks after the name are deliberate: name() is expected without them.
  cElementSet set("VANGUARD 1   ", kLine1, kLine2);
  ASSERT_TRUE(set.isValid());
  EXPECT_EQ(set.name(), "VANGUARD 1");
  EXPECT_EQ(set.fieldText(cElementSet::FLD_NORADNUM), "00005");
  // Padding is treated field by field: the designator keeps its two trailing blanks, while the set
  // number loses the blank in front of 475.
  EXPECT_EQ(set.fieldText(cElementSet::FLD_INTLDESC), "58002B  ");
  EXPECT_EQ(set.fieldText(cElementSet::FLD_SET), "475");
  // The line holds only the digits 1859667; the "0." in front is supplied when the field is cut.
  EXPECT_EQ(set.fieldText(cElementSet::FLD_E), "0.1859667");
  EXPECT_EQ(set.fieldText(cElementSet::FLD_MMOTIONDT), "0.00000023 ");
  // Columns " 28098-4" have neither a point nor an "e": both are inserted, and the sign column
  // stays, which gives " 0.28098e-4", or 0.000028098.
  EXPECT_EQ(set.fieldText(cElementSet::FLD_BSTAR), " 0.28098e-4");
  // No blank separates this field from the mean motion. In "10.82419157413667" columns 52 to 62
  // are 10.82419157, 63 to 67 are 41366, and the final 7 is the checksum, so splitting at blanks
  // would fail.
  EXPECT_EQ(set.fieldText(cElementSet::FLD_ORBITNUM), "41366");

  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_I, cElementSet::U_NATIVE), 34.2682);
  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_I, cElementSet::U_RAD), 34.2682 * kDegreesToRadians);
  // Only the four angles are converted.
  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_MMOTION, cElementSet::U_RAD), 10.82419157);
  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_E, cElementSet::U_NATIVE), 0.1859667);
  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_BSTAR, cElementSet::U_NATIVE), 0.28098e-4);
  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_MMOTIONDT, cElementSet::U_NATIVE), 0.00000023);
  // The epoch columns read "00179.78495062"; the first two digits are the year and must not end up
  // in the day.
  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_EPOCHDAY, cElementSet::U_NATIVE), 179.78495062);
  // A repeated read gives the cached value.
  EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_I, cElementSet::U_RAD), 34.2682 * kDegreesToRadians);

  // Copies keep everything.
  cElementSet copy(set);
  // FLD_M has not been requested from the original above, so this does not merely repeat a value
  // that was read before copying.
  EXPECT_EQ(copy.fieldText(cElementSet::FLD_M), "19.3264");
  EXPECT_DOUBLE_EQ(copy.fieldValue(cElementSet::FLD_M, cElementSet::U_NATIVE), 19.3264);
}

// Covers the compact exponent notation, where "+50000-1" means 0.5e-1 = 0.05. An all-blank B*
// counts as zero and leaves the set valid, whereas a blank mean motion is rejected in
// BadLinesAreRejectedWithALogLine.
TEST(ElementSet, ExponentFormAndSignedFields) {
  struct Case {
    std::string field;  // 8 columns at 53 (B*)
    double value;
  } cases[] = {{" 12345-3", 0.12345e-3}, {"-11606-4", -0.11606e-4}, {" 00000+0", 0.0},
               {" 00000-0", 0.0},        {"+50000-1", 0.05},        {"        ", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    cElementSet set("", patch(kLine1, 53, c.field), kLine2);
    ASSERT_TRUE(set.isValid());
    EXPECT_DOUBLE_EQ(set.fieldValue(cElementSet::FLD_BSTAR, cElementSet::U_NATIVE), c.value);
  }
  // The minus sits in column 33, directly before the point. The leading zeros of the eccentricity
  // carry weight: "0001234" is 0.0001234, not 0.1234.
  cElementSet negative("", patch(kLine1, 33, "-.00000084"), patch(kLine2, 26, "0001234"));
  ASSERT_TRUE(negative.isValid());
  EXPECT_DOUBLE_EQ(negative.fieldValue(cElementSet::FLD_MMOTIONDT, cElementSet::U_NATIVE), -0.00000084);
  EXPECT_DOUBLE_EQ(negative.fieldValue(cElementSet::FLD_E, cElementSet::U_NATIVE), 0.0001234);
}

// Two-digit years turn over between 56 and 57: 56 is read as 2056 and 57 as 1957.
TEST(ElementSet, EpochYearAndDay) {
  struct Case {
    std::string field;  // columns 18 to 31
    double julianDate;
  } cases[] = {
      {"00001.50000000", 2451545.0},  // 2000 January 1, 12 h
      {"56001.00000000", cJulian(2056, 1.0).date()},
      {"57001.00000000", cJulian(1957, 1.0).date()},
      {"00366.50000000", cJulian(2000, 366.5).date()},  // 31 December of a leap year stays
      {"01000.50000000", cJulian(2001, 366.5).date()},  // day 0.5 becomes 366.5
      {"01367.25000000", cJulian(2001, 1.25).date()},   // day 367.25 becomes 1.25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    cOrbit orbit(cElementSet("", patch(kLine1, 18, c.field), kLine2));
    ASSERT_EQ(orbit.error(), OrbitError::None);
    // At this size neighbouring doubles lie about 0.00004 s apart, and EXPECT_DOUBLE_EQ allows
    // four such steps, so the epoch has to agree to within about 0.2 ms.
    EXPECT_DOUBLE_EQ(orbit.epoch().date(), c.julianDate);
  }
}

// Every kind of bad line gives its error and one log line; an orbit built from
// it reports the same error for every time and never hands out a position.
TEST(ElementSet, BadLinesAreRejectedWithALogLine) {
  struct Case {
    const char* what;
    std::string line1, line2;
    OrbitError error;
  } cases[] = {
      {"line 1 short", kLine1.substr(0, 60), kLine2, OrbitError::LineTooShort},
      {"line 2 short", kLine1, kLine2.substr(0, 68), OrbitError::LineTooShort},
      {"empty lines", "", "", OrbitError::LineTooShort},
      {"lines swapped", kLine2, kLine1, OrbitError::BadLineNumber},
      {"checksum", kLine1.substr(0, 68) + "0", kLine2, OrbitError::BadChecksum},
      {"checksum not a digit", kLine1, kLine2.substr(0, 68) + "x", OrbitError::BadChecksum},
      {"letters in the inclination", kLine1, patch(kLine2, 8, " 34.2b82"), OrbitError::NonNumericField},
      {"blank mean motion", kLine1, patch(kLine2, 52, "           "), OrbitError::NonNumericField},
      {"two points", kLine1, patch(kLine2, 17, "348.72.2"), OrbitError::NonNumericField},
      {"eccentricity with a sign", kLine1, patch(kLine2, 26, "-185966"), OrbitError::NonNumericField},
      {"bad exponent", patch(kLine1, 53, " 28098-x"), kLine2, OrbitError::NonNumericField},
      {"bad derivative sign", patch(kLine1, 33, "x"), kLine2, OrbitError::NonNumericField},
      {"epoch day", patch(kLine1, 20, "179.7849506x"), kLine2, OrbitError::NonNumericField},
      {"epoch day with an exponent", patch(kLine1, 20, "179.78e95062"), kLine2, OrbitError::NonNumericField},
      {"signed epoch day", patch(kLine1, 20, "-79.78495062"), kLine2, OrbitError::NonNumericField},
      {"zero mean motion", kLine1, patch(kLine2, 52, " 0.00000000"), OrbitError::MeanMotionOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must exist before the element set, whose constructor writes the line counted below.
    LogCapture log;
    cElementSet set("BAD", c.line1, c.line2);
    EXPECT_EQ(set.error(), c.error);
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(describe(c.error)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("BAD"), std::string::npos);

    cOrbit orbit(set);
    EXPECT_EQ(orbit.error(), c.error);
    // Recognisable values, so that a failed position() that wrote to its output would show.
    cEci eci(cVector(1, 2, 3), cVector(4, 5, 6), cJulian(2451545.0));
    EXPECT_EQ(orbit.position(100.0, eci), c.error);
    EXPECT_EQ(eci.position().m_x, 1.0);  // untouched
    EXPECT_EQ(log.lines().size(), 1u);   // the element set said it already
  }
}

TEST(ElementSet, ChecksumsCanBeIgnored) {
  const std::string bad = kLine1.substr(0, 68) + "0";
  EXPECT_EQ(cElementSet("", bad, kLine2, cElementSet::Checksums::Ignore).error(), OrbitError::None);
  // The last column is left out of the sum: the digits of kLine1 before it, with each minus sign
  // counted as 1, add up to 133, which gives 3.
  EXPECT_EQ(cElementSet::checksum(kLine1), 3);
  EXPECT_EQ(cElementSet::checksum(kLine2), 7);
}

TEST(ElementSet, PropagationFailuresAreErrorsLoggedOnce) {
  // A re-entering rocket body (perigee -51 km): lost within the hour.
  cElementSet set("MINOTAUR R/B", "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
                  "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708");
  ASSERT_TRUE(set.isValid());
  cOrbit orbit(set);
  // Starts after the orbit is built, so only lines logged by position() are counted.
  LogCapture log;
  cEci eci;
  EXPECT_EQ(orbit.position(50.0, eci), OrbitError::None);
  EXPECT_EQ(orbit.position(55.0, eci), OrbitError::Decayed);
  // Only failure is required here, not a particular error, since so far past the decay another
  // check may fail first.
  EXPECT_NE(orbit.position(1.0e4, eci), OrbitError::None);  // long gone
  EXPECT_EQ(orbit.position(NAN, eci), OrbitError::TimeOutOfRange);
  EXPECT_EQ(orbit.position(1.0e12, eci), OrbitError::TimeOutOfRange);
  std::vector<std::string> lines = log.lines();
  // Four calls failed, for two different reasons, yet only the first failure, the decay, is
  // logged.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("decayed"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("MINOTAUR"), std::string::npos);

  // Eccentricity driven past 1 by drag (e 0.995 at epoch).
  cOrbit eccentric(cElementSet("", "1 33333U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
                               "2 33333  96.4736 157.9986 9950000 244.0492 110.6523  4.00004038 10708",
                               cElementSet::Checksums::Ignore));
  // `lines` was filled earlier, so anything this second orbit logs does not affect the count
  // above.
  EXPECT_EQ(eccentric.position(20.0, eci), OrbitError::None);
  EXPECT_EQ(eccentric.position(25.0, eci), OrbitError::EccentricityOutOfRange);
}

}  // namespace
}  // namespace velmora::OrbitLib

namespace velmora::OrbitLib {
namespace {

// Damaged element sets (any column replaced by a digit, sign, blank, point or
// letter, checksums redone so the damage reaches the fields): every outcome is
// either an error or a finite state, and nothing hangs.
TEST(ElementSet, DamagedLinesNeverGiveNonFiniteStates) {
  // The mean motions of about 10.8, 2.0 and 1.0 turns a day give periods near 133, 718 and 1429
  // minutes, so a low orbit is tried along with half-day and one-day ones.
  const std::string lines[][2] = {
      {kLine1, kLine2},
      {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
       "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
      {"1 24208U 96044A   06177.04061740 -.00000094  00000-0  10000-3 0  1600",
       "2 24208   3.8536  80.0121 0026640 311.0977  48.3000  1.00778054 36119"},
  };
  const char replacements[] = {'0', '1', '5', '9', '-', '+', ' ', '.', 'e', 'Z'};
  // Keeps the log lines of the many rejected sets out of the test output.
  LogCapture quiet;
  int finite = 0, errors = 0;
  for (const auto& set : lines) {
    for (int which = 0; which < 2; ++which) {
      // Column 0, the line number, and column 68, the checksum, are left out. That makes 3 sets x
      // 2 lines x 67 columns x 10 characters = 4020 orbits, each asked for four times.
      for (std::size_t column = 1; column < 68; ++column) {
        for (char c : replacements) {
          std::string damaged[2] = {set[0], set[1]};
          damaged[which] = withChecksum(patch(damaged[which], column, std::string(1, c)));
          cOrbit orbit(cElementSet("", damaged[0], damaged[1]));
          for (double t : {-1.0e4, 0.0, 700.0, 1.0e5}) {
            cEci eci;
            if (orbit.position(t, eci) != OrbitError::None) {
              ++errors;
              continue;
            }
            ++finite;
            ASSERT_TRUE(std::isfinite(eci.position().m_x) && std::isfinite(eci.position().m_y) &&
                        std::isfinite(eci.position().m_z) && std::isfinite(eci.velocity().m_x) &&
                        std::isfinite(eci.velocity().m_y) && std::isfinite(eci.velocity().m_z))
                << damaged[0] << "\n"
                << damaged[1] << "\nt = " << t;
            // A radius smaller than the Earth's must have come back as an error, so a finite
            // position below the surface fails too.
            ASSERT_GE(eci.position().m_w, XKMPER);
          }
        }
      }
    }
  }
  // Extreme values of whole fields.
  struct Patch {
    // Counts from 1, as the lines themselves do, hence the `p.line - 1` below; `column` counts
    // from 0.
    int line;
    std::size_t column;
    const char* text;
  } extremes[] = {{2, 52, "99.99999999"}, {2, 52, " 0.00000001"}, {1, 53, " 99999+9"},     {1, 53, "-99999+9"},
                  {1, 33, " .99999999"},  {1, 33, "-.99999999"},  {2, 26, "9999999"},      {2, 8, "999.9999"},
                  {2, 8, "180.0000"},     {2, 8, "  0.0000"},     {1, 20, "999.99999999"}, {1, 20, "000.00000000"},
                  {1, 44, " 99999+9"}};
  for (const auto& set : lines) {
    for (const Patch& p : extremes) {
      std::string damaged[2] = {set[0], set[1]};
      damaged[p.line - 1] = patch(damaged[p.line - 1], p.column, p.text);
      cOrbit orbit(cElementSet("", damaged[0], damaged[1]));
      for (double t : {-1.0e4, 0.0, 700.0, 1.0e5}) {
        cEci eci;
        // An error is an acceptable outcome for these values; only a state reported as good is
        // examined, and these orbits do not enter the two counters.
        if (orbit.position(t, eci) != OrbitError::None) continue;
        ASSERT_TRUE(std::isfinite(eci.position().m_w) && std::isfinite(eci.velocity().m_w))
            << damaged[0] << "\n"
            << damaged[1] << "\nt = " << t;
      }
    }
  }
  // Guards against an empty pass: if every set were rejected, the checks inside the loop would
  // never run, and if none were, the damage would not be reaching the fields.
  EXPECT_GT(finite, 0);
  EXPECT_GT(errors, 0);
}

}  // namespace
}  // namespace velmora::OrbitLib

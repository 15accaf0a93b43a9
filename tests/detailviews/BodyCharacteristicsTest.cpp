// The characteristics sections of the Sun, the Moon, the planets, asteroids and comets.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DetailViewsTestSupport.h"
#include "detailviews/BodyCharacteristicsDetailedViews.h"
#include "detailviews/DetailedViewSectionHeader.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;
using velmora::testing::RecordingHolder;

namespace {

// Checks what the characteristics sections write for hand-made records of the Sun, the Moon,
// planets, an asteroid and a comet. bodyObject builds a record, a section turns it into lines, and
// the tests read the text, the hidden state and the needed height back from those lines. Sections
// are often given a second record, since a line hidden or added for one body must not linger for
// the next. The tests that build sections start with a DetailEnvironment, which sets the bundle,
// clock and settings they run under.
constexpr double kBodiesPi = std::numbers::pi;

// Distance is in astronomical units and the angles are in radians. Index 0 is the Sun and 2 the
// Moon, which decides the lines that show. Magnitude and elongation are fixed because no test here
// reads their lines.
Value bodyObject(int index, double distanceAU, double phase, double apparentRadius) {
  Value::Dictionary d;
  d.set("index", index);
  d.set("kind", "P");
  d.set("distance", distanceAU);
  d.set("magnitude", -12.7);
  d.set("phase", phase);
  d.set("elongation", kBodiesPi / 2);
  d.set("apparentRadius", apparentRadius);
  return Value(std::move(d));
}

}  // namespace

TEST(PlanetsCharacteristics, MoonAndPlanetValues) {
  DetailEnvironment env;
  // The Moon at its mean distance, 384 400 km.
  PlanetsCharacteristicsDetailedView section(bodyObject(2, 384400.0 / 149597870.691, 0, 0.0045));
  EXPECT_EQ(section.distanceLine1().value(), "384 400 Km");
  // Light time: 384 400 km at 299 792 km/s takes 1.28 seconds. For the planet below, the same line
  // gives kilometres instead.
  EXPECT_EQ(section.distanceLine2().value(), "1.28 seconds");
  EXPECT_FALSE(section.moonPhaseTextLine().isHidden());
  EXPECT_FALSE(section.moonIlluminationLine().isHidden());

  section.setObject(bodyObject(6, 1.5, 0.3, 1e-4));
  EXPECT_EQ(section.distanceLine1().value(), "1.50 AU");
  // 1.5 x 149 597 870.691 is 224 396 806.04, written as whole kilometres in groups of three
  // digits.
  EXPECT_EQ(section.distanceLine2().value(), "224 396 806 Km");
  // A page reused for another body hides the Moon's own lines.
  EXPECT_TRUE(section.moonPhaseTextLine().isHidden());
  EXPECT_TRUE(section.moonIlluminationLine().isHidden());
  EXPECT_FALSE(section.phaseLine().isHidden());
  section.setObject(bodyObject(0, 1.0, 0, 0.0046));
  EXPECT_TRUE(section.phaseLine().isHidden());
  // Going back to the Moon shows that the hiding is undone as well as applied.
  section.setObject(bodyObject(2, 0.00257, 1, 0.0045));
  EXPECT_FALSE(section.moonPhaseTextLine().isHidden());
}

TEST(PlanetsCharacteristics, PhaseIlluminationAndNames) {
  DetailEnvironment env;
  PlanetsCharacteristicsDetailedView section;
  // Phase runs from 0 at New Moon to plus or minus pi at Full Moon. The lit part is (1 - cos
  // phase) / 2 and the angle is 180 degrees less the size of the phase: 0.5 rad is 28.65 degrees,
  // which gives 6% and 151.35 degrees.
  struct Case {
    double phase;
    const char* illumination;
    const char* angle;
    const char* name;
  } cases[] = {
      {0, "0%", "180.00\u00b0", "New Moon"},
      {kBodiesPi, "100%", "0.00\u00b0", "Full Moon"},
      {-kBodiesPi, "100%", "0.00\u00b0", "Full Moon"},
      // The quarters read as quarters, each exactly where the Moon is half lit. The
      // ephemerides' phase is positive while the Moon waxes.
      {kBodiesPi / 2, nullptr, "90.00\u00b0", "First Quarter"},
      {-kBodiesPi / 2, nullptr, "90.00\u00b0", "Last Quarter"},
      {0.5, "6%", "151.35\u00b0", "Waxing Crescent"},
      {-0.5, "6%", "151.35\u00b0", "Waning Crescent"},
      {2.2, "79%", "53.95\u00b0", "Waxing Gibbous"},
      {-2.2, "79%", "53.95\u00b0", "Waning Gibbous"},
      // Rounded to the whole per cent shown, never cut: 16.8 % lit reads 17 %, 26.3 % 26 %,
      // 99.6 % 100 %.
      {0.8444, "17%", "131.62\u00b0", "Waxing Crescent"},
      {-1.0768, "26%", "118.30\u00b0", "Waning Crescent"},
      {3.015, "100%", "7.25\u00b0", "Full Moon"},
  };
  for (const Case& c : cases) {
    section.setObject(bodyObject(2, 0.00257, c.phase, 0.0045));
    // A null percentage means the row does not check it. The guard must stay, because comparing a
    // std::string with a null pointer is undefined.
    if (c.illumination) {
      EXPECT_EQ(section.moonIlluminationLine().value(), c.illumination) << c.phase;
    }
    EXPECT_EQ(section.phaseLine().value(), c.angle) << c.phase;
    EXPECT_EQ(section.moonPhaseTextLine().value(), c.name) << c.phase;
  }
  // Waxing and waning names mirror each other about New Moon, bin by bin.
  for (int bin = 1; bin < 12; ++bin) {
    // Steps of 15 degrees. Bins 1 to 11 cover 15 to 165 degrees and leave out New Moon and Full
    // Moon itself, which have no mirror image; bin 6 is the quarter at 90 degrees.
    const float step = static_cast<float>(2 * kBodiesPi / 24);
    std::string waxing = moonPhaseName(step * bin), waning = moonPhaseName(-step * bin);
    if (waxing.rfind("Waxing", 0) == 0) waxing.replace(0, 6, "Waning");
    if (waxing == "First Quarter") waxing = "Last Quarter";
    EXPECT_EQ(waxing, waning) << bin;
  }
}

TEST(PlanetsCharacteristics, ApparentRadiusForms) {
  const double arcsecond = kBodiesPi / 180 / 3600;
  EXPECT_EQ(apparentRadiusText(12.345 * arcsecond), "12.35\"");
  // Between 1' and 1 degree: whole seconds after the minutes, not the whole angle in seconds.
  EXPECT_EQ(apparentRadiusText((15 * 60 + 32.6) * arcsecond), "15' 32\"");
  // 3725.5 seconds is one degree, two minutes and 5.5 seconds. The fraction is dropped, as 32.6
  // became 32 above, whereas an angle under a minute keeps two decimals.
  EXPECT_EQ(apparentRadiusText((3600 + 2 * 60 + 5.5) * arcsecond), "1\u00b0 2' 5\"");
}

TEST(PlanetsCharacteristics, AdditionalLinesAndExtension) {
  DetailEnvironment env;
  // Declared before the section so that it is destroyed after it, since the section is given its
  // address. It flips extented() on an extension request, which is how the tap below opens the
  // section.
  RecordingHolder holder;
  PlanetsCharacteristicsDetailedView section;
  section.setDetailedViewElementHolder(&holder);
  Value body = bodyObject(5, 1.2, 0.5, 2e-5);
  Value::Array extra;
  for (const char* legend : {"Diameter", "Period"}) {
    Value::Dictionary e;
    e.set("legend", legend);
    e.set("valueString", std::string("value of ") + legend);
    extra.push_back(Value(std::move(e)));
  }
  body.asDictionary()->set("additionalInformations", Value(std::move(extra)));
  section.setObject(body);
  // Stops the test here if a line is missing, because the next check indexes the second one.
  ASSERT_EQ(section.additionalInfoLines().size(), 2u);
  EXPECT_EQ(section.additionalInfoLines()[1]->value(), "value of Period");
  const float closed = section.neededHeight();
  section.touchesEnded({}, ui::Event(0, {}));
  EXPECT_TRUE(section.extented());
  EXPECT_TRUE(section.detailedViewSectionHeader()->headerIsOpen());
  // Open: the second distance and the two additional lines.
  EXPECT_FLOAT_EQ(section.neededHeight(), closed + 3 * 30);
  // The lines of the previous body go.
  section.setObject(bodyObject(4, 0.7, 0.5, 2e-5));
  EXPECT_TRUE(section.additionalInfoLines().empty());
  // The section is still open, so the 30 points of the second distance line remain.
  EXPECT_FLOAT_EQ(section.neededHeight(), closed + 30);
}

TEST(MinorBodyCharacteristics, AsteroidAndCometValues) {
  DetailEnvironment env;
  Value::Dictionary a;
  a.set("distance", 2.345);
  a.set("magnitude", 9.1);
  a.set("eccentricity", 0.0789);
  a.set("inclination", 10.594);
  a.set("diameter", 0);
  a.set("period", 4.6);
  a.set("meteorit", "Eucrites");
  AsteroidCharacteristicsDetailedView asteroid{Value(a)};
  EXPECT_EQ(asteroid.distanceLineAU().value(), "2.35 AU");
  // Asteroid periods are in years: 4.6 is 4 years and 0.6 of a year, about 219 days.
  EXPECT_EQ(asteroid.periodLine().value(), "4 years 219 days");
  EXPECT_EQ(asteroid.inclinationLine().value(), "10.59\u00b0");
  EXPECT_TRUE(asteroid.diameterLine().isHidden());
  a.set("diameter", 525);
  asteroid.setObject(Value(a));
  EXPECT_FALSE(asteroid.diameterLine().isHidden());
  EXPECT_EQ(asteroid.diameterLine().value(), "525 km");

  Value::Dictionary c;
  c.set("magnitude", 11.0);
  c.set("distance", 3.14159);
  c.set("period", 2000.0);
  c.set("inclination", 162.3);
  c.set("eccentricity", 0.967);
  CometInfoDetailedView comet{Value(c)};
  // Comet periods are in days and split by years of 365: 2000 - 5 x 365 = 175.
  EXPECT_EQ(comet.periodLine().value(), "5 years, 175 days");
  EXPECT_EQ(comet.distanceLine().value(), "3.14 A.U.");
  EXPECT_FALSE(comet.detailedViewSectionHeader()->headerHasPlusButton());
  c.set("period", NAN);
  comet.setObject(Value(c));
  EXPECT_EQ(comet.periodLine().value(), "Unknown");
  c.remove("period");
  comet.setObject(Value(c));
  EXPECT_EQ(comet.periodLine().value(), "Unknown");
}

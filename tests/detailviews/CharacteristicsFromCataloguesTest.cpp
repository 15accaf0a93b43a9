// The characteristics sections fed as the pages feed them, with what the catalogues
// return for the bundle's own records, read against values found elsewhere: published
// elements of comets and asteroids, and ERFA's places of the Sun, the Moon and the planets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "../catalogues/CatalogTestSupport.h"
#include "../catalogues/ErfaSky.h"
#include "../ephemeris/SolarTestSupport.h"
#include "DetailViewsTestSupport.h"
#include "catalogues/AsteroidCatalog.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/BodyCharacteristicsDetailedViews.h"
#include "platform/foundation/Paths.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Sends catalogue records through the characteristics sections and turns the text shown back into
// numbers, to compare them with published elements or with places computed by ERFA. The helpers
// parse the lines, find a body's index by code or name, and work out geocentric distance and
// angles. The tests fix the map time before they build a catalogue, because the places read from
// it must belong to that instant. The last test feeds damaged values and expects empty lines. Text
// with no leading number gives NaN here, which makes an EXPECT_NEAR fail instead of passing as
// zero.
double leadingNumber(const std::string& text) {
  double v = NAN;
  std::sscanf(text.c_str(), "%lf", &v);
  return v;
}

// Seconds of arc of an apparent-radius line: 12.35", 15' 32" or 1° 2' 5".
double arcseconds(const std::string& text) {
  int d = 0, m = 0;
  double s = 0;
  // The longest form is tried first, and the count of fields read tells whether it matched: 1° 2'
  // 5" gives 3725. A failed try may already have written d or m, but the later branches set again
  // what they use. For 12.35" both patterns stop at the point, so the plain number is read.
  if (std::sscanf(text.c_str(), "%d\u00b0 %d' %lf\"", &d, &m, &s) == 3) return d * 3600 + m * 60 + s;
  if (std::sscanf(text.c_str(), "%d' %lf\"", &m, &s) == 2) return m * 60 + s;
  return leadingNumber(text);
}

// Only the first fifty records are searched. A code not found there gives -1, which the caller
// must test before using the index.
int32_t cometIndexOf(CometCatalog& catalog, const std::string& code) {
  for (int32_t i = 0; i < 50; ++i)
    if (catalog.cometsSystemComputer().cometData(i)["code"].toString() == code) return i;
  return -1;
}

// Searches the dwarf planets and then the main asteroids. The result is -1 when the name is in
// neither list, and also when the matching entry has no index.
int32_t asteroidIndexOf(AsteroidCatalog& catalog, const std::string& name) {
  for (const Value& list : {catalog.dwarfPlanets()["dwarves"], catalog.mainAsteroids()["mainAsteroids"]})
    for (const Value& a : list.array())
      if (a["name"].toString() == name) return static_cast<int32_t>(a["index"].toInteger(-1));
  return -1;
}

struct Geocentric {
  double distance, elongation, phaseAngle;  // AU, degrees, degrees
};

// Geocentric distance, elongation from the Sun and phase angle (Sun-body-Earth), from
// ERFA's ephemerides with light time.
Geocentric erfaGeocentric(const BarycentricPosition& body, double jdUtc) {
  const double tt = ttFromUtc(jdUtc);
  const std::array<double, 3> e = earthBarycentric(tt);
  std::array<double, 3> b{}, p{};
  double distance = 0;
  for (int i = 0; i < 3; ++i) {
    // ERFA_DC is the speed of light in AU per day, so the body is taken where it was when the
    // light left it. The first pass uses a distance of zero, and the next two refine it: at 1 AU
    // the light left 0.0058 days, or 499 seconds, earlier.
    b = body(tt - distance / ERFA_DC);
    for (int k = 0; k < 3; ++k) p[k] = b[k] - e[k];
    distance = std::hypot(p[0], p[1], p[2]);
  }
  // The Sun is taken at the moment the light left the body, and this one place serves both the
  // elongation and the phase angle.
  const std::array<double, 3> s = sunBarycentric(tt - distance / ERFA_DC);
  std::array<double, 3> toSun{}, bodyToSun{};
  for (int k = 0; k < 3; ++k) toSun[k] = s[k] - e[k], bodyToSun[k] = s[k] - b[k];
  auto angle = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    // Rounding can carry the cosine of nearly parallel vectors just past 1, where acos would
    // return NaN, hence the clamp below.
    const double c =
        (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / std::hypot(u[0], u[1], u[2]) / std::hypot(v[0], v[1], v[2]);
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180 / M_PI;
  };
  // p points from the Earth to the body. The phase angle has its corner at the body, so the vector
  // is turned round.
  const std::array<double, 3> bodyToEarth{-p[0], -p[1], -p[2]};
  return {distance, angle(p, toSun), angle(bodyToSun, bodyToEarth)};
}

}  // namespace

// Published elements: 1P/Halley (epoch 1994 Feb 17), (1) Ceres, (4) Vesta.
TEST(CharacteristicsFromCatalogues, CometAndAsteroidsShowPublishedElements) {
  DetailEnvironment env;
  ::setenv("TZ", "UTC", 1);
  FixedMapTime time(utc(2026, 12, 13, 21), kParis);

  CometCatalog comets;
  const int32_t halley = cometIndexOf(comets, "1P");
  // The lookup gives -1 for a missing comet, so the test stops before asking for that record.
  ASSERT_GE(halley, 0);
  const Value halleyObject = comets.cometForIndex(halley);
  CometInfoDetailedView comet{halleyObject};
  EXPECT_EQ(comet.inclinationLine().value(), "162.26\u00b0");
  EXPECT_EQ(comet.eccentricityLine().value(), "0.97");
  // 27 509 - 75 x 365 = 134, with years of 365 days.
  EXPECT_EQ(comet.periodLine().value(), "75 years, 134 days");  // 27 509 days
  // The day expected is the one in UTC, the zone set at the top of the test.
  EXPECT_EQ(comet.elementsDatesLine().value(), "February 17, 1994");
  char distance[32];
  // The expected text comes from the record's own distance, so this checks only the format. The
  // check against 35 AU is the one that tests the place itself.
  std::snprintf(distance, sizeof distance, "%.2f A.U.", halleyObject["distance"].toDouble());
  EXPECT_EQ(comet.distanceLine().value(), distance);
  // Halley is beyond Neptune's orbit in 2026: about 35 AU.
  EXPECT_NEAR(leadingNumber(comet.distanceLine().value()), 35, 2);

  AsteroidCatalog asteroids;
  struct Case {
    const char* name;
    const char* inclination;
    const char* eccentricity;
    const char* period;
    const char* diameter;
  } cases[] = {
      {"Ceres", "10.59\u00b0", "0.08", "4 years 219 days", "939 km"},  // 4.60 years
      {"Vesta", "7.14\u00b0", "0.09", "3 years 230 days", "525 km"},   // 3.63 years
  };
  for (const Case& c : cases) {
    const int32_t index = asteroidIndexOf(asteroids, c.name);
    ASSERT_GE(index, 0) << c.name;
    const Value object = asteroids.asteroidForIndex(index);
    AsteroidCharacteristicsDetailedView section{object};
    EXPECT_EQ(section.inclinationLine().value(), c.inclination) << c.name;
    EXPECT_EQ(section.eccentricityLine().value(), c.eccentricity) << c.name;
    EXPECT_EQ(section.periodLine().value(), c.period) << c.name;
    EXPECT_EQ(section.diameterLine().value(), c.diameter) << c.name;
    // Two decimals can be off by 0.005 through rounding; 0.006 leaves a little room for the
    // arithmetic.
    EXPECT_NEAR(leadingNumber(section.distanceLineAU().value()), object["distance"].toDouble(), 0.006) << c.name;
    EXPECT_FALSE(section.compositionLine().value().empty()) << c.name;
  }
}

// Every line of the Sun's, the Moon's and each planet's section against ERFA at the same
// instant, and the radii published for the bodies.
TEST(CharacteristicsFromCatalogues, BodiesAgreeWithIndependentPlaces) {
  DetailEnvironment env;
  const Date when = utc(2026, 12, 13, 21);
  FixedMapTime time(when, kParis);
  SolarSystemCatalog catalog(std::string(VELMORA_BUNDLE_DIR) + "/planetsEmptyCatalog.xml");
  catalog.updateSolarSystem(false);
  // The places must be refreshed before the loop reads the records, since they are compared with
  // ERFA at the same instant.
  catalog.refreshEphemeris();
  const double jd = jdOf(when);
  // planetBarycentric counts Mercury as 1 and Venus as 2, and number 3, the Earth's place, is not
  // used. The catalogue index is therefore two more for Mercury and Venus but one more from Mars
  // on: Jupiter is 6 here and 5 there.
  struct Body {
    int index;
    BarycentricPosition position;
    double radiusKm;
  } bodies[] = {{0, sunBarycentric, 695700},       {2, moonBarycentric, 1737.4},      {3, planetBarycentric(1), 2439.7},
                {4, planetBarycentric(2), 6051.8}, {5, planetBarycentric(4), 3396.2}, {6, planetBarycentric(5), 71492},
                {7, planetBarycentric(6), 60268},  {8, planetBarycentric(7), 25559},  {9, planetBarycentric(8), 24764}};
  // One section serves the whole list, so what one body leaves behind would show up in the checks
  // of the next.
  PlanetsCharacteristicsDetailedView section;
  for (const Body& b : bodies) {
    const Value& object = catalog.planetForIndex(b.index);
    section.setObject(object);
    // Seen from the Sun itself the vector to the Sun has practically no length, and the angles
    // mean nothing. Only the distance is kept.
    const Geocentric ref =
        b.index == 0 ? Geocentric{erfaGeocentric(sunBarycentric, jd).distance, 0, 0} : erfaGeocentric(b.position, jd);
    SCOPED_TRACE(object["locName"].toString());
    if (b.index == 2) {
      // Kilometres on the first line, light time on the second.
      std::string km = section.distanceLine1().value();
      // The blanks between groups of digits must go, or reading 384 400 would stop at 384.
      std::erase(km, ' ');
      EXPECT_NEAR(leadingNumber(km), ref.distance * 149597870.7, 50);
      // Light takes 499.004784 seconds to cover 1 AU.
      EXPECT_NEAR(leadingNumber(section.distanceLine2().value()), ref.distance * 499.004784, 0.006);
      // Here the angle is Sun-body-Earth, so 0 is fully lit and 180 dark, the reverse of the phase
      // stored in the records.
      const double lit = (1 + std::cos(ref.phaseAngle * M_PI / 180)) / 2 * 100;
      EXPECT_NEAR(leadingNumber(section.moonIlluminationLine().value()), lit, 1.01);
    } else {
      EXPECT_NEAR(leadingNumber(section.distanceLine1().value()), ref.distance, 0.006);
    }
    if (b.index != 0) {
      EXPECT_NEAR(leadingNumber(section.elongationLine().value()), ref.elongation, 0.02);
      EXPECT_NEAR(leadingNumber(section.phaseLine().value()), ref.phaseAngle, 0.02);
    }
    // The angular radius is asin(radius / distance): for the Sun at 1 AU, 695 700 km gives about
    // 959 seconds of arc.
    const double radius = std::asin(b.radiusKm / (ref.distance * 149597870.7)) * 180 / M_PI * 3600;
    // The one per cent scales with the body, and the extra second covers the fraction that the
    // minutes form drops.
    EXPECT_NEAR(arcseconds(section.apparentRadiusLine().value()), radius, radius * 0.01 + 1.01);
  }
}

// Damaged records: a line made from a missing or non-finite element stays empty, and
// a record whose orbit cannot be computed leaves the whole section empty.
TEST(CharacteristicsFromCatalogues, DamagedElementsLeaveTheirLinesEmpty) {
  DetailEnvironment env;
  IsolatedFolders folders;
  FixedMapTime time(utc(2026, 12, 13, 21), kParis);
  CometV2 encke;
  encke.code = "2P";
  encke.name = "Encke";
  encke.semiMajorAxis = 2.2091404;
  encke.eccentricity = 0.8502196;
  // The derived fields are computed from the axis and the eccentricity so that the record agrees
  // with itself, and only the field damaged on purpose is wrong. The perihelion distance comes to
  // about 0.331 AU.
  encke.perihelionDistance = encke.semiMajorAxis * (1 - encke.eccentricity);
  encke.inclination = 11.94524 * kDeg;
  encke.ascendingNode = 334.75006 * kDeg;
  encke.perihelionArgument = 186.23352 * kDeg;
  encke.perihelionDate = 2461400.5;
  // Kepler's third law: 2.2091404 to the power 1.5 is 3.283 years, about 1199 days.
  encke.period = std::pow(encke.semiMajorAxis, 1.5) * 365.2568984;
  encke.gamma = (1 - encke.eccentricity) / (1 + encke.eccentricity);
  encke.absoluteMagnitude = 11;
  encke.elementsDate = NAN;  // the update date is lost
  // Starts from the same orbit with a good date put back, so the infinite inclination is its only
  // damage.
  CometV2 tilted = encke;
  tilted.code = "9X";
  tilted.elementsDate = 2461400.5;
  tilted.inclination = INFINITY;
  writeComets(folders.bundle(), {encke, tilted});

  CometCatalog comets;
  CometInfoDetailedView section{comets.cometForIndex(0)};
  EXPECT_EQ(section.elementsDatesLine().value(), "");
  EXPECT_EQ(section.inclinationLine().value(), "11.95\u00b0");
  EXPECT_EQ(section.eccentricityLine().value(), "0.85");
  // Even the magnitude and the date, which are finite in this record, must stay empty.
  CometInfoDetailedView unreadable{comets.cometForIndex(1)};
  for (const DateDetailedViewLine* line :
       {&unreadable.magnitudeLine(), &unreadable.distanceLine(), &unreadable.inclinationLine(),
        &unreadable.eccentricityLine(), &unreadable.elementsDatesLine()})
    EXPECT_EQ(line->value(), "");

  // Asteroid and body sections fed dictionaries with values missing or not finite.
  for (const double bad : {NAN, INFINITY}) {
    // The eccentricity is left out on purpose, so the same pass covers a missing key beside the
    // non-finite values.
    Value::Dictionary a{
        {"distance", Value(bad)}, {"magnitude", Value(9.0)}, {"period", Value(bad)}, {"inclination", Value(bad)}};
    AsteroidCharacteristicsDetailedView asteroid{Value(a)};
    EXPECT_EQ(asteroid.periodLine().value(), "") << bad;
    EXPECT_EQ(asteroid.inclinationLine().value(), "") << bad;
    EXPECT_EQ(asteroid.eccentricityLine().value(), "") << bad;  // missing
    EXPECT_EQ(asteroid.distanceLineAU().value(), "") << bad;
    EXPECT_EQ(asteroid.distanceLineKm().value(), "") << bad;

    Value::Dictionary moon{
        {"index", Value(2)}, {"distance", Value(bad)}, {"phase", Value(bad)}, {"magnitude", Value(bad)}};
    PlanetsCharacteristicsDetailedView body{Value(moon)};
    // The lines have different types, so the list names their common base; the element type could
    // not be deduced from mixed pointers.
    for (const DetailedViewLine* line : std::initializer_list<const DetailedViewLine*>{
             &body.distanceLine1(), &body.distanceLine2(), &body.moonPhaseTextLine(), &body.moonIlluminationLine(),
             &body.phaseLine(), &body.elongationLine(), &body.apparentRadiusLine(), &body.magnitudeDetailedViewLine()})
      EXPECT_EQ(line->value(), "") << bad << " " << line->legend();
  }
}

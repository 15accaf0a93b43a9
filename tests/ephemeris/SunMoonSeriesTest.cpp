#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/SunMoonSeries.h"
#include "maths/Nutation.h"
#include "support/LogCapture.h"

using namespace velmora;

TEST(SunMoonSeries, DMSToDegrees) {
  EXPECT_NEAR(DMSToDegrees(23, 26, 21.448, true), 23.439291111111, 1e-11);
  EXPECT_DOUBLE_EQ(DMSToDegrees(0, 0, 3600, true), 1.0);
  EXPECT_DOUBLE_EQ(DMSToDegrees(1, 30, 0, false), -1.5);
  // A negative part with the negative flag is a caller error: logged, magnitudes used.
  std::vector<std::string> lines;
  {
    velmora::testing::LogCapture log;
    EXPECT_DOUBLE_EQ(DMSToDegrees(-1, 30, 0, false), -1.5);
    lines = log.lines();
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Degrees >= 0"), std::string::npos);
}

// Meeus example 25.b (1992 October 13.0 TD): L = 19.907372 deg, B = -0.000179 deg
// (-0.00000312 rad), R = 0.99760775 AU; FK5 correction -0.09033"; nutation
// +15.908"; aberration -20.539"; apparent longitude 199 deg 54' 21.818".
TEST(SunMoonSeries, SunPublishedExample) {
  const double jd = 2448908.5;
  EXPECT_NEAR(EarthEclipticLongitude(jd), 19.907372, 1e-6);
  EXPECT_NEAR(EarthEclipticLatitude(jd), -0.00000312 * 180 / M_PI, 0.6e-6);  // printed to 1e-8 rad
  EXPECT_NEAR(EarthRadiusVector(jd), 0.99760775, 1e-8);
  EXPECT_NEAR(SunGeometricLongitude(jd), 199.907372, 1e-6);
  EXPECT_NEAR((SunLongitudeFK5(jd) - SunGeometricLongitude(jd)) * 3600, -0.09033, 1e-4);
  EXPECT_NEAR(LongitudeNutation(jd), 15.908, 0.001);
  EXPECT_NEAR(SunApparentLongitude(jd), 199 + 54 / 60.0 + 21.818 / 3600.0, 1e-5);
}

TEST(SunMoonSeries, SunGeometricLongitudeIsNeverNegative) {
  // Earth longitudes on both sides of 180 over a year.
  for (int i = 0; i < 366; ++i) {
    double jd = 2451545.0 + i;
    double sun = SunGeometricLongitude(jd);
    EXPECT_GE(sun, 0.0);
    EXPECT_LE(sun, 360.0);
    double expected = std::fmod(EarthEclipticLongitude(jd) + 180.0, 360.0);
    EXPECT_NEAR(sun, expected, 1e-9);
  }
}

// Meeus example 47.a (1992 April 12, 0h TD): Sigma-l = -1127527, Sigma-b = -3229126,
// lambda = 133.162655 deg before nutation, dpsi = +0.004610 deg, beta = -3.229126 deg.
// Example 53.a (same instant): optical librations l' = -1.206, b' = +4.194 deg.
TEST(SunMoonSeries, MoonPublishedExamples) {
  const double jd = 2448724.5;
  EXPECT_NEAR(MoonMeanLongitude(jd), 134.290182, 1e-6);
  EXPECT_NEAR(MoonMeanElongation(jd), 113.842304, 1e-6);
  EXPECT_NEAR(SolarMeanAnomaly(jd), 97.643514, 1e-6);
  EXPECT_NEAR(MoonMeanAnomaly(jd), 5.150833, 1e-6);
  EXPECT_NEAR(MoonArgumentOfLatitude(jd), 219.889721, 1e-6);
  EXPECT_NEAR(EarthEccentricityFactor(jd), 1.000194, 1e-6);
  EXPECT_NEAR(MoonEclipticLongitude(jd), 133.162655 + 0.004610, 2e-6);
  EXPECT_NEAR(MoonEclipticLatitude(jd), -3.229126, 1e-6);
  MoonLibration lib = MoonOpticalLibration(jd);
  EXPECT_NEAR(lib.longitude, -1.206, 0.0005);
  EXPECT_NEAR(lib.latitude, 4.194, 0.0005);
}

TEST(SunMoonSeries, LibrationLongitudeStaysWithinHalfATurn) {
  // Over two years of days every libration lies in (-180, 180] (in fact within
  // the optical libration's +-8 degrees) and the latitude within +-7 degrees.
  for (int i = 0; i < 730; ++i) {
    MoonLibration lib = MoonOpticalLibration(2451545.0 + i * 1.01);
    EXPECT_GT(lib.longitude, -180.0);
    EXPECT_LE(lib.longitude, 180.0);
    EXPECT_LT(std::fabs(lib.longitude), 8.5);
    EXPECT_LT(std::fabs(lib.latitude), 7.0);
  }
}

// ---------------------------------------------------------------- tables

namespace {

// Non-comment rows after the header of a tab-separated table in tests/data/meeus.
std::vector<std::vector<std::string>> readTable(const std::string& name) {
  std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/meeus/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

// The constant tables compiled into the program equal the published tables.
TEST(SeriesTables, MatchThePublishedTables) {
  auto nut = readTable("table22a.tsv");
  auto terms = nutationTerms();
  ASSERT_EQ(nut.size(), 63u);
  ASSERT_EQ(terms.size(), 63u);
  for (size_t i = 0; i < nut.size(); ++i) {
    const NutationTerm& t = terms[i];
    double got[9] = {double(t.d), double(t.m), double(t.mp), double(t.f), double(t.om), t.s0, t.s1, t.c0, t.c1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(got[k], num(nut[i][k])) << "nutation row " << i;
  }

  auto earth = readTable("vsop87d_earth_appendix3.tsv");
  ASSERT_EQ(earth.size(), 195u);
  std::string current;
  size_t index = 0;
  size_t total = 0;
  for (const auto& row : earth) {
    if (row[0] != current) {
      if (!current.empty()) {
        EXPECT_EQ(earthSeries(current.c_str()).size(), index) << current;
      }
      current = row[0];
      index = 0;
    }
    auto series = earthSeries(current.c_str());
    ASSERT_LT(index, series.size()) << current;
    EXPECT_EQ(series[index].a, num(row[2])) << current << " " << index;
    EXPECT_EQ(series[index].b, num(row[3])) << current << " " << index;
    EXPECT_EQ(series[index].c, num(row[4])) << current << " " << index;
    ++index;
    ++total;
  }
  EXPECT_EQ(earthSeries(current.c_str()).size(), index);
  EXPECT_TRUE(earthSeries("L6").empty());

  struct Moon {
    const char* file;
    std::span<const MoonTerm> terms;
  } moons[] = {{"table47a.tsv", moonLongitudeTerms()}, {"table47b.tsv", moonLatitudeTerms()}};
  for (const Moon& moon : moons) {
    auto rows = readTable(moon.file);
    ASSERT_EQ(rows.size(), 60u) << moon.file;
    ASSERT_EQ(moon.terms.size(), 60u) << moon.file;
    for (size_t i = 0; i < rows.size(); ++i) {
      const MoonTerm& t = moon.terms[i];
      double got[5] = {double(t.d), double(t.m), double(t.mp), double(t.f), double(t.coefficient)};
      for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], num(rows[i][k])) << moon.file << " row " << i;
    }
  }
}

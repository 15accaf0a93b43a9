// Equinoxes, solstices and seasons.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ephemeris/SolarSystemComputer.h"

using velmora::SolarSystemComputer;

TEST(Equinoxes, FirstEstimates) {
    // 1000 takes the coefficients of the years up to 1000, 1001 those after.
    EXPECT_DOUBLE_EQ(SolarSystemComputer::seasonFirstEstimate(1000, 0),
                     1721139.29189 + 365242.1374 + 0.06134 + 0.00111 - 0.00071);
    EXPECT_DOUBLE_EQ(SolarSystemComputer::seasonFirstEstimate(1001, 0),
                     2451623.80984 + (-0.999) * (365242.37404 + (-0.999) * (0.05169 + (-0.999) * (-0.00411 + (-0.999) * -0.00057))));
    EXPECT_DOUBLE_EQ(SolarSystemComputer::seasonFirstEstimate(2000, 0), 2451623.80984);
    EXPECT_TRUE(std::isnan(SolarSystemComputer::seasonFirstEstimate(2000, 4)));
}

// Published instants (TT): Meeus, Astronomical Algorithms, example 27.a (June
// solstice 1962: JDE 2437837.39245); the almanacs' March equinox 2000
// (Mar 20 07:35 UT + 64 s), June solstice 2024 (Jun 20 20:51 UT + 69 s),
// December solstice 2025 (Dec 21 15:03 UT + 69 s). One minute of tolerance:
// the Sun's longitude series is truncated.
TEST(Equinoxes, PublishedInstants) {
    const double minute = 1.0 / 1440;
    EXPECT_NEAR(SolarSystemComputer::julianDayOfSummerSolstice(1962), 2437837.39245, minute);
    EXPECT_NEAR(SolarSystemComputer::julianDayOfSpringEquinox(2000), 2451623.5 + (7 * 60 + 35 + 64 / 60.0) / 1440, 2 * minute);
    EXPECT_NEAR(SolarSystemComputer::julianDayOfSummerSolstice(2024), 2460481.5 + (20 * 60 + 51 + 69 / 60.0) / 1440, 2 * minute);
    EXPECT_NEAR(SolarSystemComputer::julianDayOfWinterSolstice(2025), 2461030.5 + (15 * 60 + 3 + 69 / 60.0) / 1440, 2 * minute);
}

TEST(Equinoxes, SeasonsAddUpToTheTropicalYear) {
    for (int year : {-500, 999, 1000, 1001, 1900, 2026, 2500}) {
        double sum = SolarSystemComputer::jdLengthOfSpring(year) + SolarSystemComputer::jdLengthOfSummer(year) +
                     SolarSystemComputer::jdLengthOfAutumn(year) + SolarSystemComputer::jdLengthOfWinter(year);
        double year1 = SolarSystemComputer::julianDayOfSpringEquinox(year + 1) - SolarSystemComputer::julianDayOfSpringEquinox(year);
        EXPECT_NEAR(sum, year1, 1e-6) << year;
        EXPECT_NEAR(year1, 365.2422, 0.03) << year;
    }
    // Northern spring and summer are longer than autumn and winter today.
    EXPECT_GT(SolarSystemComputer::jdLengthOfSummer(2026), 93.5);
    EXPECT_LT(SolarSystemComputer::jdLengthOfWinter(2026), 89.0);
}

// Years far outside any theory still return promptly: the refinement is bounded.
TEST(Equinoxes, ExtremeYearsTerminate) {
    for (int year : {INT_MIN, -1000000, 1000000, INT_MAX}) {
        double jd = SolarSystemComputer::julianDayOfSpringEquinox(year);
        (void)jd;
    }
    SUCCEED();
}

/*
 * Evaluates truncated trigonometric series to place the Sun and the Moon on the ecliptic for a
 * given Julian day. On the solar side the Earth series are summed per power of time, joined into a
 * polynomial, turned by 180 degrees to face the Sun, and then corrected for frame, nutation and
 * aberration. On the lunar side the mean arguments are polynomials in time that feed two tables
 * through one shared summing routine, and the libration is derived from the resulting longitude
 * and latitude. The tables are constant and no result is kept between calls, so the functions can
 * be called in any order.
 */
#include "ephemeris/SunMoonSeries.h"

#include <cmath>
#include <cstring>

#include "maths/Angles.h"
#include "maths/AstroConstants.h"
#include "maths/JulianDay.h"
#include "maths/Nutation.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

// Truncated VSOP87D series of the Earth (mean ecliptic and equinox of date),
// Meeus 1998 Appendix III, rows in the book's order.
const EarthTerm kL0[64] = {
    {175347046, 0, 0},           {3341656, 4.6692568, 6283.07585},
    {34894, 4.6261, 12566.1517}, {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},      {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},   {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},  {1273, 2.0371, 529.691},
    {1199, 1.1096, 1577.3435},   {990, 5.233, 5884.927},
    {902, 2.045, 26.298},        {857, 3.508, 398.149},
    {780, 1.179, 5223.694},      {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},     {492, 4.205, 775.523},
    {357, 2.92, 0.067},          {317, 5.849, 11790.629},
    {284, 1.899, 796.298},       {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},      {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},      {202, 2.458, 6069.777},
    {156, 0.833, 213.299},       {132, 3.411, 2942.463},
    {126, 1.083, 20.775},        {115, 0.645, 0.98},
    {103, 0.636, 4694.003},      {102, 0.976, 15720.839},
    {102, 4.267, 7.114},         {99, 6.21, 2146.17},
    {98, 0.68, 155.42},          {86, 5.98, 161000.69},
    {85, 1.3, 6275.96},          {85, 3.67, 71430.7},
    {80, 1.81, 17260.15},        {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},         {74, 3.5, 3154.69},
    {74, 4.68, 801.82},          {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},         {61, 1.82, 7084.9},
    {57, 2.78, 6286.6},          {56, 4.39, 14143.5},
    {56, 3.47, 6279.55},         {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},         {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},         {41, 5.37, 8429.24},
    {41, 2.4, 19651.05},         {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},        {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},         {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},        {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},         {25, 3.16, 4690.48},
};
// The first row has zero phase and zero rate, so its cosine is 1 and it acts as a constant:
// 6283.31966747 rad per millennium, about 1000.02 turns, which is the Earth's mean motion.
const EarthTerm kL1[34] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.07585},
    {4303, 2.6351, 12566.1517}, {425, 1.59, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.4, 796.3},           {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.3},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694},
    {11, 0.77, 553.57},         {10, 1.3, 6286.6},
    {10, 4.24, 1349.87},        {9, 2.7, 242.73},
    {9, 5.64, 951.72},          {8, 5.3, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
const EarthTerm kL2[20] = {
    {52919, 0, 0},      {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},   {16, 5.19, 26.3},
    {16, 3.68, 155.42}, {10, 0.76, 18849.23},      {9, 2.06, 77713.77},     {7, 0.83, 775.52},  {5, 4.66, 1577.34},
    {4, 1.03, 7.11},    {4, 3.44, 5573.14},        {3, 5.14, 796.3},        {3, 6.05, 5507.55}, {3, 1.19, 242.73},
    {3, 6.12, 529.69},  {3, 0.31, 398.15},         {3, 2.28, 553.57},       {2, 4.38, 5223.69}, {2, 3.75, 0.98},
};
const EarthTerm kL3[7] = {
    {289, 5.844, 6283.076}, {35, 0, 0},         {17, 5.49, 12566.15}, {3, 5.2, 155.42},
    {1, 4.72, 3.52},        {1, 5.3, 18849.23}, {1, 5.97, 242.73},
};
// Amplitudes are positive throughout the Earth tables, so a negative constant is written with a
// phase near pi: the first row gives 114 * cos(3.142), about -114.
const EarthTerm kL4[3] = {
    {114, 3.142, 0},
    {8, 4.13, 6283.08},
    {1, 3.84, 12566.15},
};
const EarthTerm kL5[1] = {
    {1, 3.14, 0},
};
// There is no constant row here, so the latitude swings around zero. The largest amplitude, 280e-8
// rad, is about 0.58 arcseconds.
const EarthTerm kB0[5] = {
    {280, 3.199, 84334.662}, {102, 5.422, 5507.553}, {80, 3.88, 5223.69}, {44, 3.7, 2352.87}, {32, 4, 1577.34},
};
const EarthTerm kB1[2] = {
    {9, 3.9, 5507.55},
    {6, 1.73, 5223.69},
};
// The constant row is the mean distance, 1.00013989 AU. The second row is the yearly swing of
// about 0.0167 AU caused by the orbit's eccentricity.
const EarthTerm kR0[40] = {
    {100013989, 0, 0},
    {1670700, 3.0984635, 6283.07585},
    {13956, 3.05525, 12566.1517},
    {3084, 5.1985, 77713.7715},
    {1628, 1.1739, 5753.3849},
    {1576, 2.8469, 7860.4194},
    {925, 5.453, 11506.77},
    {542, 4.564, 3930.21},
    {472, 3.661, 5884.927},
    {346, 0.964, 5507.553},
    {329, 5.9, 5223.694},
    {307, 0.299, 5573.143},
    {243, 4.273, 11790.629},
    {212, 5.847, 1577.344},
    {186, 5.022, 10977.079},
    {175, 3.012, 18849.228},
    {110, 5.055, 5486.778},
    {98, 0.89, 6069.78},
    {86, 5.69, 15720.84},
    {86, 1.27, 161000.69},
    {65, 0.27, 17260.15},
    {63, 0.92, 529.69},
    {57, 2.01, 83996.85},
    {56, 5.24, 71430.7},
    {49, 3.25, 2544.31},
    {47, 2.58, 775.52},
    {45, 5.54, 9437.76},
    {43, 6.01, 6275.96},
    {39, 5.36, 4694},
    {38, 2.39, 8827.39},
    {37, 0.83, 19651.05},
    {37, 4.9, 12139.55},
    {36, 1.67, 12036.46},
    {35, 1.84, 2942.46},
    {33, 0.24, 7084.9},
    {32, 0.18, 5088.63},
    {32, 1.78, 398.15},
    {28, 1.21, 6286.6},
    {28, 1.9, 6279.55},
    {26, 4.59, 10447.39},
};
const EarthTerm kR1[10] = {
    {103019, 1.10749, 6283.07585},
    {1721, 1.0644, 12566.1517},
    {702, 3.142, 0},
    {32, 1.02, 18849.23},
    {31, 2.84, 5507.55},
    {25, 1.32, 5223.69},
    {18, 1.42, 1577.34},
    {10, 5.91, 10977.08},
    {9, 1.42, 6275.96},
    {9, 0.27, 5486.78},
};
const EarthTerm kR2[6] = {
    {4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}, {12, 3.14, 0},
    {9, 3.63, 77713.77},       {6, 1.87, 5573.14},      {3, 5.47, 18849.23},
};
const EarthTerm kR3[2] = {
    {145, 4.273, 6283.076},
    {7, 3.92, 12566.15},
};
const EarthTerm kR4[1] = {
    {4, 2.56, 6283.08},
};

// Periodic terms of the Moon's longitude (Meeus 1998, table 47.A, the Sigma-l
// column) and latitude (table 47.B), 1e-6 degree, rows in the book's order.
const MoonTerm kMoonLongitudeTerms[60] = {
    {0, 0, 1, 0, 6288774}, {2, 0, -1, 0, 1274027}, {2, 0, 0, 0, 658314},  {0, 0, 2, 0, 213618}, {0, 1, 0, 0, -185116},
    {0, 0, 0, 2, -114332}, {2, 0, -2, 0, 58793},   {2, -1, -1, 0, 57066}, {2, 0, 1, 0, 53322},  {2, -1, 0, 0, 45758},
    {0, 1, -1, 0, -40923}, {1, 0, 0, 0, -34720},   {0, 1, 1, 0, -30383},  {2, 0, 0, -2, 15327}, {0, 0, 1, 2, -12528},
    {0, 0, 1, -2, 10980},  {4, 0, -1, 0, 10675},   {0, 0, 3, 0, 10034},   {4, 0, -2, 0, 8548},  {2, 1, -1, 0, -7888},
    {2, 1, 0, 0, -6766},   {1, 0, -1, 0, -5163},   {1, 1, 0, 0, 4987},    {2, -1, 1, 0, 4036},  {2, 0, 2, 0, 3994},
    {4, 0, 0, 0, 3861},    {2, 0, -3, 0, 3665},    {0, 1, -2, 0, -2689},  {2, 0, -1, 2, -2602}, {2, -1, -2, 0, 2390},
    {1, 0, 1, 0, -2348},   {2, -2, 0, 0, 2236},    {0, 1, 2, 0, -2120},   {0, 2, 0, 0, -2069},  {2, -2, -1, 0, 2048},
    {2, 0, 1, -2, -1773},  {2, 0, 0, 2, -1595},    {4, -1, -1, 0, 1215},  {0, 0, 2, 2, -1110},  {3, 0, -1, 0, -892},
    {2, 1, 1, 0, -810},    {4, -1, -2, 0, 759},    {0, 2, -1, 0, -713},   {2, 2, -1, 0, -700},  {2, 1, -2, 0, 691},
    {2, -1, 0, -2, 596},   {4, 0, 1, 0, 549},      {0, 0, 4, 0, 537},     {4, -1, 0, 0, 520},   {1, 0, -2, 0, -487},
    {2, 1, 0, -2, -399},   {0, 0, 2, -2, -381},    {1, 1, 1, 0, 351},     {3, 0, -2, 0, -340},  {4, 0, -3, 0, 330},
    {2, -1, 2, 0, 327},    {0, 2, 1, 0, -323},     {1, 1, -1, 0, 299},    {2, 0, 3, 0, 294},    {2, 0, -1, -2, 0},
};

// The multiplier of F is odd in every row, while in the longitude table it is even. Moving F by
// 180 degrees therefore flips the sign of the whole latitude sum. The leading row alone gives an
// amplitude of about 5.128 degrees.
const MoonTerm kMoonLatitudeTerms[60] = {
    {0, 0, 0, 1, 5128122}, {0, 0, 1, 1, 280602},  {0, 0, 1, -1, 277693}, {2, 0, 0, -1, 173237}, {2, 0, -1, 1, 55413},
    {2, 0, -1, -1, 46271}, {2, 0, 0, 1, 32573},   {0, 0, 2, 1, 17198},   {2, 0, 1, -1, 9266},   {0, 0, 2, -1, 8822},
    {2, -1, 0, -1, 8216},  {2, 0, -2, -1, 4324},  {2, 0, 1, 1, 4200},    {2, 1, 0, -1, -3359},  {2, -1, -1, 1, 2463},
    {2, -1, 0, 1, 2211},   {2, -1, -1, -1, 2065}, {0, 1, -1, -1, -1870}, {4, 0, -1, -1, 1828},  {0, 1, 0, 1, -1794},
    {0, 0, 0, 3, -1749},   {0, 1, -1, 1, -1565},  {1, 0, 0, 1, -1491},   {0, 1, 1, 1, -1475},   {0, 1, 1, -1, -1410},
    {0, 1, 0, -1, -1344},  {1, 0, 0, -1, -1335},  {0, 0, 3, 1, 1107},    {4, 0, 0, -1, 1021},   {4, 0, -1, 1, 833},
    {0, 0, 1, -3, 777},    {4, 0, -2, 1, 671},    {2, 0, 0, -3, 607},    {2, 0, 2, -1, 596},    {2, -1, 1, -1, 491},
    {2, 0, -2, 1, -451},   {0, 0, 3, -1, 439},    {2, 0, 2, 1, 422},     {2, 0, -3, -1, 421},   {2, 1, -1, 1, -366},
    {2, 1, 0, 1, -351},    {4, 0, 0, 1, 331},     {2, -1, 1, 1, 315},    {2, -2, 0, -1, 302},   {0, 0, 1, 3, -283},
    {2, 1, 1, -1, -229},   {1, 1, 0, -1, 223},    {1, 1, 0, 1, 223},     {0, 1, -2, -1, -220},  {2, 1, -1, -1, -220},
    {1, 0, 1, 1, -185},    {2, -1, -2, -1, 181},  {0, 1, 2, 1, -177},    {4, 0, -2, -1, 176},   {4, -1, -1, -1, 166},
    {1, 0, 1, -1, -164},   {4, 0, 1, -1, 132},    {1, 0, -1, -1, -119},  {4, -1, 0, -1, 115},   {2, -2, 0, 1, 107},
};

// The lunar polynomials, the solar anomaly and the FK5 correction expect Julian centuries, but the
// Earth series expect millennia. The two differ by a factor of ten and must not be swapped. Dates
// before J2000 give negative values.
double centuries(double jd) { return (jd - kJulianDateJ2000) / 36525.0; }
double millennia(double jd) { return (jd - kJulianDateJ2000) / 365250.0; }

// The sum stays in the table's 1e-8 units, so callers divide by 1e8 once, after combining the
// powers of tau. Phases and rates are already radians and need no degree conversion.
double sumSeries(std::span<const EarthTerm> series, double tau) {
  double s = 0;
  for (const EarthTerm& term : series) s += term.a * std::cos(term.b + term.c * tau);
  return s;
}

double reduced(double angle) { return reduceDegreesInclusive360(angle); }

double sinDeg(double x) { return std::sin(x * kDegToRad); }
double cosDeg(double x) { return std::cos(x * kDegToRad); }

// Sum of a lunar table, each term weighted by E for |M| = 1 and E^2 for |M| = 2.
double moonSeriesSum(std::span<const MoonTerm> terms, double jd) {
  // These arguments depend only on jd, so they are computed once, ahead of the loop. They are in
  // degrees, and the conversion to radians waits until the row's multipliers have been applied.
  double d = MoonMeanElongation(jd), m = SolarMeanAnomaly(jd);
  double mp = MoonMeanAnomaly(jd), f = MoonArgumentOfLatitude(jd);
  double e = EarthEccentricityFactor(jd);
  double e2 = e * e;
  double sum = 0;
  for (const MoonTerm& term : terms) {
    // The row {2, 0, -1, 0}, for example, gives the angle 2D - M'.
    double arg = (term.d * d + term.m * m + term.mp * mp + term.f * f) * kDegToRad;
    double value = term.coefficient * std::sin(arg);
    // One century after J2000 E is about 0.99748, so the longitude row with M alone shrinks from
    // -185116 to about -184649. Rows without M keep their full coefficient.
    if (term.m == 1 || term.m == -1)
      value *= e;
    else if (term.m == 2 || term.m == -2)
      value *= e2;
    sum += value;
  }
  return sum;
}

}  // namespace

// The name must match exactly, including case. The returned span views a constant array with
// static storage, so it stays valid and the caller owns nothing.
std::span<const EarthTerm> earthSeries(const char* name) {
  struct Entry {
    const char* name;
    std::span<const EarthTerm> terms;
  };
  static const Entry entries[] = {{"L0", kL0}, {"L1", kL1}, {"L2", kL2}, {"L3", kL3}, {"L4", kL4},
                                  {"L5", kL5}, {"B0", kB0}, {"B1", kB1}, {"R0", kR0}, {"R1", kR1},
                                  {"R2", kR2}, {"R3", kR3}, {"R4", kR4}};
  // This test has to come before the loop, because strcmp on a null pointer is undefined.
  if (name == nullptr) return {};
  for (const Entry& e : entries)
    if (std::strcmp(e.name, name) == 0) return e.terms;
  return {};
}

std::span<const MoonTerm> moonLongitudeTerms() { return kMoonLongitudeTerms; }
std::span<const MoonTerm> moonLatitudeTerms() { return kMoonLatitudeTerms; }

// The sign travels in a flag because a zero degree part cannot carry one: (0, 30, 0, false) gives
// -0.5. With the flag true the parts are added as they come, without a sign check.
double DMSToDegrees(double degrees, double minutes, double seconds, bool positive) {
  if (positive) return degrees + minutes / 60.0 + seconds / 3600.0;
  if (degrees < 0 || minutes < 0 || seconds < 0) {
    // A caller bug: the sign belongs in the flag. Keep going with the magnitudes.
    logLine(
        "DMSToDegrees: negative part (%g, %g, %g) with a negative sign flag; "
        "Degrees >= 0, Minutes >= 0 and Seconds >= 0 are required",
        degrees, minutes, seconds);
    // Taking magnitudes keeps the parts from cancelling: (-5, 30, 0) with a false flag gives -5.5,
    // where the raw parts would give 4.5.
    degrees = std::fabs(degrees);
    minutes = std::fabs(minutes);
    seconds = std::fabs(seconds);
  }
  return -(degrees + minutes / 60.0 + seconds / 3600.0);
}

// Returns only the increment, not the corrected longitude. The constants are arcseconds, hence the
// division by 3600. At latitude 0 the tangent term vanishes and -0.09033 arcseconds remain; near
// the poles the tangent grows without bound.
double FK5LongitudeCorrection(double longitude, double latitude, double jd) {
  double t = centuries(jd);
  double lp = longitude - 1.397 * t - 0.00031 * t * t;
  double delta = -0.09033 + 0.03916 * (cosDeg(lp) + sinDeg(lp)) * std::tan(latitude * kDegToRad);
  return delta / 3600.0;
}

double EarthEclipticLongitude(double jd) {
  double tau = millennia(jd);
  double l0 = sumSeries(kL0, tau), l1 = sumSeries(kL1, tau), l2 = sumSeries(kL2, tau);
  double l3 = sumSeries(kL3, tau), l4 = sumSeries(kL4, tau), l5 = sumSeries(kL5, tau);
  // Nested form of l0 + l1*tau + ... + l5*tau^5, which avoids computing separate powers. The
  // result is in radians and gains about 1000 turns per millennium, so it is reduced after
  // conversion to degrees.
  double l = (l0 + tau * (l1 + tau * (l2 + tau * (l3 + tau * (l4 + tau * l5))))) / 1e8;
  return reduced(l * kRadToDeg);
}

// The latitude is a small signed angle, so it is not reduced; wrapping would turn a slightly
// negative value into one near 360.
double EarthEclipticLatitude(double jd) {
  double tau = millennia(jd);
  double b = (sumSeries(kB0, tau) + sumSeries(kB1, tau) * tau) / 1e8;
  return b * kRadToDeg;
}

double EarthRadiusVector(double jd) {
  double tau = millennia(jd);
  double r0 = sumSeries(kR0, tau), r1 = sumSeries(kR1, tau), r2 = sumSeries(kR2, tau);
  double r3 = sumSeries(kR3, tau), r4 = sumSeries(kR4, tau);
  // Same nested scheme as the longitude, up to tau^4. The amplitudes are 1e-8 AU, so the division
  // already yields AU and no angle conversion follows.
  return (r0 + tau * (r1 + tau * (r2 + tau * (r3 + tau * r4)))) / 1e8;
}

// Seen from the Earth, the Sun lies opposite the Earth's heliocentric direction. Adding 180 can
// pass a full turn, so a second reduction is needed: 300 becomes 480, then 120.
double SunGeometricLongitude(double jd) { return reduced(EarthEclipticLongitude(jd) + 180.0); }

double SunLongitudeFK5(double jd) {
  double lambda = SunGeometricLongitude(jd);
  // The Sun's geocentric latitude is the Earth's heliocentric latitude with the sign reversed. The
  // sum is not reduced, so it can fall just outside the circle when lambda is close to 0 or 360.
  return lambda + FK5LongitudeCorrection(lambda, -EarthEclipticLatitude(jd), jd);
}

// Nutation and aberration are arcseconds, each divided by 3600. Aberration scales with 1/r, so at
// r = 0.983 it is about 20.84 arcseconds. Near the equinox the result can be slightly negative, so
// callers needing a value within one turn must reduce it.
double SunApparentLongitude(double jd) {
  double r = EarthRadiusVector(jd);
  // Annual aberration: 20.4898" at one astronomical unit.
  return SunLongitudeFK5(jd) + LongitudeNutation(jd) / 3600.0 - (20.4898 / r) / 3600.0;
}

double SolarMeanAnomaly(double jd) {
  double t = centuries(jd);
  return reduced(357.5291092 + 35999.0502909 * t - 0.0001536 * t * t + t * t * t / 24490000.0);
}

// E is exactly 1 at J2000, falls below 1 afterwards and is slightly above 1 in the centuries
// before.
double EarthEccentricityFactor(double jd) {
  double t = centuries(jd);
  return 1.0 - 0.002516 * t - 0.0000074 * t * t;
}

// The linear term runs through about 1337 turns per century, so the polynomial is evaluated in
// full and reduced only at the end.
double MoonMeanLongitude(double jd) {
  double t = centuries(jd);
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return reduced(218.3164477 + 481267.88123421 * t - 0.0015786 * t2 + t3 / 538841.0 - t4 / 65194000.0);
}

double MoonMeanElongation(double jd) {
  double t = centuries(jd);
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return reduced(297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868.0 - t4 / 113065000.0);
}

double MoonMeanAnomaly(double jd) {
  double t = centuries(jd);
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return reduced(134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699.0 - t4 / 14712000.0);
}

// F is the mean longitude measured from the ascending node. Its rate matches the difference of
// those two polynomials: 481267.8812 + 1934.1363 = 483202.0175 degrees per century. Keep the three
// consistent when changing constants.
double MoonArgumentOfLatitude(double jd) {
  double t = centuries(jd);
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return reduced(93.272095 + 483202.0175233 * t - 0.0036539 * t2 - t3 / 3526000.0 + t4 / 863310000.0);
}

// The negative linear term makes the node move backwards, one turn in about 18.6 years.
double MoonAscendingNodeLongitude(double jd) {
  double t = centuries(jd);
  double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return reduced(125.0445479 - 1934.1362891 * t + 0.0020754 * t2 + t3 / 467441.0 - t4 / 60616000.0);
}

double MoonEclipticLongitude(double jd) {
  double t = centuries(jd);
  double a1 = reduced(119.75 + 131.849 * t);
  double a2 = reduced(53.09 + 479264.29 * t);
  double lp = MoonMeanLongitude(jd);
  double f = MoonArgumentOfLatitude(jd);
  double sum = moonSeriesSum(kMoonLongitudeTerms, jd);
  // These additive terms share the table's 1e-6 degree unit, so they must join the sum before the
  // division. They are added after the table sum and so are not weighted by E. The largest
  // contributes about 0.004 degrees.
  sum += 3958 * sinDeg(a1) + 1962 * sinDeg(lp - f) + 318 * sinDeg(a2);
  // Including nutation here refers the longitude to the true equinox; MoonOpticalLibration has to
  // take it out again.
  return reduced(lp + sum / 1000000.0 + LongitudeNutation(jd) / 3600.0);
}

// Follows the same pattern as the longitude, with its own additive terms. No nutation is added,
// since nutation in longitude shifts positions along the ecliptic and leaves the latitude alone.
// The result is signed and not reduced.
double MoonEclipticLatitude(double jd) {
  double t = centuries(jd);
  double a1 = reduced(119.75 + 131.849 * t);
  double a3 = reduced(313.45 + 481266.484 * t);
  double lp = MoonMeanLongitude(jd);
  double mp = MoonMeanAnomaly(jd);
  double f = MoonArgumentOfLatitude(jd);
  double sum = moonSeriesSum(kMoonLatitudeTerms, jd);
  sum += -2235 * sinDeg(lp) + 382 * sinDeg(a3) + 175 * sinDeg(a1 - f) + 175 * sinDeg(a1 + f) + 127 * sinDeg(lp - mp) -
         115 * sinDeg(lp + mp);
  return sum / 1000000.0;
}

// Expresses the Moon's direction relative to the lunar equator, which is tilted by kI and tied to
// the ascending node. Units are mixed on the way: lambda, om and f stay in degrees, while beta, w,
// a and b are radians.
MoonLibration MoonOpticalLibration(double jd) {
  // Inclination of the mean lunar equator to the ecliptic.
  constexpr double kI = 1.54242 * kDegToRad;
  double lambda = MoonEclipticLongitude(jd);
  double beta = MoonEclipticLatitude(jd) * kDegToRad;
  double dpsi = LongitudeNutation(jd) / 3600.0;
  double om = MoonAscendingNodeLongitude(jd);
  double f = MoonArgumentOfLatitude(jd);
  // The node polynomial gives a mean longitude, so the nutation contained in lambda is removed
  // before subtracting. w needs no reduction because it is used only inside sines and cosines.
  double w = (lambda - dpsi - om) * kDegToRad;
  // atan2 receives both components so that the angle lands in the right quadrant; a plain
  // arctangent of the quotient would confuse opposite directions.
  double a = std::atan2(std::sin(w) * std::cos(beta) * std::cos(kI) - std::sin(beta) * std::sin(kI),
                        std::cos(w) * std::cos(beta));
  // a and f can lie a full turn apart, so the difference is reduced first and then folded into
  // (-180, 180]. With a at 10 and f at 15 degrees, -5 becomes 355 and then -5 again.
  double l = reduced(a * kRadToDeg - f);
  if (l > 180.0) l -= 360.0;
  // With w at 90 degrees and beta at 0, this gives -1.54242 degrees, the full tilt of the equator.
  double b = std::asin(-std::sin(w) * std::cos(beta) * std::sin(kI) - std::sin(beta) * std::cos(kI));
  return {l, b * kRadToDeg};
}

}  // namespace velmora

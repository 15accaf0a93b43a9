// Equinoxes, solstices and the lengths of the seasons (SolarSystemComputer).
#include <cmath>

#include "ephemeris/SolarSystemComputer.h"
#include "ephemeris/SunMoonSeries.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

// Coefficients of the first estimates (Meeus, Astronomical Algorithms, ch. 27):
// [event][0..4] for years up to 1000 (Y = year/1000) and after (Y = (year-2000)/1000).
constexpr double kBefore1000[4][5] = {{1721139.29189, 365242.1374, 0.06134, 0.00111, -0.00071},
                                      {1721233.25401, 365241.72562, -0.05323, 0.00907, 0.00025},
                                      {1721325.70455, 365242.49558, -0.11677, -0.00297, 0.00074},
                                      {1721414.39987, 365242.88257, -0.00769, -0.00933, -6e-05}};
constexpr double kAfter1000[4][5] = {{2451623.80984, 365242.37404, 0.05169, -0.00411, -0.00057},
                                     {2451716.56767, 365241.62603, 0.00325, 0.00888, -0.0003},
                                     {2451810.21715, 365242.01767, -0.11575, 0.00337, 0.00078},
                                     {2451900.05952, 365242.74049, -0.06223, -0.00823, 0.00032}};

// Refinement on the Sun's apparent longitude. Each step moves the estimate by
// 58·sin(κ - λ) days; it converges in a handful of steps, and the loop is
// bounded so that a non-finite estimate cannot hold the caller.
constexpr int kMaxRefinements = 50;

double seasonInstant(int32_t year, int event) {
  double jde = SolarSystemComputer::seasonFirstEstimate(year, event);
  if (!std::isfinite(jde)) return jde;
  const double kappa = 90.0 * event;
  for (int i = 0; i < kMaxRefinements; ++i) {
    double lambda = SunApparentLongitude(jde);
    double delta = 58.0 * std::sin((kappa - lambda) * M_PI / 180.0);
    if (!std::isfinite(delta)) break;
    jde += delta;
    if (std::fabs(delta) <= 0.00001) return jde;
  }
  logLine("WARNING: season %d of year %d did not converge; first estimate refined %d times", event,
          static_cast<int>(year), kMaxRefinements);
  return jde;
}

}  // namespace

double SolarSystemComputer::seasonFirstEstimate(int32_t year, int event) {
  if (event < 0 || event > 3) return NAN;
  const double* c = year <= 1000 ? kBefore1000[event] : kAfter1000[event];
  const double Y = year <= 1000 ? year / 1000.0 : (year - 2000) / 1000.0;
  return c[0] + Y * (c[1] + Y * (c[2] + Y * (c[3] + Y * c[4])));
}

double SolarSystemComputer::julianDayOfSpringEquinox(int32_t year) { return seasonInstant(year, 0); }
double SolarSystemComputer::julianDayOfSummerSolstice(int32_t year) { return seasonInstant(year, 1); }
double SolarSystemComputer::julianDayOfAutumnEquinox(int32_t year) { return seasonInstant(year, 2); }
double SolarSystemComputer::julianDayOfWinterSolstice(int32_t year) { return seasonInstant(year, 3); }

double SolarSystemComputer::jdLengthOfSpring(int32_t year) {
  return julianDayOfSummerSolstice(year) - julianDayOfSpringEquinox(year);
}
double SolarSystemComputer::jdLengthOfSummer(int32_t year) {
  return julianDayOfAutumnEquinox(year) - julianDayOfSummerSolstice(year);
}
double SolarSystemComputer::jdLengthOfAutumn(int32_t year) {
  return julianDayOfWinterSolstice(year) - julianDayOfAutumnEquinox(year);
}
double SolarSystemComputer::jdLengthOfWinter(int32_t year) {
  return julianDayOfSpringEquinox(year + 1) - julianDayOfWinterSolstice(year);
}

}  // namespace velmora

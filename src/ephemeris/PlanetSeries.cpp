/*
 * Turns a date into orbital elements and elements into positions. The series are summed into 253
 * accumulators, which are then gathered as polynomials in time into six elements for each of eight
 * planets. One such set is cached per thread, and requests near its instant move the planet along
 * the cached ellipse by solving Kepler's equation. The solver keeps no state and has two entry
 * forms, which derive the mean motion from the semi-major axis or the reverse.
 */
#include "ephemeris/PlanetSeries.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ephemeris/SeriesStream.h"
#include "ephemeris/SineCosine.h"
#include "ephemeris/tables/TheoryTables.h"
#include "maths/Angles.h"
#include "maths/AstroConstants.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

constexpr int kPlanetArguments = 12;
constexpr int kPlanetAccumulators = 253;
constexpr int kSlots = 48;

// Fundamental arguments λ_j = A_j + B_j·t (radians, t in Julian millennia)
// and the multiples of each that the table of complex powers holds.
constexpr double kArgA[kPlanetArguments] = {4.4026088424,  3.17614669689, 1.75347045953, 6.20347611291,
                                            0.59954649739, 0.8740167565,  5.48129387159, 5.31188628676,
                                            5.19846674103, 1.62790523337, 2.35555589827, 3.81034454697};
constexpr double kArgB[kPlanetArguments] = {26087.9031415742, 10213.285546211,  6283.0758499914,  3340.6124266998,
                                            529.6909650946,   213.299095438,    74.7815985673,    38.1330356378,
                                            77713.7714681205, 84334.6615813083, 83286.9142695536, 83997.0911355954};
constexpr int kPlanetMultiples[kPlanetArguments] = {16, 27, 27, 32, 22, 26, 24, 23, 2, 1, 2, 1};
// Twice the sum of the multiples above: 2 × 203.
constexpr int kPlanetPowers = 406;

// Mean motions added to the mean longitudes at the end (radians per millennium).
constexpr double kMeanMotion[kPlanetSeriesCount] = {26087.9031415742, 10213.285546211, 6283.0758499914,
                                                    3340.61242669981, 529.6909650946,  213.299095438,
                                                    74.7815985673,    38.1330356378};
// Gravitational parameters of the Sun plus each body, AU³/day².
constexpr double kMu[kPlanetSeriesCount] = {0.00029591225741106567, 0.00029591293263121207, 0.0002959131079868938,
                                            0.00029591230378088056, 0.0002961947411500789,  0.00029599679088049914,
                                            0.0002959251477323656,  0.00029592752941059303};

// Five days in Julian millennia: the reach of one series evaluation.
constexpr double kCacheReach = 1.3689253935660506e-05;

struct PlanetTables {
  SeriesStream stream;
  // Points into the table's own bytes, which must outlive this object; nothing is copied.
  const double* constants = nullptr;  // one per accumulator
  // Six entries per element, one for each power of t from 0 to 5: the accumulator to use, or -1
  // where that power has none.
  int powerIndex[kSlots * 6];
  bool valid = false;
};

const PlanetTables& planetTables() {
  static const PlanetTables& tables = *[] {
    auto* t = new PlanetTables();
    TableBytes constants = theoryTable(TheoryTableId::vsop87Constants);
    TableBytes index = theoryTable(TheoryTableId::vsop87PowerIndex);
    bool ok = t->stream.load(theoryTable(TheoryTableId::vsop87Stream), theoryTable(TheoryTableId::vsop87Pairs),
                             SeriesStream::Format::planet, kPlanetPowers, kPlanetAccumulators, 8) &&
              constants.size == kPlanetAccumulators * sizeof(double) && index.size == sizeof(t->powerIndex);
    if (ok) {
      t->constants = reinterpret_cast<const double*>(constants.data);
      std::memcpy(t->powerIndex, index.data, sizeof(t->powerIndex));
      // Checked once here, because evaluatePlanetSeries uses these indices without a bounds test.
      for (int v : t->powerIndex)
        if (v < -1 || v >= kPlanetAccumulators) ok = false;
    }
    if (ok) t->stream.compile();
    t->valid = ok;
    if (!ok) logLine("ERROR: the planet series tables are damaged; planets are placed at the Sun");
    return t;
  }();
  return tables;
}

struct PlanetCache {
  // So far from real dates that the first request exceeds kCacheReach and evaluates the series.
  double t = -1e99;
  double elements[kSlots];
  long evaluations = 0;
};
thread_local PlanetCache planetCache;

}  // namespace

void evaluatePlanetSeries(double t, double elements[48]) {
  const PlanetTables& tables = planetTables();
  if (!tables.valid || !std::isfinite(t)) {
    for (int s = 0; s < kSlots; ++s) elements[s] = tables.valid ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    return;
  }
  ComplexPowers<kPlanetPowers> powers;
  double arguments[kPlanetArguments];
  for (int j = 0; j < kPlanetArguments; ++j) arguments[j] = kArgA[j] + kArgB[j] * t;
  powers.build(arguments, kPlanetMultiples, kPlanetArguments);

  double acc[kPlanetAccumulators] = {};
  tables.stream.accumulate(powers, acc);

  // The powers of t from 1 up count in full to 6 millennia from J2000 and fade out at 6.1, where
  // they would otherwise run away; at |t| = 6.05 the factor is 0.5. The constant part and the mean
  // motion are not faded.
  double fade = (6.1 - std::fabs(t)) / 0.1;
  if (fade > 1) fade = 1;
  for (int s = 0; s < kSlots; ++s) {
    const int* index = tables.powerIndex + 6 * s;
    double v = 0;
    if (fade > 0) {
      // Horner's scheme from the highest power down, each step multiplying what has been gathered
      // by t. A missing power skips that multiplication, so the missing ones have to be the
      // highest, where v is still 0.
      for (int p = 5; p >= 1; --p) {
        int i = index[p];
        if (i >= 0) v = t * (acc[i] + tables.constants[i] + v);
      }
      v *= fade;
    }
    int i0 = index[0];
    if (i0 >= 0) v += acc[i0] + tables.constants[i0];
    elements[s] = v;
  }
  for (int p = 0; p < kPlanetSeriesCount; ++p) {
    double& lambda = elements[6 * p + 1];
    // fmod keeps the sign of its argument, hence the turn added below: -1 becomes 5.283.
    lambda = std::fmod(lambda + kMeanMotion[p] * t, kTwoPi);
    if (lambda < 0) lambda += kTwoPi;
  }
}

void planetHeliocentricPosition(double jd, int index, vecteur3d<double>& out) {
  if (index < 0 || index >= kPlanetSeriesCount) {
    out = {{0, 0, 0}};
    return;
  }
  const double t = (jd - kJulianDateJ2000) / 365250.0;
  PlanetCache& cache = planetCache;
  // One instant serves the eight planets, so asking for them all at one date costs one evaluation.
  // The cached set belongs to the request that filled it, so a result can depend slightly on
  // earlier requests. A NaN date fails this test, leaves the cache as it is and gets NaN from the
  // solver.
  if (std::fabs(t - cache.t) > kCacheReach) {
    cache.t = t;
    evaluatePlanetSeries(t, cache.elements);
    cache.evaluations++;
  }
  const double* el = cache.elements + 6 * index;
  ellipticElementsToPositionWithSemiMajorAxis(el, kMu[index], (t - cache.t) * 365250.0, out);
}

long planetSeriesEvaluations() { return planetCache.evaluations; }

// The count of evaluations is kept; only the cached instant is dropped.
void resetPlanetSeriesCache() { planetCache.t = -1e99; }

bool ellipticElementsToPosition(const double elements[6], vecteur3d<double>& out, double a, double n, double dt) {
  const double lambda = elements[1], k = elements[2], h = elements[3], q = elements[4], p = elements[5];
  const double e2 = k * k + h * h;
  const double incl = q * q + p * p;
  // Testing the two sums also catches a NaN in k, h, q or p. With k² + h² < 1 the divisor of the
  // Newton step stays positive, and q² + p² ≤ 1 keeps the last square root real.
  if (!std::isfinite(a) || !std::isfinite(n) || !std::isfinite(dt) || !std::isfinite(lambda) || !std::isfinite(e2) ||
      !std::isfinite(incl) || e2 >= 1.0 || incl > 1.0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out = {{nan, nan, nan}};
    return false;
  }
  const double L = std::fmod(n * dt + lambda, kTwoPi);
  // Eccentric longitude F from F - k·sin F + h·cos F = L. Newton converges
  // in a handful of steps for any ellipse; the bound only guards rounding
  // that would otherwise never settle below the tolerance.
  double sL, cL;
  sineCosine(L, sL, cL);
  double F = L - k * sL + h * cL;
  for (int step = 0; step < 32; ++step) {
    double sF, cF;
    sineCosine(F, sF, cF);
    // Minus the residual over its derivative 1 - k·cos F - h·sin F. For a circle (k = h = 0) F
    // starts equal to L, so the first step is 0 and the loop ends.
    const double dF = (k * sF - h * cF + L - F) / (1.0 - k * cF - h * sF);
    F += dF;
    if (std::fabs(dF) <= 1e-14) break;
  }
  double sF, cF;
  sineCosine(F, sF, cF);
  const double beta = 1.0 / (1.0 + std::sqrt(1.0 - e2));
  // Equals L - F once the equation is solved.
  const double w = h * cF - k * sF;
  const double X = a * (cF - k - h * beta * w);
  const double Y = a * (sF - h + k * beta * w);
  // X and Y lie in the orbit's plane; q and p tilt it into the reference frame. With q = p = 0 the
  // result is (X, Y, 0).
  out[0] = X * (1.0 - 2.0 * p * p) + 2.0 * p * q * Y;
  out[1] = 2.0 * p * q * X + Y * (1.0 - 2.0 * q * q);
  out[2] = 2.0 * std::sqrt(1.0 - incl) * (q * Y - p * X);
  return true;
}

bool ellipticElementsToPositionWithSemiMajorAxis(const double elements[6], double mu, double dt,
                                                 vecteur3d<double>& out) {
  const double a = elements[0];
  // A semi-major axis that is not positive gives a NaN here, which the solver's input test turns
  // into a false return.
  const double n = a > 0 ? std::sqrt(mu / (a * a * a)) : std::numeric_limits<double>::quiet_NaN();
  return ellipticElementsToPosition(elements, out, a, n, dt);
}

bool ellipticElementsToPositionWithMeanMotion(const double elements[6], double mu, double dt, vecteur3d<double>& out) {
  const double n = elements[0];
  // Squaring n lets a negative mean motion through: the orbit keeps a positive size and is run
  // backwards.
  const double a = n != 0 ? std::cbrt(mu / (n * n)) : std::numeric_limits<double>::quiet_NaN();
  return ellipticElementsToPosition(elements, out, a, n, dt);
}

}  // namespace velmora

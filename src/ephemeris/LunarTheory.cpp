/*
 * Computes the Moon's position by summing a stream of series terms into nine accumulators and
 * turning these into longitude, latitude and distance. The tables are loaded on first use and only
 * read afterwards, so threads share them without a lock. An evaluation takes the date in Julian
 * centuries, builds the powers of 17 arguments, walks the chosen stream and rotates the result
 * from the ecliptic of date to that of J2000. The two public functions differ only in how they
 * choose the stream.
 */
#include "ephemeris/LunarTheory.h"

#include <cmath>
#include <cstring>

#include "ephemeris/SeriesStream.h"
#include "ephemeris/tables/TheoryTables.h"
#include "maths/Angles.h"
#include "maths/AstroConstants.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

constexpr int kArguments = 17;
// Multiples of each argument held in the table of powers. They add up to 303 and kPowers is twice
// that, 606, so the two constants change together.
constexpr int kMultiples[kArguments] = {10, 6, 8, 6, 2, 8, 4, 6, 5, 17, 61, 65, 71, 14, 12, 4, 4};
constexpr int kPowers = 606;
constexpr int kAccumulators = 9;
constexpr double kKmToAu = 6.684587122159438e-09;

struct MoonTables {
  SeriesStream complete, truncated;
  double start[kAccumulators];
  bool valid = false;
};

const MoonTables& moonTables() {
  // The object stays on the heap, so no destructor runs at exit while another thread may still
  // read it. C++ runs the initializer once even when several threads arrive together.
  static const MoonTables& tables = *[] {
    auto* t = new MoonTables();
    TableBytes start = theoryTable(TheoryTableId::elp82bStart);
    bool ok = t->complete.load(theoryTable(TheoryTableId::elp82bStream), theoryTable(TheoryTableId::elp82bPairs),
                               SeriesStream::Format::moon, kPowers, kAccumulators, 7) &&
              t->truncated.load(theoryTable(TheoryTableId::elp82bTruncatedStream),
                                theoryTable(TheoryTableId::elp82bTruncatedPairs), SeriesStream::Format::moon, kPowers,
                                kAccumulators, 7) &&
              start.size == sizeof(t->start);
    if (ok) std::memcpy(t->start, start.data, sizeof(t->start));
    if (ok) {
      t->complete.compile();
      t->truncated.compile();
    }
    t->valid = ok;
    if (!ok) logLine("ERROR: the lunar series tables are damaged; the Moon is placed at the Earth");
    return t;
  }();
  return tables;
}

// The position at T Julian centuries from J2000 (TT) from one of the two series.
void evaluate(const MoonTables& tables, const SeriesStream& series, double T, vecteur3d<double>& out) {
  if (!tables.valid) {
    out = {{0, 0, 0}};
    return;
  }
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;

  // Time-dependent parts of the arguments, radians (the J2000 phases are in
  // the coefficient pairs).
  double a[kArguments];
  a[0] = 7771.3771468118 * T - 2.8449351621188683e-05 * T2 + 3.1973462269173895e-08 * T3 - 1.5436467606527627e-10 * T4;
  a[1] = 628.3019551685 * T - 2.680534842854624e-06 * T2 + 7.126761112310178e-10 * T3 + 7.272205216643039e-13 * T4;
  a[2] = 8328.6914269556 * T + 0.00015702775761561094 * T2 + 2.504111144298864e-07 * T3 - 1.1863390776750345e-09 * T4;
  a[3] = 8433.4661581305 * T - 5.93921000043237e-05 * T2 - 4.949947684128363e-09 * T3 + 2.021673050226763e-11 * T4;
  a[4] = 8399.709113522269 * T;
  // Arguments 5 to 8 repeat the linear rates of 0 to 3 without their higher powers of T.
  a[5] = 7771.3771468118 * T;
  a[6] = 628.3019551685 * T;
  a[7] = 8328.6914269556 * T;
  a[8] = 8433.4661581305 * T;
  a[9] = 2608.7903141574106 * T;
  a[10] = 1021.3285546211089 * T;
  a[11] = 628.3075849621554 * T;
  a[12] = 334.06124314922965 * T;
  a[13] = 52.96909650947205 * T;
  a[14] = 21.329909543800007 * T;
  a[15] = 7.4781598567143535 * T;
  a[16] = 3.8133035637584562 * T;
  ComplexPowers<kPowers> powers;
  powers.build(a, kMultiples, kArguments);

  double acc[kAccumulators];
  // The sums start from tabulated values, not from zero.
  std::memcpy(acc, tables.start, sizeof(acc));
  series.accumulate(powers, acc);

  // Accumulators 0, 3 and 6 are the longitude's coefficients of 1, T and T², in arcseconds. At T =
  // 0 the constant part is 785939.95571 / 3600 = 218.317°.
  const double lambda = ((acc[0] + 785939.95571) + T * (acc[3] + 1732559343.73604) + T2 * (acc[6] - 5.8883) +
                         0.006604 * T3 - 3.169e-05 * T4) *
                        kArcsecToRad;
  const double beta = (acc[1] + T * acc[4] + T2 * acc[7]) * kArcsecToRad;
  const double r = (acc[2] + T * acc[5] + T2 * acc[8]) * kKmToAu;

  const double cb = std::cos(beta);
  const double x = r * cb * std::cos(lambda), y = r * cb * std::sin(lambda), z = r * std::sin(beta);

  // Laskar's precession quantities: mean ecliptic of date to J2000.
  const double T5 = T4 * T;
  const double P = 1.0180391e-05 * T + 4.7020439e-07 * T2 - 5.417367e-10 * T3 - 2.507948e-12 * T4 + 4.63486e-15 * T5;
  const double Q = -0.000113469002 * T + 1.2372674e-07 * T2 + 1.265417e-09 * T3 - 1.371808e-12 * T4 - 3.20334e-15 * T5;
  // P and Q vanish at T = 0, where S = 1 and the rotation below is the identity.
  const double S = std::sqrt(1.0 - P * P - Q * Q);
  out[0] = (1.0 - 2.0 * P * P) * x + 2.0 * P * Q * y + 2.0 * P * S * z;
  out[1] = 2.0 * P * Q * x + (1.0 - 2.0 * Q * Q) * y - 2.0 * Q * S * z;
  out[2] = -2.0 * P * S * x + 2.0 * Q * S * y + (1.0 - 2.0 * P * P - 2.0 * Q * Q) * z;
}

}  // namespace

void moonGeocentricPosition(double jd, vecteur3d<double>& out) {
  const MoonTables& tables = moonTables();
  const double T = (jd - kJulianDateJ2000) / 36525.0;
  // Both edges, |T| = 1.5, belong to the truncated series; a NaN date fails the comparison and
  // takes the complete one.
  evaluate(tables, std::fabs(T) <= kLunarTruncationSpanCenturies ? tables.truncated : tables.complete, T, out);
}

void moonGeocentricPositionCompleteSeries(double jd, vecteur3d<double>& out) {
  const MoonTables& tables = moonTables();
  evaluate(tables, tables.complete, (jd - kJulianDateJ2000) / 36525.0, out);
}

}  // namespace velmora

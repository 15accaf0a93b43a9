/*
 * Places the moons of Mars, Jupiter, Saturn and Uranus relative to their planets, in ecliptic
 * J2000 axes. The four position functions follow one path: the date becomes days from the theory's
 * epoch, the series are summed at the centre of a short time bin, the moon is moved from there to
 * the instant along its ellipse, and a matrix turns the result. Tables are parsed on a theory's
 * first use and then shared by the threads, while bins and counters belong to the calling thread.
 * A bad index, damaged tables or a date that is not finite give (0, 0, 0).
 */
#include "ephemeris/PlanetaryMoons.h"

#include <cmath>
#include <vector>

#include "ephemeris/PlanetSeries.h"
#include "ephemeris/SineCosine.h"
#include "ephemeris/tables/TheoryTables.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

constexpr double kUnset = -1e99;

using Matrix3 = double[3][3];

// p and out must be different vectors: out[0] is written before p[0] is read for the next row.
void rotate(const Matrix3& m, const vecteur3d<double>& p, vecteur3d<double>& out) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2];
}

// Brings an angle into one positive turn; fmod keeps the sign, so -0.5 needs the added turn and
// becomes 5.783.
double reduceAngle(double x) {
  x = std::fmod(x, kTwoPi);
  return x < 0 ? x + kTwoPi : x;
}

// Bin centre of a bin of 1/perDay days containing t (days).
double binCentre(double t, double perDay) { return (std::floor(perDay * t) + 0.5) / perDay; }

struct Term {
  double phase, frequency, amplitude;  // radians, radians per day, element unit
};

// The reads follow the table's order φ, ν, A. Errors are collected by the reader and tested once
// at the end, so on false the contents of out are not to be used.
bool readTerms(TableReader& r, int count, std::vector<Term>& out) {
  out.resize(count);
  for (Term& t : out) r.read(t.phase), r.read(t.frequency), r.read(t.amplitude);
  return r.ok();
}

// Σ A·cos(x) and Σ A·sin(x), x = offset + φ + ν·t, added to cosSum and sinSum:
// four terms at a time on the vector unit (built twice, for processors with
// and without 256-bit vectors, the one that fits chosen at load time; both
// give the same bits), four terms with an angle beyond the kernel's reach
// through the C library.
__attribute__((target_clones("avx2", "default"))) void sumTerms(const std::vector<Term>& terms, double offset, double t,
                                                                double& cosSum, double& sinSum) {
  DoubleQuad cs = {0, 0, 0, 0}, ss = {0, 0, 0, 0};
  size_t i = 0;
  // Written as i + 3 < size because size - 3 would wrap round for lists shorter than three. Ten
  // terms make two groups of four here and leave terms 8 and 9 to the loop below.
  for (; i + 3 < terms.size(); i += 4) {
    const Term* q = &terms[i];
    const DoubleQuad x = {offset + q[0].phase + q[0].frequency * t, offset + q[1].phase + q[1].frequency * t,
                          offset + q[2].phase + q[2].frequency * t, offset + q[3].phase + q[3].frequency * t};
    const DoubleQuad amplitude = {q[0].amplitude, q[1].amplitude, q[2].amplitude, q[3].amplitude};
    DoubleQuad s, c;
    // One angle out of reach, or a NaN, sends the whole group to the C library.
    if (std::fabs(x[0]) <= kSineCosineReach && std::fabs(x[1]) <= kSineCosineReach &&
        std::fabs(x[2]) <= kSineCosineReach && std::fabs(x[3]) <= kSineCosineReach) {
      sineCosineLanes<DoubleQuad, LongQuad>(x, s, c);
    } else {
      for (int lane = 0; lane < 4; ++lane) {
        s[lane] = std::sin(x[lane]);
        c[lane] = std::cos(x[lane]);
      }
    }
    cs += amplitude * c;
    ss += amplitude * s;
  }
  // The lanes are added in a fixed order, since another order could round differently.
  double c = (cs[0] + cs[1]) + (cs[2] + cs[3]), s = (ss[0] + ss[1]) + (ss[2] + ss[3]);
  for (; i < terms.size(); ++i) {
    const Term& last = terms[i];
    double sx, cx;
    sineCosine(offset + last.phase + last.frequency * t, sx, cx);
    c += last.amplitude * cx;
    s += last.amplitude * sx;
  }
  // Added to what the caller holds, so callers put the constant part of an element there first.
  cosSum += c;
  sinSum += s;
}

// The same without the sine sum.
void sumTerms(const std::vector<Term>& terms, double t, double& cosSum, double* sinSum) {
  // Takes the sine sum when the caller passes no place for it.
  double unused = 0;
  sumTerms(terms, 0.0, t, cosSum, sinSum ? *sinSum : unused);
}

// Format and moon count must match what the loaders are written for, as they size their lists with
// the same fixed numbers.
bool checkHeader(TableReader& r, int satellites) {
  double format = 0;
  int count = 0;
  return r.read(format) && format == 1.0 && r.readCount(count, 100) && count == satellites;
}

// ---------------------------------------------------------------- tables

// Equatorial (J2000) to ecliptic (J2000) axes.
constexpr Matrix3 kEquatorToEcliptic = {{0.9999999999998848, -4.799655442984222e-07, 0},
                                        {4.403598133110236e-07, 0.9174821370868568, 0.3977769829016507},
                                        {-1.90919246107775e-07, -0.3977769829016049, 0.9174821370869625}};
// In these matrices a column is one axis of the theory's frame written in ecliptic coordinates, as
// rotate multiplies rows by the position.
constexpr Matrix3 kJupiterToEcliptic = {{0.9994327815023906, 0.030395509933907813, -0.014499249437558434},
                                        {-0.03089770442223672, 0.9988822846893228, -0.03577028369016394},
                                        {0.013395787391225667, 0.036197987647056104, 0.9992548516622137}};
// The 0 in the last row means that the frame's first axis lies in the ecliptic; the third is
// tilted by acos 0.88253 = 28.05°.
constexpr Matrix3 kSaturnToEcliptic = {{-0.9833473364922413, -0.16038715936156497, 0.08546329577978412},
                                       {0.18173611587577992, -0.8678312794665075, 0.4624292968291582},
                                       {0, 0.4702603847778936, 0.8825277165667645}};
// The third axis has a negative ecliptic z: it is tilted by acos(-0.13575) = 97.8°, more than a
// right angle.
constexpr Matrix3 kUranusToEcliptic = {{0.9753206632086812, 0.06194425668001473, 0.21192572515515595},
                                       {-0.20064446109817835, -0.15193285166408493, 0.9678110398294911},
                                       {0.0921488152327519, -0.9864478281437795, -0.1357544776485127}};

// The base elements are a, λ, k, h, q, p. Lists 0 and 1 add cosine sums to a and λ; list 2 adds
// its cosines to k and its sines to h, list 3 does the same for q and p. nu1 and nu2 are the
// linear and quadratic rates of λ.
struct MarsSatellite {
  double mu, nu1, nu2, base[6];
  std::vector<Term> lists[4];
};

// Lists and base are used as for Mars. The secular values and the Chebyshev coefficients (degrees
// 1 to 8 by rows) apply to λ, k, h, q and p, not to a.
struct GalileanSatellite {
  double mu, rate, secular[5], cheb[8][5], base[6];
  std::vector<Term> lists[4];
};

// Terms that share one slowly varying angle: the sum of the multipliers times the seven
// long-period arguments, added to the phase of each term.
struct TassGroup {
  int multipliers[7];
  std::vector<Term> terms;  // stored (A, φ, ν); kept here as phase, frequency, amplitude
};
// Here base[0] and list 0 give a relative correction to the mean motion n0, and λ is built from
// sines instead of cosines.
struct SaturnSatellite {
  double mu, n0, base[6];
  std::vector<TassGroup> lists[4];
};

struct GustTerm {
  int kind;  // 0 constant, 1 times t, 2 cosine, 3 sine
  double amplitude;
  int multipliers[15];
  // The arguments with a non-zero multiplier, first `used` of them.
  int used = 0;
  // Filled by uranusTables so that an evaluation visits only the arguments that matter:
  // multipliers 0, 2, 0, -1 followed by zeros give used = 2 and angle = {1, 3}.
  int angle[15];
};
struct UranusTables {
  double rate[15], phase[15], mu[5];
  std::vector<GustTerm> series[5][6];  // n, λ, k, h, q, p
};

// A table with its verdict. When valid is false the value may be partly filled, so the position
// functions test the flag before they read it.
template <typename T>
struct Loaded {
  T value{};
  bool valid = false;
};

// Built on the first call, under the lock C++ puts on local statics, and left on the heap for the
// life of the process.
const Loaded<std::vector<MarsSatellite>>& marsTables() {
  static const auto& tables = *[] {
    auto* l = new Loaded<std::vector<MarsSatellite>>();
    TableReader r(theoryTable(TheoryTableId::marsSatellites));
    bool ok = checkHeader(r, 2);
    l->value.resize(2);
    for (MarsSatellite& s : l->value) {
      // The order of the reads is the table's format; a value added or moved here has to move in
      // the generated table too.
      r.read(s.mu), r.read(s.nu1), r.read(s.nu2);
      for (double& v : s.base) r.read(v);
      int counts[4];
      for (int& c : counts) r.readCount(c, 10000);
      // The loop stops at the first failed read, so no list is sized from a count that follows an
      // error.
      for (int k = 0; k < 4 && r.ok(); ++k) readTerms(r, counts[k], s.lists[k]);
    }
    // Bytes left over count as damage as well: they mean that table and reader disagree on the
    // layout.
    l->valid = ok && r.ok() && r.atEnd();
    if (!l->valid) logLine("ERROR: the Mars satellite tables are damaged");
    return l;
  }();
  return tables;
}

const Loaded<std::vector<GalileanSatellite>>& galileanTables() {
  static const auto& tables = *[] {
    auto* l = new Loaded<std::vector<GalileanSatellite>>();
    TableReader r(theoryTable(TheoryTableId::galileanL1));
    bool ok = checkHeader(r, 4);
    l->value.resize(4);
    for (GalileanSatellite& s : l->value) {
      r.read(s.mu), r.read(s.rate);
      for (double& v : s.secular) r.read(v);
      // Eight degrees of five coefficients, degree by degree.
      for (auto& row : s.cheb)
        for (double& v : row) r.read(v);
      for (double& v : s.base) r.read(v);
      int counts[4];
      for (int& c : counts) r.readCount(c, 10000);
      for (int k = 0; k < 4 && r.ok(); ++k) readTerms(r, counts[k], s.lists[k]);
    }
    l->valid = ok && r.ok() && r.atEnd();
    if (!l->valid) logLine("ERROR: the Galilean satellite tables are damaged");
    return l;
  }();
  return tables;
}

const Loaded<std::vector<SaturnSatellite>>& saturnTables() {
  static const auto& tables = *[] {
    auto* l = new Loaded<std::vector<SaturnSatellite>>();
    TableReader r(theoryTable(TheoryTableId::saturnTass17));
    bool ok = checkHeader(r, 8);
    l->value.resize(8);
    for (SaturnSatellite& s : l->value) {
      r.read(s.mu), r.read(s.n0);
      for (double& v : s.base) r.read(v);
      int groups[4];
      for (int& c : groups) r.readCount(c, 1000);
      for (int k = 0; k < 4 && r.ok(); ++k) {
        s.lists[k].resize(groups[k]);
        for (TassGroup& g : s.lists[k]) {
          for (int& m : g.multipliers) {
            double v = 0;
            r.read(v);
            // The integers are stored as doubles, like the other numbers of the table.
            m = static_cast<int>(v);
          }
          int count = 0;
          r.readCount(count, 10000);
          g.terms.resize(count);
          // Amplitude comes first in this table, which is why readTerms cannot be used.
          for (Term& t : g.terms) r.read(t.amplitude), r.read(t.phase), r.read(t.frequency);
        }
      }
    }
    // Every satellite but Hyperion has a first λ group (its long-period argument).
    for (int i = 0; i < 7 && ok; ++i) ok = !l->value[i].lists[1].empty();
    l->valid = ok && r.ok() && r.atEnd();
    if (!l->valid) logLine("ERROR: the Saturn satellite tables are damaged");
    return l;
  }();
  return tables;
}

const Loaded<UranusTables>& uranusTables() {
  static const auto& tables = *[] {
    auto* l = new Loaded<UranusTables>();
    TableReader r(theoryTable(TheoryTableId::uranusGust86));
    bool ok = checkHeader(r, 5);
    UranusTables& u = l->value;
    for (int j = 0; j < 15; ++j) r.read(u.rate[j]), r.read(u.phase[j]);
    for (double& m : u.mu) r.read(m);
    for (auto& sat : u.series)
      for (auto& list : sat) {
        int count = 0;
        r.readCount(count, 1000);
        list.resize(count);
        for (GustTerm& g : list) {
          double kind = 0;
          r.read(kind);
          g.kind = static_cast<int>(kind);
          // A kind outside 0 to 3 must be refused here: the evaluation treats what is not 0, 1 or
          // 2 as a sine.
          if (g.kind < 0 || g.kind > 3) ok = false;
          r.read(g.amplitude);
          for (int j = 0; j < 15; ++j) {
            double v = 0;
            r.read(v);
            g.multipliers[j] = static_cast<int>(v);
            if (g.multipliers[j]) g.angle[g.used++] = j;
          }
        }
      }
    l->valid = ok && r.ok() && r.atEnd();
    if (!l->valid) logLine("ERROR: the Uranus satellite tables are damaged");
    return l;
  }();
  return tables;
}

// ---------------------------------------------------------------- caches (per thread)

// The last bins of a theory, each with the time of its centre (kUnset: empty).
// A moon's place at t and its light time earlier (up to three hours out) fall
// in different bins. With time running by the hour, the light-time place of a
// step falls in the bin of a step up to three hours before, so eight bins keep
// the bins of both kinds of the last steps. The bin used longest ago is the one
// renewed.
template <typename Bin>
struct RecentBins {
  static constexpr int kCount = 8;
  Bin bins[kCount];
  // The clock's value at the last use. Bins not yet used have 0 and so are taken before one in use
  // is renewed.
  unsigned used[kCount] = {};
  unsigned clock = 0;

  // The bin centred at tc (days), or nullptr. The centre is that of the bin
  // holding the instant, so a place depends on its instant alone, never on
  // which bins earlier requests left.
  Bin* find(double tc) {
    // Comparing doubles for equality works because the centre comes from the same arithmetic for
    // each instant of a bin, so its bits agree.
    for (int i = 0; i < kCount; ++i)
      if (bins[i].t == tc) {
        used[i] = ++clock;
        return &bins[i];
      }
    return nullptr;
  }
  // The bin centred at tc: a kept one (fresh false), or the one used longest
  // ago emptied and given that centre (fresh true, `renewals` counted) for
  // the caller to fill.
  Bin& obtain(double tc, long& renewals, bool& fresh) {
    if (Bin* kept = find(tc)) {
      fresh = false;
      return *kept;
    }
    int oldest = 0;
    for (int i = 1; i < kCount; ++i)
      if (used[i] < used[oldest]) oldest = i;
    used[oldest] = ++clock;
    // Starting from a new Bin also clears the have flags; otherwise elements of the old centre
    // would pass for those of the new one.
    bins[oldest] = Bin();
    bins[oldest].t = tc;
    ++renewals;
    fresh = true;
    return bins[oldest];
  }
  void reset() {
    // The stamps may stay: an emptied bin matches no centre, and they only decide which bin is
    // renewed next.
    for (Bin& b : bins) b = Bin();
  }
};

// Both moons and the rotation are filled together, so a bin that is found is complete.
struct MarsBin {
  double t = kUnset;
  double elements[2][6];
  Matrix3 rotation;
};

// Holds a single moon; each Galilean moon has its own eight bins.
struct GalileanBin {
  double t = kUnset;
  double elements[6];
};

// The arguments are filled when the bin is renewed, a satellite's elements on its first request;
// have tells which are there.
struct SaturnBin {
  double t = kUnset;
  double lambda[7];  // the long-period arguments shared by the satellites
  double elements[8][6];
  bool have[8] = {};
};

// Works as for Saturn: shared angles at once, elements on demand.
struct UranusBin {
  double t = kUnset;
  double angles[15];
  double elements[5][6];
  bool have[5] = {};
};

struct MoonCaches {
  RecentBins<MarsBin> mars;
  RecentBins<GalileanBin> galilean[4];
  RecentBins<SaturnBin> saturn;
  RecentBins<UranusBin> uranus;
  MoonCacheStatistics statistics;
};
// References to a bin hold only within one call, since a later call on the same thread may renew
// it.
thread_local MoonCaches caches;

void zero(vecteur3d<double>& out) { out = {{0, 0, 0}}; }

}  // namespace

// ---------------------------------------------------------------- Mars

void marsSatellitePosition(double jd, int index, vecteur3d<double>& out) {
  const auto& tables = marsTables();
  if (index < 0 || index > 1 || !tables.valid) return zero(out);
  MoonCaches& c = caches;
  const double t = jd - 2445053.5;
  // Bins of half an hour: t = 10.01 gives floor(480.48) = 480 and the centre 480.5 / 48 = 10.0104.
  // The ellipse is followed for at most 15 minutes.
  const double tc = binCentre(t, 48.0);
  if (!std::isfinite(tc)) return zero(out);
  bool fresh;
  MarsBin* bin = &c.mars.obtain(tc, c.statistics.mars, fresh);
  if (fresh) {
    for (int s = 0; s < 2; ++s) {
      const MarsSatellite& sat = tables.value[s];
      double* el = bin->elements[s];
      for (int k = 0; k < 6; ++k) el[k] = sat.base[k];
      sumTerms(sat.lists[0], tc, el[0], nullptr);
      sumTerms(sat.lists[1], tc, el[1], nullptr);
      sumTerms(sat.lists[2], tc, el[2], &el[3]);
      sumTerms(sat.lists[3], tc, el[4], &el[5]);
      // The quadratic mean longitude is added after the periodic terms, and the sum reduced once.
      el[1] = reduceAngle(el[1] + tc * (sat.nu1 + tc * sat.nu2));
    }
    // Mars' equator: o = right ascension of the pole + 90°, r = 90° − its declination.
    const double T = (tc - 6491.5) / 36525.0;
    const double o = (47.68143 - 0.1061 * T) * kDegToRad, r = (37.1135 + 0.0609 * T) * kDegToRad;
    const double so = std::sin(o), co = std::cos(o), sr = std::sin(r), cr = std::cos(r);
    // Turns by r about the x axis, then by o about the z axis; the last column is the direction of
    // Mars' pole.
    const Matrix3 R = {{co, -so * cr, so * sr}, {so, co * cr, -co * sr}, {0, sr, cr}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double v = 0;
        // The product goes from Mars' equator straight to the ecliptic, so a position needs one
        // rotation. The pole is taken at the bin's centre, like the elements.
        for (int k = 0; k < 3; ++k) v += kEquatorToEcliptic[i][k] * R[k][j];
        bin->rotation[i][j] = v;
      }
  }
  vecteur3d<double> p;
  ellipticElementsToPositionWithSemiMajorAxis(bin->elements[index], tables.value[index].mu, t - bin->t, p);
  rotate(bin->rotation, p, out);
}

// ---------------------------------------------------------------- Jupiter

void galileanSatellitePosition(double jd, int index, vecteur3d<double>& out) {
  const auto& tables = galileanTables();
  if (index < 0 || index > 3 || !tables.valid) return zero(out);
  MoonCaches& c = caches;
  const double t = jd - 2433282.5;
  // Bins of one hour, so the instant lies at most 30 minutes from the centre.
  const double tc = binCentre(t, 24.0);
  if (!std::isfinite(tc)) return zero(out);
  bool fresh;
  GalileanBin* bin = &c.galilean[index].obtain(tc, c.statistics.galilean, fresh);
  if (fresh) {
    double* el = bin->elements;
    const GalileanSatellite& sat = tables.value[index];
    for (int k = 0; k < 6; ++k) el[k] = sat.base[k];
    sumTerms(sat.lists[0], tc, el[0], nullptr);
    sumTerms(sat.lists[1], tc, el[1], nullptr);
    sumTerms(sat.lists[2], tc, el[2], &el[3]);
    sumTerms(sat.lists[3], tc, el[4], &el[5]);
    for (int v = 0; v < 5; ++v) el[1 + v] += sat.secular[v];
    // The Chebyshev part holds within 705 years of 1950 and fades out over
    // the last ten.
    const double L = (257501.25 - std::fabs(tc)) / 3652.5;
    if (L > 0) {
      const double f = L < 1 ? L : 1;
      // Half-years from the epoch, shifted and scaled: at the two limits of the span x is about
      // -0.859 and 0.868, inside the [-1, 1] of Chebyshev polynomials.
      const double x = (tc / 182.625 + 7.005831604495938) / 1632.449445585216;
      double t0 = 1, t1 = x;
      // T₁ = x, then Tₖ = 2x·Tₖ₋₁ - Tₖ₋₂. For x = 0.5 this gives 0.5, -0.5, -1. Degree 0 has no
      // row; constants come from base and secular.
      for (int k = 1; k <= 8; ++k) {
        if (k > 1) {
          const double t2 = 2 * x * t1 - t0;
          t0 = t1;
          t1 = t2;
        }
        for (int v = 0; v < 5; ++v) el[1 + v] += f * t1 * sat.cheb[k - 1][v];
      }
    }
    el[1] = reduceAngle(el[1] + sat.rate * tc);
  }
  vecteur3d<double> p;
  ellipticElementsToPositionWithSemiMajorAxis(bin->elements, tables.value[index].mu, t - bin->t, p);
  rotate(kJupiterToEcliptic, p, out);
}

// ---------------------------------------------------------------- Saturn

void saturnSatellitePosition(double jd, int index, vecteur3d<double>& out) {
  const auto& tables = saturnTables();
  if (index < 0 || index > 7 || !tables.valid) return zero(out);
  MoonCaches& c = caches;
  const double t = jd - 2444240.0;
  const double tc = binCentre(t, 24.0);
  if (!std::isfinite(tc)) return zero(out);
  bool fresh;
  SaturnBin* bin = &c.saturn.obtain(tc, c.statistics.saturn, fresh);
  if (fresh) {
    // A satellite's groups may refer to any of the seven arguments, so a renewed bin gets them
    // all, whichever satellite is asked for. The loader has made sure that the first λ group
    // exists.
    for (int i = 0; i < 7; ++i) {
      double s = 0, unused = 0;
      sumTerms(tables.value[i].lists[1][0].terms, tc, unused, &s);
      bin->lambda[i] = s;
    }
  }
  const SaturnSatellite& sat = tables.value[index];
  double* el = bin->elements[index];
  // A bin found in the cache may have been filled for another satellite, hence a test of its own
  // beside fresh.
  if (!bin->have[index]) {
    bin->have[index] = true;
    for (int k = 0; k < 6; ++k) el[k] = sat.base[k];
    auto groupAngle = [&](const TassGroup& g) {
      double G = 0;
      for (int k = 0; k < 7; ++k) G += g.multipliers[k] * bin->lambda[k];
      return G;
    };
    auto sum = [&](const TassGroup& g, double& cosSum, double* sinSum) {
      const double G = groupAngle(g);
      double unused = 0;
      sumTerms(g.terms, G, tc, cosSum, sinSum ? *sinSum : unused);
    };
    for (const TassGroup& g : sat.lists[0]) sum(g, el[0], nullptr);
    // Until here el[0] is the relative correction; the mean motion itself replaces it below,
    // because the solver reads n from the first element.
    const double n = sat.n0 * (1 + el[0]);
    size_t first = 0;
    if (index < 7) {
      // The first λ group is already summed in bin->lambda, so the loop starts after it or it
      // would count twice. Satellite 7 has no shared argument and sums its groups from the first.
      el[1] += bin->lambda[index];
      first = 1;
    }
    for (size_t g = first; g < sat.lists[1].size(); ++g) {
      double unused = 0;
      sum(sat.lists[1][g], unused, &el[1]);
    }
    // λ advances with n0, not with the corrected n, which serves only the short move from the
    // bin's centre. The result may be negative; the solver accepts either sign.
    el[1] = std::fmod(sat.n0 * tc + el[1], kTwoPi);
    for (const TassGroup& g : sat.lists[2]) sum(g, el[2], &el[3]);
    for (const TassGroup& g : sat.lists[3]) sum(g, el[4], &el[5]);
    el[0] = n;
  }
  vecteur3d<double> p;
  ellipticElementsToPositionWithMeanMotion(el, sat.mu, t - tc, p);
  rotate(kSaturnToEcliptic, p, out);
}

// ---------------------------------------------------------------- Uranus

void uranusSatellitePosition(double jd, int index, vecteur3d<double>& out) {
  const auto& tables = uranusTables();
  if (index < 0 || index > 4 || !tables.valid) return zero(out);
  MoonCaches& c = caches;
  const UranusTables& u = tables.value;
  const double t = jd - 2444239.5;
  const double tc = binCentre(t, 24.0);
  if (!std::isfinite(tc)) return zero(out);
  bool fresh;
  UranusBin* bin = &c.uranus.obtain(tc, c.statistics.uranus, fresh);
  if (fresh) {
    // Reduced here so that the combinations below start from small angles; whole turns drop out as
    // the multipliers are integers.
    for (int j = 0; j < 15; ++j) bin->angles[j] = std::fmod(u.rate[j] * tc + u.phase[j], kTwoPi);
  }
  double* el = bin->elements[index];
  if (!bin->have[index]) {
    bin->have[index] = true;
    for (int e = 0; e < 6; ++e) {
      double v = 0;
      // The element is the plain sum of its terms: constants, multiples of the time tc, and
      // cosines or sines of integer combinations of the angles.
      for (const GustTerm& g : u.series[index][e]) {
        switch (g.kind) {
          case 0: v += g.amplitude; break;
          case 1: v += g.amplitude * tc; break;
          default: {
            double x = 0;
            for (int m = 0; m < g.used; ++m) x += g.multipliers[g.angle[m]] * bin->angles[g.angle[m]];
            double sx, cx;
            sineCosine(x, sx, cx);
            v += g.amplitude * (g.kind == 2 ? cx : sx);
          }
        }
      }
      el[e] = v;
    }
    // λ contains terms that grow with time, so whole turns are removed before it is kept.
    el[1] = std::fmod(el[1], kTwoPi);
  }
  vecteur3d<double> p;
  // The first series gives the mean motion directly, so the solver derives the semi-major axis
  // from it and mu.
  ellipticElementsToPositionWithMeanMotion(el, u.mu[index], t - tc, p);
  rotate(kUranusToEcliptic, p, out);
}

// Returns a copy of the calling thread's counters; other threads' bins are not counted.
MoonCacheStatistics moonCacheStatistics() { return caches.statistics; }

// Empties the calling thread's bins only and leaves its counters running, so a caller measures
// renewals as a difference.
void resetPlanetaryMoonCaches() {
  MoonCaches& c = caches;
  c.mars.reset();
  for (auto& bins : c.galilean) bins.reset();
  c.saturn.reset();
  c.uranus.reset();
}

}  // namespace velmora

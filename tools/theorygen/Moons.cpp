// The four planetary-moon theories. Each blob is a flat sequence of
// little-endian doubles (counts are stored as exact integers in doubles),
// starting with a format number and the number of satellites; the layouts are
// described in src/ephemeris/tables/README.md and read by PlanetaryMoons.cpp.
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "Blob.h"
#include "Generators.h"
#include "maths/Angles.h"
#include "maths/AstroConstants.h"

namespace theorygen {

namespace {

using velmora::kDegToRad;
using velmora::kJulianDateJ2000;
using velmora::kMeanObliquityJ2000Degrees;
using velmora::kPi;
using velmora::kTwoPi;
constexpr double kFormat = 1.0;

struct Term {
  double phase, frequency, amplitude;  // radians, radians per day, element unit
};

bool readLines(Context& c, const std::string& relative, std::vector<std::string>& lines) {
  std::string text;
  std::string path = c.dataDir + "/" + relative;
  if (!readTextFile(path, text)) {
    c.error = "cannot read " + path;
    return false;
  }
  lines = splitLines(text);
  return true;
}

bool numbers(const std::vector<std::string>& t, size_t first, size_t count, double* out) {
  if (t.size() < first + count) return false;
  for (size_t k = 0; k < count; ++k)
    if (!parseNumber(t[first + k], out[k])) return false;
  return true;
}

// Skips blank lines; false at the end.
bool nextLine(const std::vector<std::string>& lines, size_t& i, std::vector<std::string>& t) {
  while (i < lines.size()) {
    t = tokens(lines[i++]);
    if (!t.empty()) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- Galilean (L1.2)

bool generateGalilean(Context& c) {
  std::vector<std::string> lines;
  if (!readLines(c, "l1/L1.2/BisL1.2.dat", lines)) return false;
  size_t i = 0;
  std::vector<std::string> t;
  auto fail = [&](const char* what) {
    c.error = std::string("BisL1.2.dat: ") + what + " near line " + std::to_string(i);
    return false;
  };
  double t0 = 0;
  if (!nextLine(lines, i, t) || !numbers(t, 0, 1, &t0) || t0 != 2433282.5) return fail("epoch");
  for (int k = 0; k < 17; ++k)
    if (!nextLine(lines, i, t) || t.size() != 3) return fail("fundamental arguments");
  double mu[4], angles[2];
  if (!nextLine(lines, i, t) || !numbers(t, 0, 4, mu)) return fail("masses");
  if (!nextLine(lines, i, t) || !numbers(t, 0, 2, angles)) return fail("rotation angles");

  struct Satellite {
    double base[6] = {0, 0, 0, 0, 0, 0};
    double rate = 0;
    std::vector<Term> lists[4];
    double secular[5] = {0, 0, 0, 0, 0};
    double cheb[8][5] = {};
  } sats[4];
  for (int s = 0; s < 4; ++s) {
    for (int v = 0; v < 4; ++v) {
      double n = 0;
      if (!nextLine(lines, i, t) || t.size() != 1 || !numbers(t, 0, 1, &n) || n < 0 || n > 1000)
        return fail("term count");
      if (v == 1) {
        double secular[2];
        if (!nextLine(lines, i, t) || !numbers(t, 0, 2, secular)) return fail("secular mean longitude");
        sats[s].base[1] += secular[0];
        sats[s].rate = secular[1];
      }
      for (int k = 0; k < static_cast<int>(n); ++k) {
        double f[4];
        if (!nextLine(lines, i, t) || t.size() < 4 || !numbers(t, 0, 4, f)) return fail("term");
        Term term{f[2], f[3], f[1]};
        if (term.frequency == 0) {
          // A constant: folded into the base elements.
          if (v == 0) sats[s].base[0] += term.amplitude * std::cos(term.phase);
          if (v == 1) sats[s].base[1] += term.amplitude * std::sin(term.phase);
          if (v >= 2) {
            sats[s].base[2 * v - 2] += term.amplitude * std::cos(term.phase);
            sats[s].base[2 * v - 1] += term.amplitude * std::sin(term.phase);
          }
        } else {
          // The evaluator sums λ terms with cosines: sin x = cos(x − π/2).
          if (v == 1) term.phase = std::remainder(term.phase - kPi / 2, kTwoPi);
          sats[s].lists[v].push_back(term);
        }
      }
    }
  }
  double interval[2];
  if (!nextLine(lines, i, t) || !numbers(t, 0, 2, interval)) return fail("Chebyshev interval");
  if (std::fabs(interval[0] + 819.727638594856) > 1e-9 || std::fabs(interval[1] - 812.721806990360) > 1e-9)
    return fail("Chebyshev interval differs from the evaluator's constants");
  for (int s = 0; s < 4; ++s)
    for (int j = 0; j < 9; ++j) {
      double f[6];
      if (!nextLine(lines, i, t) || !numbers(t, 0, 6, f) || f[0] != j + 1) return fail("Chebyshev record");
      for (int v = 0; v < 5; ++v) {
        if (j == 0)
          sats[s].secular[v] = f[1 + v] / 2;  // c₀·T₀ − c₀/2
        else
          sats[s].cheb[j - 1][v] = f[1 + v];
      }
    }

  Blob b;
  b.putDouble(kFormat);
  b.putDouble(4);
  for (int s = 0; s < 4; ++s) {
    const Satellite& sat = sats[s];
    b.putDouble(mu[s]);
    b.putDouble(sat.rate);
    for (double v : sat.secular) b.putDouble(v);
    for (auto& row : sat.cheb)
      for (double v : row) b.putDouble(v);
    for (double v : sat.base) b.putDouble(v);
    for (auto& l : sat.lists) b.putDouble(static_cast<double>(l.size()));
    for (auto& l : sat.lists)
      for (const Term& term : l) {
        b.putDouble(term.phase);
        b.putDouble(term.frequency);
        b.putDouble(term.amplitude);
      }
  }
  std::printf("galilean: %zu bytes\n", b.bytes.size());
  return writeFile(c.outDir + "/galilean_l1.bin", b.bytes, c.error);
}

// ---------------------------------------------------------------- Saturn (TASS 1.7)

bool generateTass17(Context& c) {
  std::vector<std::string> lines;
  if (!readLines(c, "tass17/redtass7.dat", lines)) return false;
  size_t i = 0;
  std::vector<std::string> t;
  auto fail = [&](const char* what) {
    c.error = std::string("redtass7.dat: ") + what + " near line " + std::to_string(i);
    return false;
  };
  double gk = 0, tas = 0, tam[9], am[9], plane[2];
  if (!nextLine(lines, i, t) || !numbers(t, 0, 1, &gk)) return fail("GK");
  if (!nextLine(lines, i, t) || !numbers(t, 0, 1, &tas)) return fail("TAS");
  if (!nextLine(lines, i, t) || !numbers(t, 0, 2, plane)) return fail("reference plane");
  if (!nextLine(lines, i, t) || !numbers(t, 0, 9, tam)) return fail("masses");
  if (!nextLine(lines, i, t) || !numbers(t, 0, 9, am)) return fail("mean motions");

  struct Group {
    std::array<int, 7> multipliers{};
    std::vector<Term> terms;  // (A, φ, ν) order is applied when written
  };
  struct Satellite {
    double mu = 0, n0 = 0;
    double base[6] = {0, 0, 0, 0, 0, 0};
    std::vector<Group> lists[4];
  };
  std::map<int, Satellite> bySatellite;  // TASS numbers 1..8
  const double gm = gk * gk / tas;       // AU³/day² per unit of (1 + m)

  // The critical terms of the λ list form the first group on their own, so
  // the other λ terms are grouped from the second group on.
  auto groupFor = [](std::vector<Group>& list, const std::array<int, 7>& m, size_t firstShared) -> Group& {
    for (size_t g = firstShared; g < list.size(); ++g)
      if (list[g].multipliers == m) return list[g];
    list.push_back(Group{m, {}});
    return list.back();
  };

  while (true) {
    if (!nextLine(lines, i, t)) return fail("unexpected end");
    double head[2];
    if (t.size() != 2 || !numbers(t, 0, 2, head)) return fail("series header");
    int is = static_cast<int>(head[0]), ieq = static_cast<int>(head[1]);
    if (is == 7) break;
    if (is < 1 || is > 8 || ieq < 1 || ieq > 4) return fail("series number");
    Satellite& sat = bySatellite[is];
    sat.mu = gm * (1 + 1 / tam[is - 1]);
    std::vector<Group>& list = sat.lists[ieq - 1];
    if (ieq == 2) {
      double f[3];
      if (!nextLine(lines, i, t) || !numbers(t, 0, 3, f)) return fail("mean longitude");
      sat.base[1] = f[1];
      sat.n0 = f[2] / 365.25;
      list.push_back(Group{});  // the critical group (may stay empty)
    }
    bool critical = true;
    while (true) {
      if (!nextLine(lines, i, t) || t.size() < 4) return fail("term");
      double nt = 0;
      if (!numbers(t, 0, 1, &nt)) return fail("term number");
      if (nt == 9999) break;
      if (nt == 9998) {
        critical = false;
        continue;
      }
      double f[3];
      if (t.size() != 12 || !numbers(t, 1, 3, f)) return fail("term fields");
      std::array<int, 7> m{};
      for (int k = 0; k < 8; ++k) {
        double v = 0;
        if (!numbers(t, 4 + k, 1, &v)) return fail("multiplier");
        int target = k < 6 ? k : (k == 7 ? 6 : -1);  // DLO(7) is zero
        if (target >= 0) m[target] = static_cast<int>(v);
      }
      Term term{f[1], f[2] / 365.25, f[0]};
      if (ieq == 2 && critical) {
        if (m != std::array<int, 7>{}) return fail("critical term with multipliers");
        list[0].terms.push_back(term);
      } else {
        groupFor(list, m, ieq == 2 ? 1 : 0).terms.push_back(term);
      }
    }
  }

  // Hyperion, in its own form, with t counted from T0.
  Satellite hyperion;
  double t0 = 0, amm7 = 0;
  if (!nextLine(lines, i, t) || !numbers(t, 0, 1, &t0)) return fail("Hyperion epoch");
  if (!nextLine(lines, i, t) || !numbers(t, 0, 1, &amm7)) return fail("Hyperion mean motion");
  const double shift = t0 - 2444240.0;  // days from our origin to T0
  hyperion.mu = gm * (1 + 1 / tam[6]);
  hyperion.n0 = amm7;
  for (int v = 0; v < 4; ++v) {
    double n = 0;
    if (!nextLine(lines, i, t) || !numbers(t, 0, 1, &n) || n < 0 || n > 1000) return fail("Hyperion count");
    if (v < 2) {
      double cst = 0;
      if (!nextLine(lines, i, t) || !numbers(t, 0, 1, &cst)) return fail("Hyperion constant");
      hyperion.base[v] = cst;
    }
    Group g;
    for (int k = 0; k < static_cast<int>(n); ++k) {
      double f[3];
      if (!nextLine(lines, i, t) || !numbers(t, 0, 3, f)) return fail("Hyperion term");
      g.terms.push_back(Term{std::remainder(f[1] - f[2] * shift, kTwoPi), f[2], f[0]});
    }
    hyperion.lists[v].push_back(g);
  }
  hyperion.base[1] = std::remainder(hyperion.base[1] - amm7 * shift, kTwoPi);

  Blob b;
  b.putDouble(kFormat);
  b.putDouble(8);
  const int order[7] = {1, 2, 3, 4, 5, 6, 8};
  std::vector<const Satellite*> sats;
  for (int n : order) {
    auto it = bySatellite.find(n);
    if (it == bySatellite.end()) return fail("satellite missing");
    sats.push_back(&it->second);
  }
  sats.push_back(&hyperion);
  size_t groups = 0, terms = 0;
  for (const Satellite* sat : sats) {
    b.putDouble(sat->mu);
    b.putDouble(sat->n0);
    for (double v : sat->base) b.putDouble(v);
    for (auto& l : sat->lists) b.putDouble(static_cast<double>(l.size()));
    for (auto& l : sat->lists)
      for (const Group& g : l) {
        for (int m : g.multipliers) b.putDouble(m);
        b.putDouble(static_cast<double>(g.terms.size()));
        for (const Term& term : g.terms) {
          b.putDouble(term.amplitude);
          b.putDouble(term.phase);
          b.putDouble(term.frequency);
        }
        groups++;
        terms += g.terms.size();
      }
  }
  std::printf("tass17: %zu groups, %zu terms, %zu bytes\n", groups, terms, b.bytes.size());
  return writeFile(c.outDir + "/saturn_tass17.bin", b.bytes, c.error);
}

// ---------------------------------------------------------------- Uranus (GUST86)

bool generateGust86(Context& c) {
  std::vector<std::string> args, consts, series;
  if (!readLines(c, "gust86/gust86_args.tsv", args) || !readLines(c, "gust86/gust86_constants.tsv", consts) ||
      !readLines(c, "gust86/gust86.tsv", series))
    return false;
  auto dataRows = [](const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> rows;
    bool header = true;
    for (const std::string& l : lines) {
      if (l.empty() || l[0] == '#') continue;
      if (header) {
        header = false;
        continue;
      }
      rows.push_back(tokens(l));
    }
    return rows;
  };
  auto argRows = dataRows(args);
  auto constRows = dataRows(consts);
  auto termRows = dataRows(series);
  if (argRows.size() != 5) {
    c.error = "gust86_args.tsv: 5 rows expected";
    return false;
  }
  double gmsu = 0;
  for (auto& r : constRows)
    if (r.size() >= 2 && r[0] == "gmsu" && !parseNumber(r[1], gmsu)) gmsu = 0;
  if (gmsu <= 0) {
    c.error = "gust86_constants.tsv: gmsu missing";
    return false;
  }
  // Fifteen angle laws: AN(1..5), AE(1..5), AI(1..5).
  double rate[15], phase[15], gms[5];
  const double perYear = kDegToRad / 365.25;
  for (int j = 0; j < 5; ++j) {
    auto& r = argRows[j];
    double f[7];
    if (r.size() != 9 || !numbers(r, 2, 7, f)) {
      c.error = "gust86_args.tsv: bad row";
      return false;
    }
    rate[j] = f[0];
    phase[j] = f[1];
    rate[5 + j] = f[2] * perYear;
    phase[5 + j] = f[3];
    rate[10 + j] = f[4] * perYear;
    phase[10 + j] = f[5];
    gms[j] = f[6];
  }
  double gmsSum = 0;
  for (double g : gms) gmsSum += g;
  // km³/s² to AU³/day² (1 AU = 149597870.7 km).
  const double au = 149597870.7;
  const double toAuDay = 86400.0 * 86400.0 / (au * au * au);

  const char* elements[6] = {"N", "L", "K", "H", "Q", "P"};
  const char* kinds[4] = {"const", "t", "cos", "sin"};
  struct GTerm {
    int kind;
    double amplitude;
    int m[15];
  };
  std::vector<GTerm> lists[5][6];
  for (auto& r : termRows) {
    if (r.size() != 20) {
      c.error = "gust86.tsv: bad row";
      return false;
    }
    int sat = std::atoi(r[0].c_str()) - 1;
    int element = -1, kind = -1;
    for (int k = 0; k < 6; ++k)
      if (r[2] == elements[k]) element = k;
    for (int k = 0; k < 4; ++k)
      if (r[3] == kinds[k]) kind = k;
    GTerm g{kind, 0, {}};
    bool ok = sat >= 0 && sat < 5 && element >= 0 && kind >= 0 && parseNumber(r[4], g.amplitude);
    for (int k = 0; k < 15 && ok; ++k) {
      double v = 0;
      ok = parseNumber(r[5 + k], v);
      g.m[k] = static_cast<int>(v);
    }
    if (!ok) {
      c.error = "gust86.tsv: bad term";
      return false;
    }
    g.amplitude *= 1e-6;
    lists[sat][element].push_back(g);
  }

  Blob b;
  b.putDouble(kFormat);
  b.putDouble(5);
  for (int j = 0; j < 15; ++j) {
    b.putDouble(rate[j]);
    b.putDouble(phase[j]);
  }
  for (int j = 0; j < 5; ++j) b.putDouble((gmsu - gmsSum + gms[j]) * toAuDay);
  size_t count = 0;
  for (int s = 0; s < 5; ++s)
    for (int e = 0; e < 6; ++e) {
      b.putDouble(static_cast<double>(lists[s][e].size()));
      for (const GTerm& g : lists[s][e]) {
        b.putDouble(g.kind);
        b.putDouble(g.amplitude);
        for (int m : g.m) b.putDouble(m);
        count++;
      }
    }
  std::printf("gust86: %zu terms, %zu bytes\n", count, b.bytes.size());
  return writeFile(c.outDir + "/uranus_gust86.bin", b.bytes, c.error);
}

// ---------------------------------------------------------------- Mars satellites

// No coefficient file of a series theory of Phobos and Deimos is at hand, so
// their term lists are built from the published mean orbital elements
// (R. A. Jacobson, JPL Solar System Dynamics, "Planetary Satellite Mean
// Elements", epoch 1950 Jan 1.0 TT, referred to the Laplace plane of each
// moon, which for both lies within 1° of Mars' equator): a precessing ellipse
// written in the form of the series — one (k, h) term turning with the
// pericentre, one (q, p) term turning with the node about the Laplace plane
// and one constant (q, p) term for the tilt of that plane on the equator.
// μ, ν₁ and ν₂ are the values of the theory's record.
bool generateMarsSatellites(Context& c) {
  struct Published {
    double mu;        // AU³/day²
    double nu1, nu2;  // mean longitude rate (rad/day) and acceleration (rad/day²)
    double aKm, e, iDeg, nodeDeg, periDeg, meanAnomalyDeg;
    double nodeRateDeg, argRateDeg;  // Ω̇ (the node regresses) and ω̇, degrees per day
    double laplaceTiltDeg;           // tilt of the Laplace plane on Mars' equator
  };
  const Published moons[2] = {// Phobos: a 9376 km, e 0.0151, i 1.075°, Ω 207.784°, ω 150.057°, M 91.059°,
                              // n 1128.8447569°/day (mean longitude), node period 2.26 y, ω period 1.13 y.
                              {9.549547741038312e-11, 19.7020556283139, 1.657852042683113e-10, 9376.0, 0.0151, 1.075,
                               207.784, 150.057, 91.059, -0.43579, 0.871002, 0.009},
                              // Deimos: a 23458 km, e 0.0002, i 1.788°, Ω 24.525°, ω 260.729°, M 325.329°,
                              // n 285.1618790°/day, node period 54.5 y, ω period 27.4 y.
                              {9.54954762276812e-11, 4.9770138896523, -2.331793571572226e-14, 23458.0, 0.0002, 1.788,
                               24.525, 260.729, 325.329, -0.0180727, 0.0360108, 0.895}};
  const double epoch = 2433282.5;   // of the published elements
  const double origin = 2445053.5;  // t = 0 of the theory
  const double au = 149597870.691;
  const double tE = epoch - origin;

  // Pole of Mars' orbit (i 1.8497°, Ω 49.5574° on the ecliptic of J2000) in
  // the frame of Mars' equator at J2000 (x axis at the node of the equator
  // on the Earth's equator: pole right ascension 317.68143°, declination
  // 52.88650°), and the longitude of its ascending node on that equator.
  double marsOrbitNodeOnEquator = 0;
  {
    const double i = 1.8497 * kDegToRad, node = 49.5574 * kDegToRad;
    const double eps = kMeanObliquityJ2000Degrees * kDegToRad;
    const double ecl[3] = {std::sin(i) * std::sin(node), -std::sin(i) * std::cos(node), std::cos(i)};
    const double equ[3] = {ecl[0], ecl[1] * std::cos(eps) - ecl[2] * std::sin(eps),
                           ecl[1] * std::sin(eps) + ecl[2] * std::cos(eps)};
    const double o = (317.68143 + 90) * kDegToRad, r = (90 - 52.88650) * kDegToRad;
    const double R[3][3] = {{std::cos(o), -std::sin(o) * std::cos(r), std::sin(o) * std::sin(r)},
                            {std::sin(o), std::cos(o) * std::cos(r), -std::cos(o) * std::sin(r)},
                            {0, std::sin(r), std::cos(r)}};
    double local[3];
    for (int k = 0; k < 3; ++k) local[k] = R[0][k] * equ[0] + R[1][k] * equ[1] + R[2][k] * equ[2];
    marsOrbitNodeOnEquator = std::atan2(local[0], -local[1]);
  }

  Blob b;
  b.putDouble(kFormat);
  b.putDouble(2);
  for (const Published& m : moons) {
    const double nodeRate = m.nodeRateDeg * kDegToRad;  // rad/day
    const double argRate = m.argRateDeg * kDegToRad;
    const double periRate = nodeRate + argRate;  // ϖ̇
    const double node = m.nodeDeg * kDegToRad, peri = (m.nodeDeg + m.periDeg) * kDegToRad;
    const double lambdaE = peri + m.meanAnomalyDeg * kDegToRad;
    // The published mean longitude grows linearly (its rate absorbs the
    // secular acceleration over the fitted span). The theory's form adds
    // ν₂t² about 1982; λ0 makes the two agree at J2000.0, so the quadratic
    // only acts away from the present era.
    const double tJ2000 = kJulianDateJ2000 - origin;
    const double lambdaJ2000 = lambdaE + m.nu1 * (tJ2000 - tE);
    const double lambda0 = std::remainder(lambdaJ2000 - m.nu1 * tJ2000 - m.nu2 * tJ2000 * tJ2000, kTwoPi);
    b.putDouble(m.mu);
    b.putDouble(m.nu1);
    b.putDouble(m.nu2);
    const double base[6] = {m.aKm / au, lambda0, 0, 0, 0, 0};
    for (double v : base) b.putDouble(v);
    const double counts[4] = {0, 0, 1, 2};
    for (double v : counts) b.putDouble(v);
    // (k, h): e·e^{iϖ(t)}; (q, p): sin(i/2)·e^{iΩ(t)}; phases at t = 0.
    b.putDouble(std::remainder(peri - periRate * tE, kTwoPi));
    b.putDouble(periRate);
    b.putDouble(m.e);
    b.putDouble(std::remainder(node - nodeRate * tE, kTwoPi));
    b.putDouble(nodeRate);
    b.putDouble(std::sin(m.iDeg * kDegToRad / 2));
    // The Laplace plane leans from Mars' equator towards Mars' orbit: a
    // constant (q, p) term along the ascending node of the orbit on the
    // equator.
    b.putDouble(marsOrbitNodeOnEquator);
    b.putDouble(0.0);
    b.putDouble(std::sin(m.laplaceTiltDeg * kDegToRad / 2));
  }
  std::printf("mars satellites: %zu bytes\n", b.bytes.size());
  return writeFile(c.outDir + "/mars_satellites.bin", b.bytes, c.error);
}

}  // namespace theorygen

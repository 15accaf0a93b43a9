// ELP2000-82B: the 36 series files of longitude, latitude and distance, with
// the corrections of the main problem to the DE200/LE200 constants, the J2000
// phases of every argument folded into the pair (C, S) of each term:
//   x·sin(ψ0 + θ(T)) = C·cos θ + S·sin θ with C = x·sin ψ0, S = x·cos ψ0,
// where θ(T) holds only the time-dependent part of the argument.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "Blob.h"
#include "Generators.h"
#include "TermTree.h"
#include "maths/Angles.h"

namespace theorygen {

namespace {

using velmora::kArcsecToRad;
using velmora::kDegToRad;
using velmora::kPi;

// Arguments of the stream (their time-dependent parts are built by the evaluator):
// 0..3 D, l', l, F (polynomials to T⁴, main problem); 4 ζ; 5..8 D, l', l, F
// linear; 9..16 the planets Mercury to Neptune (linear).
const std::vector<int> kMultiples = {10, 6, 8, 6, 2, 8, 4, 6, 5, 17, 61, 65, 71, 14, 12, 4, 4};

double dms(double d, double m, double s) { return (d + m / 60.0 + s / 3600.0) * kDegToRad; }

struct Constants {
  double del[4][5];  // Delaunay D, l', l, F: constant (rad) and rates (rad per century^k)
  double zeta[2];
  double planet[8][2];
  double delnu, dele, delg, delnp, delep, am, dtasm;
};

Constants makeConstants() {
  Constants k{};
  const double w1[5] = {dms(218, 18, 59.95571), 1732559343.73604 * kArcsecToRad, -5.8883 * kArcsecToRad,
                        0.006604 * kArcsecToRad, -0.00003169 * kArcsecToRad};
  const double w2[5] = {dms(83, 21, 11.67475), 14643420.2632 * kArcsecToRad, -38.2776 * kArcsecToRad,
                        -0.045047 * kArcsecToRad, 0.00021301 * kArcsecToRad};
  const double w3[5] = {dms(125, 2, 40.39816), -6967919.3622 * kArcsecToRad, 6.3622 * kArcsecToRad,
                        0.007625 * kArcsecToRad, -0.00003586 * kArcsecToRad};
  const double eart[5] = {dms(100, 27, 59.22059), 129597742.2758 * kArcsecToRad, -0.0202 * kArcsecToRad,
                          0.000009 * kArcsecToRad, 0.00000015 * kArcsecToRad};
  const double peri[5] = {dms(102, 56, 14.42753), 1161.2283 * kArcsecToRad, 0.5327 * kArcsecToRad,
                          -0.000138 * kArcsecToRad, 0.0};
  for (int i = 0; i < 5; ++i) {
    k.del[0][i] = w1[i] - eart[i];
    k.del[1][i] = eart[i] - peri[i];
    k.del[2][i] = w1[i] - w2[i];
    k.del[3][i] = w1[i] - w3[i];
  }
  k.del[0][0] += kPi;
  k.zeta[0] = w1[0];
  k.zeta[1] = w1[1] + 5029.0966 * kArcsecToRad;
  const double p[8][2] = {
      {dms(252, 15, 3.25986), 538101628.68898 * kArcsecToRad}, {dms(181, 58, 47.28305), 210664136.43355 * kArcsecToRad},
      {dms(100, 27, 59.22059), 129597742.2758 * kArcsecToRad}, {dms(355, 25, 59.78866), 68905077.59284 * kArcsecToRad},
      {dms(34, 21, 5.34212), 10925660.42861 * kArcsecToRad},   {dms(50, 4, 38.89694), 4399609.65932 * kArcsecToRad},
      {dms(314, 3, 18.01841), 1542481.19393 * kArcsecToRad},   {dms(304, 20, 55.19575), 786550.32074 * kArcsecToRad}};
  for (int i = 0; i < 8; ++i) {
    k.planet[i][0] = p[i][0];
    k.planet[i][1] = p[i][1];
  }
  k.delnu = 0.55604 * kArcsecToRad / w1[1];
  k.dele = 0.01789 * kArcsecToRad;
  k.delg = -0.08066 * kArcsecToRad;
  k.delnp = -0.06424 * kArcsecToRad / w1[1];
  k.delep = -0.12879 * kArcsecToRad;
  k.am = 0.074801329518;
  const double alpha = 0.002571881335;
  k.dtasm = 2.0 * alpha / (3.0 * k.am);
  return k;
}

struct Reader {
  Context& c;
  const Constants& k;
  std::vector<SeriesTerm>& terms;
  double* start;  // nine starting values

  bool add(int accumulator, std::vector<Factor> factors, double amplitude, double phase) {
    if (factors.empty()) {
      start[accumulator] += amplitude * std::sin(phase);
      return true;
    }
    for (const Factor& f : factors)
      if (std::abs(f.multiple) > kMultiples[f.argument]) {
        c.error = "elp82b: multiple beyond the power table";
        return false;
      }
    terms.push_back({std::move(factors), accumulator, amplitude * std::sin(phase), amplitude * std::cos(phase)});
    return true;
  }

  bool file(int number, std::vector<std::string>& lines) {
    std::string path = c.dataDir + "/elp82b/ELP" + std::to_string(number);
    std::string text;
    if (!readTextFile(path, text)) {
      c.error = "cannot read " + path;
      return false;
    }
    lines = splitLines(text);
    if (lines.empty()) {
      c.error = path + ": empty";
      return false;
    }
    lines.erase(lines.begin());  // title record
    while (!lines.empty() && tokens(lines.back()).empty()) lines.pop_back();
    return true;
  }

  bool bad(int number, size_t line) {
    c.error = "ELP" + std::to_string(number) + ": bad record " + std::to_string(line + 2);
    return false;
  }

  // ELP1..3: main problem, arguments 0..3 with their full polynomials.
  bool mainProblem(int number) {
    std::vector<std::string> lines;
    if (!file(number, lines)) return false;
    const int coordinate = number - 1;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      int ilu[4];
      double coef[7];
      bool ok = true;
      for (int j = 0; j < 4 && ok; ++j) ok = fieldInt(l, 3 * j, 3, ilu[j]);
      ok = ok && fieldNumber(l, 14, 13, coef[0]);
      for (int j = 1; j < 7 && ok; ++j) ok = fieldNumber(l, 27 + 12 * (j - 1), 12, coef[j]);
      if (!ok) return bad(number, i);
      double a = coef[0];
      if (coordinate == 2) a -= 2.0 * a * k.delnu / 3.0;
      double tgv = coef[1] + k.dtasm * coef[5];
      double x = a + tgv * (k.delnp - k.am * k.delnu) + coef[2] * k.delg + coef[3] * k.dele + coef[4] * k.delep;
      double phase = coordinate == 2 ? kPi / 2 : 0.0;
      std::vector<Factor> f;
      for (int j = 0; j < 4; ++j) {
        phase += ilu[j] * k.del[j][0];
        if (ilu[j]) f.push_back({j, ilu[j]});
      }
      if (!add(coordinate, f, x, phase)) return false;
    }
    return true;
  }

  // ELP4..9, 22..36: ζ and D, l', l, F (linear).
  bool figures(int number, int accumulator) {
    std::vector<std::string> lines;
    if (!file(number, lines)) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      int m[5];
      bool ok = true;
      for (int j = 0; j < 5 && ok; ++j) ok = fieldInt(l, 3 * j, 3, m[j]);
      auto rest = tokens(l.size() > 15 ? l.substr(15) : std::string());
      double pha = 0, x = 0;
      ok = ok && rest.size() >= 2 && parseNumber(rest[0], pha) && parseNumber(rest[1], x);
      if (!ok) return bad(number, i);
      double phase = pha * kDegToRad + m[0] * k.zeta[0];
      std::vector<Factor> f;
      if (m[0]) f.push_back({4, m[0]});
      for (int j = 0; j < 4; ++j) {
        phase += m[j + 1] * k.del[j][0];
        if (m[j + 1]) f.push_back({5 + j, m[j + 1]});
      }
      if (!add(accumulator, f, x, phase)) return false;
    }
    return true;
  }

  // ELP10..21: planetary perturbations, tables 1 and 2.
  bool planetary(int number, int accumulator) {
    std::vector<std::string> lines;
    if (!file(number, lines)) return false;
    const bool table1 = number <= 15;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      int m[11];
      bool ok = true;
      for (int j = 0; j < 11 && ok; ++j) ok = fieldInt(l, 3 * j, 3, m[j]);
      auto rest = tokens(l.size() > 33 ? l.substr(33) : std::string());
      double pha = 0, x = 0;
      ok = ok && rest.size() >= 2 && parseNumber(rest[0], pha) && parseNumber(rest[1], x);
      if (!ok) return bad(number, i);
      double phase = pha * kDegToRad;
      std::vector<Factor> f;
      const int planets = table1 ? 8 : 7;
      for (int j = 0; j < planets; ++j) {
        phase += m[j] * k.planet[j][0];
        if (m[j]) f.push_back({9 + j, m[j]});
      }
      // Delaunay multiples: table 1 has D, l, F; table 2 has D, l', l, F.
      const int delaunay[4] = {table1 ? 8 : 7, table1 ? -1 : 8, table1 ? 9 : 9, 10};
      for (int j = 0; j < 4; ++j) {
        if (delaunay[j] < 0) continue;
        int mult = m[delaunay[j]];
        phase += mult * k.del[j][0];
        if (mult) f.push_back({5 + j, mult});
      }
      if (!add(accumulator, f, x, phase)) return false;
    }
    return true;
  }
};

// The truncated series that the solar-system computer evaluates between 1850
// and 2150 (|T| <= 1.5 Julian centuries from J2000). A term is left out when
// its amplitude, times 1.5^k for a term multiplied by T^k, is below the
// threshold of its coordinate; each threshold is the largest for which the
// left-out terms' amplitudes add up to no more than the coordinate's budget,
// which bounds the truncation error at any instant of that span. With these
// budgets the Moon's direction moves by at most 1.018 · sqrt(0.65² + 0.55²)"
// (1.018: seen from the Earth's surface at the Moon's least distance) plus
// 2 km · sin(1.03°) / 350000 km (a distance error seen across the parallax),
// that is 0.89".
constexpr double kTruncationSpan = 1.5;
constexpr double kTruncationBudget[3] = {0.65, 0.55, 2.0};  // longitude ", latitude ", distance km

// Terms of the same factors and accumulator, summed in the order read.
std::vector<SeriesTerm> mergedTerms(const std::vector<SeriesTerm>& terms) {
  std::map<std::pair<std::vector<Factor>, int>, size_t> at;
  std::vector<SeriesTerm> merged;
  for (const SeriesTerm& t : terms) {
    std::vector<Factor> key = t.factors;
    std::sort(key.begin(), key.end());
    auto [it, added] = at.try_emplace({key, t.accumulator}, merged.size());
    if (added) {
      merged.push_back(t);
    } else {
      merged[it->second].c += t.c;
      merged[it->second].s += t.s;
    }
  }
  return merged;
}

// The amplitude of a term at the end of the span, in its coordinate's unit.
double spanAmplitude(const SeriesTerm& t) {
  return std::hypot(t.c, t.s) * std::pow(kTruncationSpan, t.accumulator / 3);
}

std::vector<SeriesTerm> truncatedTerms(const std::vector<SeriesTerm>& terms, double leftOut[3]) {
  std::vector<SeriesTerm> merged = mergedTerms(terms);
  double threshold[3];
  for (int coordinate = 0; coordinate < 3; ++coordinate) {
    std::vector<double> sizes;
    for (const SeriesTerm& t : merged)
      if (t.accumulator % 3 == coordinate) sizes.push_back(spanAmplitude(t));
    std::sort(sizes.begin(), sizes.end());
    double sum = 0;
    size_t k = 0;
    while (k < sizes.size() && sum + sizes[k] <= kTruncationBudget[coordinate]) sum += sizes[k++];
    threshold[coordinate] = k < sizes.size() ? sizes[k] : HUGE_VAL;
    leftOut[coordinate] = 0;
  }
  std::vector<SeriesTerm> kept;
  for (const SeriesTerm& t : merged) {
    const int coordinate = t.accumulator % 3;
    if (spanAmplitude(t) < threshold[coordinate])
      leftOut[coordinate] += spanAmplitude(t);
    else
      kept.push_back(t);
  }
  return kept;
}

bool writeStream(Context& c, const std::vector<SeriesTerm>& terms, const std::string& name) {
  std::string how;
  auto tree = buildBestTree(terms, static_cast<int>(kMultiples.size()), how);
  EncodedStream stream;
  if (!encodeMoonStream(tree, kMultiples, stream, c.error)) return false;
  Blob streamBlob, pairsBlob;
  streamBlob.putBytes(stream.bytes);
  pairsBlob.putDoubles(stream.pairs);
  std::printf("%s (%s): %zu terms, %d nodes, depth %d, %zu stream bytes, %zu pairs\n", name.c_str(), how.c_str(),
              terms.size(), stream.nodes, stream.maxDepth, stream.bytes.size(), stream.pairs.size() / 2);
  return writeFile(c.outDir + "/" + name + "_stream.bin", streamBlob.bytes, c.error) &&
         writeFile(c.outDir + "/" + name + "_pairs.bin", pairsBlob.bytes, c.error);
}

}  // namespace

bool generateElp82b(Context& c) {
  const Constants k = makeConstants();
  std::vector<SeriesTerm> terms;
  double start[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  Reader r{c, k, terms, start};
  for (int n = 1; n <= 3; ++n)
    if (!r.mainProblem(n)) return false;
  // Accumulators: 0..2 longitude, latitude, distance; 3..5 their factors of T;
  // 6..8 their factors of T².
  for (int n = 4; n <= 9; ++n)
    if (!r.figures(n, n - 4)) return false;
  for (int n = 10; n <= 21; ++n) {
    int withinTable = (n - 10) % 6;  // 0..2 plain, 3..5 times T
    if (!r.planetary(n, withinTable)) return false;
  }
  for (int n = 22; n <= 36; ++n) {
    int acc;
    if (n <= 24)
      acc = n - 22;
    else if (n <= 27)
      acc = 3 + (n - 25);
    else if (n <= 33)
      acc = (n - 28) % 3;
    else
      acc = 6 + (n - 34);
    if (!r.figures(n, acc)) return false;
  }

  Blob startBlob;
  for (double s : start) startBlob.putDouble(s);
  std::printf("elp82b: starting values");
  for (double s : start) std::printf(" %.17g", s);
  std::printf("\n");
  double leftOut[3];
  const std::vector<SeriesTerm> kept = truncatedTerms(terms, leftOut);
  std::printf("elp82b_truncated: left out over |T| <= %g: longitude %.4f\", latitude %.4f\", distance %.4f km\n",
              kTruncationSpan, leftOut[0], leftOut[1], leftOut[2]);
  return writeStream(c, terms, "elp82b") && writeStream(c, kept, "elp82b_truncated") &&
         writeFile(c.outDir + "/elp82b_start.bin", startBlob.bytes, c.error);
}

}  // namespace theorygen

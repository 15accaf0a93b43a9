// VSOP87 main version: a, λ, k, h, q, p of the eight bodies, each a sum over
// powers α = 0..5 of T^α·Σ (S sin φ + K cos φ), φ = Σ a_j λ_j(T), T in Julian
// millennia from J2000. The pair (K, S) of a term is exactly the pair (C, S)
// that our stream multiplies with the product of complex powers e^{iφ}.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Blob.h"
#include "Generators.h"
#include "TermTree.h"

namespace theorygen {

namespace {

const char* const kFiles[8] = {"VSOP87.mer", "VSOP87.ven", "VSOP87.emb", "VSOP87.mar",
                               "VSOP87.jup", "VSOP87.sat", "VSOP87.ura", "VSOP87.nep"};

// Multiples of each of the twelve arguments that the power table holds.
const std::vector<int> kMultiples = {16, 27, 27, 32, 22, 26, 24, 23, 2, 1, 2, 1};

// Mean motions of the eight mean longitudes, radians per millennium; the
// evaluator adds them at the end, so they stay out of the constant parts.
const double kMeanMotion[8] = {26087.9031415742, 10213.285546211, 6283.0758499914, 3340.61242669981,
                               529.6909650946,   213.299095438,   74.7815985673,   38.1330356378};

struct Series {
  int element = 0;  // 0..5
  int power = 0;    // 0..5
  std::vector<SeriesTerm> terms;
  double constant = 0;
};

}  // namespace

bool generateVsop87(Context& c) {
  // accumulatorOf[planet][element][power]
  int accumulatorOf[8][6][6];
  for (auto& p : accumulatorOf)
    for (auto& e : p)
      for (int& a : e) a = -1;
  std::vector<double> constants;
  std::vector<SeriesTerm> all;

  for (int planet = 0; planet < 8; ++planet) {
    std::string path = c.dataDir + "/vsop87/" + kFiles[planet];
    std::string text;
    if (!readTextFile(path, text)) {
      c.error = "cannot read " + path;
      return false;
    }
    auto lines = splitLines(text);
    std::vector<Series> series;
    size_t i = 0;
    while (i < lines.size()) {
      const std::string& h = lines[i];
      if (h.empty()) {
        ++i;
        continue;
      }
      int version = -1, element = 0, power = 0, count = 0;
      if (h.compare(0, 7, " VSOP87") != 0 || !fieldInt(h, 17, 1, version) || version != 0 ||
          !fieldInt(h, 41, 1, element) || !fieldInt(h, 59, 1, power) || !fieldInt(h, 60, 7, count) || element < 1 ||
          element > 6 || power < 0 || power > 5 || count < 0 || i + 1 + static_cast<size_t>(count) > lines.size()) {
        c.error = path + ": bad series header at line " + std::to_string(i + 1);
        return false;
      }
      Series s;
      s.element = element - 1;
      s.power = power;
      for (int k = 0; k < count; ++k) {
        const std::string& l = lines[i + 1 + k];
        SeriesTerm t;
        bool ok = l.size() >= 111;
        for (int j = 0; j < 12 && ok; ++j) {
          int m = 0;
          ok = fieldInt(l, 10 + 3 * j, 3, m);
          if (m != 0) {
            if (std::abs(m) > kMultiples[j]) ok = false;
            t.factors.push_back({j, m});
          }
        }
        double sCoef = 0, kCoef = 0, aCoef = 0;
        ok = ok && fieldNumber(l, 46, 15, sCoef) && fieldNumber(l, 61, 18, kCoef) && fieldNumber(l, 79, 18, aCoef);
        if (ok && !t.factors.empty()) {
          // S and K carry the phase of the term relative to Σ a_j λ_j;
          // its amplitude is printed once more as A, which rounds
          // once instead of twice: the phase from (S, K), the
          // amplitude from A (halves the rounding error of the sums).
          const double phase = std::atan2(sCoef, kCoef);
          kCoef = aCoef * std::cos(phase);
          sCoef = aCoef * std::sin(phase);
        }
        if (!ok) {
          c.error = path + ": bad term at line " + std::to_string(i + 2 + k);
          return false;
        }
        if (t.factors.empty()) {
          s.constant += kCoef;  // φ = 0: only K remains
        } else {
          t.c = kCoef;
          t.s = sCoef;
          s.terms.push_back(t);
        }
      }
      if (s.element == 1 && s.power == 1) s.constant -= kMeanMotion[planet];
      series.push_back(std::move(s));
      i += 1 + count;
    }
    for (Series& s : series) {
      if (accumulatorOf[planet][s.element][s.power] != -1) {
        c.error = path + ": repeated series";
        return false;
      }
      int number = static_cast<int>(constants.size());
      accumulatorOf[planet][s.element][s.power] = number;
      constants.push_back(s.constant);
      for (SeriesTerm& t : s.terms) {
        t.accumulator = number;
        all.push_back(t);
      }
    }
  }
  if (constants.size() > 253) {
    c.error = "vsop87: " + std::to_string(constants.size()) + " accumulators, at most 253";
    return false;
  }

  // Power index table: planet-major, element order a λ k h q p, powers 0..5.
  Blob powerIndex;
  for (int p = 0; p < 8; ++p)
    for (int e = 0; e < 6; ++e) {
      bool gap = false;
      for (int a = 0; a < 6; ++a) {
        int n = accumulatorOf[p][e][a];
        if (n < 0) {
          gap = true;
        } else if (gap) {
          c.error = "vsop87: missing lower power in a series";
          return false;
        }
        powerIndex.putInt32(n);
      }
      if (accumulatorOf[p][e][0] < 0) {
        c.error = "vsop87: element without a power-0 series";
        return false;
      }
    }

  std::string how;
  auto tree = buildBestTree(all, 12, how);
  EncodedStream stream;
  if (!encodePlanetStream(tree, kMultiples, stream, c.error)) return false;

  Blob constantsBlob, pairsBlob, streamBlob;
  constantsBlob.putDoubles(constants);
  pairsBlob.putDoubles(stream.pairs);
  streamBlob.putBytes(stream.bytes);
  std::printf("vsop87 (%s): %zu terms, %zu accumulators, %d nodes, depth %d, %zu stream bytes, %zu pairs\n",
              how.c_str(), all.size(), constants.size(), stream.nodes, stream.maxDepth, stream.bytes.size(),
              stream.pairs.size() / 2);
  return writeFile(c.outDir + "/vsop87_stream.bin", streamBlob.bytes, c.error) &&
         writeFile(c.outDir + "/vsop87_pairs.bin", pairsBlob.bytes, c.error) &&
         writeFile(c.outDir + "/vsop87_constants.bin", constantsBlob.bytes, c.error) &&
         writeFile(c.outDir + "/vsop87_power_index.bin", powerIndex.bytes, c.error);
}

}  // namespace theorygen

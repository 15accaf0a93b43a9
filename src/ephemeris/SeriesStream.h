// The term streams shared by the planet and Moon series: a tree of products of
// complex powers e^{±imλ_j}, walked byte by byte, each node adding C·Re + S·Im
// of its product to a few accumulators.
//
// Contents
//   ComplexPowers<N>   the table of complex powers of the arguments
//   SeriesStream       a validated stream (planet or Moon node format) and its walk
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ephemeris/tables/TheoryTables.h"

namespace velmora {

// For each argument j in order, 2·M_j values: slot 2(m-1) holds e^{imλ_j},
// slot 2(m-1)+1 holds e^{-imλ_j}; power m > 1 is the product of powers ⌈m/2⌉
// and ⌊m/2⌋, so the whole table costs one sine and cosine per argument.
template <int N>
struct ComplexPowers {
  double re[N];
  double im[N];

  // arguments in radians; the multiples must add up to N/2.
  void build(const double* arguments, const int* multiples, int count) {
    int base = 0;
    for (int j = 0; j < count; ++j) {
      const double c = std::cos(arguments[j]), s = std::sin(arguments[j]);
      re[base] = c;
      im[base] = s;
      re[base + 1] = c;
      im[base + 1] = -s;
      for (int m = 2; m <= multiples[j]; ++m) {
        const int a = base + 2 * ((m + 1) / 2 - 1), b = base + 2 * (m / 2 - 1);
        const double r = re[a] * re[b] - im[a] * im[b];
        const double i = re[a] * im[b] + im[a] * re[b];
        const int slot = base + 2 * (m - 1);
        re[slot] = r;
        im[slot] = i;
        re[slot + 1] = r;
        im[slot + 1] = -i;
      }
      base += 2 * multiples[j];
    }
  }
};

class SeriesStream {
 public:
  enum class Format {
    planet,  // node: hi, lo, n, then n accumulator bytes
    moon,    // node: n·16 + hi, lo, then n accumulator bytes
  };

  // Checks the whole stream once: node bytes, power indices below `powers`,
  // accumulator numbers below `accumulators`, depth at most `maxDepth`, one
  // pair (C, S) per reference and nothing after the end mark.
  bool load(TableBytes stream, TableBytes pairs, Format format, int powers, int accumulators, int maxDepth);

  // Walks the stream, adding to `acc`. Only called on a loaded stream.
  template <typename Powers>
  void accumulate(const Powers& powers, double* acc) const {
    if (format_ == Format::planet)
      walk<Format::planet>(powers, acc);
    else
      walk<Format::moon>(powers, acc);
  }

  size_t nodeCount() const { return nodes_; }
  size_t pairCount() const { return pairCount_; }

  static constexpr int kMaxDepth = 8;

 private:
  template <Format F, typename Powers>
  void walk(const Powers& powers, double* acc) const {
    const uint8_t* p = bytes_;
    const double* c = pairs_;
    double sr[kMaxDepth + 1], si[kMaxDepth + 1];
    int top = 0;
    sr[0] = 1.0;
    si[0] = 0.0;
    for (;;) {
      const unsigned b = *p++;
      if (b >= 253) {
        if (b == 255) break;
        --top;
        continue;
      }
      unsigned index, n;
      if constexpr (F == Format::planet) {
        index = (b << 8) | p[0];
        n = p[1];
        p += 2;
      } else {
        index = ((b & 15u) << 8) | p[0];
        n = b >> 4;
        p += 1;
      }
      const double pr = powers.re[index], pi = powers.im[index];
      const double r = sr[top] * pr - si[top] * pi;
      const double i = sr[top] * pi + si[top] * pr;
      ++top;
      sr[top] = r;
      si[top] = i;
      for (unsigned k = 0; k < n; ++k) {
        acc[p[k]] += c[0] * r + c[1] * i;
        c += 2;
      }
      p += n;
    }
  }

  const uint8_t* bytes_ = nullptr;
  const double* pairs_ = nullptr;
  Format format_ = Format::planet;
  size_t nodes_ = 0;
  size_t pairCount_ = 0;
};

}  // namespace velmora

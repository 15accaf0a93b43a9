// The term streams shared by the planet and Moon series: a tree of products of
// complex powers e^{±imλ_j}, walked byte by byte, each node adding C·Re + S·Im
// of its product to a few accumulators.
//
// Contents
//   ComplexPowers<N>   the table of complex powers of the arguments
//   SeriesStream       a validated stream (planet or Moon node format), its walk
//                      and its compiled form
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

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

  // Unrolls the loaded stream once into arrays: each node with its parent and
  // power, the pairs grouped by accumulator. Costs 22 bytes a node and 20 a
  // pair; the sums then take about half the time of the walk.
  void compile();

  // Adds the series to `acc`: from the compiled arrays once compile() was
  // called (every node's product from its parent's, then each accumulator's
  // pairs in two interleaved sums; the order of the additions differs from
  // the walk's, so the two agree to rounding), else by walking the stream.
  // Only called on a loaded stream; callable from any thread.
  template <typename Powers>
  void accumulate(const Powers& powers, double* acc) const {
    if (!parent_.empty())
      accumulateCompiled(powers, acc);
    else if (format_ == Format::planet)
      walk<Format::planet>(powers, acc);
    else
      walk<Format::moon>(powers, acc);
  }

  size_t nodeCount() const { return nodes_; }
  size_t pairCount() const { return pairCount_; }

  static constexpr int kMaxDepth = 8;

 private:
  // A node whose first byte is b and whose next bytes are at p: its power
  // index and number of references; returns the address of the first reference.
  template <Format F>
  static const uint8_t* readNode(unsigned b, const uint8_t* p, unsigned& index, unsigned& n) {
    if constexpr (F == Format::planet) {
      index = (b << 8) | p[0];
      n = p[1];
      return p + 2;
    } else {
      index = ((b & 15u) << 8) | p[0];
      n = b >> 4;
      return p + 1;
    }
  }
  static const uint8_t* readNode(Format f, unsigned b, const uint8_t* p, unsigned& index, unsigned& n) {
    return f == Format::planet ? readNode<Format::planet>(b, p, index, n) : readNode<Format::moon>(b, p, index, n);
  }

  template <typename Powers>
  void accumulateCompiled(const Powers& powers, double* acc) const {
    const size_t n = parent_.size();
    // The products of this call: per thread, grown to the largest series met.
    thread_local std::vector<double> products;
    if (products.size() < 2 * n) products.resize(2 * n);
    double* re = products.data();
    double* im = re + n;
    for (size_t i = 0; i < n; ++i) {
      const int32_t p = parent_[i];
      const double pr = powers.re[power_[i]], pi = powers.im[power_[i]];
      const double ar = p < 0 ? 1.0 : re[p], ai = p < 0 ? 0.0 : im[p];
      re[i] = ar * pr - ai * pi;
      im[i] = ar * pi + ai * pr;
    }
    for (size_t a = 0; a + 1 < accumulatorStart_.size(); ++a) {
      double s0 = 0, s1 = 0;
      size_t k = accumulatorStart_[a];
      const size_t end = accumulatorStart_[a + 1];
      for (; k + 1 < end; k += 2) {
        s0 += pairC_[k] * re[pairNode_[k]] + pairS_[k] * im[pairNode_[k]];
        s1 += pairC_[k + 1] * re[pairNode_[k + 1]] + pairS_[k + 1] * im[pairNode_[k + 1]];
      }
      if (k < end) s0 += pairC_[k] * re[pairNode_[k]] + pairS_[k] * im[pairNode_[k]];
      acc[a] += s0 + s1;
    }
  }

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
      p = readNode<F>(b, p, index, n);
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
  size_t accumulators_ = 0;
  // The compiled form (empty until compile()).
  std::vector<int32_t> parent_;  // index of the parent node, -1 for a root
  std::vector<uint16_t> power_;
  std::vector<size_t> accumulatorStart_;  // pairs of accumulator a: [start[a], start[a + 1])
  std::vector<int32_t> pairNode_;
  std::vector<double> pairC_, pairS_;
};

}  // namespace velmora

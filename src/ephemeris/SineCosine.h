// Sine and cosine of one angle together, for the term sums of the planetary
// moons' theories, which take one of each per term and spend most of their
// time there.
//
// Contents
//   sineCosine       both values, within a few units in the last place of the C library's
//   sineCosineLanes  the same for two or four angles at once (lanes of the vector unit)
#pragma once

#include <cmath>

namespace velmora {

// Largest |x| (radians) reduced here; beyond it, and for non-numbers, the C
// library answers. Up to 2^19·π/2 the quadrant number k has at most 20 bits,
// so k times the 33-bit leading part of π/2 is exact and x minus it loses
// nothing: the reduced angle keeps its full precision.
inline constexpr double kSineCosineReach = 8.0e5;

// sin x and cos x: the angle reduced to [-π/4, π/4] by the nearest multiple of
// π/2 (π/2 in two parts), then the odd and even polynomials of degree 13 and 14
// that approach sin and cos on that range to under a unit in the last place.
// Differs from std::sin and std::cos by at most 3e-16 (tested).
inline void sineCosine(double x, double& s, double& c) {
  if (!(std::fabs(x) <= kSineCosineReach)) {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kHalfPiHead = 1.57079632673412561417e+00;  // the first 33 bits of π/2
  constexpr double kHalfPiTail = 6.07710050650619224932e-11;  // π/2 minus the head
  constexpr double kRound = 6755399441055744.0;               // 1.5·2^52: adding it rounds to a whole number
  const double k = (x * kTwoOverPi + kRound) - kRound;
  const double r = (x - k * kHalfPiHead) - k * kHalfPiTail;
  const double z = r * r;
  const double sr = r + r * z *
                            (-1.66666666666666324348e-01 +
                             z * (8.33333333332248946124e-03 +
                                  z * (-1.98412698298579493134e-04 +
                                       z * (2.75573137070700676789e-06 +
                                            z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const double cr = 1.0 - 0.5 * z +
                    z * z *
                        (4.16666666666666019037e-02 +
                         z * (-1.38888888888741095749e-03 +
                              z * (2.48015872894767294178e-05 +
                                   z * (-2.75573143513906633035e-07 +
                                        z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  // Quadrant q: (sin, cos) is (sr, cr), (cr, -sr), (-sr, -cr) or (-cr, sr);
  // chosen without branches, the quadrants of successive terms being random.
  const long q = static_cast<long>(k);
  const bool odd = (q & 1) != 0;
  const double a = odd ? cr : sr, b = odd ? sr : cr;
  s = (q & 2) ? -a : a;
  c = ((q + 1) & 2) ? -b : b;
}

// Two and four doubles in one register of the vector unit (GCC and Clang
// vector types; without a unit that wide the compiler splits them).
typedef double DoublePair __attribute__((vector_size(16)));
typedef long LongPair __attribute__((vector_size(16)));
typedef double DoubleQuad __attribute__((vector_size(32)));
typedef long LongQuad __attribute__((vector_size(32)));

// sineCosine of every lane (V a vector of doubles, L of longs as wide), the
// same operations lane by lane, so each lane gives the scalar result to the
// bit. Every |x| must be within kSineCosineReach.
template <typename V, typename L>
inline __attribute__((always_inline)) void sineCosineLanes(const V& x, V& s, V& c) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kHalfPiHead = 1.57079632673412561417e+00;
  constexpr double kHalfPiTail = 6.07710050650619224932e-11;
  constexpr double kRound = 6755399441055744.0;
  const V shifted = x * kTwoOverPi + kRound;  // k in the low bits of the significand
  const V k = shifted - kRound;
  const V r = (x - k * kHalfPiHead) - k * kHalfPiTail;
  const V z = r * r;
  const V sr = r + r * z *
                       (-1.66666666666666324348e-01 +
                        z * (8.33333333332248946124e-03 +
                             z * (-1.98412698298579493134e-04 +
                                  z * (2.75573137070700676789e-06 +
                                       z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
  const V cr = 1.0 - 0.5 * z +
               z * z *
                   (4.16666666666666019037e-02 +
                    z * (-1.38888888888741095749e-03 +
                         z * (2.48015872894767294178e-05 +
                              z * (-2.75573143513906633035e-07 +
                                   z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
  L q;
  static_assert(sizeof(q) == sizeof(shifted));
  __builtin_memcpy(&q, &shifted, sizeof(q));
  const L odd = (q & 1) != 0;
  const V a = odd ? cr : sr, b = odd ? sr : cr;
  s = (q & 2) != 0 ? -a : a;
  c = ((q + 1) & 2) != 0 ? -b : b;
}

inline void sineCosinePair(const DoublePair& x, DoublePair& s, DoublePair& c) {
  sineCosineLanes<DoublePair, LongPair>(x, s, c);
}

}  // namespace velmora

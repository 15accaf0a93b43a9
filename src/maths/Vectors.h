// Small vector and 4x4 matrix value types shared by the projections, the
// solar-system computations and the catalogues.
//
// Contents
//   vecteur3d<T>      three components x, y, z in v[0..2]
//   vecteur4d<T>      four components x, y, z, w in v[0..3] (used as float)
//   matrice4d<T>      4x4 matrix, column-major: element (row i, column j) is r[4*j + i],
//                     the order glLoadMatrixf / glGetFloatv exchange; r[12..14] translation
//   identityMatrice4d, operator* (matrix product), transpose
//   transformPoint / transformDirection / transformVector4 (vectors are columns)
//   vector arithmetic: +, -, scalar *, dot, cross, norm, normalized
//   invertMatrice4d          general inverse by Gauss-Jordan with partial pivoting,
//                            the zero matrix when singular
//   invertMatrice4dRotation  inverse of the upper-left 3x3 block, no translation
#pragma once

#include <cmath>

namespace velmora {

template <typename T>
struct vecteur3d {
  T v[3];

  T& operator[](int i) { return v[i]; }
  const T& operator[](int i) const { return v[i]; }
  bool operator==(const vecteur3d&) const = default;
};

template <typename T>
struct vecteur4d {
  T v[4];

  T& operator[](int i) { return v[i]; }
  const T& operator[](int i) const { return v[i]; }
  bool operator==(const vecteur4d&) const = default;
};

template <typename T>
struct matrice4d {
  T r[16];

  // Element at row i, column j.
  T& at(int i, int j) { return r[4 * j + i]; }
  const T& at(int i, int j) const { return r[4 * j + i]; }
  bool operator==(const matrice4d&) const = default;
};

// ---------------------------------------------------------------- vectors

template <typename T>
inline vecteur3d<T> operator+(const vecteur3d<T>& a, const vecteur3d<T>& b) {
  return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]}};
}

template <typename T>
inline vecteur3d<T> operator-(const vecteur3d<T>& a, const vecteur3d<T>& b) {
  return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}

template <typename T>
inline vecteur3d<T> operator-(const vecteur3d<T>& a) {
  return {{-a.v[0], -a.v[1], -a.v[2]}};
}

template <typename T>
inline vecteur3d<T> operator*(const vecteur3d<T>& a, T s) {
  return {{a.v[0] * s, a.v[1] * s, a.v[2] * s}};
}

template <typename T>
inline vecteur3d<T> operator*(T s, const vecteur3d<T>& a) {
  return a * s;
}

template <typename T>
inline T dot(const vecteur3d<T>& a, const vecteur3d<T>& b) {
  return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}

template <typename T>
inline vecteur3d<T> cross(const vecteur3d<T>& a, const vecteur3d<T>& b) {
  return {{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2], a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

// Euclidean length, in the unit of the components.
template <typename T>
inline T norm(const vecteur3d<T>& a) {
  return std::sqrt(dot(a, a));
}

// Unit vector along a; the zero vector stays zero.
template <typename T>
inline vecteur3d<T> normalized(const vecteur3d<T>& a) {
  T n = norm(a);
  if (n == T(0)) return a;
  return a * (T(1) / n);
}

template <typename To, typename From>
inline vecteur3d<To> convertVecteur3d(const vecteur3d<From>& a) {
  return {{To(a.v[0]), To(a.v[1]), To(a.v[2])}};
}

// ---------------------------------------------------------------- matrices

template <typename T>
inline matrice4d<T> identityMatrice4d() {
  matrice4d<T> m{};
  m.r[0] = m.r[5] = m.r[10] = m.r[15] = T(1);
  return m;
}

// The ordinary product a x b: column j of the result is a applied to column j of b
// (what OpenGL yields when b is multiplied onto a).
template <typename T>
inline matrice4d<T> operator*(const matrice4d<T>& a, const matrice4d<T>& b) {
  matrice4d<T> m;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      T s = T(0);
      for (int k = 0; k < 4; ++k) s += a.r[4 * k + i] * b.r[4 * j + k];
      m.r[4 * j + i] = s;
    }
  }
  return m;
}

template <typename T>
inline matrice4d<T> transpose(const matrice4d<T>& a) {
  matrice4d<T> m;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) m.r[4 * j + i] = a.r[4 * i + j];
  return m;
}

template <typename To, typename From>
inline matrice4d<To> convertMatrice4d(const matrice4d<From>& a) {
  matrice4d<To> m;
  for (int k = 0; k < 16; ++k) m.r[k] = To(a.r[k]);
  return m;
}

// p transformed as the column (x, y, z, 1): the translation applies; w is dropped.
template <typename T>
inline vecteur3d<T> transformPoint(const matrice4d<T>& m, const vecteur3d<T>& p) {
  vecteur3d<T> q;
  for (int i = 0; i < 3; ++i) q.v[i] = m.r[i] * p.v[0] + m.r[4 + i] * p.v[1] + m.r[8 + i] * p.v[2] + m.r[12 + i];
  return q;
}

template <typename T>
inline vecteur3d<T> operator*(const matrice4d<T>& m, const vecteur3d<T>& p) {
  return transformPoint(m, p);
}

// p transformed as the column (x, y, z, 0): the upper-left 3x3 block only.
template <typename T>
inline vecteur3d<T> transformDirection(const matrice4d<T>& m, const vecteur3d<T>& p) {
  vecteur3d<T> q;
  for (int i = 0; i < 3; ++i) q.v[i] = m.r[i] * p.v[0] + m.r[4 + i] * p.v[1] + m.r[8 + i] * p.v[2];
  return q;
}

template <typename T>
inline vecteur4d<T> operator*(const matrice4d<T>& m, const vecteur4d<T>& p) {
  vecteur4d<T> q;
  for (int i = 0; i < 4; ++i)
    q.v[i] = m.r[i] * p.v[0] + m.r[4 + i] * p.v[1] + m.r[8 + i] * p.v[2] + m.r[12 + i] * p.v[3];
  return q;
}

// ---------------------------------------------------------------- inverses

// General inverse by Gauss-Jordan elimination with partial pivoting on a 4 x 8
// augmented matrix. Rows are exchanged by swapping references, strictly larger
// magnitudes win (on a tie the upper row stays), and a zero pivot at any of the
// four tests makes the whole result the zero matrix. Float and double run the
// same steps in the same order, so float results are reproducible bit for bit.
template <typename T>
matrice4d<T> invertMatrice4d(const matrice4d<T>& m) {
  T wtmp[4][8];
  T* r0 = wtmp[0];
  T* r1 = wtmp[1];
  T* r2 = wtmp[2];
  T* r3 = wtmp[3];
  T* const rows[4] = {r0, r1, r2, r3};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      rows[i][j] = m.r[4 * j + i];
      rows[i][4 + j] = (i == j) ? T(1) : T(0);
    }
  }
  auto swapIfGreater = [](T*& upper, T*& lower, int c) {
    if (std::fabs(lower[c]) > std::fabs(upper[c])) {
      T* t = upper;
      upper = lower;
      lower = t;
    }
  };
  matrice4d<T> zero{};

  // Column 0.
  swapIfGreater(r2, r3, 0);
  swapIfGreater(r1, r2, 0);
  swapIfGreater(r0, r1, 0);
  if (r0[0] == T(0)) return zero;
  {
    T* lower[3] = {r1, r2, r3};
    for (T* rk : lower) {
      T mk = rk[0] / r0[0];
      for (int c = 1; c <= 3; ++c) rk[c] -= mk * r0[c];
      for (int c = 4; c <= 7; ++c)
        if (r0[c] != T(0)) rk[c] -= mk * r0[c];
    }
  }

  // Column 1.
  swapIfGreater(r2, r3, 1);
  swapIfGreater(r1, r2, 1);
  if (r1[1] == T(0)) return zero;
  {
    T* lower[2] = {r2, r3};
    for (T* rk : lower) {
      T mk = rk[1] / r1[1];
      for (int c = 2; c <= 3; ++c) rk[c] -= mk * r1[c];
      for (int c = 4; c <= 7; ++c)
        if (r1[c] != T(0)) rk[c] -= mk * r1[c];
    }
  }

  // Column 2.
  swapIfGreater(r2, r3, 2);
  if (r2[2] == T(0)) return zero;
  {
    T mk = r3[2] / r2[2];
    for (int c = 3; c <= 7; ++c) r3[c] -= mk * r2[c];
  }

  if (r3[3] == T(0)) return zero;

  // Back substitution.
  T s = T(1) / r3[3];
  for (int c = 4; c <= 7; ++c) r3[c] *= s;

  T m2 = r2[3];
  for (int c = 4; c <= 7; ++c) r2[c] = (r2[c] - r3[c] * m2) / r2[2];
  T m1 = r1[3];
  for (int c = 4; c <= 7; ++c) r1[c] -= r3[c] * m1;
  T m0 = r0[3];
  for (int c = 4; c <= 7; ++c) r0[c] -= r3[c] * m0;

  m1 = r1[2];
  for (int c = 4; c <= 7; ++c) r1[c] = (r1[c] - r2[c] * m1) / r1[1];
  m0 = r0[2];
  for (int c = 4; c <= 7; ++c) r0[c] -= r2[c] * m0;

  m0 = r0[1];
  for (int c = 4; c <= 7; ++c) r0[c] = (r0[c] - r1[c] * m0) / r0[0];

  matrice4d<T> out;
  T* result[4] = {r0, r1, r2, r3};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.r[4 * j + i] = result[i][4 + j];
  return out;
}

// Inverse of the upper-left 3x3 block (adjugate over determinant) as an affine
// matrix without translation: bottom row and translation 0, element 15 is 1.
// The input's translation and bottom row are ignored. The determinant is not
// tested: callers pass rotations, possibly with scaled rows.
template <typename T>
matrice4d<T> invertMatrice4dRotation(const matrice4d<T>& m) {
  // a(i, j) = element at row i, column j of the block.
  auto a = [&m](int i, int j) { return m.r[4 * j + i]; };
  T c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  T c01 = -(a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0));
  T c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  T c10 = -(a(0, 1) * a(2, 2) - a(0, 2) * a(2, 1));
  T c11 = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
  T c12 = -(a(0, 0) * a(2, 1) - a(0, 1) * a(2, 0));
  T c20 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  T c21 = -(a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0));
  T c22 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  T det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  T inv = T(1) / det;
  matrice4d<T> out{};
  // Result (i, j) = cofactor(j, i) / det.
  T cof[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.r[4 * j + i] = cof[j][i] * inv;
  out.r[15] = T(1);
  return out;
}

}  // namespace velmora

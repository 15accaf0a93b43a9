/*
 * Checks the vector and 4x4 matrix templates: storage order, products, the general inverse and the
 * inverse of the rotation block alone. The helpers let a test write a matrix row by row, or build
 * a rotation with a translation, and compare two matrices within a tolerance. Exact equality is
 * used where the arithmetic leaves nothing to round, tolerances elsewhere. The last test covers
 * the layout of the small sky structures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "maths/SkyTypes.h"
#include "maths/Vectors.h"

using namespace velmora;

namespace {

// Turns rows as written on the page into column-major storage: rows[i][j] goes to r[4 * j + i], so
// rows[0][3], the x translation, lands in r[12].
template <typename T>
matrice4d<T> fromRows(const T (&rows)[4][4]) {
  matrice4d<T> m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.r[4 * j + i] = rows[i][j];
  return m;
}

// On failure the element number k names column k / 4 and row k % 4.
template <typename T>
void expectNear(const matrice4d<T>& a, const matrice4d<T>& b, double tol) {
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(a.r[k], b.r[k], tol) << "element " << k;
}

// Rotation about an arbitrary axis (Rodrigues), with a translation.
template <typename T>
matrice4d<T> rotationWithTranslation(double angle, vecteur3d<double> axis, vecteur3d<double> t) {
  // The formula below holds for a unit axis only. The axis must not be zero: normalized leaves a
  // zero vector as it is, and the block would then be cos(angle) times the identity.
  axis = normalized(axis);
  double c = std::cos(angle), s = std::sin(angle), C = 1 - c;
  double x = axis.v[0], y = axis.v[1], z = axis.v[2];
  double rows[4][4] = {{x * x * C + c, x * y * C - z * s, x * z * C + y * s, t.v[0]},
                       {y * x * C + z * s, y * y * C + c, y * z * C - x * s, t.v[1]},
                       {z * x * C - y * s, z * y * C + x * s, z * z * C + c, t.v[2]},
                       {0, 0, 0, 1}};
  matrice4d<T> m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.r[4 * j + i] = T(rows[i][j]);
  return m;
}

}  // namespace

TEST(Vectors, LayoutIsColumnMajorAndPointsTakeTheTranslation) {
  static_assert(sizeof(matrice4d<float>) == 16 * sizeof(float));
  static_assert(sizeof(vecteur3d<double>) == 3 * sizeof(double));
  static_assert(std::is_trivially_copyable_v<matrice4d<float>>);
  matrice4d<float> m = identityMatrice4d<float>();
  m.r[12] = 1;
  m.r[13] = 2;
  m.r[14] = 3;
  EXPECT_EQ(m.at(0, 3), 1);
  vecteur3d<float> p{{10, 20, 30}};
  EXPECT_EQ(transformPoint(m, p), (vecteur3d<float>{{11, 22, 33}}));
  EXPECT_EQ(transformDirection(m, p), p);
  // With a fourth component of 0 the translation column is multiplied away, so the vector comes
  // back unchanged, as a direction does.
  vecteur4d<float> h{{10, 20, 30, 0}};
  EXPECT_EQ(m * h, h);
}

TEST(Vectors, ProductAppliesTheRightFactorFirst) {
  // A: translation by (1, 0, 0); B: scaling by 2. (A x B) p = A (B p).
  matrice4d<double> a = identityMatrice4d<double>();
  a.r[12] = 1;
  matrice4d<double> b = identityMatrice4d<double>();
  b.r[0] = b.r[5] = b.r[10] = 2;
  vecteur3d<double> p{{1, 1, 1}};
  // Scaling first gives (2, 2, 2), then the shift gives (3, 2, 2). In the other order the shift
  // gives (2, 1, 1) and the scaling (4, 2, 2).
  EXPECT_EQ((a * b) * p, (vecteur3d<double>{{3, 2, 2}}));
  EXPECT_EQ((b * a) * p, (vecteur3d<double>{{4, 2, 2}}));
}

TEST(Vectors, VectorArithmetic) {
  vecteur3d<double> x{{1, 0, 0}}, y{{0, 1, 0}};
  EXPECT_EQ(cross(x, y), (vecteur3d<double>{{0, 0, 1}}));
  EXPECT_EQ(dot(x, y), 0);
  EXPECT_DOUBLE_EQ(norm(vecteur3d<double>{{3, 4, 12}}), 13);
  // A zero vector has no direction; it comes back as zero instead of the NaN that dividing by its
  // length would give.
  EXPECT_EQ(normalized(vecteur3d<double>{{0, 0, 0}}), (vecteur3d<double>{{0, 0, 0}}));
  EXPECT_EQ(x - y + 2.0 * y, (vecteur3d<double>{{1, 1, 0}}));
}

TEST(Vectors, IdentityInvertsToIdentity) {
  EXPECT_EQ(invertMatrice4d(identityMatrice4d<float>()), identityMatrice4d<float>());
  EXPECT_EQ(invertMatrice4d(identityMatrice4d<double>()), identityMatrice4d<double>());
  EXPECT_EQ(invertMatrice4dRotation(identityMatrice4d<float>()), identityMatrice4d<float>());
}

TEST(Vectors, SingularMatricesGiveTheZeroMatrix) {
  const float zeroColumn[4][4] = {{1, 0, 3, 4}, {5, 0, 7, 8}, {9, 0, 1, 2}, {3, 0, 5, 1}};
  // The second row is twice the first. Doubling is exact in binary floating point, so the two rows
  // stay dependent despite rounding elsewhere.
  const float twoEqualRows[4][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {9, 1, 1, 2}, {3, 4, 5, 1}};
  // Column 0 is all zeros, so no row exchange can supply a first pivot.
  const float zeroColumnZero[4][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}};
  for (auto* rows : {&zeroColumn, &twoEqualRows, &zeroColumnZero}) {
    matrice4d<float> inv = invertMatrice4d(fromRows(*rows));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(inv.r[k], 0.0f) << "element " << k;
  }
  const double dz[4][4] = {{1, 0, 3, 4}, {5, 0, 7, 8}, {9, 0, 1, 2}, {3, 0, 5, 1}};
  EXPECT_EQ(invertMatrice4d(fromRows(dz)), matrice4d<double>{});
}

TEST(Vectors, PermutationWithZeroCornerInverts) {
  // Cyclic permutation: its inverse is its transpose.
  const float p[4][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}};
  matrice4d<float> m = fromRows(p);
  // Every diagonal element is 0, so elimination without row exchanges would divide by zero at
  // once. The entries are only 0 and 1, which allows an exact comparison.
  EXPECT_EQ(invertMatrice4d(m), transpose(m));
}

TEST(Vectors, GeneralInverseTimesMatrixIsIdentity) {
  const double rows[4][4] = {{2, -1, 0.5, 3}, {4, 7, -2, 1}, {-3, 0.25, 5, 2}, {1, 1, 1, 9}};
  matrice4d<double> m = fromRows(rows);
  matrice4d<double> inv = invertMatrice4d(m);
  expectNear(m * inv, identityMatrice4d<double>(), 1e-14);
  // Both orders are checked, since rounding errors differ between the left and the right product.
  expectNear(inv * m, identityMatrice4d<double>(), 1e-14);
  matrice4d<float> mf = convertMatrice4d<float>(m);
  expectNear(mf * invertMatrice4d(mf), identityMatrice4d<float>(), 2e-6);
}

TEST(Vectors, EqualPivotsKeepTheUpperRowAndStillInvert) {
  // Column 0 holds 2 and -2: the upper row stays the pivot.
  const double rows[4][4] = {{2, 1, 0, 0}, {-2, 3, 1, 0}, {0, 1, 4, 1}, {1, 0, 1, 5}};
  matrice4d<double> m = fromRows(rows);
  expectNear(m * invertMatrice4d(m), identityMatrice4d<double>(), 1e-15);
  // Float results are reproducible bit for bit, call after call.
  matrice4d<float> mf = convertMatrice4d<float>(m);
  EXPECT_EQ(invertMatrice4d(mf), invertMatrice4d(mf));
  expectNear(mf * invertMatrice4d(mf), identityMatrice4d<float>(), 1e-6);
}

TEST(Vectors, RotationWithTranslation) {
  matrice4d<double> m = rotationWithTranslation<double>(0.7, {{1, 2, 3}}, {{5, -6, 7}});
  // Rotation inverse: the transposed block, no translation, element 15 = 1.
  matrice4d<double> rinv = invertMatrice4dRotation(m);
  matrice4d<double> expected = identityMatrice4d<double>();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) expected.at(i, j) = m.at(j, i);
  expectNear(rinv, expected, 1e-15);
  // General inverse: translation -R^T t.
  matrice4d<double> inv = invertMatrice4d(m);
  vecteur3d<double> t{{5, -6, 7}};
  // Solving q = R p + t for p gives R^T q - R^T t. The matrix expected holds R^T without a
  // translation, so this is R^T t, and the loop below compares its negative with column 3.
  vecteur3d<double> back = transformDirection(expected, t);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(inv.r[12 + i], -back.v[i], 1e-13);
  expectNear(inv * m, identityMatrice4d<double>(), 1e-14);

  // Float: a scaled-row block still inverts (adjugate over determinant).
  matrice4d<float> f = rotationWithTranslation<float>(-1.2, {{0, 1, 1}}, {{1, 2, 3}});
  // Tripling row 1 of the block makes its determinant 3, so the transpose no longer inverts it.
  // The loop stops before column 3 and leaves the translation alone.
  for (int j = 0; j < 3; ++j) f.at(1, j) *= 3.0f;
  matrice4d<float> fi = invertMatrice4dRotation(f);
  matrice4d<float> block = f;
  // The rotation inverse ignores the translation. Multiplying f itself by fi would leave (1, 2, 3)
  // in the last column instead of the identity's zeros.
  block.r[12] = block.r[13] = block.r[14] = 0;
  expectNear(block * fi, identityMatrice4d<float>(), 1e-6);
  EXPECT_EQ(fi.r[3], 0.0f);
  EXPECT_EQ(fi.r[15], 1.0f);
}

TEST(Vectors, InverseDoesNotChangeItsArgument) {
  matrice4d<float> m = rotationWithTranslation<float>(0.3, {{0, 0, 1}}, {{1, 1, 1}});
  matrice4d<float> copy = m;
  (void)invertMatrice4d(m);
  (void)invertMatrice4dRotation(m);
  EXPECT_EQ(m, copy);
}

TEST(SkyTypes, PlainFloatLayouts) {
  static_assert(sizeof(RaDec) == 2 * sizeof(float));
  static_assert(sizeof(AltAz) == 2 * sizeof(float));
  static_assert(sizeof(LatLon) == 2 * sizeof(float));
  static_assert(sizeof(TouchSpeed) == 3 * sizeof(float));
  // Braces fill members in declaration order, so the check also fixes de as the second float.
  RaDec rd{1.0f, -0.5f};
  EXPECT_EQ(rd.de, -0.5f);
}

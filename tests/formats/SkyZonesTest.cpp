/*
 * Checks the division of the sky into triangular faces, at four levels that each split a face into
 * four. The helpers rebuild corners, areas and containment from the face tables with their own
 * vector arithmetic, so the lookup functions are not used to prove themselves. The tests go from
 * table sizes and corner positions to neighbours, parents and total area, and end with the two
 * ways from a direction to a face: the direct lookup and the pointing grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "formats/SkyZones.h"

using namespace velmora;

namespace {

struct V {
  double x, y, z;
};
// The nine numbers of a face are x, y, z for corner 0, then 1, then 2; i must be 0 to 2.
V corner(const FaceData& f, int i) { return {f.vertices[3 * i], f.vertices[3 * i + 1], f.vertices[3 * i + 2]}; }
double dotV(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V crossV(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
bool same(V a, V b) {
  return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}

// Area of the spherical triangle (Van Oosterom and Strackee), steradians.
double sphericalArea(V a, V b, V c) {
  // The absolute value makes the result independent of the order of the corners, which must be
  // unit vectors. For three perpendicular axes num and den are both 1, so the area is 2 * atan2(1,
  // 1) = pi / 2, an eighth of the sphere.
  double num = std::fabs(dotV(a, crossV(b, c)));
  double den = 1 + dotV(a, b) + dotV(b, c) + dotV(c, a);
  return 2 * std::atan2(num, den);
}

// Inside the spherical triangle (within a small tolerance), whatever its orientation.
bool contains(const FaceData& f, V u, double tol = 1e-6) {
  V a = corner(f, 0), b = corner(f, 1), c = corner(f, 2);
  // The triple product gives the winding of the corners; multiplying by its sign makes "inside"
  // positive for either order.
  double s = dotV(a, crossV(b, c)) < 0 ? -1 : 1;
  auto side = [&](V p, V q) {
    V n = crossV(p, q);
    double len = std::sqrt(dotV(n, n));
    // With n scaled to length 1 and u a unit vector, this is the sine of the angle from u to the
    // great circle through p and q. A negative tol therefore accepts only points strictly inside.
    return s * dotV(n, u) / len;
  };
  return side(a, b) >= -tol && side(b, c) >= -tol && side(c, a) >= -tol;
}

V direction(double raDeg, double decDeg) {
  double ra = raDeg * M_PI / 180, de = decDeg * M_PI / 180;
  return {std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
}

}  // namespace

TEST(SkyZones, LevelsHaveTheirSizes) {
  const int faces[] = {20, 80, 320, 1280};
  const int division[] = {5, 7, 10, 26};
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(SkyZones::facesCount(l), faces[l]);
    EXPECT_EQ(SkyZones::pointingDivision(l), division[l]);
    EXPECT_NE(SkyZones::facesData(l), nullptr);
  }
  // Levels are 0 to 3. Outside them a count is 0, a table is null and a lookup gives -1.
  EXPECT_EQ(SkyZones::facesCount(4), 0);
  EXPECT_EQ(SkyZones::facesData(-1), nullptr);
  EXPECT_EQ(SkyZones::pointingFaceData(4), nullptr);
  EXPECT_EQ(SkyZones::faceForDirection(4, 0, 0, 1), -1);
  // A zero vector and one with NaN have no direction, so there is no face to return.
  EXPECT_EQ(SkyZones::faceForDirection(0, 0, 0, 0), -1);
  EXPECT_EQ(SkyZones::faceForDirection(0, NAN, 0, 1), -1);
}

TEST(SkyZones, IcosahedronCornersFollowTheLayout) {
  const FaceData* f = SkyZones::facesData(0);
  for (int k = 0; k < 5; ++k) {
    // Faces 0 to 4 surround the north pole, 5 to 14 alternate around the belt, and 15 to 19 meet
    // at the south pole. The southern ring is turned by 36 degrees: for k = 0 the northern corner
    // is at 18, the southern ones at 342 and 54.
    double n = 18 + 72 * k;
    EXPECT_TRUE(same(corner(f[k], 0), {0, 0, 1}));
    EXPECT_TRUE(same(corner(f[k], 1), direction(n, 30)));
    EXPECT_TRUE(same(corner(f[k], 2), direction(n + 72, 30)));
    EXPECT_TRUE(same(corner(f[5 + 2 * k], 1), direction(342 + 72 * k, -30)));
    EXPECT_TRUE(same(corner(f[5 + 2 * k], 2), direction(54 + 72 * k, -30)));
    EXPECT_TRUE(same(corner(f[6 + 2 * k], 0), direction(n, 30)));
    EXPECT_TRUE(same(corner(f[6 + 2 * k], 2), direction(n + 72, 30)));
    EXPECT_TRUE(same(corner(f[15 + k], 1), {0, 0, -1}));
  }
  // The first child of face 0 is (north pole, midpoint of pole-N18, midpoint of N90-pole).
  const FaceData& child = SkyZones::facesData(1)[0];
  // Halfway along the meridian from the pole at 90 degrees to the corner at 30 lies 60.
  V mid = direction(18, 60);
  EXPECT_TRUE(same(corner(child, 0), {0, 0, 1}));
  EXPECT_TRUE(same(corner(child, 1), mid));
  EXPECT_TRUE(same(corner(child, 2), direction(90, 60)));
}

TEST(SkyZones, FacesTileTheSphereWithSymmetricNeighbours) {
  for (int l = 0; l < 4; ++l) {
    const FaceData* f = SkyZones::facesData(l);
    int n = SkyZones::facesCount(l);
    double area = 0;
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(f[i].faceIndex, i);
      ASSERT_EQ(f[i].neighbourCount, 3);
      ASSERT_EQ(f[i].childCount, 4);
      for (int k = 0; k < 4; ++k) ASSERT_EQ(f[i].children[k], 4 * i + k);
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(std::sqrt(dotV(corner(f[i], c), corner(f[i], c))), 1.0, 1e-6);
      area += sphericalArea(corner(f[i], 0), corner(f[i], 1), corner(f[i], 2));
      // Neighbours are listed in ascending order, which also rules out duplicates.
      ASSERT_LT(f[i].neighbours[0], f[i].neighbours[1]);
      ASSERT_LT(f[i].neighbours[1], f[i].neighbours[2]);
      for (int k = 0; k < 3; ++k) {
        const FaceData& g = f[f[i].neighbours[k]];
        ASSERT_TRUE(g.neighbours[0] == i || g.neighbours[1] == i || g.neighbours[2] == i);
        // Compares all nine corner pairs. Exactly two matches mean a common edge; one would be a
        // mere touch at a corner, three the same triangle.
        int shared = 0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) shared += same(corner(f[i], a), corner(g, b));
        ASSERT_EQ(shared, 2) << "level " << l << " faces " << i << ", " << g.faceIndex;
      }
    }
    // No gap, no overlap: the areas add up to the whole sphere.
    EXPECT_NEAR(area, 4 * M_PI, 1e-4) << "level " << l;
  }
}

TEST(SkyZones, ChildrenLieInsideTheirParent) {
  for (int l = 1; l < 4; ++l) {
    const FaceData* parents = SkyZones::facesData(l - 1);
    const FaceData* f = SkyZones::facesData(l);
    for (int i = 0; i < SkyZones::facesCount(l); ++i)
      for (int c = 0; c < 3; ++c) ASSERT_TRUE(contains(parents[i / 4], corner(f[i], c)));
  }
}

TEST(SkyZones, FaceForDirectionAgreesWithEveryFace) {
  std::mt19937 rng(7);
  std::normal_distribution<double> g;
  for (int l = 0; l < 4; ++l) {
    const FaceData* f = SkyZones::facesData(l);
    for (int trial = 0; trial < 400; ++trial) {
      // Three normal deviates give directions spread evenly over the sphere, and the fixed seed
      // keeps them the same in each run.
      V u = {g(rng), g(rng), g(rng)};
      double n = std::sqrt(dotV(u, u));
      u = {u.x / n, u.y / n, u.z / n};
      // The factor 3 shows that the lookup does not need a unit vector.
      int face = SkyZones::faceForDirection(l, u.x * 3, u.y * 3, u.z * 3);
      ASSERT_GE(face, 0);
      ASSERT_TRUE(contains(f[face], u, 1e-9));
      int owners = 0;
      for (int i = 0; i < SkyZones::facesCount(l); ++i) owners += contains(f[i], u, -1e-9);
      // The negative tolerance leaves out points on an edge, so such a direction has no owner
      // here; two owners would mean overlapping faces.
      ASSERT_LE(owners, 1);
    }
    // Corners shared by several faces go to one of them.
    for (int c = 0; c < 3; ++c) {
      V v = corner(f[l], c);
      int face = SkyZones::faceForDirection(l, v.x, v.y, v.z);
      ASSERT_TRUE(contains(f[face], v, 1e-6));
    }
  }
  // Angles are in radians. One thousandth short of the pole at right ascension 0 is practically
  // the vector (0.001, 0, 1).
  EXPECT_EQ(SkyZones::faceForRaDec(0, 0, M_PI / 2 - 1e-3), SkyZones::faceForDirection(0, 0.001, 0, 1));
}

TEST(SkyZones, PointingGridCellsStartInsideTheirFace) {
  for (int l = 0; l < 4; ++l) {
    int p = SkyZones::pointingDivision(l);
    const int16_t* grid = SkyZones::pointingFaceData(l);
    const FaceData* f = SkyZones::facesData(l);
    for (int sector = 0; sector < 2 * p; ++sector)
      for (int band = 0; band < p; ++band) {
        double dec = -90 + (band + 0.5) * 180.0 / p;
        double ra = (sector + 0.5) * 360.0 / (2 * p);
        // The grid runs through the bands from the south pole up, one sector after another. With p
        // = 5 a cell is 36 degrees each way, and entry 0 is tested at its centre, right ascension
        // 18 and declination -72.
        int face = grid[band + p * sector];
        ASSERT_GE(face, 0);
        ASSERT_LT(face, SkyZones::facesCount(l));
        EXPECT_TRUE(contains(f[face], direction(ra, dec), 1e-6)) << l << " " << band << " " << sector;
      }
  }
}

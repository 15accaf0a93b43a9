/*
 * Compares the search for visible sky faces with a direct test of each face, then checks the
 * start-face lookup at its limits. ViewProjection supplies random views by writing the
 * projection's own fields; SkyZonesVisibility must be prepared for a level before it can answer
 * for one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Radians.h"
#include "projection/SkyZonesVisibility.h"

using namespace velmora;

namespace {

class ViewProjection : public SkyProjection {
 public:
  // Angles are in radians and fov must not be zero. The zoom is a quarter turn over half the
  // field: 180 degrees gives 1, 90 gives 2. updateTransforms comes last, once the fields and
  // matrices are set.
  void configure(float width, float height, float fov, float alt, float az, float psi,
                 const matrice4d<double>& attitude) {
    setViewSize(width, height);
    fov_ = fov;
    zoom_ = static_cast<float>((M_PI / 2) / (fov / 2));
    alt_ = alt;
    az_ = az;
    psi_ = psi;
    setAttitudeMatrices(attitude, identityMatrice4d<double>());
    updateTransforms();
  }
};

// A rotation built from three angles: any frame will do for the search.
matrice4d<double> someRotation(double a, double b, double c) {
  matrice4d<double> z1 = identityMatrice4d<double>(), x = identityMatrice4d<double>(), z2 = identityMatrice4d<double>();
  z1.at(0, 0) = std::cos(a), z1.at(0, 1) = -std::sin(a), z1.at(1, 0) = std::sin(a), z1.at(1, 1) = std::cos(a);
  x.at(1, 1) = std::cos(b), x.at(1, 2) = -std::sin(b), x.at(2, 1) = std::sin(b), x.at(2, 2) = std::cos(b);
  z2.at(0, 0) = std::cos(c), z2.at(0, 1) = -std::sin(c), z2.at(1, 0) = std::sin(c), z2.at(1, 1) = std::cos(c);
  return z1 * x * z2;
}

}  // namespace

// The walk over neighbours finds exactly the faces that a test of every face finds.
TEST(SkyZonesVisibility, SearchFindsTheFacesOfABruteForceCheck) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> unit(0, 1);
  // One row per level, in degrees; the fields narrow as the level rises.
  const double fovs[4][3] = {{30, 90, 180}, {20, 25, 29}, {6, 12, 19}, {0.08, 1, 5.9}};
  for (int level = 0; level < 4; ++level) {
    SkyZonesVisibility zones;
    ASSERT_TRUE(zones.prepareFaceVisibilityForLevelOfDetails(level, ""));
    const FaceData* faces = SkyZones::facesData(level);
    for (double fov : fovs[level]) {
      for (int trial = 0; trial < 25; ++trial) {
        ViewProjection p;
        bool landscape = trial % 2;
        p.configure(landscape ? 1024 : 320, landscape ? 768 : 480, rad(fov), rad(180 * unit(rng) - 90),
                    rad(360 * unit(rng)), rad(360 * unit(rng)),
                    someRotation(7 * unit(rng), 7 * unit(rng), 7 * unit(rng)));
        zones.defineVisibleZones(p);
        int visible = 0;
        for (int f = 0; f < zones.facesCount(); ++f) {
          bool expected = p.faceIsVisible(&faces[f]);
          visible += expected;
          ASSERT_EQ(zones.faceVisibility(f), expected)
              << "level " << level << " fov " << fov << " trial " << trial << " face " << f;
        }
        // If both sides called every face hidden, the comparisons above would pass without testing
        // anything.
        ASSERT_GT(visible, 0);
      }
    }
  }
}

// The last check works out its table cell by hand: declination -45 gives row int(6.5) = 6, right
// ascension 100 gives column int(14.4) = 14, so the index is 6 + 26 * 14 = 370.
TEST(SkyZonesVisibility, StartFaceStaysInTheGrid) {
  SkyZonesVisibility zones;
  EXPECT_EQ(zones.startFace(0, 0), -1);
  ASSERT_TRUE(zones.prepareFaceVisibilityForLevelOfDetails(3, ""));
  EXPECT_FALSE(zones.prepareFaceVisibilityForLevelOfDetails(4, ""));
  // As a float, pi/2 rounds up to 1.5707964, which would give row 26 where the last is 25.
  const float values[] = {0, -3.2f, 7, 100, -1.6f, 1.6f, 1.5707964f, -1.5707964f, NAN, INFINITY};
  for (float ra : values)
    for (float de : values) {
      int f = zones.startFace(ra, de);
      EXPECT_GE(f, 0);
      EXPECT_LT(f, 1280);
    }
  // The start face of a centre contains it.
  EXPECT_EQ(
      zones.startFace(rad(100), rad(-45)),
      SkyZones::pointingFaceData(3)[int(26 * (rad(-45) + M_PI / 2) / M_PI) + 26 * int(52 * rad(100) / (2 * M_PI))]);
}

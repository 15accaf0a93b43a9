// Galaxy cluster outlines on the real sky view (Mesa GL ES 1.1, the real bundle's
// zone files and cluster catalogue): the dashed ring of a cluster lies at its
// apparent radius around its projected place and goes with the "GalaxyClusters"
// setting; the ring chosen for each size on screen, the rings' shapes, and the fade
// with the field of view.
#include <GLES/gl.h>

#include <limits>
#include <optional>

#include "DeepSkyHaloTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/GalaxiesClustersManager.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora::testing {
namespace {

using M = GalaxiesClustersManager;

TEST(GalaxyClusterRings, RingFollowsTheRadiusOnScreen) {
  struct Case {
    float ratio;
    M::Mesh mesh;
  } cases[] = {{0.5f, M::kMeshA},  {0.0401f, M::kMeshA}, {0.04f, M::kMeshB},
               {0.03f, M::kMeshB}, {0.02f, M::kMeshC},   {0.015f, M::kMeshC},
               {0.01f, M::kMeshD}, {0, M::kMeshD},       {std::numeric_limits<float>::quiet_NaN(), M::kMeshD}};
  for (const Case& c : cases) EXPECT_EQ(M::meshForRatio(c.ratio), c.mesh) << c.ratio;
}

TEST(GalaxyClusterRings, DashesLieOnTheRingInTheirNumber) {
  struct Case {
    M::Mesh mesh;
    int dashes;
    double firstDeg;  // centre of the first dash, from +y toward +z
    double centre, length, width;
  } cases[] = {{M::kMeshA, 35, 180, 0.9773, 0.0757, 0.0379},
               {M::kMeshB, 25, 180, 0.9769, 0.1376, 0.0688},
               {M::kMeshC, 17, 180, 0.9763, 0.2503, 0.1251},
               {M::kMeshD, 10, 0, 0.975, 0.455, 0.2275}};
  for (const Case& c : cases) {
    const M::DashMesh& mesh = M::dashMesh(c.mesh);
    ASSERT_EQ(mesh.dashes, c.dashes) << c.mesh;
    ASSERT_EQ(mesh.vertices.size(), size_t(12 * c.dashes)) << c.mesh;
    ASSERT_EQ(mesh.uv.size(), size_t(8 * c.dashes)) << c.mesh;
    ASSERT_EQ(mesh.indices.size(), size_t(6 * c.dashes)) << c.mesh;
    for (int d = 0; d < c.dashes; ++d) {
      const float* q = &mesh.vertices[size_t(12 * d)];
      double y = 0, z = 0;
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q[3 * k], 1.0f);
        y += q[3 * k + 1] / 4;
        z += q[3 * k + 2] / 4;
      }
      // Each dash is centred on the ring, one step further in decreasing angle.
      EXPECT_NEAR(std::hypot(y, z), c.centre, 1e-4) << c.mesh << " dash " << d;
      const double expected = (c.firstDeg - 360.0 * d / c.dashes) * kDeg;
      EXPECT_NEAR(std::remainder(std::atan2(z, y) - expected, 2 * M_PI), 0, 1e-4) << c.mesh << " dash " << d;
      // Sides: corners 0-1 across the ring, 1-2 along it.
      EXPECT_NEAR(std::hypot(q[4] - q[1], q[5] - q[2]), c.width, 1e-4) << c.mesh;
      EXPECT_NEAR(std::hypot(q[7] - q[4], q[8] - q[5]), c.length, 1e-4) << c.mesh;
      // Two triangles over the quad's own corners: 1, 0, 3 and 1, 3, 2.
      const uint16_t* i = &mesh.indices[size_t(6 * d)];
      const uint16_t b = uint16_t(4 * d);
      EXPECT_EQ((std::array<uint16_t, 6>{i[0], i[1], i[2], i[3], i[4], i[5]}),
                (std::array<uint16_t, 6>{uint16_t(b + 1), b, uint16_t(b + 3), uint16_t(b + 1), uint16_t(b + 3),
                                         uint16_t(b + 2)}));
    }
  }
}

class GalaxiesClustersTest : public DeepSkyOutlineFixture {
 protected:
  void SetUp() override {
    DeepSkyOutlineFixture::SetUp();
    appearance();  // on its first start the store writes its own choice of items
    SettingsManager::sharedManager().setBool("GalaxyClusters", true);
  }

  M* manager() { return dynamic_cast<M*>(view->renderer(kGalaxiesClustersManager)); }

  // The cluster record of the loaded zones nearest (ra, de) (radians, within 0.2 deg):
  // J2000 place in radians and diameter in degrees.
  std::optional<std::array<double, 3>> findCluster(double ra0, double de0) {
    std::optional<std::array<double, 3>> best;
    double bestCos = std::cos(0.2 * kDeg);
    for (uint8_t* blob : projection().loadedZones()) {
      LoadedGalaxiesClusters c = loadedGalaxiesClusters(zoneSubHeader(blob, ZoneDataLayout::kGalaxiesClusters));
      for (uint32_t i = 0; i < c.count; ++i) {
        const double ra = c.ra[i] * kDeg, de = c.dec[i] * kDeg;
        const double cs = std::sin(de) * std::sin(de0) + std::cos(de) * std::cos(de0) * std::cos(ra - ra0);
        if (cs > bestCos) {
          bestCos = cs;
          best = std::array<double, 3>{ra, de, c.diameter[i]};
        }
      }
    }
    return best;
  }
};

TEST_F(GalaxiesClustersTest, RingLiesAtTheClusterRadiusAndGoesWithItsSetting) {
  // The catalogue cluster of the largest known radius.
  Value cluster;
  for (uint32_t i = 0; i < DeepSkyCatalog::numberOfGalaxyClusters(); ++i) {
    Value c = DeepSkyCatalog::sharedCatalog().galaxyClusterForIndex(i);
    if (c["radius"].toDouble() > cluster["radius"].toDouble()) cluster = c;
  }
  ASSERT_TRUE(cluster.isDictionary());
  makeView(320, 240);
  drawOnly({kGalaxiesClustersManager});
  colour(M::kColour, 0, 1, 0);
  appearance().setImmediateValue(1, M::kAlphaSlot);
  ASSERT_NE(manager(), nullptr);
  manager()->itemPresence().animatedValue().setValue(1);

  centreOnJ2000(cluster["rightAscension"].toDouble(), cluster["declination"].toDouble(), 10);
  auto found = findCluster(cluster["rightAscension"].toDouble(), cluster["declination"].toDouble());
  ASSERT_TRUE(found.has_value());
  const auto [ra, de, diameter] = *found;
  const double radius = diameter / 2 * kDeg;
  ASSERT_GT(radius, 0);
  // The ring spans a good part of the field (the field is at least 0.1 deg): the
  // 35-dash ring, a dash due west.
  const auto centre = centreOnJ2000(ra, de, std::max(radius / 0.3 / kDeg, 0.1));
  ASSERT_EQ(M::meshForRatio(float(radius / projection().fov())), M::kMeshA);
  graphics::Image& image = frame();
  // Structured bindings are copied into the lambda: not every compiler captures them.
  auto west = [&, ra = ra, de = de](double distance) {
    auto [r, d] = offsetDirection(ra, de, distance, 1.5 * M_PI);
    return pixelOfJ2000(r, d);
  };
  EXPECT_TRUE(
      near(image, west(0.977 * radius), 2, [](graphics::RGBA8 p) { return p.g > 100 && p.r < 30 && p.b < 30; }));
  EXPECT_FALSE(near(image, centre, 3, isLit));
  EXPECT_FALSE(near(image, west(0.8 * radius), 2, isLit));
  EXPECT_FALSE(near(image, west(1.2 * radius), 2, isLit));

  SettingsManager::sharedManager().setBool("GalaxyClusters", false);
  advance(1);
  EXPECT_EQ(manager()->drawnAlpha(), 0);
  EXPECT_EQ(litPixels(frame()), 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

TEST_F(GalaxiesClustersTest, LayerComesInAsTheFieldNarrows) {
  makeView(320, 240);
  ASSERT_NE(manager(), nullptr);
  // The store gives the slot its theme value when the key is on at its start.
  appearance().setImmediateValue(appearance().themeValueForIndex(M::kAlphaSlot), M::kAlphaSlot);
  const float slot = *appearance().valueForIndex(M::kAlphaSlot);
  ASSERT_GT(slot, 0);
  struct Case {
    double fovDeg;
    float factor;
  } cases[] = {{150, 0}, {100, 0}, {60, 0.5f}, {40, 0.75f}, {20, 1}, {2, 1}};
  for (const Case& c : cases) {
    projection().setFov(float(c.fovDeg * kDeg));
    view->dispatchFovChange();
    const float presence = manager()->itemPresence().animatedValue().value();
    EXPECT_NEAR(manager()->drawnAlpha(), c.factor * slot * presence, 1e-4) << c.fovDeg;
  }

  // Off at creation: nothing until the key is set, then, the view on the screen, a 0.5 s
  // fade in.
  view.reset();
  SettingsManager::sharedManager().setBool("GalaxyClusters", false);
  advance(1);
  makeView(320, 240);
  projection().setFov(float(10 * kDeg));
  view->dispatchFovChange();
  view->drawView();
  EXPECT_EQ(manager()->drawnAlpha(), 0);
  SettingsManager::sharedManager().setBool("GalaxyClusters", true);
  advance(0.25);
  const float half = manager()->drawnAlpha();
  EXPECT_GT(half, 0);
  advance(0.5);
  EXPECT_GT(manager()->drawnAlpha(), half);
}

}  // namespace
}  // namespace velmora::testing

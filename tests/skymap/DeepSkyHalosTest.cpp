// Deep-sky size halos on the real sky view (Mesa GL ES 1.1, the real bundle's zone
// files): the outline of M42 and of M31 at a narrow field lies around the object's
// projected place at the catalogue size and orientation, and goes with the
// "DeepSkyHalos" setting; the outline's opacity and resolution at each field, and the
// kinds' presences.
#include <GLES/gl.h>

#include <limits>
#include <optional>

#include "DeepSkyHaloTestSupport.h"
#include "services/SettingsManager.h"
#include "skymap/GalaxySizeHaloRenderer.h"
#include "skymap/NebulaRenderer.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora::testing {
namespace {

TEST(HaloOutline, OpacityAndResolutionFollowTheRatioOfFieldToSize) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    double fovDeg, majorDeg;
    bool drawn;
    float opacity;
    int points;
  } cases[] = {
      {60, 2, false, 0, 0},                              // 30 major axes in the field
      {60, 3, true, 0.5f, 32},                           // 20
      {60, 6, true, 1, 32},                              // 10
      {50, 10, true, 1, 32},                             // 5
      {40, 10, true, 1, 64},                             // 4
      {30, 10, true, 1, 64},                             // 3
      {20, 10, true, 1, 128},                            // 2
      {10, 10, true, 1, 128},                            // 1: the object fills the field
      {5, 10, true, 1, 128},                             // 0
      {25, 1, true, 0.25f, 32},                          // 25
      {29.9, 1, true, 0.05f, 32}, {10, 0, false, 0, 0},  // no size: the ratio is infinite
      {10, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    const HaloOutline o = haloOutline(float(c.fovDeg * kDeg), float(c.majorDeg * kDeg), 1);
    EXPECT_EQ(o.drawn, c.drawn) << c.fovDeg << " / " << c.majorDeg;
    if (!c.drawn) continue;
    EXPECT_NEAR(o.opacity, c.opacity, 1e-5) << c.fovDeg << " / " << c.majorDeg;
    EXPECT_EQ(o.points, c.points) << c.fovDeg << " / " << c.majorDeg;
    EXPECT_EQ(o.points * o.stride, 128 * 12) << c.fovDeg << " / " << c.majorDeg;
  }
  EXPECT_NEAR(haloOutline(float(60 * kDeg), float(3 * kDeg), 0.4f).opacity, 0.2f, 1e-5);
  EXPECT_FALSE(haloOutline(float(10 * kDeg), float(3 * kDeg), 0).drawn);
  for (float broken : {nan, inf}) {
    EXPECT_FALSE(haloOutline(float(10 * kDeg), broken, 1).drawn);
    EXPECT_FALSE(haloOutline(broken, float(3 * kDeg), 1).drawn);
  }
}

TEST(HaloOutline, UnitOutlineIsACircleOfDiameterOneTangentAtX) {
  GalaxySizeHaloRenderer renderer;
  const float* v = renderer.circleVertices();
  for (int i : {0, 32, 64, 96, 127}) {
    const double t = 2 * M_PI * i / 128;
    EXPECT_EQ(v[3 * i], 1.0f) << i;
    EXPECT_NEAR(v[3 * i + 1], 0.5 * std::sin(t), 1e-6) << i;
    EXPECT_NEAR(v[3 * i + 2], 0.5 * std::cos(t), 1e-6) << i;
  }
}

struct Halo {
  double ra, de;         // radians, J2000
  double major, minor;   // radians, full axes
  double positionAngle;  // radians from north through east
};

struct HaloObject {
  const char* name;
  double ra, de;  // degrees, J2000
  int zoneSlot;
  int haloColour;
  int haloSlot;  // sky view slot of its halo layer
};
constexpr HaloObject kM42Halo{"M42", 83.8221, -5.3911, ZoneDataLayout::kNebulae, 13, kNebulaSizeHaloRenderer};
constexpr HaloObject kM31Halo{"M31", 10.6847, 41.2690, ZoneDataLayout::kGalaxies, 4, kGalaxySizeHaloRenderer};

bool haloGreen(graphics::RGBA8 p) { return p.g > 60 && p.r < 30 && p.b < 30; }

class DeepSkyHalosTest : public DeepSkyOutlineFixture {
 protected:
  void SetUp() override {
    DeepSkyOutlineFixture::SetUp();
    appearance();  // on its first start the store writes its own choice of items
    for (const char* key : {"Nebula", "Galaxies", "GlobularClusters", "DeepSkyHalos"})
      SettingsManager::sharedManager().setBool(key, true);
  }

  // The view with the halo layers and the symbol layers whose fades drive them; the
  // symbols drawn black (invisible on the black sky), the halos pure green.
  void makeHaloView() {
    makeView(320, 240);
    drawOnly(
        {kGlobularClusterRenderer, kGalaxyRenderer, kNebulaRenderer, kGalaxySizeHaloRenderer, kNebulaSizeHaloRenderer});
    for (int c :
         {GlobularClusterRenderer::kMember.colour, GalaxyRenderer::kMember.colour, NebulaRenderer::kNebula.colour})
      colour(c, 0, 0, 0);
    for (int c : {kM42Halo.haloColour, kM31Halo.haloColour}) colour(c, 0, 1, 0);
    appearance().setImmediateValue(1, GalaxySizeHaloRenderer::kHaloSlot);
  }

  // The outline record of the loaded zones nearest the object (within 0.2 deg).
  std::optional<Halo> findHalo(const HaloObject& object) {
    const double ra0 = object.ra * kDeg, de0 = object.de * kDeg;
    std::optional<Halo> best;
    double bestCos = std::cos(0.2 * kDeg);
    for (uint8_t* blob : projection().loadedZones()) {
      LoadedDeepSkyHalos h = loadedDeepSkyHalos(zoneSubHeader(blob, object.zoneSlot));
      for (uint32_t i = 0; i < h.count; ++i) {
        const double ra = h.ra[i] * kDeg, de = h.dec[i] * kDeg;
        const double c = std::sin(de) * std::sin(de0) + std::cos(de) * std::cos(de0) * std::cos(ra - ra0);
        if (c > bestCos) {
          bestCos = c;
          best = Halo{ra, de, h.major[i], h.minor[i], h.positionAngle[i] * kDeg};
        }
      }
    }
    return best;
  }
};

TEST_F(DeepSkyHalosTest, OutlineLiesAroundTheObjectAtItsCatalogueSizeAndGoesWithItsSetting) {
  makeHaloView();
  for (const HaloObject& object : {kM42Halo, kM31Halo}) {
    SCOPED_TRACE(object.name);
    centreOnJ2000(object.ra * kDeg, object.de * kDeg, 10);
    std::optional<Halo> halo = findHalo(object);
    ASSERT_TRUE(halo.has_value());
    ASSERT_GT(halo->major, 0.5 * kDeg);
    ASSERT_GT(halo->minor, 0.2 * kDeg);
    // The field holds 2.5 major axes: the whole outline, 128 points, full opacity.
    centreOnJ2000(halo->ra, halo->de, 2.5 * halo->major / kDeg);
    graphics::Image& image = frame();
    auto at = [&](double distance, double angle) {
      auto [ra, de] = offsetDirection(halo->ra, halo->de, distance, halo->positionAngle + angle);
      return pixelOfJ2000(ra, de);
    };
    // Both ends of each axis are on the line.
    for (double angle : {0.0, M_PI}) {
      EXPECT_TRUE(near(image, at(halo->major / 2, angle), 2, haloGreen)) << "major axis at " << angle;
      EXPECT_TRUE(near(image, at(halo->minor / 2, angle + M_PI / 2), 2, haloGreen)) << "minor axis at " << angle;
    }
    // Inside and outside the outline the sky stays black: the size is the catalogue's.
    // (The centre itself may hold a smaller neighbour's outline: M43 beside M42.)
    for (double angle : {0.0, M_PI}) {
      EXPECT_FALSE(near(image, at(0.35 * halo->major, angle), 1, isLit)) << "inside at " << angle;
      EXPECT_FALSE(near(image, at(0.65 * halo->major, angle), 1, isLit)) << "outside at " << angle;
    }
  }

  SettingsManager::sharedManager().setBool("DeepSkyHalos", false);
  advance(1);
  EXPECT_EQ(litPixels(frame()), 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DeepSkyHalosTest, HalosFollowTheirKindsPresence) {
  makeHaloView();
  auto* galaxies = dynamic_cast<GalaxySizeHaloRenderer*>(view->renderer(kGalaxySizeHaloRenderer));
  auto* nebulae = dynamic_cast<NebulaSizeHaloRenderer*>(view->renderer(kNebulaSizeHaloRenderer));
  ASSERT_NE(galaxies, nullptr);
  ASSERT_NE(nebulae, nullptr);
  float* galaxySlot = appearance().valueForIndex(GalaxyRenderer::kMember.alphaSlot);
  float* nebulaSlot = appearance().valueForIndex(NebulaRenderer::kNebula.alphaSlot);
  const float galaxyOn = *galaxySlot;
  ASSERT_GT(galaxyOn, 0);
  ASSERT_GT(*nebulaSlot, 0);
  EXPECT_NEAR(galaxies->drawnAlpha(), galaxyOn, 1e-6);  // halo alpha (1) x the kind's alpha
  EXPECT_NEAR(nebulae->drawnAlpha(), 1, 1e-6);          // halo alpha only

  SettingsManager::sharedManager().setBool("Galaxies", false);
  SettingsManager::sharedManager().setBool("Nebula", false);
  advance(0.25);
  // Mid-fade: galaxy halos fade with the galaxies; nebula halos keep their opacity.
  ASSERT_GT(*galaxySlot, 0);
  ASSERT_GT(*nebulaSlot, 0);
  EXPECT_LT(galaxies->drawnAlpha(), galaxyOn);
  EXPECT_NEAR(galaxies->drawnAlpha(), *galaxySlot, 1e-6);
  EXPECT_NEAR(nebulae->drawnAlpha(), 1, 1e-6);
  advance(0.5);
  EXPECT_EQ(galaxies->drawnAlpha(), 0);
  EXPECT_EQ(nebulae->drawnAlpha(), 0);

  // Kinds off, nothing of M31 or M42 is drawn.
  centreOnJ2000(kM31Halo.ra * kDeg, kM31Halo.de * kDeg, 8);
  EXPECT_EQ(litPixels(frame()), 0);
}

}  // namespace
}  // namespace velmora::testing

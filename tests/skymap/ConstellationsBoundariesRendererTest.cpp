// Constellation boundaries on the real sky view (Mesa GL ES 1.1, the real bundle's
// boundary files): a boundary point near the centre is lit in the boundary colour,
// files are held only near the centre and read again on return, and the weight
// falls off with the distance from the centre.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/ConstellationsCatalog.h"
#include "formats/ConstellationFiles.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "skymap/ConstellationsBoundariesRenderer.h"

namespace velmora::testing {
namespace {

TEST(ConstellationBoundaryWeight, FallsOffWithTheDistanceFromTheCentre) {
  struct Case {
    double cosine;
    float weight;
  } cases[] = {{1.0, 1},      {0.981, 1}, {0.98, 1}, {0.975, 0.6f}, {0.97, 0.2f}, {std::cos(13 * kDeg), 0.5488f},
               {0.935, 0.1f}, {0.9, 0},   {0.5, 0},  {-1, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(ConstellationsBoundariesRenderer::proximityWeight(c.cosine), c.weight, 1e-3) << c.cosine;
}

class ConstellationBoundariesTest : public GridViewFixture {
 protected:
  int oriIndex() {
    for (uint32_t i = 0; i < ConstellationsCatalog::numberOfConstellations(); ++i)
      if (ConstellationsCatalog::sharedCatalog().constellationAbbreviationForIndex(i) == std::string("Ori"))
        return int(i);
    return -1;
  }
};

TEST_F(ConstellationBoundariesTest, BoundaryPointsNearTheCentreAreLitAndFilesFollowTheCentre) {
  const int ori = oriIndex();
  ASSERT_GE(ori, 0);
  Result<std::string> bytes = readFile(Paths::bundleResource(constellationBoundaryFileName("Ori")));
  ASSERT_TRUE(bytes);
  auto points = readConstellationBoundary(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(points && points->size() >= 3);
  const float* p = points->data();
  const double ra = std::atan2(p[1], p[0]), de = std::asin(p[2]);

  SettingsManager::sharedManager().setBool("ConstellationBoundaries", true);
  Skyview& sky = makeView(240, 180);
  drawOnly({kConstellationsBoundariesRenderer});
  paint(21, 277, 185, 93, 0, 0, 1);
  const auto at = centreOnJ2000(ra, de, 30);
  ASSERT_TRUE(inside(at));
  auto* renderer = dynamic_cast<ConstellationsBoundariesRenderer*>(sky.renderer(kConstellationsBoundariesRenderer));
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->isLoaded(ori));
  // Full weight at the centre: 0.4 of full blue.
  EXPECT_TRUE(near(frame(), at, 1, [](graphics::RGBA8 c) { return c.b > 80 && c.r < 20 && c.g < 20; }));

  // 90 degrees away the file is released; back again it is read again.
  centreOnJ2000(ra + M_PI / 2, 0, 30);
  EXPECT_EQ(renderer->weightForIndex(ori), 0.0f);
  EXPECT_FALSE(renderer->isLoaded(ori));
  centreOnJ2000(ra, de, 30);
  EXPECT_TRUE(renderer->isLoaded(ori));

  SettingsManager::sharedManager().setBool("ConstellationBoundaries", false);
  advance(0.6);
  EXPECT_EQ(litPixels(frame()), 0);
  EXPECT_TRUE(renderer->isLoaded(ori));  // still ready for the switch back on
}

}  // namespace
}  // namespace velmora::testing

// The face-tile layer on the real sky view: built with the view and holding its test
// picture, never called by the drawing order; drawn by hand it gives each loaded
// zone's tile the picture of its face, and a missing picture leaves the tile without
// one (to be looked for again).
#include <GLES/gl.h>

#include <cstring>
#include <filesystem>

#include "GridTestSupport.h"
#include "formats/ZoneData.h"
#include "skymap/FacesRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/SkyProjectionFrames.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora::testing {
namespace {

class FacesRendererTest : public GridViewFixture {
 protected:
  static int32_t tileInt(uint8_t* blob, std::size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, zoneSubHeader(blob, ZoneDataLayout::kFaceTile) + offset, 4);
    return v;
  }
};

TEST_F(FacesRendererTest, BuiltWithTheViewButNeverInTheDrawingOrder) {
  makeView(160, 120);
  auto* faces = dynamic_cast<FacesRenderer*>(view->renderer(kFacesRenderer));
  ASSERT_NE(faces, nullptr);
  EXPECT_NE(faces->texture(), kNoTexture);
  for (const SkyviewDrawGroup& group : skyviewDrawOrder())
    for (const SkyviewDrawStep& step : group.steps) EXPECT_NE(step.slot, int(kFacesRenderer)) << step.method;
  EXPECT_EQ(FacesRenderer::facePicturePath(2, 17), "earth/lod2/sphericalTexture_0017.jpg");
}

TEST_F(FacesRendererTest, DrawingGivesEachLoadedTileItsFacePicture) {
  makeView(160, 120);
  look(30, 180, 60);
  auto* faces = dynamic_cast<FacesRenderer*>(view->renderer(kFacesRenderer));
  ASSERT_NE(faces, nullptr);
  const std::vector<uint8_t*> zones = projection().loadedZones();
  ASSERT_GE(zones.size(), 2u);

  // A bundle that holds the picture of the first loaded face only.
  const std::string bundle = home.file("bundle");
  const int level = projection().leveOfDetail();
  const int picture = tileInt(zones[0], ZoneDataLayout::kTilePicture);
  const std::string path = bundle + "/" + FacesRenderer::facePicturePath(level, picture);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(std::string(VELMORA_BUNDLE_DIR) + "/ReferenceMapAppearance.jpg", path);
  Paths::setBundle(bundle);

  loadDrawingFrame(projection(), SkyProjection::DrawingFrame::Equatorial);
  faces->drawFaces();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
  const int32_t given = tileInt(zones[0], ZoneDataLayout::kTileTexture);
  EXPECT_NE(given, -1);
  for (size_t k = 1; k < zones.size(); ++k) {
    if (tileInt(zones[k], ZoneDataLayout::kTilePicture) == picture) continue;
    EXPECT_EQ(tileInt(zones[k], ZoneDataLayout::kTileTexture), -1) << k;
  }
  // Drawn again, the tile keeps its texture.
  faces->drawFaces();
  EXPECT_EQ(tileInt(zones[0], ZoneDataLayout::kTileTexture), given);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
}

}  // namespace
}  // namespace velmora::testing

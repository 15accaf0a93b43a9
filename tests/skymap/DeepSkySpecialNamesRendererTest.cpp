// Names of extended regions on the real sky view (Mesa GL ES 1.1, the bundle's fonts):
// their fields of view, places south of the equator, a label centred at its place
// carried to the date and horizontal, and gone with the deep-sky names' opacity.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "skymap/DeepSkySpecialNamesRenderer.h"

namespace velmora::testing {
namespace {

class DeepSkySpecialNamesTest : public GridViewFixture {
 protected:
  DeepSkySpecialNamesRenderer& names() {
    auto* r = dynamic_cast<DeepSkySpecialNamesRenderer*>(view->renderer(kDeepSkySpecialNamesRenderer));
    EXPECT_NE(r, nullptr);
    return *r;
  }
  static int indexOf(const char* key) {
    for (int i = 0; i < DeepSkySpecialNamesRenderer::kNbSpecialNames; ++i)
      if (std::string(DeepSkySpecialNamesRenderer::kSpecialNames[i].key) == key) return i;
    ADD_FAILURE() << key;
    return 0;
  }
};

TEST_F(DeepSkySpecialNamesTest, EachNameShowsWithinItsFields) {
  makeView(320, 240);
  struct Case {
    const char* key;
    float at12, at20, at4;  // alpha for fields of 12, 20 and 4 degrees
  };
  const Case cases[] = {
      {"LMC", 0.298f, 1, 0},          {"SMC", 0.298f, 1, 0},          {"Taurus Dark Cloud", 0.75f, 0, 1},
      {"Barnard's Loop", 1, 0, 1},    {"Grus Quartet", 0, 0, 0},      {"Coalsack", 1, 0, 1},
      {"Antares Nebula", 0, 0, 0.5f}, {"Markarian's Chain", 0, 0, 1},
  };
  for (auto [fov, column] : {std::pair{12.0, 0}, std::pair{20.0, 1}, std::pair{4.0, 2}}) {
    projection().setFov(float(fov * kDeg));
    view->dispatchFovChange();
    for (const Case& c : cases) {
      const float expected = column == 0 ? c.at12 : column == 1 ? c.at20 : c.at4;
      EXPECT_NEAR(names().label(indexOf(c.key)).alphaForFov(), expected, 2e-3) << c.key << " at " << fov;
    }
  }
}

TEST_F(DeepSkySpecialNamesTest, DeclinationsAboveNinetyLieSouth) {
  makeView(320, 240);
  for (int i = 0; i < DeepSkySpecialNamesRenderer::kNbSpecialNames; ++i) {
    const auto& n = DeepSkySpecialNamesRenderer::kSpecialNames[i];
    const double de = (n.de > 90 ? n.de - 360 : n.de) * kDeg;
    EXPECT_NEAR(names().label(i).raDecInsertionPoint().v[2], std::sin(de), 1e-5) << n.key;
  }
  EXPECT_LT(names().label(indexOf("Vela Supernova Remnant")).raDecInsertionPoint().v[2], -0.6f);
}

TEST_F(DeepSkySpecialNamesTest, NameIsCentredHorizontalAtItsPlaceAndGoesWithTheDeepSkyNames) {
  makeView(320, 240);
  drawOnly({kDeepSkySpecialNamesRenderer});
  paint(10, 238, 146, 54, 0, 1, 0);
  // The Coalsack, J2000 12h 53m 43.5s -63 deg 12' 44".
  const auto [x, y] = centreOnJ2000(193.4312 * kDeg, (296.7872 - 360) * kDeg, 12);
  ASSERT_TRUE(inside({x, y}, 60));
  graphics::Image& image = frame();
  int n = 0, top = 10000, bottom = -1, left = 10000, right = -1;
  double sumX = 0;
  for (int py = y - 40; py <= y + 40; ++py)
    for (int px = x - 150; px <= x + 150; ++px) {
      if (px < 0 || py < 0 || px >= image.pixelWidth() || py >= image.pixelHeight()) continue;
      if (!isGreen(image.pixel(px, py))) continue;
      ++n, sumX += px;
      top = std::min(top, py), bottom = std::max(bottom, py);
      left = std::min(left, px), right = std::max(right, px);
    }
  ASSERT_GT(n, 40);
  EXPECT_NEAR(sumX / n, x, 5);            // centred on its place
  EXPECT_LT(bottom - top, right - left);  // a horizontal line of text
  EXPECT_LE(bottom - top, 32);
  // With the deep-sky names' opacity at 0 nothing is drawn.
  appearance().setImmediateValue(0, 10);
  EXPECT_EQ(litPixels(frame()), 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
}  // namespace velmora::testing

// The selection target on the real sky view (Mesa GL ES 1.1, the bundle's art): a tap
// on a catalogue star marks it at its place of date, through the same search the
// view runs on every tap; its setting fades the mark, a full zoom-out removes it.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "skymap/AnimatedValue.h"
#include "skymap/SelectionTargetRenderer.h"

namespace velmora::testing {
namespace {

constexpr double kVegaRa = 279.2347, kVegaDe = 38.7837;  // degrees, J2000

class SelectionTargetRendererTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    // Every tap finds Vega, as the catalogue gives it: J2000.
    Skyview::setTouchedObjectSearch([](float, float, unsigned char* kind) {
      *kind = 'S';
      Value::Dictionary star;
      star.set("rightAscension", float(kVegaRa * kDeg));
      star.set("declination", float(kVegaDe * kDeg));
      star.set("name", "Vega");
      return Value(std::move(star));
    });
  }
  void TearDown() override {
    Skyview::setTouchedObjectSearch({});
    GridViewFixture::TearDown();
  }
  SelectionTargetRenderer& selectionView() {
    appearance();
    SettingsManager::sharedManager().setBool("SelectionTarget", true);
    makeView(320, 240);
    drawOnly({kSelectionTargetRenderer});
    paint(31, 295, 203, 111, 0, 1, 0);
    auto* layer = dynamic_cast<SelectionTargetRenderer*>(view->renderer(kSelectionTargetRenderer));
    EXPECT_NE(layer, nullptr);
    return *layer;
  }
  // The corners of the mark around a pixel: four right-angle arms about 12 pixels out.
  static int cornersLit(graphics::Image& image, std::pair<int, int> p) {
    int lit = 0;
    for (auto [dx, dy] : {std::pair{-12, -12}, {12, -12}, {12, 12}, {-12, 12}})
      lit += near(image, {p.first + dx, p.second + dy}, 2, isGreen);
    return lit;
  }
};

TEST_F(SelectionTargetRendererTest, TappedStarIsMarkedAtItsPlaceOfDate) {
  SelectionTargetRenderer& mark = selectionView();
  const auto vega = centreOnJ2000(kVegaRa * kDeg, kVegaDe * kDeg, 10);
  EXPECT_EQ(litPixels(frame()), 0);  // nothing selected yet
  Fingers f(*view);
  f.begin({{double(vega.first), double(vega.second)}}, 2.0);
  f.endAll(2.2);
  ASSERT_TRUE(mark.canBeRendered());
  // At 10 degrees the J2000 place would be some 12 pixels off the star.
  const auto at = pixelOf(mark.flatVec());
  EXPECT_NEAR(at.first, vega.first, 1);
  EXPECT_NEAR(at.second, vega.second, 1);
  graphics::Image& image = frame();
  EXPECT_EQ(cornersLit(image, vega), 4);
  EXPECT_FALSE(near(image, vega, 4, isLit)) << "the mark leaves the star itself clear";
  // The mark follows the view.
  centreOnJ2000((kVegaRa + 2) * kDeg, kVegaDe * kDeg, 10);
  const auto vegaNow = pixelOfRaDec(float(CatalogPlace::shared().toDate(kVegaRa * kDeg, kVegaDe * kDeg).ra / kDeg),
                                    float(CatalogPlace::shared().toDate(kVegaRa * kDeg, kVegaDe * kDeg).de / kDeg));
  EXPECT_EQ(cornersLit(frame(), vegaNow), 4);

  // Switched off it fades away; on again it comes back.
  SettingsManager::sharedManager().setBool("SelectionTarget", false);
  advance(0.25);
  EXPECT_GT(mark.colorA().value(), 0);
  advance(0.5);
  EXPECT_EQ(litPixels(frame()), 0);
  SettingsManager::sharedManager().setBool("SelectionTarget", true);
  advance(1);
  EXPECT_EQ(cornersLit(frame(), vegaNow), 4);

  // A full zoom-out ends the selection.
  f.begin({{160, 120}}, 5.0, 2);
  f.endAll(5.1);
  EXPECT_FALSE(mark.canBeRendered());
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(SelectionTargetRendererTest, APlaceOfNoNumberKeepsTheSelection) {
  SelectionTargetRenderer& mark = selectionView();
  centreOnJ2000(kVegaRa * kDeg, kVegaDe * kDeg, 10);
  mark.select(CatalogPlace::shared().toDate(kVegaRa * kDeg, kVegaDe * kDeg));
  const vecteur3d<float> before = mark.equatorialVec();
  mark.select({NAN, 0.3f});
  EXPECT_EQ(mark.equatorialVec(), before);
  EXPECT_TRUE(mark.canBeRendered());
}

}  // namespace
}  // namespace velmora::testing

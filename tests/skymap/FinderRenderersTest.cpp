// The finder ring and arrow on the real sky view (Mesa GL ES 1.1, the bundle's art):
// a map search puts the ring on the searched place and the arrow on the way to it
// (short of it, pushed to the border, waiting at the side when it is behind, kept in
// the eyepiece's field), the view re-centred by the search leaves the arrow a place
// to stand, and the end of the search takes the arrow at once and fades the ring.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "skymap/AnimatedValue.h"
#include "skymap/FinderArrowRenderer.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/LabelPlacement.h"

namespace velmora::testing {
namespace {

vecteur3d<float> localOf(double altDeg, double azDeg) {
  const double a = altDeg * kDeg, z = azDeg * kDeg;
  return {{float(std::cos(a) * std::cos(z)), float(-std::cos(a) * std::sin(z)), float(std::sin(a))}};
}
double angleDeg(const vecteur3d<float>& a, const vecteur3d<float>& b) {
  const double c = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  return std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
}
bool finite(const vecteur3d<float>& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

class FinderRenderersTest : public GridViewFixture {
 protected:
  void finderView() {
    appearance();
    makeView(320, 240);
    drawOnly({kFinderTargetRenderer, kFinderArrowRenderer});
    paint(51, 325, 233, 141, 0, 1, 0);  // the ring green
    paint(48, 320, 228, 136, 1, 0, 0);  // the arrow red
    ring = dynamic_cast<FinderTargetRenderer*>(view->renderer(kFinderTargetRenderer));
    arrow = dynamic_cast<FinderArrowRenderer*>(view->renderer(kFinderArrowRenderer));
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(arrow, nullptr);
  }
  // A map search for a place of date given by its altitude and azimuth (degrees).
  void searchAltAz(double altDeg, double azDeg) {
    const RaDec p = projection().raDecFromAltaz({float(altDeg * kDeg), float(azDeg * kDeg)});
    Value::Dictionary info;
    info.set("rightAscension", double(p.ra));
    info.set("declination", double(p.de));
    info.set("searchedObject", Value(Value::Dictionary{}));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
  }
  // The arrow's search for a place of date given by its altitude and azimuth now
  // (degrees), without the view's re-centring.
  void aim(double altDeg, double azDeg) {
    const RaDec p = projection().raDecFromAltaz({float(altDeg * kDeg), float(azDeg * kDeg)});
    Value::Dictionary d;
    d.set("rightAscension", double(p.ra));
    d.set("declination", double(p.de));
    arrow->mapSearchRequested(Value(std::move(d)));
  }
  // Points the view (degrees) without a search, as a drag does.
  void pointAt(double altDeg, double azDeg, double fovDeg) {
    projection().setFov(float(fovDeg * kDeg));
    projection().setEyeView({float(altDeg * kDeg), float(azDeg * kDeg)});
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
  }
  FinderTargetRenderer* ring = nullptr;
  FinderArrowRenderer* arrow = nullptr;
};

TEST_F(FinderRenderersTest, SearchPutsTheRingOnThePlaceAndTheArrowBesideTheRecentredView) {
  finderView();
  EXPECT_EQ(litPixels(frame()), 0);  // nothing before a search
  pointAt(30, 100, 30);
  searchAltAz(40, 120);
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey("FinderTarget"));
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey("FinderArrow"));
  advance(1);
  // The search re-centred the view on the place: the arrow still has a place and an
  // angle (the direction from the centre to the target does not exist there).
  ASSERT_TRUE(finite(arrow->flatVec())) << arrow->flatVec()[0] << " " << arrow->flatVec()[1];
  ASSERT_TRUE(finite(arrow->localVec()));
  ASSERT_TRUE(std::isfinite(arrow->angle()));
  // It waits an eighth of the field below the centre, pointing up at the target.
  EXPECT_NEAR(angleDeg(arrow->localVec(), localOf(40, 120)), 30.0 / 8, 0.01);
  EXPECT_NEAR(arrow->flatVec()[0], 0, 0.5);
  EXPECT_LT(arrow->flatVec()[1], -5);
  EXPECT_NEAR(std::remainder(arrow->angle(), 360.0), 90, 0.01);

  graphics::Image& image = frame();
  const std::pair<int, int> centre{160, 120};
  const int radius = int(std::lround(35 * 54.0 / 64));  // the ring's circle in the art
  EXPECT_TRUE(near(image, {centre.first + radius, centre.second}, 2, isGreen));
  EXPECT_TRUE(near(image, {centre.first, centre.second - radius}, 2, isGreen));
  EXPECT_FALSE(near(image, centre, 3, isGreen)) << "the ring is hollow";
  // The arrow: from its anchor down the screen, away from the centre.
  const auto anchor = pixelOf(arrow->flatVec());
  EXPECT_TRUE(near(image, {anchor.first, anchor.second + 20}, 3, isRed));
  EXPECT_FALSE(near(image, {anchor.first, anchor.second - 20}, 3, isRed));
}

// The map tools' finder posts a search without a place when none was stored: the ring
// does not appear (it would sit on right ascension 0, declination 0).
TEST_F(FinderRenderersTest, SearchWithoutAPlaceLeavesTheRingOff) {
  finderView();
  pointAt(30, 100, 30);
  NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr);
  EXPECT_FALSE(SettingsManager::sharedManager().boolForKey("FinderTarget"));
  advance(1);
  EXPECT_EQ(ring->colorA().value(), 0);
}

TEST_F(FinderRenderersTest, ArrowStandsOnTheWayToTheTarget) {
  finderView();
  // Target 20 degrees from the centre, 60-degree field: 12.5 degrees out, 7.5 short.
  pointAt(0, 20, 60);
  aim(0, 0);
  EXPECT_NEAR(angleDeg(arrow->localVec(), localOf(0, 20)), 12.5, 0.01);
  EXPECT_NEAR(angleDeg(arrow->localVec(), localOf(0, 0)), 7.5, 0.02);
  // The head (the image's left edge, at the anchor) points away from the centre.
  const auto anchor = arrow->flatVec();
  const double headX = -std::cos(arrow->angle() * kDeg), headY = std::sin(arrow->angle() * kDeg);
  EXPECT_GT(headX * anchor[0] + headY * anchor[1], 0);

  // Off screen above, within 90 degrees of azimuth: pushed to the top border.
  pointAt(0, 10, 30);
  aim(60, 12);
  EXPECT_FLOAT_EQ(arrow->flatVec()[1], projection().viewHeight() / 2);
  EXPECT_LT(std::fabs(arrow->flatVec()[0]), projection().viewWidth() / 2);

  // Behind the user: waiting at the side to turn to.
  struct Behind {
    double targetAz;
    float x;      // half widths
    float angle;  // degrees
  };
  for (Behind b : {Behind{170, 1, 180}, Behind{-170, -1, 0}}) {
    pointAt(10, 0, 30);
    aim(10, b.targetAz);
    EXPECT_FLOAT_EQ(arrow->flatVec()[0], b.x * projection().viewWidth() / 2) << b.targetAz;
    EXPECT_FLOAT_EQ(arrow->flatVec()[1], 0) << b.targetAz;
    EXPECT_NEAR(arrow->angle(), b.angle, 1e-3) << b.targetAz;
  }
}

TEST_F(FinderRenderersTest, InTheEyepieceTheArrowStaysInTheField) {
  finderView();
  pointAt(30, 40, 30);
  projection().applyOpticsConfiguration();
  pointAt(30, 40, 1);
  ASSERT_TRUE(projection().eyePieceIsDisplayed());
  aim(30, 50);
  pointAt(30, 40, 1);
  EXPECT_NEAR(angleDeg(arrow->localVec(), localOf(30, 40)), 0.5, 0.005);
  projection().removeOpticsConfiguration();
}

TEST_F(FinderRenderersTest, EndOfTheSearchTakesTheArrowAtOnceAndFadesTheRing) {
  finderView();
  pointAt(30, 100, 30);
  searchAltAz(35, 100);
  advance(1);
  pointAt(30, 100, 30);  // the target 5 degrees above the centre
  const auto ringCentre = pixelOf(ring->flatVec());
  ASSERT_TRUE(near(frame(), ringCentre, 35, isGreen));
  ASSERT_TRUE(near(frame(), pixelOf(arrow->flatVec()), 20, isRed));
  NotificationCenter::defaultCenter().post(kMapSearchRequestStop, nullptr);
  EXPECT_FALSE(SettingsManager::sharedManager().boolForKey("FinderArrow"));
  EXPECT_FALSE(SettingsManager::sharedManager().boolForKey("FinderTarget"));
  graphics::Image& at0 = frame();
  int red = 0, green = 0;
  for (int y = 0; y < at0.pixelHeight(); ++y)
    for (int x = 0; x < at0.pixelWidth(); ++x) {
      red += isRed(at0.pixel(x, y));
      green += at0.pixel(x, y).g > 20;
    }
  EXPECT_EQ(red, 0) << "the arrow goes at once";
  EXPECT_GT(green, 0) << "the ring fades";
  advance(0.25);
  EXPECT_GT(ring->colorA().value(), 0);
  advance(0.5);
  EXPECT_EQ(ring->colorA().value(), 0);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(FinderRenderersTest, RingBehindTheObserverIsNotFoldedIntoTheView) {
  finderView();
  drawOnly({kFinderTargetRenderer});
  pointAt(30, 100, 30);
  searchAltAz(30, 100);
  advance(1);
  ASSERT_GT(litPixels(frame()), 0);
  // Turned away from the place: the projection would fold it back onto the view.
  for (double az : {280.0, 250.0, 310.0}) {
    pointAt(-30, az, 90);
    EXPECT_EQ(litPixels(frame()), 0) << az;
  }
}

// The arrow's mark in the layout of the map's names is the arrow as drawn, at every
// angle: every pixel the arrow lights is under it (no name is written under any part of
// the arrow a user sees, the wide barbs of its head, its tip, its faint shaft's end), and
// it reaches no more than 3 pixels past them (the names round it keep their room).
TEST_F(FinderRenderersTest, TheArrowsMarkInTheNamesLayoutIsTheArrowAsDrawn) {
  finderView();
  drawOnly({kFinderArrowRenderer});
  const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
  // The flat box of a pixel (top-left origin).
  auto boxOf = [&](int x, int y) { return LabelPlacement::Box{x - hw, hh - y - 1, x + 1 - hw, hh - y}; };
  // Targets round the centre, from level to the right and on every 25 degrees or so.
  for (double turn : {0.0, 25.0, 45.0, 90.0, 140.0, 180.0, 205.0, 270.0, 315.0, 343.0}) {
    SCOPED_TRACE("the target " + std::to_string(int(turn)) + " degrees round the centre");
    pointAt(10, 100, 60);
    aim(10 + 15 * std::sin(turn * kDeg), 100 - 15 * std::cos(turn * kDeg));
    advance(1);
    pointAt(10, 100, 60);
    graphics::Image& image = frame();
    LabelPlacement marks;
    marks.reset(hw, hh);
    arrow->markArrow(marks);
    const int w = image.pixelWidth(), h = image.pixelHeight();
    std::vector<char> nearLit(std::size_t(w) * std::size_t(h), 0);  // within 3 pixels of one lit
    int lit = 0, uncovered = 0, beyond = 0;
    std::string firstUncovered, firstBeyond;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!(image.pixel(x, y).r > 8)) continue;
        ++lit;
        for (int v = std::max(y - 3, 0); v <= std::min(y + 3, h - 1); ++v)
          for (int u = std::max(x - 3, 0); u <= std::min(x + 3, w - 1); ++u) nearLit[std::size_t(v) * w + u] = 1;
        if (marks.isFree(boxOf(x, y)) && !uncovered++)
          firstUncovered = "the arrow's pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not marked";
      }
    ASSERT_GT(lit, 400) << "the arrow drawn";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!nearLit[std::size_t(y) * w + x] && !marks.isFree(boxOf(x, y)) && !beyond++)
          firstBeyond = "the pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is marked, 4 from the arrow";
    EXPECT_EQ(uncovered, 0) << firstUncovered << " (of " << lit << " lit)";
    EXPECT_EQ(beyond, 0) << firstBeyond;
  }
}

TEST(FinderArrowAnchor, TurnsAlongTheGreatCircleAndNeverLosesItsWay) {
  struct Case {
    vecteur3d<float> e, t;
    double phiDeg;
    double fromE, fromT;  // expected angles, degrees (negative: not checked)
  };
  const Case cases[] = {
      {localOf(0, 20), localOf(0, 0), 12.5, 12.5, 7.5},
      {localOf(0, 0), localOf(0, 90), 30, 30, 60},
      {localOf(10, 0), localOf(10, 5), -2, 2, -1},              // away from a target near the centre
      {localOf(40, 120), localOf(40, 120), -3.75, 3.75, 3.75},  // on the target
      {localOf(40, 120), localOf(-40, -60), 20, 20, -1},        // opposite the target
      {localOf(90, 0), localOf(90, 0), -5, 5, 5},               // at the zenith
  };
  for (const Case& c : cases) {
    const vecteur3d<float> p = FinderArrowRenderer::anchorToward(c.e, c.t, float(c.phiDeg * kDeg));
    ASSERT_TRUE(finite(p)) << c.phiDeg;
    EXPECT_NEAR(angleDeg(p, c.e), c.fromE, 0.01) << c.phiDeg;
    if (c.fromT >= 0) {
      EXPECT_NEAR(angleDeg(p, c.t), c.fromT, 0.02) << c.phiDeg;
    }
  }
  // On the target, the anchor lies below the centre of view (toward the horizon).
  const vecteur3d<float> below =
      FinderArrowRenderer::anchorToward(localOf(40, 120), localOf(40, 120), float(-5 * kDeg));
  EXPECT_LT(below[2], localOf(40, 120)[2]);
}

}  // namespace
}  // namespace velmora::testing

// Meteor-shower radiants on the real sky view (Mesa GL ES 1.1, the bundle's shower
// list): a radiant is drawn where the projection puts it while its shower is active
// at the map date and not outside its activity, the "Meteors" key fades all of them,
// the field of view shrinks and fades the patches, and a shower's name stands off its
// radiant's ring, above the ground and whole in the view.
#include <GLES/gl.h>

#include <cmath>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/MeteorsCatalog.h"
#include "services/TimeManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/GridLineFade.h"
#include "skymap/MeteorsRenderer.h"

namespace velmora::testing {
namespace {

// The γ-Normids (25 February to 28 March), active at the fixture's date: J2000
// radiant in degrees as the bundle's list gives it.
constexpr double kNormidsRa = 239.0, kNormidsDe = -50.0;
// 2026-04-05 12:00 UTC: between the γ-Normids and the Lyrids, no shower is active.
constexpr Date kNoShowerDate = kSkyviewTestDate + 15 * 86400.0 + 52180.0;
// 2026-12-12 20:40 UTC: the December Leonis Minorids just risen in the north-east of Paris.
constexpr Date kLeonisMinoridsEvening = 818800800.0;

class MeteorsRendererTest : public GridViewFixture {
 protected:
  MeteorsRenderer& viewWithOnlyMeteors(double width = 320, double height = 240) {
    makeView(width, height);
    drawOnly({kMeteorsRenderer});
    // After the view: the map appearance's first start writes the theme's choice of items.
    SettingsManager::sharedManager().setBool("Meteors", true);
    paint(MeteorRenderer::kAlphaSlot, MeteorRenderer::kImageRed, MeteorRenderer::kImageGreen,
          MeteorRenderer::kImageBlue, 0, 1, 0);
    auto* r = dynamic_cast<MeteorsRenderer*>(view->renderer(kMeteorsRenderer));
    EXPECT_NE(r, nullptr);
    return *r;
  }
  // The December Leonis Minorids' evening on a 1024 x 768 view, the names painted pure red
  // over the green patches: their radiant's direction of date.
  RaDec leonisMinoridsEvening() {
    MeteorsRenderer& meteors = viewWithOnlyMeteors(1024, 768);
    paint(MeteorRenderer::kAlphaSlot, MeteorRenderer::kNameRed, MeteorRenderer::kNameGreen, MeteorRenderer::kNameBlue,
          1, 0, 0);
    paint(MeteorRenderer::kAlphaSlot, MeteorRenderer::kImageRed, MeteorRenderer::kImageGreen,
          MeteorRenderer::kImageBlue, 0, 1, 0);
    setMapDate(kLeonisMinoridsEvening);
    double ra = NAN, de = NAN;  // the radiant, J2000 degrees
    for (const Value& shower : MeteorsCatalog::sharedCatalog().meteorsForMap())
      if (shower["name"].toString().find("Leonis Minorids") != std::string::npos)
        ra = shower["rightAscension"].toDouble() / kDeg, de = shower["declination"].toDouble() / kDeg;
    EXPECT_TRUE(std::isfinite(ra)) << "the December Leonis Minorids are active";
    EXPECT_FALSE(meteors.meteorRenderers().empty());
    return CatalogPlace::shared().toDate(ra * kDeg, de * kDeg);
  }
  // Summed green of the pixels within `radius` of p.
  static long greenAround(graphics::Image& image, std::pair<int, int> p, int radius) {
    long sum = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = p.first + dx, y = p.second + dy;
        if (x >= 0 && y >= 0 && x < image.pixelWidth() && y < image.pixelHeight()) sum += image.pixel(x, y).g;
      }
    return sum;
  }
};

TEST_F(MeteorsRendererTest, ActiveRadiantIsDrawnAndGoesWithItsKeyAndItsSeason) {
  MeteorsRenderer& meteors = viewWithOnlyMeteors();
  ASSERT_EQ(meteors.meteorRenderers().size(), MeteorsCatalog::sharedCatalog().meteorsForMap().size());
  ASSERT_FALSE(meteors.meteorRenderers().empty());

  auto at = centreOnJ2000(kNormidsRa * kDeg, kNormidsDe * kDeg, 60);
  ASSERT_TRUE(inside(at));
  const long on = greenAround(frame(), at, 20);
  EXPECT_GT(on, 20000);  // the patch covers tens of pixels around the radiant

  // The key fades every radiant out, then in again.
  SettingsManager::sharedManager().setBool("Meteors", false);
  advance(1);
  EXPECT_EQ(litPixels(frame()), 0);
  SettingsManager::sharedManager().setBool("Meteors", true);
  advance(1);
  appearance().setImmediateValue(1, MeteorRenderer::kAlphaSlot);
  EXPECT_NEAR(greenAround(frame(), at, 20), on, on / 10);

  // Outside the shower's activity its radiant is not drawn; back in season it is.
  TimeManager::sharedManager().setDate(kNoShowerDate);
  view->refreshAfterTimeChange();
  EXPECT_TRUE(meteors.meteorRenderers().empty());
  EXPECT_EQ(litPixels(frame()), 0);
  TimeManager::sharedManager().setDate(kSkyviewTestDate);
  view->refreshAfterTimeChange();
  ASSERT_FALSE(meteors.meteorRenderers().empty());
  at = centreOnJ2000(kNormidsRa * kDeg, kNormidsDe * kDeg, 60);
  EXPECT_NEAR(greenAround(frame(), at, 20), on, on / 10);
}

TEST_F(MeteorsRendererTest, FieldOfViewShrinksAndFadesThePatches) {
  MeteorsRenderer& meteors = viewWithOnlyMeteors();
  ASSERT_FALSE(meteors.meteorRenderers().empty());
  MeteorRenderer& radiant = *meteors.meteorRenderers().front();
  struct Case {
    double fov;        // degrees
    float alpha;       // opacity factor
    float halfExtent;  // of the patch, tangent plane at unit distance
  };
  for (Case c :
       {Case{120, 1, 0.2f}, Case{60, 1, 0.13f}, Case{35, 0.5f, 0.0717f}, Case{30, 0, 0.06f}, Case{10, 0, 0.0133f}}) {
    projection().setFov(float(c.fov * kDeg));
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    EXPECT_NEAR(radiant.meteorImage().alphaForFov(), c.alpha, 1e-3) << c.fov;
    EXPECT_NEAR(radiant.meteorLabel().alphaForFov(), c.alpha, 1e-3) << c.fov;
    EXPECT_NEAR(radiant.meteorImage().width(), c.halfExtent, 2e-3) << c.fov;
  }
  // At 30 degrees and below nothing of the radiants reaches the screen.
  centreOnJ2000(kNormidsRa * kDeg, kNormidsDe * kDeg, 25);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(MeteorsRendererTest, ANameStandsUnderItsRingOrOverItWhereTheGroundWouldCutIt) {
  const RaDec date = leonisMinoridsEvening();
  ASSERT_FALSE(HasFailure());
  MeteorsRenderer& meteors = *dynamic_cast<MeteorsRenderer*>(view->renderer(kMeteorsRenderer));
  const AltAz radiant = projection().altAzFromRaDec(date);
  ASSERT_GT(radiant.alt, 0) << "above Paris's horizon";

  struct Case {
    const char* what;
    bool ground;  // the ground hides what is below the horizon ("VisibleOnly")
    bool under;   // the name stands under the ring (else over it)
  };
  for (const Case c : {Case{"in the open sky", false, true}, Case{"low over the ground", true, false}}) {
    SCOPED_TRACE(c.what);
    SettingsManager::sharedManager().setBool("VisibleOnly", c.ground);
    projection().visibleOnlyHasChanged();
    // Facing the radiant's azimuth; the ground keeps the horizon at the foot of the view.
    look(c.ground ? 0 : float(radiant.alt / kDeg), float(radiant.az / kDeg), 90);
    const auto at = pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
    ASSERT_TRUE(inside(at, 60)) << at.first << ", " << at.second;
    // The ring at the patch's centre: 8.5 of the picture's 64 texels out from it.
    const double reach = std::atan(meteors.meteorRenderers().front()->meteorImage().width() * 8.5 / 64);
    const auto edge = pixelOfRaDec(float(date.ra / kDeg), float((date.de + reach) / kDeg));
    const double ring = std::hypot(edge.first - at.first, edge.second - at.second);
    ASSERT_GT(ring, 5);

    graphics::Image& image = frame();
    int name = 0, onRing = 0, wrongSide = 0, underGround = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) {
        if (!isRed(image.pixel(x, y)) || std::hypot(x - at.first, y - at.second) > 200) continue;
        ++name;
        onRing += std::hypot(x - at.first, y - at.second) <= ring + 1;
        wrongSide += c.under ? y < at.second : y > at.second;
        bool valid = false;
        const AltAz a = projection().altAzFromPixel({double(x), double(y)}, &valid);
        underGround += c.ground && valid && a.alt < 0;
      }
    EXPECT_GT(name, 100) << "the name is written";
    EXPECT_EQ(onRing, 0) << "pixels of the name on its ring (radius " << ring << ")";
    EXPECT_EQ(wrongSide, 0) << "pixels of the name on the other side of the radiant";
    EXPECT_EQ(underGround, 0) << "pixels of the name under the horizon";
  }
}

TEST_F(MeteorsRendererTest, ANameByTheViewsEdgeIsWrittenWholeInTheView) {
  const RaDec date = leonisMinoridsEvening();
  ASSERT_FALSE(HasFailure());
  SettingsManager::sharedManager().setBool("VisibleOnly", false);
  projection().visibleOnlyHasChanged();
  const AltAz radiant = projection().altAzFromRaDec(date);
  const int width = projectionWidth();
  // The radiant a few pixels in from either side, where the name centred under its ring
  // would run past the edge.
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "by the left edge" : "by the right edge");
    std::pair<int, int> at{-1, -1};
    for (float turn = 0; turn < 60; turn += 0.1f) {
      projection().setFov(float(90 * kDeg));
      projection().setEyeView({float(radiant.alt), float(radiant.az + (left ? turn : -turn) * kDeg)});
      at = pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
      if (left ? at.first <= 14 : at.first >= width - 15) break;
    }
    ASSERT_TRUE(inside(at)) << at.first << ", " << at.second;
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    graphics::Image& image = frame();
    int name = 0, atTheEdge = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) {
        if (!isRed(image.pixel(x, y)) || std::hypot(x - at.first, y - at.second) > 200) continue;
        ++name;
        atTheEdge += x == 0 || x == image.pixelWidth() - 1;
      }
    EXPECT_GT(name, 100) << "the name is written";
    EXPECT_EQ(atTheEdge, 0) << "pixels of the name on the view's outermost column: it runs past the edge";
  }
}

}  // namespace
}  // namespace velmora::testing

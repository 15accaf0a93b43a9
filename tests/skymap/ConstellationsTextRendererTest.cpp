// Constellation names on the real sky view (Mesa GL ES 1.1, the real bundle's names
// file and constellation font): a name is written around its anchor at the length its
// glyphs give, the name form follows the setting through its fade, names fade away on
// narrow fields, and a name behind the observer is not folded back onto the view.
#include <GLES/gl.h>
#include <stdlib.h>

#include <limits>

#include "GridTestSupport.h"
#include "catalogues/ConstellationsCatalog.h"
#include "formats/ConstellationFiles.h"
#include "services/SettingsManager.h"
#include "skymap/ConstellationsTextRenderer.h"

namespace velmora::testing {
namespace {

TEST(ConstellationNameAngle, NamesStayUpright) {
  struct Case {
    float in, out;
  } cases[] = {{0, 0},    {45, 45},   {90, 90},   {135, -45}, {-100, 80}, {180, 0},
               {-180, 0}, {270, -90}, {-270, 90}, {450, 90},  {-91, 89},  {725, 5}};
  for (const Case& c : cases) EXPECT_NEAR(ConstellationsTextRenderer::uprightAngle(c.in), c.out, 1e-4) << c.in;
  EXPECT_EQ(ConstellationsTextRenderer::uprightAngle(std::numeric_limits<float>::quiet_NaN()), 0);
}

class ConstellationNamesTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    appearance();  // on its first start the store writes the theme's choice of items
    SettingsManager::sharedManager().setInteger(kConstellationNameType, 1);
  }

  ConstellationsTextRenderer& makeNamesView() {
    makeView(240, 180);
    drawOnly({kConstellationsTextRenderer});
    paint(19, 275, 183, 91, 0, 1, 0);
    auto* names = dynamic_cast<ConstellationsTextRenderer*>(view->renderer(kConstellationsTextRenderer));
    EXPECT_NE(names, nullptr);
    return *names;
  }

  // Index in the names file of a constellation (catalogue abbreviation), -1 if none.
  static int nameIndexOf(const char* abbreviation) {
    auto table = constellationNameTable();
    for (size_t i = 0; i < table.size(); ++i)
      if (ConstellationsCatalog::sharedCatalog().constellationAbbreviationForIndex(uint32_t(table[i].constellation)) ==
          std::string(abbreviation))
        return int(i);
    return -1;
  }
  // J2000 right ascension and declination (radians) of anchor i of a form.
  static std::pair<double, double> anchorOf(const ConstellationNameForm& f, int i) {
    const float* p = &f.insertionPoints[3 * size_t(i)];
    return {std::atan2(p[1], p[0]), std::asin(p[2])};
  }
  // Width and height (text units) of name i of a form, from its glyphs.
  static std::pair<float, float> extentOf(const ConstellationNameForm& f, int i) {
    int first = 0;
    for (int k = 0; k < i; ++k) first += f.nbChars[size_t(k)];
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int v = 6 * first; v < 6 * (first + f.nbChars[size_t(i)]); ++v) {
      x0 = std::min(x0, f.vertices[3 * size_t(v)]), x1 = std::max(x1, f.vertices[3 * size_t(v)]);
      y0 = std::min(y0, f.vertices[3 * size_t(v) + 1]), y1 = std::max(y1, f.vertices[3 * size_t(v) + 1]);
    }
    return {x1 - x0, y1 - y0};
  }

  // Lit pixels within `radius` of p: their count, the offset of their centroid from p
  // and the distance of the farthest, pixels.
  struct Spot {
    int count = 0;
    double centroidOffset = 0, reach = 0;
  };
  static Spot spotAround(graphics::Image& image, std::pair<int, int> p, int radius) {
    Spot s;
    double sx = 0, sy = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = p.first + dx, y = p.second + dy;
        if (dx * dx + dy * dy > radius * radius || x < 0 || y < 0 || x >= image.pixelWidth() ||
            y >= image.pixelHeight() || image.pixel(x, y).g <= 40)
          continue;
        ++s.count, sx += dx, sy += dy;
        s.reach = std::max(s.reach, std::hypot(dx, dy));
      }
    if (s.count) s.centroidOffset = std::hypot(sx / s.count, sy / s.count);
    return s;
  }
};

TEST_F(ConstellationNamesTest, OrionIsWrittenAroundItsAnchorAndFollowsTheNameForm) {
  ConstellationsTextRenderer& names = makeNamesView();
  const int ori = nameIndexOf("Ori");
  ASSERT_GE(ori, 0);
  ASSERT_NE(names.form(), nullptr);
  ASSERT_EQ(names.form()->nbChars[size_t(ori)], 5);  // "Orion"
  auto [ra, de] = anchorOf(*names.form(), ori);
  const auto at = centreOnJ2000(ra, de, 30);
  ASSERT_TRUE(inside(at, 60));

  auto [w, h] = extentOf(*names.form(), ori);
  const double s = names.drawnScale(ori);
  ASSERT_GT(w * s, 20);
  const int radius = int(0.5 * std::hypot(w, h) * s) + 6;
  Spot usual = spotAround(frame(), at, radius);
  EXPECT_GT(usual.count, 30);
  // The name is centred on its anchor and as long as its glyphs make it.
  EXPECT_LT(usual.centroidOffset, std::max(4.0, 0.15 * w * s));
  EXPECT_GT(usual.reach, 0.4 * w * s);
  EXPECT_LT(usual.reach, 0.5 * std::hypot(w, h) * s + 2);

  // Abbreviations: fade out, swap, fade in; "Ori" is shorter.
  SettingsManager::sharedManager().setInteger(kConstellationNameType, 3);
  advance(0.1);
  EXPECT_EQ(names.previousConstellationsNamesMode(), 1);  // swapped only at the end of the fade-out
  advance(0.6);
  EXPECT_EQ(names.previousConstellationsNamesMode(), 3);
  ASSERT_EQ(names.form()->nbChars[size_t(ori)], 3);
  paint(19, 275, 183, 91, 0, 1, 0);
  Spot abbreviated = spotAround(frame(), at, radius);
  EXPECT_GT(abbreviated.count, 10);
  EXPECT_LT(abbreviated.reach, usual.reach - 5);

  // None: nothing is drawn, whatever the alpha the fade-in reaches.
  SettingsManager::sharedManager().setInteger(kConstellationNameType, 0);
  advance(0.6);
  EXPECT_EQ(names.form(), nullptr);
  paint(19, 275, 183, 91, 0, 1, 0);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(ConstellationNamesTest, NamesFadeOnNarrowFieldsAndGrowAsTheFieldNarrows) {
  ConstellationsTextRenderer& names = makeNamesView();
  const int ori = nameIndexOf("Ori");
  ASSERT_GE(ori, 0);
  auto [ra, de] = anchorOf(*names.form(), ori);
  auto brightest = [&, ra = ra, de = de](double fov) {
    const auto at = centreOnJ2000(ra, de, fov);
    int best = 0;
    near(frame(), at, 60, [&](graphics::RGBA8 p) {
      best = std::max(best, int(p.g));
      return false;
    });
    return best;
  };
  struct Case {
    double fov;  // degrees
    int green;   // brightest name pixel
    int tolerance;
  } cases[] = {{12, 255, 12}, {7.5, 128, 16}, {5, 0, 0}, {4, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(brightest(c.fov), c.green, c.tolerance) << c.fov;

  // Tablet text scale: 0.6 at 180 degrees, 1 from 10 degrees down; Orion is a large
  // constellation (size factor 1).
  struct ScaleCase {
    double fov, scale;
  } scales[] = {{10, 1.0}, {8, 1.0}, {95, 0.8}};
  for (const ScaleCase& c : scales) {
    centreOnJ2000(ra, de, c.fov);
    EXPECT_NEAR(names.drawnScale(ori), c.scale * ConstellationsTextRenderer::kTextScale, 1) << c.fov;
  }
}

TEST_F(ConstellationNamesTest, ANameBehindTheObserverIsNotFoldedOntoTheView) {
  SettingsManager::sharedManager().setInteger(kConstellationNameType, 3);
  ConstellationsTextRenderer& names = makeNamesView();
  const ConstellationNameForm& f = *names.form();
  // The name whose opposite direction lies farthest from every anchor.
  int chosen = -1;
  double bestGap = 0;
  for (int i = 0; i < f.nbStrings; ++i) {
    const float* p = &f.insertionPoints[3 * size_t(i)];
    double gap = M_PI;
    for (int k = 0; k < f.nbStrings; ++k) {
      const float* q = &f.insertionPoints[3 * size_t(k)];
      gap = std::min(gap, double(std::acos(std::clamp(-(p[0] * q[0] + p[1] * q[1] + p[2] * q[2]), -1.0f, 1.0f))));
    }
    if (gap > bestGap) bestGap = gap, chosen = i;
  }
  ASSERT_GT(bestGap, 12 * kDeg);
  const float* p = &f.insertionPoints[3 * size_t(chosen)];
  const double ra = std::atan2(-p[1], -p[0]), de = std::asin(-p[2]);
  // Wide field: every quadrant counts as in view. The folding of the flat projection
  // would put the opposite name on the centre of the view.
  const RaDec date = CatalogPlace::shared().toDate(ra, de);
  centreOnDate(date.ra, date.de - 170.0 / 8 * kDeg, 170);  // the search centres an eighth of the field north
  const vecteur3d<float> folded = names.flatInsertionPoint(chosen);
  ASSERT_LT(std::hypot(folded.v[0], folded.v[1]), 2.0f);
  EXPECT_FALSE(names.isInView(chosen));
  const std::pair<int, int> centre{int(projectionWidth() / 2), int(projectionHeight() / 2)};
  EXPECT_FALSE(near(frame(), centre, 3, isLit));
  EXPECT_GT(litPixels(frame()), 0);  // the names in front are drawn
}

TEST_F(ConstellationNamesTest, UsualNamesAreLargerInJapanese) {
  struct Case {
    const char* locale;
    int type;
    float scale;
  } cases[] = {{"ja_JP.UTF-8", 1, 1.1f}, {"ja_JP.UTF-8", 2, 1.0f}, {"ja_JP.UTF-8", 3, 1.0f}, {"fr_FR.UTF-8", 1, 1.0f}};
  const char* saved = getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    SettingsManager::sharedManager().setInteger(kConstellationNameType, c.type);
    ConstellationsTextRenderer names;
    EXPECT_FLOAT_EQ(names.scaleForJapanese(), c.scale) << c.locale << " " << c.type;
  }
  if (saved)
    setenv("LC_ALL", savedValue.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace velmora::testing

// Numeric labels of the coordinate grids on the real sky view (Mesa GL ES 1.1, the
// bundle's fonts): their texts and sky points, each label drawn at the projection of
// its point on the side its justification says, hidden with its grid's opacity and
// on narrow fields.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "services/SettingsManager.h"
#include "skymap/CoordinatesTextRenderer.h"

namespace velmora::testing {
namespace {

// Green pixels of the rectangle (inclusive, clipped to the image).
int greenIn(graphics::Image& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(image.pixelHeight() - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(image.pixelWidth() - 1, x1); ++x)
      if (isGreen(image.pixel(x, y))) ++n;
  return n;
}

TEST(CoordinateLabels, TextsAndSkyPoints) {
  using R = CoordinatesTextRenderer;
  const float c40 = float(std::cos(40 * kDeg)), s40 = float(std::sin(40 * kDeg));
  struct Case {
    std::vector<CoordinateLabel> (*labels)();
    std::size_t count;
    std::size_t index;
    const char* text;
    float x, y, z;
  };
  const Case cases[] = {
      {&R::altitudeLabels, 36, 0, "-80\u00B0", float(std::cos(80 * kDeg)), 0, -float(std::sin(80 * kDeg))},
      {&R::altitudeLabels, 36, 13, "0\u00B0", 0, -1, 0},  // azimuth 90 (east), altitude 0
      {&R::altitudeLabels, 36, 35, "80\u00B0", 0, float(std::cos(80 * kDeg)), float(std::sin(80 * kDeg))},
      {&R::azimuthLabels, 12, 3, "90\u00B0", 0, -1, 0},
      {&R::azimuthLabels, 12, 11, "330\u00B0", float(std::cos(330 * kDeg)), 0.5f, 0},
      {&R::declinationLabels, 36, 15, "40\u00B0", 0, c40, s40},  // right ascension 90, declination 40
      {&R::declinationLabels, 36, 30, "-20\u00B0", 0, float(-std::cos(20 * kDeg)), float(-std::sin(20 * kDeg))},
      {&R::rightAscensionLabels, 12, 1, "2h", float(std::cos(30 * kDeg)), 0.5f, 0},
      {&R::rightAscensionLabels, 12, 11, "22h", float(std::cos(330 * kDeg)), -0.5f, 0},
      {&R::galacticLatitudeLabels, 36, 15, "40\u00B0", -c40, 0, s40},  // longitude 90, latitude 40
      {&R::galacticLongitudeLabels, 12, 0, "0\u00B0", 0, 1, 0},
      {&R::galacticLongitudeLabels, 12, 3, "90\u00B0", -1, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<CoordinateLabel> labels = c.labels();
    ASSERT_EQ(labels.size(), c.count) << c.text;
    const CoordinateLabel& l = labels[c.index];
    EXPECT_EQ(l.text, c.text) << c.index;
    EXPECT_NEAR(l.point.v[0], c.x, 1e-5) << c.text;
    EXPECT_NEAR(l.point.v[1], c.y, 1e-5) << c.text;
    EXPECT_NEAR(l.point.v[2], c.z, 1e-5) << c.text;
  }
  // Every meridian carries the nine declinations, negative ones with a minus sign only.
  const std::vector<CoordinateLabel> declinations = R::declinationLabels();
  for (std::size_t i = 0; i < declinations.size(); ++i)
    EXPECT_EQ(declinations[i].text, std::to_string(-80 + 20 * int(i % 9)) + "\u00B0") << i;
}

class CoordinateLabelsTest : public GridViewFixture {};

TEST_F(CoordinateLabelsTest, LabelsStandAtTheirPointsAndGoWithTheirGridOpacity) {
  enum class Centre { AltAz, Date, J2000 };
  struct Case {
    int slot;
    int index;  // label
    int alphaSlot, red, green, blue;
    Centre centre;
    double a, b;           // degrees: altitude/azimuth, ra/de of date or J2000 of the view centre
    bool textEndsAtPoint;  // justification 1
  };
  const Case cases[] = {
      {kAzimuthTextRenderer, 3, 44, 314, 222, 130, Centre::AltAz, 5, 90, false},
      {kAltitudeTextRenderer, 14, 44, 314, 222, 130, Centre::AltAz, 20, 90, true},  // 20 deg on azimuth 90
      {kDeclinationTextRenderer, 14, 7, 261, 169, 77, Centre::Date, 90, 20, true},
      {kRightAscensionTextRenderer, 1, 7, 261, 169, 77, Centre::Date, 30, 0, false},
      // The galactic centre (longitude 0, latitude 0).
      {kGalacticLongitudeTextRenderer, 0, 40, 309, 217, 125, Centre::J2000, 266.405, -28.936, false},
      {kGalacticLatitudeTextRenderer, 4, 40, 309, 217, 125, Centre::J2000, 266.405, -28.936, true},
  };
  // One view; each case installs its layer alone.
  makeView(320, 240);
  drawOnly({});
  for (const Case& c : cases) {
    view->setRenderer(c.slot, skyviewLayers()[c.slot].create());
    paint(c.alphaSlot, c.red, c.green, c.blue, 0, 1, 0);
    switch (c.centre) {
      case Centre::AltAz: look(float(c.a), float(c.b), 40); break;
      case Centre::Date: centreOnDate(c.a * kDeg, c.b * kDeg, 40); break;
      case Centre::J2000: centreOnJ2000(c.a * kDeg, c.b * kDeg, 40); break;
    }
    auto* labels = dynamic_cast<CoordinatesTextRenderer*>(view->renderer(c.slot));
    ASSERT_NE(labels, nullptr);
    const auto [x, y] = pixelOf(labels->label(c.index).insertionPoint());
    ASSERT_TRUE(inside({x, y}, 40)) << c.slot;
    graphics::Image& image = frame();
    // The labels are small (0.7 of the text scale): a few pixels of each glyph.
    const int right = greenIn(image, x + 3, y - 8, x + 40, y + 10);
    const int left = greenIn(image, x - 40, y - 8, x - 3, y + 10);
    if (c.textEndsAtPoint) {
      EXPECT_GT(left, 2) << c.slot;
      EXPECT_EQ(right, 0) << c.slot;
    } else {
      EXPECT_GT(right, 2) << c.slot;
      EXPECT_EQ(left, 0) << c.slot;
    }
    // The grid's opacity at 0 (its setting off) takes the labels with it.
    appearance().setImmediateValue(0, c.alphaSlot);
    EXPECT_EQ(greenIn(frame(), 0, 0, 319, 239), 0) << c.slot;
    view->setRenderer(c.slot, nullptr);
  }
}

TEST_F(CoordinateLabelsTest, AzimuthalGridSettingTakesItsLabels) {
  makeView(320, 240);
  drawOnly({kPolarGridRenderer, kAltitudeTextRenderer, kAzimuthTextRenderer});
  chooseLines({"AzimutalGrid"});
  EXPECT_GT(litPixels(look(10, 90, 60)), 200);
  SettingsManager::sharedManager().setBool("AzimutalGrid", false);
  advance(1);
  EXPECT_EQ(litPixels(frame()), 0);
}

TEST_F(CoordinateLabelsTest, LabelsFadeOnNarrowFields) {
  makeView(320, 240);
  struct Case {
    double fov;   // degrees
    float alpha;  // field-of-view factor of every label
  };
  for (int slot : {kAltitudeTextRenderer, kAzimuthTextRenderer, kDeclinationTextRenderer, kRightAscensionTextRenderer,
                   kGalacticLatitudeTextRenderer, kGalacticLongitudeTextRenderer}) {
    auto* labels = dynamic_cast<CoordinatesTextRenderer*>(view->renderer(slot));
    ASSERT_NE(labels, nullptr) << slot;
    for (Case c : {Case{90, 1}, Case{20, 1}, Case{12, 0.5f}, Case{4, 0}, Case{1, 0}}) {
      projection().setFov(float(c.fov * kDeg));
      view->dispatchFovChange();
      for (int i = 0; i < labels->count(); ++i)
        ASSERT_NEAR(labels->label(i).alphaForFov(), c.alpha, 1e-4) << slot << " at " << c.fov;
    }
  }
}

}  // namespace
}  // namespace velmora::testing

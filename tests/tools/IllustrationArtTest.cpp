// The object pages' band pictures in the generated bundle: every listed file readable,
// the photographs on black, the Moon's shadow masks following the phase on the side the
// page expects, and the constellation pictures in white and red.
#include <gtest/gtest.h>

#include "ToolsTestSupport.h"
#include "art/IllustrationArt.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

std::shared_ptr<graphics::Image> illustrationImage(const std::string& name) {
  return graphics::Image::load(kBundle + "/" + name);
}

TEST(IllustrationArt, EveryPictureIsInTheBundleAndPhotographsAreDiscsOnBlack) {
  for (const auto& name : illustrationArtNames()) EXPECT_NE(illustrationImage(name), nullptr) << name;
  for (const char* name : {"marsCatalogImage.jpg", "dwarfPlanetPlutoReal.jpg", "dwarfPlanetVaruna.jpg",
                           "MoonVisibleFace.jpg", "MoonHiddenFace.jpg"}) {
    auto photo = illustrationImage(name);
    ASSERT_NE(photo, nullptr) << name;
    const int w = photo->pixelWidth(), h = photo->pixelHeight();
    const graphics::RGBA8 corner = photo->pixel(2, 2), middle = photo->pixel(w / 2, h / 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 12) << name;
    EXPECT_GT(middle.r + middle.g + middle.b, 60) << name;
  }
  // The two faces of the Moon differ.
  auto near = illustrationImage("MoonVisibleFace.jpg"), far = illustrationImage("MoonHiddenFace.jpg");
  int differing = 0;
  for (int y = 100; y < 400; y += 20)
    for (int x = 100; x < 400; x += 20) differing += std::abs(near->pixel(x, y).r - far->pixel(x, y).r) > 20;
  EXPECT_GT(differing, 20);
}

TEST(IllustrationArt, MoonShadowsDarkenTheSideAwayFromTheSun) {
  const int side = 256, c = side / 2, off = 100;
  auto alpha = [&](int i, int x) { return illustrationImage(moonShadowFileName(i))->pixel(x, c).a; };
  // Full at both ends, new in the middle.
  for (int i : {0, 30}) EXPECT_EQ(alpha(i, c) + alpha(i, c - off) + alpha(i, c + off), 0) << i;
  EXPECT_EQ(alpha(15, c), 255);
  EXPECT_EQ(alpha(15, c - off), 255);
  // Waxing (above 15): lit on the right once the page mirrors the mask, so dark on the
  // file's right; waning the other way. Mask i and 30 - i mirror each other.
  EXPECT_EQ(alpha(20, c + off), 255);
  EXPECT_EQ(alpha(20, c - off), 0);
  EXPECT_EQ(alpha(10, c - off), 255);
  EXPECT_EQ(alpha(10, c + off), 0);
  // A crescent is darker across the middle than a gibbous Moon.
  EXPECT_GT(alpha(18, c), alpha(25, c));
  // Outside the disc nothing is darkened; the shade is black (the page draws it as it is).
  EXPECT_EQ(alpha(15, 1), 0);
  const graphics::RGBA8 shade = illustrationImage(moonShadowFileName(15))->pixel(c, c);
  EXPECT_EQ(shade.r + shade.g + shade.b, 0);
}

TEST(IllustrationArt, ConstellationPicturesAreWhiteAndRedMasks) {
  auto day = illustrationImage("ArtworkOri.png"), night = illustrationImage("ArtworkOriNightvision.png");
  ASSERT_NE(day, nullptr);
  ASSERT_NE(night, nullptr);
  EXPECT_LE(day->pixelWidth(), 400);
  int inked = 0;
  for (int y = 0; y < night->pixelHeight(); y += 4)
    for (int x = 0; x < night->pixelWidth(); x += 4) {
      const graphics::RGBA8 p = night->pixel(x, y);
      if (p.a < 40) continue;
      ++inked;
      EXPECT_EQ(p.g, 0);
      EXPECT_EQ(p.b, 0);
    }
  EXPECT_GT(inked, 50);
}

}  // namespace
}  // namespace velmora::bundlegen

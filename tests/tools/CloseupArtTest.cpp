// The close-ups' and the double-star diagram's pictures in the generated bundle: the dots
// white by day and red at night, the arrows pointing their own way in orange or red, the
// glow fading from its centre, the bar one pixel wide across the diagram.
#include <gtest/gtest.h>

#include "ToolsTestSupport.h"
#include "art/CloseupArt.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

std::shared_ptr<graphics::Image> closeupPicture(const std::string& name) {
  return graphics::Image::load(kBundle + "/" + name);
}

// The mean column of the ink in a picture's top third.
double closeupInkColumn(const graphics::Image& image) {
  double sum = 0, weight = 0;
  for (int y = 0; y < image.pixelHeight() / 3; ++y)
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const double a = image.pixel(x, y).a;
      sum += a * x;
      weight += a;
    }
  return weight > 0 ? sum / weight : -1;
}

TEST(CloseupArt, DotsArrowsGlowAndBar) {
  for (const std::string& name : closeupArtNames()) EXPECT_TRUE(closeupPicture(name)) << name;
  struct Dot {
    const char* name;
    int side, green;
  };
  for (Dot d : {Dot{"graphicDotIphone.png", 10, 255}, Dot{"graphicDotIpad.png", 12, 255},
                Dot{"graphicDotNightvisionIphone.png", 10, 0}, Dot{"graphicDotNightvisionIpad.png", 12, 0}}) {
    SCOPED_TRACE(d.name);
    auto dot = closeupPicture(d.name);
    ASSERT_TRUE(dot);
    ASSERT_EQ(dot->pixelWidth(), d.side);
    EXPECT_EQ(dot->pixel(d.side / 2, d.side / 2).a, 255);
    EXPECT_EQ(dot->pixel(d.side / 2, d.side / 2).g, d.green);
    EXPECT_EQ(dot->pixel(0, 0).a, 0);
  }
  for (const char* night : {"", "Nightvision"})
    for (const char* idiom : {"Iphone", "Ipad"}) {
      auto right = closeupPicture(std::string("catalogMeteorRightButton") + night + idiom + ".png");
      auto left = closeupPicture(std::string("catalogMeteorLeftButton") + night + idiom + ".png");
      ASSERT_TRUE(right && left);
      // A chevron's arms start at its back: up there, a right arrow's ink is on the left.
      const double middle = (right->pixelWidth() - 1) / 2.0;
      EXPECT_LT(closeupInkColumn(*right), middle) << night << idiom;
      EXPECT_GT(closeupInkColumn(*left), middle) << night << idiom;
    }
  auto glow = closeupPicture("catalogDoubleStarDiagramGlowIpad.png");
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->pixelWidth(), 310);
  EXPECT_GT(glow->pixel(155, 155).a, glow->pixel(155, 80).a);
  EXPECT_EQ(glow->pixel(0, 0).a, 0);
  auto bar = closeupPicture("catalogDoubleStarDiagramIpad.png");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->pixelWidth(), 1);
  EXPECT_EQ(bar->pixelHeight(), 300);
  EXPECT_GT(bar->pixel(0, 150).a, bar->pixel(0, 1).a);
}

}  // namespace
}  // namespace velmora::bundlegen

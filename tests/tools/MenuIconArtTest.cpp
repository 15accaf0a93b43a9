// The icon bar's icons and the panel buttons in the generated bundle: every picture at
// its size; each icon's black border covers the whole icon and shows round it; the
// night-vision back buttons carry no green or blue.
#include <gtest/gtest.h>

#include "ToolsTestSupport.h"
#include "art/MenuIconArt.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

std::shared_ptr<graphics::Image> menuIconImage(const std::string& name) {
  return graphics::Image::load(kBundle + "/" + name);
}

TEST(MenuIconArt, EveryPictureHasItsSizeAndEachBorderSurroundsItsIcon) {
  for (const auto& e : menuIconArtTable()) {
    SCOPED_TRACE(e.name);
    auto image = menuIconImage(e.name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), e.width);
    EXPECT_EQ(image->pixelHeight(), e.height);
    const auto at = e.name.find("Border");
    if (at == std::string::npos) continue;
    auto icon = menuIconImage(e.name.substr(0, at) + e.name.substr(at + 6));
    ASSERT_NE(icon, nullptr);
    int uncovered = 0, rim = 0;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) {
        const int i = icon->pixel(x, y).a, b = image->pixel(x, y).a;
        if (i > 128 && b < 250) ++uncovered;
        if (i == 0 && b > 128) ++rim;
      }
    EXPECT_EQ(uncovered, 0) << "the border lies under the whole icon";
    EXPECT_GT(rim, e.width) << "and shows round it";
  }
}

TEST(MenuIconArt, NightVisionButtonsAreRedOnly) {
  int checked = 0;
  for (const auto& e : menuIconArtTable()) {
    if (e.tinted) continue;
    SCOPED_TRACE(e.name);
    auto image = menuIconImage(e.name);
    ASSERT_NE(image, nullptr);
    const bool night = e.name.find("Nightvision") != std::string::npos;
    int inked = 0, greenOrBlue = 0;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) {
        auto p = image->pixel(x, y);
        if (p.a == 0) continue;
        ++inked;
        if (p.g > 0 || p.b > 0) ++greenOrBlue;
      }
    EXPECT_GT(inked, 0);
    if (night) {
      EXPECT_EQ(greenOrBlue, 0);
      ++checked;
    } else {
      EXPECT_GT(greenOrBlue, 0) << "the day buttons are blue";
    }
  }
  EXPECT_EQ(checked, 2);
}

}  // namespace
}  // namespace velmora::bundlegen

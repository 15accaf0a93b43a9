// The inputs' close-button pictures in the generated bundle: each decodes at its size, in
// its colour, with the drawing of its idiom.
#include <gtest/gtest.h>

#include "ToolsTestSupport.h"
#include "art/InputArt.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

TEST(InputArt, CloseButtonsInTheirColoursAndDrawings) {
  struct Case {
    const char* name;
    bool ring;
    int green;  // of the opaque pixels: orange by day, red at night
  } cases[] = {{"closeButtonIphone.png", false, 128},
               {"closeButtonNightvisionIphone.png", false, 0},
               {"closeButtonIpad.png", true, 128},
               {"closeButtonNightvisionIpad.png", true, 0}};
  ASSERT_EQ(inputArtNames().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = graphics::Image::load(kBundle + "/" + c.name);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 40);
    ASSERT_EQ(image->pixelHeight(), 40);
    auto centre = image->pixel(20, 20);  // where the two strokes cross
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(centre.r, 255);
    EXPECT_NEAR(centre.g, c.green, 1);
    EXPECT_EQ(image->pixel(1, 1).a, 0) << "corners clear";
    // The ring passes through the middle of each edge; the plain cross leaves it clear.
    EXPECT_EQ(image->pixel(20, 3).a > 128, c.ring);
  }
}

}  // namespace
}  // namespace velmora::bundlegen

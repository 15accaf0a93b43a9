// The visibility graphs', dials' and pass graphs' pictures in the generated bundle: every
// cursor piece in both idioms, white by day and red at night, at the sizes the graphs draw
// them; the line masks one pixel wide and fading at their ends; the dial faces as wide as
// the dials; the glow and the Sun clear at their rims.
#include <gtest/gtest.h>

#include "ToolsTestSupport.h"
#include "art/GraphArt.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

std::shared_ptr<graphics::Image> graphArtPicture(const std::string& name) {
  return graphics::Image::load(kBundle + "/" + name);
}

TEST(GraphArt, CursorPiecesBySizeIdiomAndNight) {
  for (const std::string& name : graphArtNames()) EXPECT_TRUE(graphArtPicture(name)) << name;
  struct Piece {
    const char* stem;
    int padWidth, padHeight, phoneWidth, phoneHeight;
  };
  for (Piece p : {Piece{"graphicTarget", 40, 40, 26, 26}, Piece{"graphicTargetLowerEnd", 1, 48, 1, 20},
                  Piece{"graphicTargetUpperEnd", 1, 48, 1, 20}})
    for (bool night : {false, true})
      for (bool pad : {false, true}) {
        const std::string name =
            std::string(p.stem) + (night ? "Nightvision" : "") + (pad ? "Ipad" : "Iphone") + ".png";
        SCOPED_TRACE(name);
        auto image = graphArtPicture(name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), pad ? p.padWidth : p.phoneWidth);
        EXPECT_EQ(image->pixelHeight(), pad ? p.padHeight : p.phoneHeight);
        // the brightest pixel carries the colour: green only by day
        int best = 0, bx = 0, by = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
          for (int x = 0; x < image->pixelWidth(); ++x)
            if (image->pixel(x, y).a > best) best = image->pixel(x, y).a, bx = x, by = y;
        EXPECT_GT(best, 200);
        EXPECT_EQ(image->pixel(bx, by).g, night ? 0 : 255);
      }
  // The lower end fades toward the top line, the upper end away from it.
  auto lower = graphArtPicture("graphicTargetLowerEndIpad.png"),
       upper = graphArtPicture("graphicTargetUpperEndIpad.png");
  ASSERT_TRUE(lower && upper);
  EXPECT_LT(lower->pixel(0, 0).a, lower->pixel(0, 47).a);
  EXPECT_GT(upper->pixel(0, 0).a, upper->pixel(0, 47).a);
  // The disc is a ring: its centre dot and rim are inked, the space between is clear.
  auto disc = graphArtPicture("graphicTargetIpad.png");
  ASSERT_TRUE(disc);
  EXPECT_GT(disc->pixel(20, 20).a, 200);
  EXPECT_EQ(disc->pixel(20, 10).a, 0);
  EXPECT_GT(disc->pixel(20, 1).a, 100);
}

TEST(GraphArt, MasksDialsGlowAndSun) {
  struct Size {
    const char* name;
    int width, height;
  };
  for (Size s : {Size{"graphicSegmentPortraitIpad.png", 1, 700}, Size{"graphicSegmentLandscapeIpad.png", 1, 460},
                 Size{"graphicSegmentIphone.png", 1, 220}, Size{"dialClockIpad.png", 100, 100},
                 Size{"dialClockIphone.png", 76, 76}, Size{"dialCompassIpad.png", 100, 100},
                 Size{"dialCompassIphone.png", 76, 76}, Size{"dialAltimeterIpad.png", 100, 100},
                 Size{"dialAltimeterIphone.png", 76, 76}, Size{"satelittesSun.png", 24, 24}}) {
    SCOPED_TRACE(s.name);
    auto image = graphArtPicture(s.name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), s.width);
    EXPECT_EQ(image->pixelHeight(), s.height);
  }
  // A scale line is faint at its top, full in its middle, clear at its foot.
  auto segment = graphArtPicture("graphicSegmentIphone.png");
  ASSERT_TRUE(segment);
  EXPECT_LT(segment->pixel(0, 0).a, segment->pixel(0, 110).a);
  EXPECT_LT(segment->pixel(0, 219).a, 20);
  // Dials: the rim is inked, the middle left clear for the needle; the compass marks north.
  for (const char* dial : {"dialClockIpad.png", "dialCompassIpad.png", "dialAltimeterIpad.png"}) {
    auto image = graphArtPicture(dial);
    ASSERT_TRUE(image);
    EXPECT_GT(image->pixel(0, 50).a, 60) << dial;
    EXPECT_EQ(image->pixel(30, 30).a, 0) << dial;
  }
  auto compass = graphArtPicture("dialCompassIpad.png");
  ASSERT_TRUE(compass);
  EXPECT_GT(compass->pixel(50, 14).a, 100);
  EXPECT_EQ(compass->pixel(50, 86).a, 0);
  // The glow and the Sun end inside their pictures.
  auto glow = graphArtPicture("graphicGlow2Ipad.png"), sun = graphArtPicture("satelittesSun.png");
  ASSERT_TRUE(glow && sun);
  EXPECT_GT(glow->pixel(256, 128).a, glow->pixel(256, 20).a);
  EXPECT_EQ(glow->pixel(0, 0).a, 0);
  EXPECT_GT(sun->pixel(12, 12).a, 200);
  EXPECT_EQ(sun->pixel(0, 0).a, 0);
  auto slice = graphArtPicture("graphicSunSliceIpad.png");
  ASSERT_TRUE(slice);
  EXPECT_GT(slice->pixel(8, 0).a, slice->pixel(8, 255).a);
}

}  // namespace
}  // namespace velmora::bundlegen

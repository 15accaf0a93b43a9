// The menus' pictures in the generated bundle: exactly the reviewed names, each a white
// mask at its size, glow and bar lines strong on the side the views expect.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "ToolsTestSupport.h"
#include "art/MenuArt.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

std::shared_ptr<graphics::Image> menuArtImage(const std::string& name) {
  return graphics::Image::load(kBundle + "/" + name);
}

TEST(MenuArt, HoldsExactlyTheReviewedNamesAsWhiteMasks) {
  std::ifstream list(std::string(VELMORA_TEST_DATA_DIR) + "/art/menuImageNames.txt");
  ASSERT_TRUE(list.good());
  std::set<std::string> wanted, inTable;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line[0] != '#') {
      EXPECT_TRUE(wanted.insert(line).second) << "listed twice: " << line;
    }
  }
  for (const auto& e : menuArtTable()) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(inTable.insert(e.name).second) << "twice in the table";
    EXPECT_TRUE(wanted.count(e.name)) << "not a picture the views ask for";
    auto image = menuArtImage(e.name);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), e.width);
    ASSERT_EQ(image->pixelHeight(), e.height);
    int opaque = 0, coloured = 0;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) {
        auto p = image->pixel(x, y);
        opaque += p.a >= 200;
        coloured += p.a > 0 && (p.r < 254 || p.g < 254 || p.b < 254);
      }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(coloured, 0);
  }
  for (const auto& name : wanted) EXPECT_TRUE(inTable.count(name)) << "missing from the table: " << name;
}

TEST(MenuArt, LinesFadeAwayFromTheSideTheyLeanTo) {
  // alpha at the start and the end of the line (left/right, or top/bottom when upright).
  const struct {
    const char* name;
    bool strongStart, strongEnd;
  } cases[] = {{"onePxRightBarIpad.png", true, false},
               {"onePxLeftBarIphone.png", false, true},
               {"catalogFileSectionBarIpad.png", true, false},
               {"actuatorGlowLeftPortraitIpad.png", false, true},
               {"actuatorGlowDownLandscapeIphone.png", true, false},
               {"iconBarPortraitIpad.png", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = menuArtImage(c.name);
    ASSERT_TRUE(image);
    bool upright = image->pixelHeight() > image->pixelWidth();
    int n = upright ? image->pixelHeight() : image->pixelWidth();
    auto alphaAt = [&](int i) { return upright ? image->pixel(0, i).a : image->pixel(i, 0).a; };
    EXPECT_EQ(alphaAt(0) > 200, c.strongStart);
    EXPECT_EQ(alphaAt(n - 1) > 200, c.strongEnd);
    EXPECT_GT(alphaAt(n / 2), 60);
  }
  // The help arrow's tip is its top-left corner; its lower right is empty.
  auto arrow = menuArtImage("helpArrow.png");
  ASSERT_TRUE(arrow);
  EXPECT_GT(arrow->pixel(4, 5).a, 128);
  EXPECT_EQ(arrow->pixel(48, 98).a, 0);
}

}  // namespace
}  // namespace velmora::bundlegen

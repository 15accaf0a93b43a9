// The catalogue browser's pictures in the generated bundle: exactly the reviewed names,
// each at its size; buttons in the day blue or the night-vision red; holograms seen
// through scan lines; separator lines fading at their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ToolsTestSupport.h"
#include "art/CatalogArt.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

TEST(CatalogArt, HoldsTheReviewedNamesAtTheirSizes) {
  std::ifstream list(std::string(VELMORA_TEST_DATA_DIR) + "/art/catalogImageNames.txt");
  std::vector<std::string> reviewed, table;
  for (std::string line; std::getline(list, line);)
    if (!line.empty() && line[0] != '#') reviewed.push_back(line);
  for (const auto& e : catalogArtTable()) table.push_back(e.name);
  std::sort(table.begin(), table.end());
  EXPECT_EQ(table, reviewed);
  for (const auto& e : catalogArtTable()) {
    SCOPED_TRACE(e.name);
    auto image = graphics::Image::load(kBundle + "/" + e.name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), e.width);
    EXPECT_EQ(image->pixelHeight(), e.height);
  }
}

TEST(CatalogArt, ButtonsAreBlueByDayAndRedOnlyAtNight) {
  for (const auto& e : catalogArtTable()) {
    if (e.tinted) continue;
    SCOPED_TRACE(e.name);
    auto image = graphics::Image::load(kBundle + "/" + e.name);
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
    EXPECT_GT(inked, e.width);
    if (night)
      EXPECT_EQ(greenOrBlue, 0);
    else
      EXPECT_EQ(greenOrBlue, inked);
  }
}

TEST(CatalogArt, HologramsShowScanLinesAndBarsFadeAtTheirEnds) {
  for (const auto& e : catalogArtTable()) {
    if (!e.tinted) continue;
    SCOPED_TRACE(e.name);
    auto image = graphics::Image::load(kBundle + "/" + e.name);
    ASSERT_NE(image, nullptr);
    const bool bar = e.name.rfind("holoBar", 0) == 0 || e.name.rfind("catalogSeparator", 0) == 0;
    if (bar) {
      EXPECT_LT(image->pixel(0, 0).a, 10);
      EXPECT_LT(image->pixel(0, e.height - 1).a, 10);
      EXPECT_GT(image->pixel(0, e.height / 2).a, 245);
      continue;
    }
    if (e.name.rfind("topBar", 0) == 0) {  // the same line lying along the top
      EXPECT_LT(image->pixel(0, 0).a, 10);
      EXPECT_LT(image->pixel(e.width - 1, 0).a, 10);
      EXPECT_GT(image->pixel(e.width / 2, 0).a, 245);
      continue;
    }
    // Every third row is at most half as strong as the strongest of the picture.
    int strongest = 0, strongestOnScanLine = 0;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) {
        const int a = image->pixel(x, y).a;
        strongest = std::max(strongest, a);
        if (y % 3 == 2) strongestOnScanLine = std::max(strongestOnScanLine, a);
      }
    EXPECT_GT(strongest, 200);
    EXPECT_LE(strongestOnScanLine, strongest / 2 + 1);
  }
}

}  // namespace
}  // namespace velmora::bundlegen
